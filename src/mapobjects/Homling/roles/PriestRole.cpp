/*
 * Turns a cast order into a walk that ends as soon as the spell reaches, then one cast and a
 * return to waiting. ConvertEventIntoGoal stores spell, target and start position and picks a job
 * list; TakeJob starts each task, and LogicUpdateJob continues walks and ends the cast.
 * m_iSelectedSpell links them: from 0 to 7 a spell waits and TargetInRange may cut the walk short,
 * while at -1 the walk runs to its end. m_iDestination is both the walk's goal and the spell's
 * target, so a task that changes it moves the target too.
 */
#include "mapobjects/Homling/roles/PriestRole.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/IAIMain.h"
#include "logic/IMagic.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/TaskListRecord.h"
#include "world/Grid.h"
#include "world/Y16X16.h"

uint32_t CPriestRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CPriestRole", &PersistentFactory<CPriestRole>, &CPriestRole::m_iClassID);

constexpr int kAIEventLeaveVehicle = 21;
constexpr uint32_t kDelayedCast = 0x10000000u;

} // namespace

IHomlingRole* CPriestRole::Create()
{
    return new CPriestRole();
}

CPriestRole::CPriestRole(IJ6Chunk& chunk) : ISelectableHomlingRole(chunk)
{
    if (LOAD_UINT32(chunk) != kVersion)
        throw CJ6InvalidMapException("priest record version");
    m_iSelectedSpell = LOAD_INT32(chunk);
    // The upper bound is enforced here and in the cast event, because TargetInRange tests only for
    // a negative number before it asks the magic service.
    if (m_iSelectedSpell < -1 || m_iSelectedSpell >= kSpells)
        throw CJ6InvalidMapException("priest spell");
    TaskListRecord::Load(chunk, m_lTasks);
}

void CPriestRole::Store(IJ6Chunk& chunk)
{
    ISelectableHomlingRole::Store(chunk);
    SAVE_UINT32(chunk, kVersion);
    SAVE_INT32(chunk, m_iSelectedSpell);
    TaskListRecord::Store(chunk, m_lTasks);
}

void CPriestRole::Init(CHomling* unit)
{
    m_uSelfId = unit->m_uId;
    unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_TARGET_BITS;
    RoleSupport::JoinWarMap(*unit);
    m_iSelectedSpell = -1;
}

void CPriestRole::PostLoadInit(CHomling* unit)
{
    // Unlike Init, this leaves out a unit that is flagged as not in the layer.
    RoleSupport::RejoinWarMap(*unit);
}

CWalking* CPriestRole::InitWalking(CHomling* unit)
{
    return RoleSupport::NewWalking(*unit, WALKING_TYPE_NORMAL);
}

bool CPriestRole::TargetInRange(const CHomling* unit) const
{
    if (m_iSelectedSpell < 0 || !g_pMagic)
        return false;
    return Y16X16::DistanceFast(unit->m_iPosition, m_iDestination) <=
           g_pMagic->MagicGetSpellRange(unit->Race(), m_iSelectedSpell);
}

void CPriestRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    switch (e->m_iType) {
    case EntityEventType::kCastSpell:
        // A number out of range becomes -1. The work list still starts, but its cast step then has
        // nothing to cast and takes the wait list.
        m_iSelectedSpell = e->m_iParam1 >= 0 && e->m_iParam1 < kSpells ? e->m_iParam1 : -1;
        m_iDestination = e->m_iParam4;
        // Kept for the GO_HOME task, which walks back to it.
        m_iStartPosition = unit->m_iPosition;
        RoleSupport::StartList(*unit, kWorkList);
        return;
    case EntityEventType::kStop:
        unit->m_uFlags &= ~ENTITY_FLAG_NOT_IN_LAYER;
        unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
        unit->TakeWaitList();
        m_uTaskKind = CEntityTask::IDLE;
        AIMain::PostAIEvent(kAIEventLeaveVehicle, unit->OwnerPlayer(), unit->m_uId, e->m_iParam2);
        break;
    case EntityEventType::kMoveOrder:
        if (e->m_iParam1 == EntityEventType::kOrderMove) {
            if (ProcessGoToPosFerry(unit, e))
                return;
            m_iDestination = e->m_iParam3;
            m_iStartPosition = unit->m_iPosition;
            // Cleared here because this path returns before the common reset at the end; with a
            // spell left, TargetInRange could stop the walk early.
            m_iSelectedSpell = -1;
            RoleSupport::StartList(*unit, kWalkList);
            return;
        }
        break;
    case EntityEventType::kComeToVehicle:
        m_iSelectedSpell = -1;
        GoToVehicle(unit, e->m_iParam2);
        return;
    case EntityEventType::kLeaveVehicle:
        LeaveVehicle(unit, e->m_iParam3);
        m_uTaskKind = CEntityTask::IDLE;
        m_uBuilding = 0;
        break;
    default:
        // An event not handled above leaves a waiting spell in place and only marks the unit.
        unit->m_uFlags |= ENTITY_FLAG_EVENT_SIGNAL;
        return;
    }
    // Reached by the stop event, by leaving a vehicle and by a move order of another kind than
    // kOrderMove.
    m_iSelectedSpell = -1;
}

