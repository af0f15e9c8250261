/*
 * Runs a thief's errands as job lists. MoveOrder turns a move event into a destination and one of
 * four lists, TakeJob starts each step, and LogicUpdateJob carries it on or finishes it before
 * GetNextJob moves along the list. m_iDestination hands the goal from the order or the pile search
 * to the walking step, and m_uSourcePile names the pile that the taking step draws from.
 * m_uVariant follows the carried good.
 */
#include "mapobjects/Homling/roles/ThiefRole.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IAIMain.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/TaskListRecord.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CThiefRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CThiefRole", &PersistentFactory<CThiefRole>, &CThiefRole::m_iClassID);

constexpr uint32_t kBoundToBuilding = 0x20u;
constexpr uint32_t kLockedPile = 0x10u;
constexpr uint8_t kLoosePileRole = 3;
constexpr int kAIEventLeaveVehicle = 21;

} // namespace

IHomlingRole* CThiefRole::Create()
{
    return new CThiefRole();
}

CThiefRole::CThiefRole(IJ6Chunk& chunk) : ISelectableHomlingRole(chunk)
{
    const uint32_t version = LOAD_UINT32(chunk);
    if (version != 1 && version != kVersion)
        throw CJ6InvalidMapException("thief record version");
    m_uCarriedGood = LOAD_UINT8(chunk);
    // Good 0 stands for empty hands and is accepted.
    if (m_uCarriedGood >= GOOD_TYPE_COUNT)
        throw CJ6InvalidMapException("thief good");
    TaskListRecord::Load(chunk, m_lTasks);
    m_uListPosition = LOAD_UINT8(chunk);
    // The maximum with 1 lets position 0 pass for an empty list; with three steps 0 to 2 are
    // accepted.
    if (m_uListPosition >= std::max<size_t>(m_lTasks.size(), 1))
        throw CJ6InvalidMapException("thief list position");
    // Version 1 checks the disguise at the first update after loading.
    if (version >= 2)
        m_iNextMasqueradeCheck = LOAD_INT32(chunk);
}

void CThiefRole::Store(IJ6Chunk& chunk)
{
    ISelectableHomlingRole::Store(chunk);
    SAVE_UINT32(chunk, kVersion);
    SAVE_UINT8(chunk, m_uCarriedGood);
    TaskListRecord::Store(chunk, m_lTasks);
    const CHomling* unit = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(m_uSelfId));
    // The unit's iterator is meaningful here only while the unit still exists, has this role and
    // runs this very list.
    const bool running = unit && unit->m_pRole == this && unit->m_pToDoList == &m_lTasks;
    // Loaded and not yet resumed: what was loaded.
    SAVE_UINT8(chunk, running ? TaskListRecord::PositionIn(*unit, m_lTasks) : m_uListPosition);
    SAVE_INT32(chunk, m_iNextMasqueradeCheck);
}

void CThiefRole::Init(CHomling* unit)
{
    // Store finds the unit again through this id.
    m_uSelfId = unit->m_uId;
    unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_TARGET_BITS;
    RoleSupport::JoinWarMap(*unit);
    m_uVariant = 0;
    m_iNextMasqueradeCheck = 0;
    m_uCarriedGood = 0;
    // The GO_HOME step walks here until MoveOrder records a newer place.
    m_iStartPosition = unit->m_iPosition;
}

void CThiefRole::PostLoadInit(CHomling* unit)
{
    RoleSupport::RejoinWarMap(*unit);
    // A thief without a list of its own keeps the job list it already has.
    if (!m_lTasks.empty())
        TaskListRecord::Resume(*unit, m_lTasks, m_uListPosition);
    // The loaded position is used up here; from now on Store asks the running unit for it.
    m_uListPosition = 0;
    m_uVariant = m_uCarriedGood;
}

CWalking* CThiefRole::InitWalking(CHomling* unit)
{
    return RoleSupport::NewWalking(*unit, WALKING_TYPE_NORMAL);
}

