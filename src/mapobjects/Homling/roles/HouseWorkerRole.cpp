/*
 * Turns the events a building sends into task lists and plays them out task by task.
 * ConvertEventIntoGoal picks the list, TakeJob starts the current task and books an update,
 * LogicUpdateJob counts the task down at the booked updates, and GetNextJob moves on to the
 * following task, while UpdateJob does the animation. The countdown lives in m_uDelay, read as a
 * signed byte through Remaining and SetRemaining, and the good in hand is m_uVariant. A path that
 * neither books an update nor moves on leaves the worker resting until something else wakes it.
 */
#include "mapobjects/Homling/roles/HouseWorkerRole.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "main/GameData.h"
#include "mapobjects/BuildingRoles/CProductionBuildingRole.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/VirtualMove.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldFlags.h"
#include "world/Y16X16.h"

// Constant initialisation comes before the constructors of static objects, so this value is in
// place when the installer below receives the address and cannot overwrite an id written through
// it.
uint32_t CHouseWorkerRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CHouseWorkerRole", &PersistentFactory<CHouseWorkerRole>,
                                     &CHouseWorkerRole::m_iClassID);

constexpr uint32_t kVisible = 0x100u;



} // namespace

CHouseWorkerRole::CHouseWorkerRole(IJ6Chunk& chunk) : TWalkingUnitRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException();
    // Both steps belong to the record because a virtual move saved midway needs them to go on; the
    // order must match Store.
    m_fStepX = CPersistence::LOAD_FLOAT32(chunk);
    m_fStepY = CPersistence::LOAD_FLOAT32(chunk);
}

IHomlingRole* CHouseWorkerRole::Create()
{
    return new CHouseWorkerRole();
}

void CHouseWorkerRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
    RoleSupport::SaveFloat(chunk, m_fStepX);
    RoleSupport::SaveFloat(chunk, m_fStepY);
}

void CHouseWorkerRole::Init(CHomling* unit)
{
    PostLoadInit(unit);
    m_fScreenOffsetX = m_fScreenOffsetY = 0.0f;
}

void CHouseWorkerRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    switch (e->m_iType) {
    case 1: {
        if (!CheckHome(unit))
            return;
        m_uBuilding = static_cast<uint16_t>(e->m_iParam2);
        CBuilding* home = RoleSupport::BuildingOf(m_uBuilding);
        if (!home)
            return;
        m_iDestination = home->m_iDoorPos;
        m_iStartPosition = unit->m_iPosition;
        unit->TakeAnimList(0);
        return;
    }
    case 3:
    case 4: {
        if (!CheckHome(unit))
            return;
        auto* list = g_pEntityToDoListMgr ? g_pEntityToDoListMgr->HomlingJobList(unit->Race(), e->m_iParam3) : nullptr;
        // Event 4 names its target before NewToDoList runs, event 3 only afterwards, so under
        // event 3 whatever NewToDoList does still sees the former target.
        if (e->m_iType == 4)
            SetEntity(e->m_iParam4);
        unit->NewToDoList(list, e->m_iParam3);
        if (e->m_iType == 3)
            SetEntity(e->m_iParam4);
        return;
    }
    case 9:
        SetFree(unit, e->m_iParam4);
        return;
    default:
        CTrace::Print("ConvertEventIntoGoal HouseWorker - unknown event %u", static_cast<unsigned>(e->m_iType));
        RoleSupport::BookUnlessBooked(*unit);
    }
}

void CHouseWorkerRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    unit->m_iLastAnimationTick = RoleSupport::LogicTick();
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    const int kind = m_uTaskKind;
    // The comparison relies on the numeric order of the task kinds: those up to GET_GOOD_VIRTUAL
    // need the home building, so a new kind placed among them gets this check too.
    if (kind <= CEntityTask::GET_GOOD_VIRTUAL && !CheckHome(unit))
        return;
    switch (kind) {
    case CEntityTask::GO_VIRTUAL:
        unit->SetActivity(CHomling::kWorking);
        StartVirtualMove(unit);
        return;
    case CEntityTask::WORK_VIRTUAL:
    case CEntityTask::PRODUCE_VIRTUAL:
        Register(unit, m_uFrameCount - 1);
        return;
    case CEntityTask::WAIT_VIRTUAL:
        // Long waits are cut into slices of at most 31 ticks. A delay of 70 books 31, then 31 with
        // 39 left, then 8 with 8 left, and ends at the third update.
        Register(unit, std::min<int>(m_uDelay, kWaitTicks));
        return;
    case CEntityTask::PUT_GOOD_VIRTUAL:
        // The put animation starts on its last frame; the test keeps a frame count of 0 from
        // wrapping to 255.
        unit->m_uFrame = static_cast<uint8_t>(m_uFrameCount > 0 ? m_uFrameCount - 1 : 0);
        Register(unit, m_uDelay / 2);
        return;
    case CEntityTask::GET_GOOD_VIRTUAL:
        Register(unit, m_uDelay / 2);
        return;
    case CEntityTask::GO_TO_TARGET:
        unit->m_uFrame = 1;
        // The task's x and y are offsets from the current destination: (40, 50) with offsets (2,
        // -1) becomes (42, 49). The sum is stored, so a second such task starts from the shifted
        // place.
        m_iDestination = Y16X16::Pack(Y16X16::X(m_iDestination) + m_iTaskX, Y16X16::Y(m_iDestination) + m_iTaskY);
        RoleSupport::WalkTo(*unit, m_iDestination, 0);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, RoleSupport::IdleDelay());
        return;
    case CEntityTask::CHECKIN: {
        if (!CheckHome(unit))
            return;
        unit->SetActivity(CHomling::kWorking);
        m_fScreenOffsetX = m_fScreenOffsetY = 0.0f;
        unit->m_uFlags &= ~kVisible;
        CBuilding* home = RoleSupport::BuildingOf(m_uBuilding);
        // The building is told last, when the worker is already hidden and back on the door
        // element. This case books no update itself.
        if (home && home->Role())
            home->Role()->HomlingEnter(home, unit->m_uId);
        return;
    }
    default:
        return;
    }
}

void CHouseWorkerRole::StartVirtualMove(CHomling* unit)
{
    const VirtualMove::SMove m = VirtualMove::Plan(m_iTaskX, m_iTaskY, m_fScreenOffsetX, m_fScreenOffsetY);
    SetRemaining(m.m_iTicks);  // a signed byte: at most 14 elements
    m_fStepX = m.m_fStepX;
    m_fStepY = m.m_fStepY;
    // Nothing to move: the steps are cleared so that the offset does not drift, and one tick is
    // booked. The next update then takes 9 from the remainder, finds it below 1 and goes on to the
    // next task.
    if (Remaining() < 1) {
        m_fStepX = m_fStepY = 0.0f;
        Register(unit, 1);
        return;
    }
    Register(unit, kVirtualStepTicks);
}

