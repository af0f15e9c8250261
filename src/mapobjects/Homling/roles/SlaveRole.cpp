/*
 * Drives a servant that works one reserved place after another around its farm. Events choose a
 * job list, TakeJob starts the list's current task and LogicUpdateJob acts when its time is up;
 * after WORK or WAIT_VIRTUAL it asks SearchPosition for a new place. The work coordinates and the
 * reservation bit in the world's flags belong together, so a place is given back before another is
 * searched, when the servant is set free and as the role is destroyed. An order that finds no farm
 * building ends in SetFree.
 */
#include "mapobjects/Homling/roles/SlaveRole.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IDarkTribe.h"
#include "logic/IFutureEvents.h"
#include "logic/Logic.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CSlaveRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CSlaveRole", &PersistentFactory<CSlaveRole>, &CSlaveRole::m_iClassID);

constexpr uint8_t kReserved = 0x20;

bool OnMap(int x, int y)
{
    // The layers are tested first, so a role destroyed while no world is loaded touches no flags.
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y);
}

} // namespace

std::list<CEntityTask>& CSlaveRole::IdleList()
{
    static std::list<CEntityTask> s_lIdle;
    // One list serves all the waiting servants, so it is filled once and must not be changed for a
    // single unit.
    if (s_lIdle.empty()) {
        CEntityTask t;
        t.m_uKind = CEntityTask::IDLE;
        t.m_uGfxJob = kIdleJob;
        t.m_uFrameCount = 1;
        t.m_iDirection = -1;
        t.m_uDuration = 255;
        t.m_uForward = 1;
        t.m_uVisible = 1;
        s_lIdle.push_back(t);
    }
    return s_lIdle;
}

IHomlingRole* CSlaveRole::Create()
{
    return new CSlaveRole();
}

CSlaveRole::CSlaveRole(IJ6Chunk& chunk) : IHomlingRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("slave record version");
    RoleSupport::LoadInts(chunk, {&m_iWorkX, &m_iWorkY, &m_iSearchIndex});
    // A work place off the map or a search index past the table is damage.
    if ((m_iWorkX != -1 || m_iWorkY != -1) && (m_iWorkX < 0 || m_iWorkY < 0 || m_iWorkX > 0xFFFF || m_iWorkY > 0xFFFF))
        throw CJ6InvalidMapException("slave work place");
    if (m_iSearchIndex < 0 || m_iSearchIndex >= CSpiralOffsets::kOffsetCount)
        throw CJ6InvalidMapException("slave search index");
}

CSlaveRole::~CSlaveRole()
{
    // The reservation would otherwise outlast the servant and bar the place to others.
    ClearWorkPositionAndFlagIfNecessary();
}

void CSlaveRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
    RoleSupport::SaveInts(chunk, {m_iWorkX, m_iWorkY, m_iSearchIndex});
}

void CSlaveRole::PostLoadInit(CHomling* unit)
{
    RoleSupport::JoinWarMap(*unit);
    // A servant waiting to be set free idles on the list that no record keeps.
    if (m_uTaskKind == CEntityTask::IDLE) {
        // The qualified call runs IMovingEntity's own version, past any override; the list id is
        // then set separately.
        unit->IMovingEntity::NewToDoList(&IdleList(), CHomling::kPrivateList);
        unit->m_iJobListId = CHomling::kPrivateList;
    }
}

void CSlaveRole::Init(CHomling* unit)
{
    RoleSupport::JoinWarMap(*unit);
    m_iWorkX = m_iWorkY = -1;
    m_iSearchIndex = 0;
}

CWalking* CSlaveRole::InitWalking(CHomling* unit)
{
    return RoleSupport::NewWalking(*unit, WALKING_TYPE_NORMAL);
}

void CSlaveRole::SetWorkPositionAndFlag(int x, int y)
{
    m_iWorkX = x;
    m_iWorkY = y;
    if (OnMap(x, y))
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] |= kReserved;
}