bool CThiefRole::IsAllyOwner(const CHomling* unit, int position) const
{
    const int owner = HomlingWorld::OwnerAt(HomlingWorld::IndexOf(position));
    // The thief's own land counts as allied too, since both sides give the same team. Land without
    // an owner does not.
    return owner > 0 && CAlliances::TeamOf(owner) == CAlliances::TeamOf(unit->OwnerPlayer());
}

void CThiefRole::DropGood(CHomling* unit)
{
    // With empty hands nothing is put on the ground, so callers need not check first.
    if (m_uCarriedGood)
        g_cPileMgr.SearchSpaceForGoods(unit->X(), unit->Y(), m_uCarriedGood, 1);
    m_uCarriedGood = 0;
    m_uVariant = 0;
}

int CThiefRole::SetFree(CHomling* unit, int ecoSector)
{
    // The good is put down before the unit is released, so it does not leave the role with it.
    DropGood(unit);
    return DefaultSetFree(unit, ecoSector);
}

void CThiefRole::LogicUpdate(CHomling* unit)
{
    const int now = RoleSupport::LogicTick();
    if (now >= m_iNextMasqueradeCheck)
        m_iNextMasqueradeCheck = now + ThiefCheckMasquerade(unit);
    DefaultLogicUpdate(unit);
}

bool CThiefRole::CheckGoodInSurrounding(CHomling* unit)
{
    const int player = unit->OwnerPlayer();
    // Places are tried in spiral order, beginning with entry 0, and the first pile that passes all
    // tests is taken.
    for (int i = 0; i < kSearchPlaces; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = unit->X() + o.dx, y = unit->Y() + o.dy;
        const int index = HomlingWorld::Index(x, y);
        if (index < 0)
            continue;
        const int owner = HomlingWorld::OwnerAt(index);
        const bool own = owner == player;
        // Own land has to be let through before the team test, which would otherwise reject it as
        // allied. Unowned land is refused.
        if (!own && (owner <= 0 || CAlliances::TeamOf(owner) == CAlliances::TeamOf(player)))
            continue;
        CPile* pile = CPileMgr::PileAt(g_cWorld.PileId(index));
        if (!pile || pile->m_uKind != ENTITY_KIND_PILE || (pile->m_uFlags & kLockedPile))
            continue;
        if (own && pile->m_uRoleId != kLoosePileRole)
            continue;
        // A pile that cannot give up one good is passed over and the search goes on.
        if (!pile->ForceAmountLeaving(Grid::Distance(o.dx, o.dy), 1))
            continue;
        // Attaching the unit books the good for it, so the amount is spoken for while the thief is
        // still walking.
        pile->AttachAndIncAmountLeaving(unit->m_uId, 1, static_cast<T_OBSERVER_TARGET>(kSourcePileSlot));
        m_iDestination = Y16X16::Pack(x, y);
        return true;
    }
    return false;
}

void CThiefRole::MoveOrder(CHomling* unit, const CEntityEvent& e)
{
    // A new order ends an errand whose pile is still reserved before anything else is decided.
    if (m_uSourcePile != 0)
        SetFree(unit, -1);
    // If the ferry handling takes the order, no job list is started here.
    if (ProcessGoToPosFerry(unit, &e))
        return;
    const int flags = e.m_iParam2;
    if (flags & 3) {
        CTrace::Print("ThiefRole.cpp: GOTO with either FLAG_QUEUE or FLAG_PATROUILLE got. Ignored!");
        return;
    }
    // The way home is renewed only on allied land or when none is known. An order given deep in
    // foreign land therefore keeps the last friendly place as the goal of GO_HOME.
    if (IsAllyOwner(unit, unit->m_iPosition) || m_iStartPosition == 0)
        m_iStartPosition = unit->m_iPosition;
    m_iDestination = e.m_iParam3;
    int list;
    // Bit 4 asks for a plain walk, so only the carried good decides between the two walking lists
    // and nothing is taken or put down.
    if (flags & 4) {
        list = m_uCarriedGood ? kGoFullList : kGoEmptyList;
    } else if (IsAllyOwner(unit, m_iDestination)) {
        // On allied land a loaded thief delivers, while one with empty hands looks for a good.
        list = m_uCarriedGood ? kPutDownList : kGetGoodList;
    } else {
        list = kGetGoodList;
        // Outside allied land the thief goes to steal and can hold only one good, so it leaves the
        // present one where it stands.
        DropGood(unit);
    }
    // m_iDestination must be set by now, because the list's walking step reads it.
    RoleSupport::StartList(*unit, list);
}

void CThiefRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    switch (e->m_iType) {
    case EntityEventType::kStop:
        unit->m_uFlags &= ~ENTITY_FLAG_NOT_IN_LAYER;
        unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
        unit->TakeWaitList();
        AIMain::PostAIEvent(kAIEventLeaveVehicle, unit->OwnerPlayer(), unit->m_uId, e->m_iParam2);
        return;
    case EntityEventType::kGone:
        Register(unit, 1);
        return;
    case EntityEventType::kMoveOrder:
        if (e->m_iParam1 == EntityEventType::kOrderMove)
            MoveOrder(unit, *e);
        return;
    case EntityEventType::kComeToVehicle:
        GoToVehicle(unit, e->m_iParam2);
        return;
    case EntityEventType::kLeaveVehicle:
        LeaveVehicle(unit, e->m_iParam3);
        unit->TakeWaitList();
        return;
    default:
        // A booked unit ignores unknown events silently; any other is registered again, so that it
        // is not left without an update.
        if (!(unit->m_uFlags & ENTITY_FLAG_BOOKED)) {
            CTrace::Print("ConvertEventIntoGoal ThiefRole - unknown event %u", static_cast<unsigned>(e->m_iType));
            Register(unit, 1);
        }
        return;
    }
}

void CThiefRole::TakeJob(CHomling* unit)
{
    if (TakeCommonJob(unit))
        return;
    if (!unit->HasCurrentTask())
        return;
    // Remembered before the task values are set up, to tell below whether the same animation goes
    // on.
    const int oldJob = unit->m_uGfxJob;
    const int oldFrame = unit->m_uFrame;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    // Exchanged before the frame is chosen, so that the comparison with the old job sees the
    // animation really shown.
    if (m_uCarriedGood && unit->m_uGfxJob == kWalkJob)
        unit->m_uGfxJob = kWalkWithGoodJob;
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_POS:
        unit->m_uFrame = static_cast<uint8_t>(unit->m_uGfxJob == oldJob && oldFrame >= m_uFrameCount ? 1 : oldFrame);
        // The task's coordinates are an offset here: destination (100, 50) with offset (1, 0)
        // becomes (101, 50). The sum is stored back as the new destination.
        m_iDestination = Y16X16::Pack(Y16X16::X(m_iDestination) + m_iTaskX, Y16X16::Y(m_iDestination) + m_iTaskY);
        unit->WalkToXY(m_iDestination, 0);
        // From here on the step counts as GO, which is the kind LogicUpdateJob advances.
        m_uTaskKind = CEntityTask::GO;
        unit->SetActivity(CHomling::kWalking);
        m_uWalkResult = CHomling::kBlocked;
        Register(unit, 1);
        return;
    case CEntityTask::GO_TO_TARGET:
        // A unit bound to a building searches for no pile. Its task coordinates are absolute, not
        // an offset, and if neither is above 0 the destination already set is kept.
        if (unit->m_uFlags & kBoundToBuilding) {
            unit->m_uFrame = 1;
            if (m_iTaskX >= 1 || m_iTaskY >= 1)
                m_iDestination = Y16X16::Pack(m_iTaskX, m_iTaskY);
            RoleSupport::WalkTo(*unit, m_iDestination, 0);
            return;
        }
        // On success the search has replaced m_iDestination with the pile's place; without a pile
        // the step becomes a wait and no walk begins.
        if (!CheckGoodInSurrounding(unit)) {
            m_uTaskKind = CEntityTask::WAIT;
            Register(unit, 1);
            return;
        }
        // The frame carries on only if the animation is unchanged and the frame exists in it;
        // otherwise it restarts at 1.
        unit->m_uFrame = static_cast<uint8_t>(unit->m_uGfxJob == oldJob && oldFrame < m_uFrameCount ? oldFrame : 1);
        m_iDestination = Y16X16::Pack(Y16X16::X(m_iDestination) + m_iTaskX, Y16X16::Y(m_iDestination) + m_iTaskY);
        unit->WalkToXY(m_iDestination, kPileWalk);
        m_uTaskKind = CEntityTask::GO;
        unit->SetActivity(CHomling::kWalking);
        m_uWalkResult = CHomling::kBlocked;
        Register(unit, 1);
        return;
    case CEntityTask::GO_HOME:
        unit->m_uFrame = 1;
        RoleSupport::WalkTo(*unit, m_iStartPosition, 0);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, 1);
        return;
    case CEntityTask::PUT_GOOD:
        unit->SetActivity(CHomling::kWorking);
        unit->m_uFrame = static_cast<uint8_t>(m_uFrameCount > 0 ? m_uFrameCount - 1 : 0);
        // Only half the delay is booked, because the good changes hands in the middle of the step;
        // LogicUpdateJob books the rest.
        Register(unit, std::max(m_uDelay / 2, 1));
        return;
    case CEntityTask::GET_GOOD: {
        CPile* pile = RoleSupport::PileOf(m_uSourcePile);
        // The pile may have vanished during the walk; the errand then ends here.
        if (!pile) {
            SetFree(unit, -1);
            return;
        }
        unit->m_uDirection = static_cast<uint8_t>(
            Grid::DirectionFast(pile->X() - unit->X(), pile->Y() - unit->Y()));
        unit->SetActivity(CHomling::kWorking);
        Register(unit, std::max(m_uDelay / 2 - 1, 1));
        return;
    }
    case CEntityTask::CHECKIN:
        if (CVehicle* v = RoleSupport::VehicleOf(m_uBuilding))
            v->EntityEnter(unit->m_uId);
        return;
    default:
        CTrace::Print("ThiefRole - TakeJob unknown task");
        return;
    }
}

