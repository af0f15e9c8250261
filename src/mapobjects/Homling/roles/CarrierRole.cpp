/*
 * Carries goods between piles and to vehicles, and turns carriers into other unit types.
 * ConvertEventIntoGoal tests an event against the building, the piles and the next type already
 * stored in the role and starts a task list; TakeJob begins a task, LogicUpdateJob brings about
 * its effect when the booked time is over, and GetNextJob moves on. Failed and finished jobs go
 * through SetFree, which drops the carried good, takes back a planned type change and releases the
 * building. A type change replaces the role object, so it must be the last thing a method does
 * with its own fields.
 */
#include "mapobjects/Homling/roles/CarrierRole.h"

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IAIMain.h"
#include "logic/IHomlingMgr.h"
#include "logic/Statistic.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CCarrierRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CCarrierRole", &PersistentFactory<CCarrierRole>, &CCarrierRole::m_iClassID);

constexpr uint32_t kVisible = 0x100u;
constexpr uint32_t kSelected = 0x200u;
constexpr uint32_t kBound = 0x20u;
constexpr uint32_t kOffMap = 0x8000u;
constexpr uint32_t kFreeForOrders = 0x2000u;
constexpr uint32_t kFighterMark = 0x10000u;
constexpr uint32_t kEntering = 0x100000u;
constexpr uint32_t kVehicleBoarding = 0x3000000u;
constexpr int kPileWalk = 0x1000;
constexpr int kRoughWalk = 0x2000;
constexpr int kStrikeJob1 = 43, kStrikeJob2 = 44;
constexpr int kAIEventEnterVehicle = 18;
constexpr int kAIEventLeaveVehicle = 21;
constexpr int kMoveCommand = 13;
constexpr int kBarracksRings = 15;

bool IsWorkerType(int type)
{
    return type == 2 || type == 3;
}

bool IsToolSpecialist(int type)
{
    return type == 47 || type == 49 || type == 50;
}

int PileGood(int id)
{
    const CPile* p = RoleSupport::PileOf(id);
    return p ? p->GetGoodType() : 0;
}

} // namespace

// Each new carrier draws one game random number, so making one moves the random sequence on; a
// loaded carrier takes its threshold from the record.
CCarrierRole::CCarrierRole() : m_uIdleThreshold(DrawThreshold()) {}

CCarrierRole::CCarrierRole(IJ6Chunk& chunk) : TWalkingUnitRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException();
    // Two bytes and six 16-bit values, in the order in which Store writes them; a change to one
    // side needs the same change on the other.
    m_uCarriedGood = CPersistence::LOAD_UINT8(chunk);
    m_uNextType = CPersistence::LOAD_UINT8(chunk);
    m_uSourcePile = CPersistence::LOAD_UINT16(chunk);
    m_uDestinationPile = CPersistence::LOAD_UINT16(chunk);
    m_uSourcePile2 = CPersistence::LOAD_UINT16(chunk);
    m_uSourcePile3 = CPersistence::LOAD_UINT16(chunk);
    m_uIdleCounter = CPersistence::LOAD_UINT16(chunk);
    m_uIdleThreshold = CPersistence::LOAD_UINT16(chunk);
}

IHomlingRole* CCarrierRole::Create()
{
    return new CCarrierRole();
}

uint16_t CCarrierRole::DrawThreshold()
{
    // Gives 300 to 599, so that carriers made together do not all start their idle animations at
    // once.
    return static_cast<uint16_t>(300 + RoleSupport::Random() % 300);
}

void CCarrierRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
    CPersistence::SAVE_UINT8(chunk, m_uCarriedGood);
    CPersistence::SAVE_UINT8(chunk, m_uNextType);
    // The order of this list is the record's order.
    for (uint16_t v : {m_uSourcePile, m_uDestinationPile, m_uSourcePile2, m_uSourcePile3, m_uIdleCounter,
                       m_uIdleThreshold})
        CPersistence::SAVE_UINT16(chunk, v);
}

