/*
 * Draws the world picture at most once per interval; the first call only starts the clock.
 */
#include "main/States/GfxFramePacer.h"

#include "main/IGfxEngine.h"
#include "platform/Ticks.h"

bool CGfxFramePacer::Perform()
{
    const uint32_t now = platform::GetTicks();
    if (!m_bStarted) {
        m_bStarted = true;
        m_uLastFrame = now;
        return false;
    }
    // Unsigned subtraction stays right when the tick counter wraps.
    if (now - m_uLastFrame <= kFrameTime)
        return false;
    m_uLastFrame = now;
    if (g_pGfxEngine) {
        g_pGfxEngine->RenderFrame(false, false);
        g_pGfxEngine->ShowFrame();
    }
    return true;
}