void CThiefRole::LogicUpdateJob(CHomling* unit)
{
    const int h = m_uFrameCount / 2;
    switch (m_uTaskKind) {
    case CEntityTask::PUT_GOOD:
        m_uDelay = static_cast<uint8_t>(std::max(m_uDelay - h, 0));
        // With 12 frames and a delay of 12, h is 6: the first call leaves 6, drops the good and
        // books 5 more ticks. The second call leaves 0 and goes on to the next job.
        if (m_uDelay >= h && h > 0 && m_uCarriedGood) {
            DropGood(unit);
            Register(unit, std::max(h - 1, 1));
        } else {
            GetNextJob(unit);
        }
        break;
    case CEntityTask::GET_GOOD:
        m_uDelay = static_cast<uint8_t>(std::max(m_uDelay - h, 0));
        // Uses the same halves as putting down; empty hands are required, so the second call moves
        // on instead of taking another good.
        if (m_uDelay >= h && h > 0 && !m_uCarriedGood) {
            CPile* pile = RoleSupport::PileOf(m_uSourcePile);
            // Looked up again, since the pile can disappear between the start and the middle of
            // the step.
            if (!pile) {
                SetFree(unit, -1);
                return;
            }
            // The type is read before the amount is changed and the unit detached.
            m_uCarriedGood = static_cast<uint8_t>(pile->GetGoodType());
            pile->ChangeAmountAndDetach(unit->m_uId);
            // Cleared so that a later move order does not treat the pile as still reserved.
            m_uSourcePile = 0;
            Register(unit, h);
        } else {
            GetNextJob(unit);
        }
        break;
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        break;
    default:
        CTrace::Print("Thief role wrong task in LogicUpdate");
        break;
    }
    m_uVariant = m_uCarriedGood;
}

void CThiefRole::UpdateJob(CHomling* unit)
{
    RoleSupport::AnimateInPlace(*unit, m_uTaskKind, 0.0f, 0.0f);
}

void CThiefRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrWait(*unit);
}