// The slots are cleared without detaching from what they name, so a bound carrier must be released
// first. The unit is offered to the sector only when the sector belongs to its player.
void CCarrierRole::Init(CHomling* unit)
{
    m_uSelfId = unit->m_uId;
    m_uCarriedGood = m_uNextType = 0;
    m_uDestinationPile = m_uSourcePile2 = m_uSourcePile3 = 0;
    m_uBuilding = m_uSourcePile = 0;
    PostLoadInit(unit);
    unit->m_uFlags &= ~(kSelected | kFreeForOrders | kFighterMark);
    if (CEcoSector* s = RoleSupport::OwnSectorUnder(*unit))
        s->SetHomlingOffer(unit->m_uType, unit->m_uId);
}

void CCarrierRole::SetObserverTarget(T_OBSERVER_TARGET target, int id)
{
    // Ids are kept in 16 bits; a target without a slot here is ignored, and GetObserverTarget
    // answers 0 for it.
    const auto v = static_cast<uint16_t>(id);
    switch (static_cast<int>(target)) {
    case kBuildingSlot: m_uBuilding = v; break;
    case kDestinationPileSlot: m_uDestinationPile = v; break;
    case kSourcePileSlot: m_uSourcePile = v; break;
    case kSourcePile2Slot: m_uSourcePile2 = v; break;
    case kSourcePile3Slot: m_uSourcePile3 = v; break;
    default: break;
    }
}

int CCarrierRole::GetObserverTarget(T_OBSERVER_TARGET target) const
{
    switch (static_cast<int>(target)) {
    case kBuildingSlot: return m_uBuilding;
    case kDestinationPileSlot: return m_uDestinationPile;
    case kSourcePileSlot: return m_uSourcePile;
    case kSourcePile2Slot: return m_uSourcePile2;
    case kSourcePile3Slot: return m_uSourcePile3;
    default: return 0;
    }
}

void CCarrierRole::ChangeToNextType(CHomling* unit, bool takeWaitList, bool offer)
{
    // The type is copied because the field is cleared before ChangeType, which replaces this role;
    // no member may be touched after that call.
    const int type = m_uNextType;
    if (CEcoSector* s = RoleSupport::SectorUnder(*unit))
        s->ResetCarrierNextHomlingTypeAndDecrementOrder(unit->m_uId);
    m_uNextType = 0;
    unit->ChangeType(type, takeWaitList, offer);
}

void CCarrierRole::ChangeAndGoToWork(CHomling* unit, int building)
{
    ChangeToNextType(unit, true, false);
    // unit->Role() is the new role by now, not this one. It needs the building before event 1
    // arrives, since roles look for their workplace in m_uBuilding then. The id came in by value
    // and so outlives the old role.
    unit->Role()->SetBuilding(building);
    unit->SetEvent(CEntityEvent(1, 0, building));
}

void CCarrierRole::TryToGoHome(CHomling* unit)
{
    // The start position is where the carrier set out for the source pile. He walks back only if
    // it lies in the eco sector he stands in now; otherwise he stays.
    if (CTiles::EcoSectorIdAtPosition(m_iStartPosition) != CTiles::EcoSectorIdAt(unit->WorldIdx()))
        return;
    unit->m_uFrame = 1;
    RoleSupport::WalkTo(*unit, m_iStartPosition, 0);
}

void CCarrierRole::UpdateCatapultPosition(int position)
{
    m_iDestination = position;
}

void CCarrierRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    // The short names run one behind the fields: p1 is the second parameter, p3 the fourth. A case
    // that accepts its event returns; a break means that the event does not fit the role's state
    // and leads to SetFree at the end.
    const int p1 = e->m_iParam2, p2 = e->m_iParam3, p3 = e->m_iParam4;
    switch (e->m_iType) {
    case 1: {
        CBuilding* b = RoleSupport::BuildingOf(m_uBuilding);
        if (p1 != m_uBuilding || !b)
            break;
        m_iDestination = b->m_iDoorPos;
        unit->TakeAnimList(kCheckInIndex);
        return;
    }
    case 7:
        // A carrier bound to a building is just booked again here, while event 9 frees him in any
        // case.
        if (m_uBuilding)
            Register(unit, 1);
        else
            SetFree(unit, p2);
        return;
    case 9:
        SetFree(unit, p2);
        return;
    case 10:
        if (p2 != m_uSourcePile && p3 != m_uDestinationPile)
            break;
        RoleSupport::StartList(*unit, kTransportList);
        return;
    case 11: {
        CVehicle* v = RoleSupport::VehicleOf(p3);
        const int good = PileGood(p2);
        const int meeting = v ? v->GetMeetingPointXY(ENTITY_KIND_HOMLING, unit->m_uId) : 0;
        if (m_uBuilding && m_uSourcePile && meeting) {
            m_iDestination = meeting;
            RoleSupport::StartList(*unit, kVehicleList);
            v->GoodIsComming(good, 1);
            return;
        }
        // Worked out before SetFree, which clears m_uBuilding and would make this true every time.
        const bool cancel = !m_uBuilding || !meeting;
        SetFree(unit, -1);
        if (cancel && v)
            v->SupplyCanceled(good, 1);
        return;
    }
    // Events 20 to 23 turn the carrier into m_uNextType: 20 and 22 at once, 21 and 23 by a list
    // that needs the source pile. Events 22 and 23 also name type and building, and these must
    // match the stored ones, so an event for a plan since replaced is refused.
    case 20:
        if (!m_uNextType)
            break;
        ChangeToNextType(unit, true, false);
        return;
    case 21:
        if (!m_uNextType || !m_uSourcePile)
            break;
        RoleSupport::StartList(*unit, kFetchToolList);
        return;
    case 22:
        if (p1 != m_uNextType || !m_uNextType || p2 != m_uBuilding)
            break;
        ChangeAndGoToWork(unit, p2);
        return;
    case 23:
        if (p1 != m_uNextType || !m_uNextType || p2 != m_uSourcePile || p3 != m_uBuilding)
            break;
        RoleSupport::StartList(*unit, kFetchToolToWorkList);
        return;
    case 24: {
        CVehicle* v = RoleSupport::VehicleOf(p1);
        const int meeting = v ? v->GetMeetingPointXY(ENTITY_KIND_HOMLING, unit->m_uId) : 0;
        // Without a vehicle the meeting point is 0, so v is not touched. A refused carrier waits
        // and is free for orders.
        if (!meeting || !(v->m_uFlags & kVehicleBoarding)) {
            unit->m_uFlags |= kFreeForOrders;
            unit->TakeWaitList();
            return;
        }
        m_iDestination = meeting;
        unit->m_uFlags |= kEntering;
        unit->TakeAnimList(kCheckInIndex);
        v->Attach(unit->m_uId);
        unit->m_uFlags &= ~(kFreeForOrders | kSelected);
        AIMain::PostAIEvent(kAIEventEnterVehicle, unit->OwnerPlayer(), unit->m_uId, m_uBuilding);
        return;
    }
    case 25: {
        if (g_pHomlingMgr)
            g_pHomlingMgr->SearchSpaceForHomling(unit->m_uId, Y16X16::X(p2), Y16X16::Y(p2));
        PostLoadInit(unit);
        unit->m_uFlags &= ~kOffMap;
        unit->m_uFlags |= kVisible;
        unit->TakeWaitList();
        AIMain::PostAIEvent(kAIEventLeaveVehicle, unit->OwnerPlayer(), unit->m_uId, m_uBuilding);
        if (CEcoSector* s = RoleSupport::OwnSectorUnder(*unit))
            s->SetHomlingOfferIncDisplay(1, unit->m_uId);
        // The owner is read at the position the event names, which may differ from the place found
        // for the unit. On land of another owner, or of none, the carrier goes through SetFree at
        // once.
        const int x = Y16X16::X(p2), y = Y16X16::Y(p2);
        if (g_cWorld.IsOnMap(x, y) && g_cWorld.OwnerId(g_cWorld.WorldIdx(x, y)) != unit->OwnerPlayer())
            SetFree(unit, -1);
        return;
    }
    case 26: {
        CBuilding* b = RoleSupport::BuildingOf(m_uBuilding);
        // The change at the barracks needs all three source piles; BecomeSoldier tests the same
        // again, because any of them may be lost on the way.
        if (!m_uNextType || !b || !m_uSourcePile || !m_uSourcePile2 || !m_uSourcePile3)
            break;
        m_iDestination = b->m_iDoorPos;
        unit->TakeAnimList(kBarracksIndex);
        return;
    }
    case 27:
        RoleSupport::StartList(*unit, p1 ? kStrikeList : kQuitStrikeList);
        return;
    default:
        RoleSupport::BookUnlessBooked(*unit);
        return;
    }
    SetFree(unit, -1);
}

void CCarrierRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    unit->m_uFlags &= ~kEntering;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_TARGET:
    case CEntityTask::GO_TO_TARGET_ROUGHLY: {
        const bool rough = m_uTaskKind == CEntityTask::GO_TO_TARGET_ROUGHLY;
        // The carried good shifts the task's job number, which picks the matching animation: base
        // 10 with good 4 gives 14, and empty hands leave 10.
        unit->m_uGfxJob = static_cast<uint16_t>(unit->m_uGfxJob + m_uCarriedGood);
        unit->m_uFrame = 1;
        // The task's offset is written back into the destination, so a second task of this kind in
        // one list starts from the shifted point.
        m_iDestination = Y16X16::Pack(Y16X16::X(m_iDestination) + m_iTaskX, Y16X16::Y(m_iDestination) + m_iTaskY);
        RoleSupport::WalkTo(*unit, m_iDestination, rough ? kRoughWalk : 0);
        return;
    }
    case CEntityTask::WORK:
        unit->SetActivity(CHomling::kWorking);
        unit->m_uFrame = 0;
        Register(unit, m_uDelay);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, RoleSupport::IdleDelay());
        return;
    case CEntityTask::GO_TO_SOURCE_PILE: {
        const CPile* pile = RoleSupport::PileOf(m_uSourcePile);
        if (!pile) {
            SetFree(unit, -1);
            return;
        }
        // Remembered for TryToGoHome after the delivery.
        m_iStartPosition = unit->m_iPosition;
        RoleSupport::WalkTo(*unit, pile->m_iPosition, kPileWalk);
        return;
    }
    case CEntityTask::GO_TO_DESTINATION_PILE: {
        const CPile* pile = RoleSupport::PileOf(m_uDestinationPile);
        if (!pile) {
            SetFree(unit, -1);
            return;
        }
        unit->m_uGfxJob = static_cast<uint16_t>(unit->m_uGfxJob + m_uCarriedGood);
        RoleSupport::WalkTo(*unit, pile->m_iPosition, kPileWalk);
        return;
    }
    case CEntityTask::GET_GOOD_CHANGE_JOB:
    case CEntityTask::GET_GOOD:
        unit->SetActivity(CHomling::kWorking);
        // Half the delay passes before the good changes hands; LogicUpdateJob then books the other
        // half.
        Register(unit, m_uDelay / 2 - 1);
        return;
    case CEntityTask::PUT_GOOD:
        unit->SetActivity(CHomling::kWorking);
        // Putting down plays the frames backwards, so it starts at the last one and UpdateJob
        // counts down.
        if (m_uFrameCount)
            unit->m_uFrame = static_cast<uint8_t>(m_uFrameCount - 1);
        Register(unit, m_uDelay / 2);
        return;
    case CEntityTask::LOAD_GOOD:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uDelay);
        return;
    case CEntityTask::CHECKIN: {
        if (!m_uBuilding)
            return;
        unit->SetActivity(CHomling::kWorking);
        unit->m_uFlags &= ~kVisible;
        // m_uBuilding may name a building or a vehicle, and each has its own way of letting the
        // unit in. The test of the kind is what makes the static cast below valid.
        if (CBuilding* b = RoleSupport::BuildingOf(m_uBuilding)) {
            if (b->Role())
                b->Role()->HomlingEnter(b, unit->m_uId);
        } else if (IEntity* v = CMapObjectMgr::GetEntity(m_uBuilding); v && v->m_uKind == ENTITY_KIND_WHEELER) {
            static_cast<CVehicle*>(v)->EntityEnter(unit->m_uId);
        }
        return;
    }
    case CEntityTask::CHANGE_JOB: {
        if (!m_uNextType) {
            SetFree(unit, -1);
            return;
        }
        // The sector counts the carriers on their way to a tool, the types 2 and 3 apart from 47,
        // 49 and 50; other types are not counted here. The count must drop before
        // ChangeToNextType, which clears the type.
        if (CEcoSector* s = RoleSupport::SectorUnder(*unit)) {
            if (IsWorkerType(m_uNextType))
                s->ChangeNrOfWorkerOnTheWayToTakeTool(m_uNextType, -1);
            else if (IsToolSpecialist(m_uNextType))
                s->ChangeNrOfHomlingOnTheWayToTakeTool(m_uNextType, -1);
        }
        ChangeToNextType(unit, true, true);
        return;
    }
    case CEntityTask::CHANGE_TYPE_AT_BARRACKS:
        BecomeSoldier(unit);
        return;
    case CEntityTask::CHANGE_JOB_COME_TO_WORK:
        if (!m_uNextType || !m_uBuilding) {
            SetFree(unit, -1);
            return;
        }
        ChangeAndGoToWork(unit, m_uBuilding);
        return;
    default:
        Register(unit, 3);
        return;
    }
}

