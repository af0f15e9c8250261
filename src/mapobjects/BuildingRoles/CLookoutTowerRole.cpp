/*
 * Runs a building that looks for enemy fighters on a timer and reports them while its worker is
 * inside. Init starts the cycle by registering an update, LogicUpdate orders the worker, and
 * HomlingEnter takes over when he arrives, with a pause first if the building record sets one.
 * From then on each update in the watching state calls Watch and registers the next. The alarm
 * byte carries the result of one look to the next and is stored with the role.
 */
#include "mapobjects/BuildingRoles/CLookoutTowerRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"

uint32_t CLookoutTowerRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CLookoutTowerRole", &CLookoutTowerRole::New, &CLookoutTowerRole::m_iClassID);

constexpr int kFirstUpdate = 2;

} // namespace

CLookoutTowerRole::CLookoutTowerRole(IJ6Chunk& c) : IBuildingRole(c)
{
    // The read order must stay that of Store: the role base, the version, then the alarm byte.
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("lookout tower of another version");
    m_bAlarm = LOAD_UINT8(c);
}

CPersistence* CLookoutTowerRole::New(IJ6Chunk& c)
{
    return new CLookoutTowerRole(c);
}

IBuildingRole* CLookoutTowerRole::Create(int, int, bool)
{
    return new CLookoutTowerRole();
}

void CLookoutTowerRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_bAlarm);
}

void CLookoutTowerRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_uState = 1;
    b->RegisterForLogicUpdate(kFirstUpdate);
    m_bAlarm = 0;
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
}

void CLookoutTowerRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
}

int CLookoutTowerRole::HomlingEnter(CBuilding* b, int)
{
    m_bWorkerInside = 1;
    if (m_pInfo && m_pInfo->m_uProductionDelay != 0) {
        m_uWaitCounter = 0;
        m_uState = 2;
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    } else {
        m_uState = 3;
        b->RegisterForLogicUpdate(kWatchDelay);
    }
    return 1;
}

void CLookoutTowerRole::Watch(CBuilding& b)
{
    // The alarm falls only when a look finds nobody, so fighters who stay in range give one
    // message, and a new one needs an empty look in between.
    if (!CScanner::FindAnyEnemyFighter(b.X(), b.Y(), kRadius, kFighterKinds, b.Player())) {
        m_bAlarm = 0;
        return;
    }
    if (m_bAlarm)
        return;
    TakeJobTrigger(kAlarmTrigger);
    if (b.Player() == CPlayerManager::m_iLocalPlayer)
        CTextMsgHandler::AddWarningMsg(kTextAttack, b.Player(), b.X(), b.Y());
    m_bAlarm = 1;
}

void CLookoutTowerRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    switch (m_uState) {
    case 2:
        RoleWork::Pause(*this, *b, m_pInfo ? m_pInfo->m_uProductionDelay : 0);
        break;
    case 1:
        // After a successful order this branch registers no update; HomlingEnter does so on
        // arrival. Only a failed order is tried again after a delay.
        if (OrderInhabitant(b))
            m_uState = 3;
        else
            b->RegisterForLogicUpdate(kWorkerRetryDelay);
        break;
    case 3:
        // State 3 is also set as soon as the worker is ordered, so the state alone does not prove
        // that he is inside.
        if (m_bWorkerInside)
            Watch(*b);
        b->RegisterForLogicUpdate(kWatchDelay);
        break;
    default:
        break;
    }
}

void CLookoutTowerRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    MiniFlag(info, b->Player());
}

void CLookoutTowerRole::FillDialog(CBuilding* b, bool refresh)
{
    CBuildingInfoEx& r = g_cBuildingInfo;
    r.m_iInfoKind = kInfoKind;
    r.m_uBuildingType = b->m_uBuildingType;
    r.m_uRace = static_cast<uint8_t>(b->Race());
    r.m_uWorkerPresent = m_bWorkerInside;
    r.m_uConstant = 0;
    r.m_uSwitchedOn = 0;
    r.m_uSites = static_cast<uint8_t>(g_cBuildingMgr.GetNumberOfBuildings(b->Player(), b->m_uType, CBuildingMgr::SITES));
    r.m_uFinished =
        static_cast<uint8_t>(g_cBuildingMgr.GetNumberOfBuildings(b->Player(), b->m_uType, CBuildingMgr::FINISHED));
    if (m_bWorkerInside && m_pInfo)
        r.m_iWorkerType = static_cast<int8_t>(m_pInfo->m_iWorkerType);
    RoleWork::SendRecord(r, refresh, false);
}