void CSlaveRole::ClearWorkPositionAndFlagIfNecessary()
{
    // -1 stands for no place. The mask takes off just the one bit: a flag byte of 0x25 becomes
    // 0x05.
    if (m_iWorkX >= 0 && OnMap(m_iWorkX, m_iWorkY))
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(m_iWorkX, m_iWorkY)] &= static_cast<uint8_t>(~kReserved);
    m_iWorkX = m_iWorkY = -1;
}

bool CSlaveRole::IsUnEmployed() const
{
    // A servant without a building that idles does not count as unemployed: it is waiting to be
    // set free.
    return m_uBuilding == 0 && m_uTaskKind != CEntityTask::IDLE;
}

int CSlaveRole::SetFree(CHomling* unit, int)
{
    ClearWorkPositionAndFlagIfNecessary();
    // m_uBuilding goes to 0 only after Detach has used it; a second call then finds neither a
    // place nor a building to give up.
    if (m_uBuilding)
        if (IEntity* b = CMapObjectMgr::GetEntity(m_uBuilding))
            b->Detach(unit->m_uId);
    m_uBuilding = 0;
    return 0;
}

void CSlaveRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    const int p2 = e->m_iParam3, p3 = e->m_iParam4;
    // Only a building of the id is a home: an id taken by another entity is none.
    CBuilding* home = RoleSupport::BuildingOf(m_uBuilding);
    switch (e->m_iType) {
    case EntityEventType::kGoToWork:
        ClearWorkPositionAndFlagIfNecessary();
        if (!home) {
            SetFree(unit, -1);
            return;
        }
        m_iDestination = home->m_iWorkingAreaPos;
        // Kept for GO_HOME, which walks back to this spot.
        m_iStartPosition = unit->m_iPosition;
        unit->TakeAnimList(kFarmList);
        return;
    case EntityEventType::kGoToTemple:
        if (!home) {
            SetFree(unit, -1);
            return;
        }
        m_iDestination = home->m_iDoorPos;
        unit->TakeAnimList(kCheckInList);
        return;
    case EntityEventType::kDoJobList:
        m_iDestination = p3;
        m_iTargetEntity = static_cast<int16_t>(p2);
        unit->TakeAnimList(kFarmList);
        return;
    case EntityEventType::kServantsToWork:
        // SearchPosition stands last because it gives up the present place at once: a servant at
        // work has to fail the WAIT test before it gets there. The update in 1 tick is booked
        // either way.
        if (m_uTaskKind == CEntityTask::WAIT && unit->m_pToDoList && !unit->m_pToDoList->empty() &&
            SearchPosition(unit)) {
            unit->m_itCurrentTask = unit->m_pToDoList->begin();
            TakeJob(unit);
        }
        Register(unit, 1);
        return;
    case EntityEventType::kGone:
        // The old farm is left first; done later, SetFree would wipe out a binding to the next
        // one.
        SetFree(unit, -1);
        if (p2 < 1) {
            if (g_pDarkTribe)
                g_pDarkTribe->AssociateServantWithMushroomFarm(unit->m_uId);
            return;
        }
        unit->NewToDoList(&IdleList(), CHomling::kPrivateList);
        unit->SetActivity(CHomling::kWorking);
        if (g_pLogic && g_pLogic->FutureEvents())
            g_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_FREE_SERVANT, kFreeDelay, unit->m_uId,
                                                       static_cast<uint32_t>(p2), 0);
        return;
    default:
        unit->m_uFlags |= ENTITY_FLAG_EVENT_SIGNAL;
        return;
    }
}

void CSlaveRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_POS:
    case CEntityTask::GO_TO_POS_ROUGHLY:
        RoleSupport::WalkByTaskOffsets(*unit, m_uTaskKind == CEntityTask::GO_TO_POS_ROUGHLY);
        return;
    case CEntityTask::GO_HOME:
        unit->m_uFrame = 1;
        RoleSupport::WalkTo(*unit, m_iStartPosition, 0);
        return;
    case CEntityTask::WORK:
        // Without a place the kind stays WORK and the update comes in 1 tick, so LogicUpdateJob
        // searches again instead of the servant working on nothing for 31 ticks.
        if (!HasWorkPlace()) {
            Register(unit, 1);
            return;
        }
        unit->m_uDirection = kFaceUp;
        unit->SetActivity(CHomling::kWorking);
        Register(unit, kWorkTicks);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, kWorkTicks);
        return;
    case CEntityTask::CHECKIN:
        if (!RoleSupport::CheckInAtHome(*unit))
            SetFree(unit, -1);
        return;
    case CEntityTask::WORK_ON_ENTITY:
        unit->TakeAnimList(kEntityList);
        return;
    default:
        CTrace::Print("SlaveRole - TakeJob unknown task");
        return;
    }
}