void CCarrierRole::BecomeSoldier(CHomling* unit)
{
    CBuilding* b = RoleSupport::BuildingOf(m_uBuilding);
    if (!m_uNextType || !b || !m_uSourcePile || !m_uSourcePile2 || !m_uSourcePile3) {
        SetFree(unit, -1);
        return;
    }
    // The recruit is counted in the sector of the building's ensign position, not in the one under
    // the unit.
    if (CEcoSector* s = g_cESMgr.GetEcoSector(CTiles::EcoSectorIdAtPosition(b->m_iEnsignPos)))
        s->SoldierRecruited(m_uNextType);
    // The building and the three piles are released while this role still holds their ids; the
    // type change discards it.
    b->Detach(unit->m_uId);
    m_uBuilding = 0;
    m_uSelfId = unit->m_uId;
    for (int slot : {kSourcePileSlot, kSourcePile2Slot, kSourcePile3Slot})
        DetachFromPile(unit, static_cast<T_OBSERVER_TARGET>(slot), true);
    g_cStatistic.AddProducedHomling(unit->OwnerPlayer(), m_uNextType);
    // Where the new soldier goes: the first element around the work centre
    // in the unit's land area.
    int target = -1;
    const int cx = Y16X16::X(b->m_iWorkingAreaPos), cy = Y16X16::Y(b->m_iWorkingAreaPos);
    const int area = CTiles::LandSectorIdAt(unit->WorldIdx());
    // The search stops at the first fit, so the nearest ring wins. The same land area means that
    // the soldier can walk there; if 15 rings hold no such element, target stays -1 and no move
    // order is given.
    for (int i = 0; i <= CSpiralOffsets::Last(kBarracksRings) && target < 0; ++i) {
        const auto& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = cx + o.dx, y = cy + o.dy;
        if (g_cWorld.IsOnMap(x, y) && CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y)) == area)
            target = Y16X16::Pack(x, y);
    }
    ChangeToNextType(unit, true, false);  // this role is gone from here on
    // Only locals and the unit are used from here. An event already queued for the new soldier
    // goes before this move.
    if (target >= 0 && unit->QueuedEvents().empty())
        unit->SetEvent(CEntityEvent(17, kMoveCommand, 0, target, 0));
}

