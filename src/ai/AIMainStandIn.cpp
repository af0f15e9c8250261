/*
 * Keeps the resource map alive without any player AI: start, end, run and two kinds of event are
 * forwarded to it, and other events are ignored. InstallAIMainStandIn makes the global object the
 * game's AI root and sets the run hooks.
 */
#include "ai/AIMainStandIn.h"

#include "ai/resourcemap/AIResourceMap.h"
#include "main/GameRunHooks.h"

CAIMainStandIn g_cAIMainStandIn;

void CAIMainStandIn::PostAIEvent(int type, int a, int b, int c)
{
    // The first argument is a packed position here: 0x00050003 is passed on as 3 and 5.
    if (type == kResourceChanged)
        CAIResourceMap::NotifyResourceChange(a & 0xFFFF, a >> 16, b, c);
    else if (type == AI_EVENT_DARK_LAND_CHANGED)
        CAIResourceMap::NotifyDarkLandChange(a, b, c != 0);
}

void CAIMainStandIn::Init()
{
    // Ends a previous start first, so Init may be called repeatedly.
    Done();
    CAIResourceMap::Init();
    m_bInitialised = true;
}

void CAIMainStandIn::Done()
{
    if (!m_bInitialised)
        return;
    CAIResourceMap::Done();
    m_bInitialised = false;
}

void CAIMainStandIn::Execute()
{
    CAIResourceMap::Update();
}

namespace {

void AIInit() { g_cAIMainStandIn.Init(); }
void AIDone() { g_cAIMainStandIn.Done(); }
void AIExecute() { g_cAIMainStandIn.Execute(); }

} // namespace

void InstallAIMainStandIn()
{
    g_pAIMain = &g_cAIMainStandIn;
    SGameRunHooks& h = GameRunHooks();
    h.AIInit = &AIInit;
    h.AIDone = &AIDone;
    h.AIExecute = &AIExecute;
}