void CPriestRole::TakeJob(CHomling* unit)
{
    if (TakeCommonJob(unit))
        return;
    if (!unit->HasCurrentTask())
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_POS:
        unit->m_uFrame = 1;
        // Coordinates in the task replace the ordered destination. With both below 1, as in (0,
        // 0), the destination from the event stays.
        if (m_iTaskX >= 1 || m_iTaskY >= 1) {
            m_iDestination = Y16X16::Pack(m_iTaskX, m_iTaskY);
            m_iStartPosition = unit->m_iPosition;
        }
        RoleSupport::WalkTo(*unit, m_iDestination, 0);
        return;
    case CEntityTask::GO_TO_TARGET:
        unit->m_uFrame = 1;
        // The offset moves the target as well: (40, 50) with offset (1, 0) makes (41, 50) the
        // place for the range test and the cast.
        m_iDestination = Y16X16::Pack(Y16X16::X(m_iDestination) + m_iTaskX, Y16X16::Y(m_iDestination) + m_iTaskY);
        unit->WalkToXY(m_iDestination, 0);
        m_uTaskKind = CEntityTask::GO;
        unit->SetActivity(CHomling::kWalking);
        // Range is tested before the first step, so a priest already near enough goes straight to
        // the next task. With events queued no step is taken now; the walk is marked blocked and
        // registered again with a delay of 1.
        if (TargetInRange(unit)) {
            GetNextJob(unit);
        } else if (!unit->QueuedEvents().empty()) {
            m_uWalkResult = CHomling::kBlocked;
            Register(unit, 1);
        } else {
            Go(unit);
        }
        return;
    case CEntityTask::GO_HOME:
        unit->m_uFrame = 1;
        // Without a spell TargetInRange is false, so the way home is not cut short.
        m_iSelectedSpell = -1;
        RoleSupport::WalkTo(*unit, m_iStartPosition, 0);
        return;
    case CEntityTask::WORK: {
        int cast = 0;
        if (m_iSelectedSpell >= 0 && m_iSelectedSpell < kSpells && g_pMagic)
            cast = g_pMagic->CastSpell(unit->OwnerPlayer(), m_iSelectedSpell, Y16X16::X(m_iDestination),
                                       Y16X16::Y(m_iDestination), kDelayedCast, unit->m_uId);
        // Cleared whether or not the cast was accepted, so the same spell is not cast again on a
        // later round.
        m_iSelectedSpell = -1;
        if (cast > 0) {
            unit->SetActivity(CHomling::kWorking);
            // At least 1, so a task with a frame count of 0 still gets the logic update that ends
            // the cast.
            Register(unit, std::max<int>(m_uFrameCount, 1));
            unit->m_uDirection = static_cast<uint8_t>(
                Grid::Direction(Y16X16::X(m_iDestination) - unit->X(), Y16X16::Y(m_iDestination) - unit->Y()));
        } else {
            unit->TakeWaitList();
        }
        return;
    }
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        // The masked random number is 0 to 15, so the delay is 1 to 16.
        Register(unit, static_cast<int>(RoleSupport::Random() & 15) + 1);
        return;
    case CEntityTask::CHECKIN:
        if (CVehicle* v = RoleSupport::VehicleOf(m_uBuilding))
            v->EntityEnter(unit->m_uId);
        m_iSelectedSpell = -1;
        return;
    default:
        return;
    }
}

void CPriestRole::LogicUpdateJob(CHomling* unit)
{
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        // Go may have changed the task kind itself. Testing it again keeps a walk that is already
        // over from moving the list on a second time.
        if (m_uTaskKind == CEntityTask::GO && TargetInRange(unit))
            GetNextJob(unit);
        return;
    case CEntityTask::WORK:
        unit->TakeWaitList();
        return;
    default:
        return;
    }
}

void CPriestRole::GetNextJob(CHomling* unit)
{
    if (!unit->m_pToDoList || unit->m_pToDoList->empty())
        return;
    if (unit->HasCurrentTask())
        ++unit->m_itCurrentTask;
    if (!unit->HasCurrentTask()) {
        unit->m_itCurrentTask = unit->m_pToDoList->begin();
        // Wrapping round ends the order, so a spell still waiting is not carried into another
        // pass.
        m_iSelectedSpell = -1;
    }
    TakeJob(unit);
}
