/*
 * Drives the game tick and empties the game's managers, most of them reached through globals. The
 * pointers among these are tested before use, since they stay null until something is installed.
 * The wheel and the pool live exactly as long as the logic object, so LogicUpdate uses them
 * untested.
 */
#include "logic/Logic.h"

#include <iterator>

#include "logic/IAnimalMgr.h"
#include "logic/IBuildingMgr.h"
#include "logic/IDecoObjMgr.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/IGameScriptManager.h"
#include "logic/IHomlingMgr.h"
#include "logic/IPileMgr.h"
#include "logic/InputProcessor.h"
#include "logic/Statistic.h"
#include "logic/LogicTick.h"
#include "main/GameSettings.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "platform/Ticks.h"

CLogic* g_pLogic = nullptr;
bool CLogic::s_bExternalMusicPlayer = false;

// The style clock starts 30000 ms in the past, so the first tick may already choose a style.
// Unsigned wrap-around keeps the later difference right even when the tick count is still below
// 30000.
CLogic::CLogic()
    : m_pFutureEvents(IFutureEvents::CreateFutureEvents()), m_pEffects(IEffects::CreateEffects()),
      m_iLastStyleChange(platform::GetTicks() - kStyleHoldMs)
{
}

CLogic::~CLogic()
{
    // The managers go first, while the wheel and the pool still exist for anything that reaches
    // them during clearing.
    EmptyManagers();
    m_pFutureEvents->Release();
    m_pFutureEvents = nullptr;
    m_pEffects->Release();
    m_pEffects = nullptr;
}

void CLogic::EmptyManagers()
{
    if (g_pAnimalMgr)
        g_pAnimalMgr->Clear();
    if (g_pDecoObjMgr)
        g_pDecoObjMgr->Clear();
    if (g_pPileMgr)
        g_pPileMgr->Clear();
    if (g_pBuildingMgr)
        g_pBuildingMgr->Clear();
    if (g_pHomlingMgr)
        g_pHomlingMgr->Clear();
    g_cVehicleMgr.Clear();
    g_cESMgr.Clear();
    g_cStatistic.Clear();
}

void CLogic::Refresh()
{
    if (m_pfnDialogFill)
        m_pfnDialogFill(m_pDialogRecord, true, m_bLocalView != 0);
    if (m_pfnSideBarFill)
        m_pfnSideBarFill(m_pSideBarRecord, true, m_iSideBarParam);
    if (m_bExtraInfo)
        g_cStatistic.FillExtraInfo();
}

void CLogic::LogicUpdate()
{
    // The low four bits of the tick: tick 46 has phase 14, tick 47 phase 15. Without game data
    // Now() gives 0 and neither phase comes up.
    const uint32_t phase = LogicTick::Now() & 15;
    const int local = CPlayerManager::m_iLocalPlayer;
    const bool inGame = local >= 0 && local < static_cast<int>(std::size(CPlayerManager::m_cPlayerInfos)) &&
                        CPlayerManager::m_cPlayerInfos[local].m_bInGame;
    if (!inGame && !CInputProcessor::m_vSelection.empty())
        g_cInputProcessor.DeSelectAllEx();
    g_cInputProcessor.Process();
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->LogicUpdate();
    if (phase == 14 || m_bRefreshPending) {
        // Cleared before Refresh, so a request made by a fill callback survives to the next tick.
        m_bRefreshPending = 0;
        Refresh();
    }
    if (phase == 15) {
        g_cESMgr.InitTransport();
        g_cESMgr.RecruiteSpecialist();
        g_cESMgr.RecruiteWorker();
    }
    ChangeWorldPosition();
    m_pFutureEvents->Execute();
    m_pEffects->Execute();
    if (CGameSettings::m_iUserMP3 == 0)
        HandleSoundtracks();
}

void CLogic::PostLoadMap(CGameType& type)
{
    if (type.m_iCreateStartResources != 1 || !g_pScriptMgr)
        return;
    // Slots count from 1, so the cap keeps i below kSlots.
    const int players = type.m_iNumberOfPlayers < CGameType::kSlots ? type.m_iNumberOfPlayers : CGameType::kSlots - 1;
    for (int i = 1; i <= players; ++i)
        g_pScriptMgr->CreateStartResources(type.m_iStartResources, type.m_aiStartX[i], type.m_aiStartY[i], i, false);
}