void CSlaveRole::LogicUpdateJob(CHomling* unit)
{
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    case CEntityTask::WORK:
        ClearWorkPositionAndFlagIfNecessary();
        if (SearchPosition(unit)) {
            // On past the next task: the list's walk to the new place.
            ++unit->m_itCurrentTask;
            // The skipped task may have been beyond the end: in a list of three with WORK last,
            // the iterator wraps to the first and GetNextJob then starts the second.
            if (!unit->HasCurrentTask())
                unit->m_itCurrentTask = unit->m_pToDoList->begin();
            GetNextJob(unit);
            return;
        }
        GetNextJob(unit);
        Register(unit, 1);
        return;
    case CEntityTask::WAIT_VIRTUAL:
        if (SearchPosition(unit) && unit->m_pToDoList && !unit->m_pToDoList->empty()) {
            unit->m_itCurrentTask = unit->m_pToDoList->begin();
            TakeJob(unit);
            return;
        }
        Register(unit, kWorkTicks);
        return;
    default:
        return;
    }
}

void CSlaveRole::UpdateJob(CHomling* unit)
{
    RoleSupport::AnimateGoodWrapping(*unit, m_uTaskKind);
}

void CSlaveRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrFirst(*unit);
}

bool CSlaveRole::SearchPosition(CHomling* unit)
{
    // The search goes on through the spiral from where the last call stopped and reserves the
    // first place that passes. The old place is given back before anything is tested, so a failed
    // search leaves the servant without one.
    ClearWorkPositionAndFlagIfNecessary();
    CBuilding* home = RoleSupport::BuildingOf(m_uBuilding);
    if (!home)
        return false;
    const SBuildingInfos* info = home->Info();
    // The clamp keeps Last(radius) inside the offset table whatever the building's data says.
    const int radius = std::clamp(info ? info->m_iWorkingRadius : 0, 0, CSpiralOffsets::kMaxRing);
    const SHomlingInfo* worker = info ? CHomlingMgr::Info(home->Race(), info->m_iWorkerType) : nullptr;
    const IBuildingRole::SearchRoutine routine =
        worker ? CSearchRoutines::GetSearchData(worker->Search(0).m_iKind).m_pRoutine : nullptr;
    if (!routine)
        return false;
    const int cx = Y16X16::X(home->m_iWorkingAreaPos), cy = Y16X16::Y(home->m_iWorkingAreaPos);
    const int last = CSpiralOffsets::Last(radius);
    for (int tries = 0; tries < kMaxTries; ++tries) {
        // Counted up before use, so entry 0 is not tried. With a last index of 90, a call that
        // starts at 80 tries 81 to 90 at most, then resets to 0 and fails.
        if (++m_iSearchIndex > last) {
            m_iSearchIndex = 0;
            return false;
        }
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(m_iSearchIndex)];
        // Offsets start at the unit, but the radius is measured from the farm's working centre:
        // with radius 6, a servant 5 to the right of the centre passes over a place 3 further
        // right.
        const int x = unit->X() + o.dx, y = unit->Y() + o.dy;
        // The draw comes last, so only places that pass the other tests use up the game random.
        // Draws of 0 to 0x1FFF, 8192 out of 65536, skip the place: one in eight.
        if (!OnMap(x, y) || !OnMap(x, y + 1) || Grid::Distance(x - cx, y - cy) > radius ||
            (g_cWorld.Flags(g_cWorld.WorldIdx(x, y + 1)) & kReserved) || routine(x, y, 0) == 0 ||
            RoleSupport::Random() <= kSkipBelow)
            continue;
        SetWorkPositionAndFlag(x, y + 1);
        m_iDestination = Y16X16::Pack(x, y + 1);
        return true;
    }
    return false;
}
