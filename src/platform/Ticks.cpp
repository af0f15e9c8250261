/*
 * Manual clocks nest: each restores the one it replaced, so they must be destroyed in reverse
 * order of creation.
 */
#include "platform/Ticks.h"

#include <SDL.h>

namespace platform {

namespace {
CManualClock* g_pClock = nullptr;
} // namespace

uint32_t GetTicks()
{
    return g_pClock ? g_pClock->Now() : SDL_GetTicks();
}

CManualClock::CManualClock(uint32_t start) : m_uiNow(start), m_pPrevious(g_pClock)
{
    g_pClock = this;
}

CManualClock::~CManualClock()
{
    g_pClock = m_pPrevious;
}

} // namespace platform