void CCarrierRole::LogicUpdate(CHomling* unit)
{
    if (m_uTaskKind != CEntityTask::WAIT) {
        LogicUpdateJob(unit);
        return;
    }
    DefaultLogicUpdate(unit);
    // Only a waiting carrier whose walk result has this bit set counts towards an idle animation;
    // the two strike jobs do not count.
    if (!(m_uWalkResult & 0x08) || unit->m_uGfxJob == kStrikeJob1 || unit->m_uGfxJob == kStrikeJob2)
        return;
    // With a threshold of 300 the 300th counted update starts one of three idle lists, and a new
    // threshold is drawn for the next time.
    if (++m_uIdleCounter < m_uIdleThreshold)
        return;
    m_uIdleCounter = 0;
    m_uIdleThreshold = DrawThreshold();
    RoleSupport::StartList(*unit, kFirstIdleList + static_cast<int>(RoleSupport::Random() % 3));
}

void CCarrierRole::LogicUpdateJob(CHomling* unit)
{
    const int half = m_uFrameCount / 2;
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    case CEntityTask::WORK:
        GetNextJob(unit);
        return;
    case CEntityTask::GET_GOOD_CHANGE_JOB:
        m_uDelay = static_cast<uint8_t>(m_uDelay - half);
        // The delay is an unsigned byte, so 4 less 6 becomes 254 and would pass the comparison
        // with half; read as signed it is -2 and fails.
        if (half > 0 && m_uDelay >= half && static_cast<int8_t>(m_uDelay) >= 0) {
            CPile* pile = RoleSupport::PileOf(m_uSourcePile);
            if (!m_uNextType || !pile) {
                SetFree(unit, -1);
                return;
            }
            m_uCarriedGood = static_cast<uint8_t>(pile->GetGoodType());
            pile->ChangeAmountAndDetach(unit->m_uId);
            MarkPileAsUnused(static_cast<T_OBSERVER_TARGET>(kSourcePileSlot));
            Register(unit, half);
        } else if (!m_uNextType) {
            SetFree(unit, -1);
        }
        return;
    case CEntityTask::PUT_GOOD: {
        if (!m_uDestinationPile) {
            SetFree(unit, -1);
            return;
        }
        // With 12 frames and a delay of 12, the first update comes after 6 and leaves 6: the good
        // goes onto the pile and 5 more are booked. The second leaves 0, and the carrier is done.
        m_uDelay = static_cast<uint8_t>(m_uDelay - half);
        if (half > 0 && m_uDelay >= half && static_cast<int8_t>(m_uDelay) >= 0) {
            if (CPile* pile = RoleSupport::PileOf(m_uDestinationPile))
                pile->ChangeAmountAndDetach(unit->m_uId);
            MarkPileAsUnused(static_cast<T_OBSERVER_TARGET>(kDestinationPileSlot));
            // Cleared before the final SetFree, which would otherwise lay a second piece of the
            // good on the ground.
            m_uCarriedGood = 0;
            Register(unit, half - 1);
            return;
        }
        // Only when SetFree answers 0 is the carrier sent back to where he came from.
        if (SetFree(unit, -1) == 0)
            TryToGoHome(unit);
        return;
    }
    case CEntityTask::GET_GOOD: {
        m_uDelay = static_cast<uint8_t>(m_uDelay - half);
        // With 12 frames and a delay of 12 the first update leaves 6 and takes the good, the
        // second leaves 0 and moves on to the next task. A frame count below 2 makes half 0, and
        // the task ends without taking anything.
        if (half <= 0 || m_uDelay < half || static_cast<int8_t>(m_uDelay) < 0) {
            GetNextJob(unit);
            return;
        }
        CPile* pile = RoleSupport::PileOf(m_uSourcePile);
        if (!pile) {
            SetFree(unit, -1);
            return;
        }
        // The type is read before the pile is changed and the carrier lets go of it.
        m_uCarriedGood = static_cast<uint8_t>(pile->GetGoodType());
        pile->ChangeAmountAndDetach(unit->m_uId);
        MarkPileAsUnused(static_cast<T_OBSERVER_TARGET>(kSourcePileSlot));
        Register(unit, half);
        return;
    }
    case CEntityTask::LOAD_GOOD: {
        IEntity* v = CMapObjectMgr::GetEntity(m_uBuilding);
        if (!m_uBuilding || !v) {
            SetFree(unit, -1);
            return;
        }
        if (CVehicle* vehicle = RoleSupport::VehicleOf(m_uBuilding))
            vehicle->GoodArrived(m_uCarriedGood, 1);
        // The good now counts as the vehicle's. Detaching and clearing both fields here keeps
        // SetFree from dropping the good again or detaching a second time.
        v->Detach(unit->m_uId);
        m_uBuilding = 0;
        m_uCarriedGood = 0;
        if (SetFree(unit, -1) == 0)
            TryToGoHome(unit);
        return;
    }
    default:
        return;
    }
}

