/*
 * Acts as a short passage back to the main menu. The constructor releases resources and resets the
 * race to -1; the first Perform reloads the GUI, sets the race, style and sound globals, and
 * requests the switch. Those globals outlive the state, so the next one starts with them.
 */
#include "main/States/StateIGP.h"

#include "baselib/Trace.h"
#include "main/GameStateHandler.h"
#include "main/IGUIManager.h"
#include "main/IGfxManager.h"
#include "main/SoundInterruptFlags.h"
#include "main/States/StateMainMenu.h"
#include "platform/TouchScreenPalmPre.h"

namespace {
constexpr int kMenuRace = 4;
constexpr int kMenuStyle = 4;
} // namespace

// The parameter is only traced; the new state does not receive it.
CGameState* CStateIGP::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateIGP with param = %d", StateParam(param));
    return new CStateIGP();
}

CStateIGP::CStateIGP()
{
    if (g_pGUIManager)
        g_pGUIManager->LoadTextures(0);
    if (g_pGfxManager)
        g_pGfxManager->UnloadAllSprites();
    CGameState::s_iRace = -1;
    CGameStateHandler::CloseSoundManager();
    if (g_pGUIManager)
        g_pGUIManager->ClearFonts();
    if (g_pTouchScreenEngine)
        g_pTouchScreenEngine->clear();
}

CStateIGP::~CStateIGP()
{
    if (g_pGUIManager)
        g_pGUIManager->SetEventHandling(true);
}

int CStateIGP::Perform()
{
    if (g_pGUIManager) {
        g_pGUIManager->LoadTextures(2);
        g_pGUIManager->ClearFonts();
        g_pGUIManager->ProcessLocalization();
    }
    // The flags, style and race are set before the switch is requested, so they are in place
    // whenever the main menu is created.
    g_bIGPResumeMusicFix = true;
    CGameState::s_iStyle = kMenuStyle;
    g_iResumeCounter = 0;
    CGameState::s_iRace = kMenuRace;
    g_bSoundsWasUnloaded = true;
    CGameStateHandler::Switch(&CStateMainMenu::DynamicCreateFunc, StateParamOf(1));
    return 1;
}