void CHouseWorkerRole::LogicUpdateJob(CHomling* unit)
{
    if (m_uTaskKind != CEntityTask::GO && !CheckHome(unit))
        return;
    Update(unit);
    CBuilding* home = RoleSupport::BuildingOf(m_uBuilding);
    switch (m_uTaskKind) {
    case CEntityTask::GO_VIRTUAL:
        // Each booked slice takes off 9 ticks, so a move of 18 goes 18, 9, 0 and ends at its
        // second update.
        SetRemaining(Remaining() - kVirtualStepTicks);
        if (Remaining() <= 0)
            GetNextJob(unit);
        else
            Register(unit, kVirtualStepTicks);
        return;
    case CEntityTask::WORK_VIRTUAL: {
        if (CountDown(unit, false))
            return;
        if (unit->m_uType == kHealer) {
            // The id is looked up only when the work ends; by then it may name nothing or another
            // kind of entity, hence both tests.
            IEntity* target = CMapObjectMgr::GetEntity(m_iTargetEntity);
            if (target && target->m_uKind == ENTITY_KIND_HOMLING)
                target->Increase(-1);
        }
        GetNextJob(unit);
        return;
    }
    case CEntityTask::WAIT_VIRTUAL:
        SetRemaining(Remaining() - kWaitTicks);
        if (Remaining() <= 0)
            GetNextJob(unit);
        else
            Register(unit, std::min(Remaining(), kWaitTicks));
        return;
    case CEntityTask::PRODUCE_VIRTUAL: {
        if (CountDown(unit, true))
            return;
        IEntity* target = CMapObjectMgr::GetEntity(m_iTargetEntity);
        // The kind test must stay ahead of the cast, which is valid for ships and wheelers only.
        if (target && (target->m_uKind & (ENTITY_KIND_SHIP | ENTITY_KIND_WHEELER)))
            static_cast<CVehicle*>(target)->AddBuildingMaterial(m_uVariant);
        m_uVariant = 0;
        GetNextJob(unit);
        return;
    }
    case CEntityTask::PUT_GOOD_VIRTUAL: {
        // The good changes hands at the middle of the animation. With delay 12 and 12 frames, h is
        // 6: the first update leaves 6 and puts the good down, the second leaves 0 and ends the
        // task. A frame count below 2 makes h zero and ends it at once, without a transfer.
        const int h = m_uFrameCount / 2;
        SetRemaining(Remaining() - h);
        if (Remaining() < h || h <= 0) {
            GetNextJob(unit);
            return;
        }
        if (home)
            PutGood(unit, *home);
        m_uVariant = 0;
        Register(unit, h - 1);
        return;
    }
    case CEntityTask::GET_GOOD_VIRTUAL: {
        const int h = m_uFrameCount / 2;
        SetRemaining(Remaining() - h);
        // Same split as for putting, but the variant stays set after the good is taken.
        if (Remaining() < h || h <= 0) {
            GetNextJob(unit);
            return;
        }
        if (home)
            GetGood(*home);
        Register(unit, h);
        return;
    }
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    default:
        return;
    }
}

// Takes one animation length, or the rest if shorter, off the remaining time. With delay 24 and 12
// frames the first call leaves 12 and books 12 ticks, the second leaves 0 and returns false. A
// frame count of 0 also returns false, since booking 0 ticks would never bring the end nearer.
bool CHouseWorkerRole::CountDown(CHomling* unit, bool reloadFrames)
{
    const int k = std::min<int>(m_uFrameCount, Remaining());
    SetRemaining(Remaining() - k);
    if (Remaining() <= 0 || k <= 0)
        return false;
    if (reloadFrames && unit->HasCurrentTask())
        m_uFrameCount = unit->m_itCurrentTask->m_uFrameCount;
    Register(unit, k);
    return true;
}

void CHouseWorkerRole::PutGood(CHomling* unit, CBuilding& home)
{
    IBuildingRole* role = home.Role();
    if (!role)
        return;
    // A smith's product is decided by the building, not by the task list, so the building's
    // current product replaces the task's variant before the pile is looked up.
    if (unit->m_uType == kSmith)
        if (auto* production = dynamic_cast<CProductionBuildingRole*>(role))
            m_uVariant = production->m_uCurrentProduct;
    if (m_uVariant == 0)
        return;
    if (CPile* pile = RoleSupport::PileOf(role->GetPileIdWithGood(m_uVariant)))
        pile->IncreaseUnforeseen(1);
    else
        g_cPileMgr.SearchSpaceForGoods(Y16X16::X(home.m_iDoorPos), Y16X16::Y(home.m_iDoorPos), m_uVariant, 1);
}

void CHouseWorkerRole::GetGood(CBuilding& home)
{
    IBuildingRole* role = home.Role();
    if (!role || m_uVariant == 0)
        return;
    if (CPile* pile = RoleSupport::PileOf(role->GetPileIdWithGood(m_uVariant)))
        pile->DecreaseUnforeseen(1);
}

void CHouseWorkerRole::UpdateJob(CHomling* unit)
{
    RoleSupport::AnimateInPlace(*unit, m_uTaskKind, m_fStepX, m_fStepY);
}

void CHouseWorkerRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrWait(*unit);
}
