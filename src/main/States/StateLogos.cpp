/*
 * Shows the logo picture and then the logo menu while the game initialises in two parts. Each
 * stage runs its Init once, guarded by m_bPendingInit, and then waits out its display time
 * measured from before that Init. Perform draws after the stage logic, and the main menu follows
 * the second wait.
 */
#include "main/States/StateLogos.h"

#include "baselib/Trace.h"
#include "main/GameStateHandler.h"
#include "main/IGUIManager.h"
#include "main/ITexture.h"
#include "main/Lib3DGL.h"
#include "main/States/StateMainMenu.h"
#include "platform/DataFolder.h"
#include "platform/Ticks.h"

CGameState* CStateLogos::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateLogos with param = %d", StateParam(param));
    return new CStateLogos(param);
}

CStateLogos::CStateLogos(void*)
{
    if (g_pDriver)
        m_pTexture = g_pDriver->getTexture(GetFileNameWrite("texture9.pvr"), 0);
    m_uiStageStart = platform::GetTicks();
}

int CStateLogos::Perform()
{
    const uint32_t now = platform::GetTicks();
    switch (m_iStage) {
    // This stage only draws, so the logo has been rendered once before Init(1) holds up the next
    // frame.
    case 0:
        m_bPendingInit = 1;
        m_iStage = 1;
        break;
    case 1:
        if (m_bPendingInit) {
            // The logo time includes the loading.
            m_uiStageStart = now;
            CGameStateHandler::Init(1);
            // Cleared so that later frames only check the time. If the loading took longer than
            // kLogoTime, the very next frame moves on.
            m_bPendingInit = 0;
        } else if (now - m_uiStageStart > kLogoTime) {
            if (m_pTexture && g_pDriver)
                g_pDriver->removeTexture(m_pTexture);
            // The null pointer makes RenderFrame do nothing from here on, so the removed texture
            // is not drawn in stage 2.
            m_pTexture = nullptr;
            SwitchShellMenu(SHELL_MENU_LOGOS);
            m_bPendingInit = 1;
            m_iStage = 2;
        }
        break;
    case 2:
        if (m_bPendingInit) {
            m_uiStageStart = now;
            CGameStateHandler::Init(2);
            m_bPendingInit = 0;
        } else if (now - m_uiStageStart > kLogoMenuTime) {
            CGameStateHandler::Queue(&CStateMainMenu::DynamicCreateFunc, StateParamOf(0));
            CGameStateHandler::m_bWantSwitch = 1;
        }
        break;
    default:
        break;
    }
    RenderFrame();
    return 1;
}

// Paints a white 480 by 320 background and the logo at its own size, at the left edge and 90 down:
// a height of 140 would cover 90 to 230.
void CStateLogos::RenderFrame()
{
    if (!m_pTexture || !g_pDriver)
        return;
    const dimension2d<int> size = m_pTexture->getSize();
    g_pDriver->Begin2DRendering();
    g_pDriver->draw2DRectangle(rect<float>(0.0f, 0.0f, 480.0f, 320.0f), 0xFFFFFFFFu, nullptr);
    g_pDriver->addTexturedQuad(m_pTexture,
                               rect<float>(0.0f, 90.0f, static_cast<float>(size.width), 90.0f + static_cast<float>(size.height)),
                               rect<float>(0.0f, 0.0f, 1.0f, 1.0f), 0xFFFFFFFFu);
    g_pDriver->flushQuadBuffer();
    g_pDriver->End2DRendering();
}