void CCarrierRole::UpdateJob(CHomling* unit)
{
    const int e = m_uElapsed;
    switch (m_uTaskKind) {
    case CEntityTask::PUT_GOOD:
        // Clamped at 0, since the frame is unsigned: frame 2 with 3 elapsed gives 0.
        unit->m_uFrame = static_cast<uint8_t>(unit->m_uFrame > e ? unit->m_uFrame - e : 0);
        return;
    case CEntityTask::GET_GOOD_CHANGE_JOB:
    case CEntityTask::GET_GOOD:
    case CEntityTask::LOAD_GOOD: {
        const int last = m_uFrameCount > 0 ? m_uFrameCount - 1 : 0;
        // Counts up and holds the last frame: of 12 frames, frame 10 with 3 elapsed gives 11.
        unit->m_uFrame = static_cast<uint8_t>(unit->m_uFrame + e < last ? unit->m_uFrame + e : last);
        return;
    }
    default:
        return;
    }
}

void CCarrierRole::GetNextJob(CHomling* unit)
{
    // The first test keeps the iterator from moving past the end, the second sees whether a task
    // is left. The end of a list frees the carrier.
    if (unit->HasCurrentTask())
        ++unit->m_itCurrentTask;
    if (!unit->HasCurrentTask()) {
        SetFree(unit, -1);
        return;
    }
    TakeJob(unit);
}

int CCarrierRole::SetFree(CHomling* unit, int ecoSector)
{
    const int player = unit->OwnerPlayer();
    g_cESMgr.RemoveCarrierFromStrikeHomlings(player, unit->m_uId);
    // A positive id names the sector to use; other values, such as the -1 passed throughout this
    // role, mean the sector under the unit.
    CEcoSector* sector = ecoSector > 0 ? g_cESMgr.GetEcoSector(ecoSector) : RoleSupport::SectorUnder(*unit);
    // A carried good is laid down near the unit as one piece, so an interrupted transport does not
    // lose it.
    if (m_uCarriedGood) {
        g_cPileMgr.SearchSpaceForGoods(unit->X(), unit->Y(), m_uCarriedGood, 1);
        m_uCarriedGood = 0;
    }
    if (m_uNextType) {
        if (unit->m_uFlags & kBound) {
            if (CBuilding* b = RoleSupport::BuildingOf(m_uBuilding)) {
                if (b->Role())
                    b->Role()->InhabitantFlee(unit->m_uId);
                // Tested again because InhabitantFlee may already have unbound the unit; detaching
                // twice must not happen.
                if (unit->m_uFlags & kBound)
                    b->Detach(unit->m_uId);
            }
            m_uBuilding = 0;
        }
        // The planned change will not take place, so the sector's figure for the type goes up by 1
        // again. This has to come before m_uNextType is cleared.
        if (sector) {
            if (IsWorkerType(m_uNextType))
                sector->ChangeMinMaxValues(m_uNextType, 1);
            else if (IsToolSpecialist(m_uNextType))
                sector->ChangeSpecialistWish(m_uNextType, 1);
        }
    }
    m_uNextType = 0;
    // Reached with an id only when the branch above has not released the building; this also
    // covers vehicles and other entities.
    if (IEntity* e = m_uBuilding ? CMapObjectMgr::GetEntity(m_uBuilding) : nullptr)
        e->Detach(unit->m_uId);
    m_uBuilding = 0;
    return DefaultSetFree(unit, ecoSector);
}
