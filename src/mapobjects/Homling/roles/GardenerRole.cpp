/*
 * Drives a unit that clears dark mushrooms and dark land around an ordered place by stepping
 * through task lists. A move order sets the search centre and starts a list; TakeJob begins a step
 * and books the unit, and LogicUpdateJob finishes that step when the booked time is over and moves
 * on. The search step reserves one element in the world flags and starts the list that fits what
 * it found there. The reserved coordinates and the target entity are the state to guard: SetFree
 * hands both back before the base takes the unit over.
 */
#include "mapobjects/Homling/roles/GardenerRole.h"

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IDarkTribe.h"
#include "logic/IDecoObjMgr.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/SpecialistVehicle.h"
#include "mapobjects/Homling/roles/SpotSearch.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CGardenerRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CGardenerRole", &PersistentFactory<CGardenerRole>, &CGardenerRole::m_iClassID);

// The two searches refuse different bits: a mushroom spot is out only when reserved, a dark land
// spot also when bit 0x01 is set.
constexpr uint8_t kReserved = 0x20;
constexpr uint8_t kReservedOrBlocked = 0x21;
// Bit of a move order's second parameter. With it set the walk list is started and the search
// state stays as it was.
constexpr uint32_t kWalkOnly = 4;
constexpr int kFirstMushroom = 212, kLastMushroom = 214;
constexpr uint32_t kWeightCentre = 1, kWeightUnit = 2;

// HasLayers is asked first because the destructor comes here through ReleaseReserved, which may
// run when no world is loaded.
bool OnMap(int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y);
}

// Null gives false, so callers can pass the result of GetEntity straight in.
bool IsMushroom(const IEntity* e)
{
    return e && e->m_uKind == ENTITY_KIND_DECORATION && e->m_uType >= kFirstMushroom && e->m_uType <= kLastMushroom;
}

} // namespace

IHomlingRole* CGardenerRole::Create()
{
    return new CGardenerRole();
}

// Reads in the order in which Store writes: base, version, private list, six integers. A field
// added on one side has to be added at the same place on the other.
CGardenerRole::CGardenerRole(IJ6Chunk& chunk) : ISelectableHomlingRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("gardener record version");
    m_cPrivate.Load(chunk);
    RoleSupport::LoadInts(chunk, {&m_iSearchCenterX, &m_iSearchCenterY, &m_iReservedX, &m_iReservedY, &m_iFailedSearches,
                                  &m_iSpiralStart});
}

// The reservation is a bit in the world's flags, not in this object, so it would outlive the role
// if it were not cleared here.
CGardenerRole::~CGardenerRole()
{
    RoleSupport::LeaveWarMap(m_uSelfId, this);
    ReleaseReserved();
}

void CGardenerRole::Store(IJ6Chunk& chunk)
{
    ISelectableHomlingRole::Store(chunk);
    chunk.SaveUnsigned32(kVersion);
    m_cPrivate.Store(chunk, RoleSupport::UnitOf(m_uSelfId, this));
    RoleSupport::SaveInts(chunk, {m_iSearchCenterX, m_iSearchCenterY, m_iReservedX, m_iReservedY, m_iFailedSearches,
                                  m_iSpiralStart});
}

void CGardenerRole::PostLoadInit(CHomling* unit)
{
    RoleSupport::JoinWarMap(*unit);
    m_cPrivate.Restore(*unit);
}

void CGardenerRole::Init(CHomling* unit)
{
    m_uSelfId = unit->m_uId;
    unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_TARGET_BITS;
    RoleSupport::JoinWarMap(*unit);
    m_iTargetEntity = 0;
    // -1 marks that nothing is reserved; 0 would not do, since ReleaseReserved takes it as a real
    // column of the map.
    m_iReservedX = m_iReservedY = -1;
    m_iSearchCenterX = m_iSearchCenterY = 0;
    m_iFailedSearches = m_iSpiralStart = 0;
}

CWalking* CGardenerRole::InitWalking(CHomling* unit)
{
    return RoleSupport::NewWalking(*unit, WALKING_TYPE_NORMAL);
}

// Clears bit 0x20 alone, leaving the element's other flags, and then forgets the place, so a
// second call does nothing.
void CGardenerRole::ReleaseReserved()
{
    if (m_iReservedX >= 0 && OnMap(m_iReservedX, m_iReservedY))
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(m_iReservedX, m_iReservedY)] &= static_cast<uint8_t>(~kReserved);
    m_iReservedX = m_iReservedY = -1;
}

// The stored id proves little by itself, as the entity behind it may have gone or turned static
// since. Kind, type and static state are therefore tested again on each call.
IEntity* CGardenerRole::LiveMushroom() const
{
    IEntity* e = m_iTargetEntity > 0 ? CMapObjectMgr::GetEntity(m_iTargetEntity) : nullptr;
    if (!IsMushroom(e) || !g_pDecoObjMgr || g_pDecoObjMgr->IsStaticDecoObj(e->m_uId))
        return nullptr;
    return e;
}

void CGardenerRole::GiveBackMushroom()
{
    // Position, type and amount are read off the live object: one with 3 left comes back as a
    // static one with 3. The target is forgotten even when no live mushroom is found.
    if (IEntity* m = LiveMushroom())
        g_pDecoObjMgr->ChangeToStaticInstance(m->X(), m->Y(), m->m_uType, m->Amount());
    m_iTargetEntity = 0;
}

int CGardenerRole::SetFree(CHomling* unit, int ecoSector)
{
    GiveBackMushroom();
    ReleaseReserved();
    // The base would clear a reservation at the destination: the ordered
    // place is nobody's.
    m_iDestination = 0;
    return DefaultSetFree(unit, ecoSector);
}

void CGardenerRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    const int p0 = e->m_iParam1, p1 = e->m_iParam2, p2 = e->m_iParam3, p3 = e->m_iParam4;
    switch (e->m_iType) {
    case EntityEventType::kMoveOrder:
        // Comes before the tests, so an order that is no plain move, or one that
        // ProcessGoToPosFerry takes over, also costs the unit its reserved element.
        ReleaseReserved();
        if (p0 != EntityEventType::kOrderMove || ProcessGoToPosFerry(unit, e))
            return;
        GiveBackMushroom();
        m_iDestination = Y16X16::Pack(Y16X16::X(p2), Y16X16::Y(p2));
        if (static_cast<uint32_t>(p1) & kWalkOnly) {
            RoleSupport::StartList(*unit, kWalkList);
            return;
        }
        // A new order starts again at the innermost window with no failures counted, whatever the
        // last search had reached.
        m_iFailedSearches = 0;
        m_iSpiralStart = 0;
        m_iSearchCenterX = Y16X16::X(p2);
        m_iSearchCenterY = Y16X16::Y(p2);
        // The list starts with nothing reserved, so a beat at the ordered place fails its check
        // and the list simply goes on.
        RoleSupport::StartList(*unit, kBeatList);
        return;
    case EntityEventType::kDestination:
        CTrace::Print("CGardenerRole - NewDestinationEx called from ConvertEventIntoGoal-GO_TO_POS");
        NewDestinationEx(unit, m_cPrivate.m_lTasks, p2, p3, p1);
        return;
    case EntityEventType::kStop:
        SpecialistVehicle::Stopped(*unit, p1);
        m_uTaskKind = CEntityTask::IDLE;
        return;
    case EntityEventType::kComeToVehicle:
        SpecialistVehicle::Board(*unit, p1, false);
        return;
    case EntityEventType::kLeaveVehicle:
        unit->SetObserverTarget(static_cast<T_OBSERVER_TARGET>(kBuildingSlot), 0);
        SpecialistVehicle::PutDown(*unit, p2);
        m_uTaskKind = CEntityTask::IDLE;
        SpecialistVehicle::PostLeft(*unit, 0);
        return;
    default:
        // A unit that is already booked will be woken anyway; the others are registered for one
        // tick so that they do not stand still for good.
        if (!(unit->m_uFlags & ENTITY_FLAG_BOOKED)) {
            CTrace::Print("ConvertEventIntoGoal GardenerRole - unknown event %u", static_cast<unsigned>(e->m_iType));
            Register(unit, 1);
        }
        return;
    }
}

void CGardenerRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    // A route of its own names the place in each step; the common walk goes
    // to the destination.
    if (unit->m_pToDoList == &m_cPrivate.m_lTasks && unit->m_itCurrentTask->m_uKind == CEntityTask::GO_TO_POS)
        m_iDestination = Y16X16::Pack(static_cast<int16_t>(unit->m_itCurrentTask->m_uParam1),
                                      static_cast<int16_t>(unit->m_itCurrentTask->m_uParam2));
    if (TakeCommonJob(unit))
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    const int ux = unit->X(), uy = unit->Y();
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_TARGET:
        unit->m_uFrame = 1;
        // The offsets are added once, as the other workers add them.
        m_iDestination = Y16X16::Pack(Y16X16::X(m_iDestination) + m_iTaskX, Y16X16::Y(m_iDestination) + m_iTaskY);
        RoleSupport::WalkTo(*unit, m_iDestination, 0);
        return;
    case CEntityTask::RESOURCE_GATHERING: {
        // The element must still carry the reservation and the mushroom must still be static,
        // since either may have changed during the walk.
        const int mushroom = CheckPosition(ux, uy, kMushrooms, true) ? StaticMushroomAbove(ux, uy) : 0;
        const int live = mushroom ? CMapObjectMgr::GetFreeSlot() : -1;
        if (live > 0 && g_pDecoObjMgr && g_pDecoObjMgr->NewMushroom(mushroom, live, ux + 1, uy - 1)) {
            // Kept so that LogicUpdateJob can find the mushroom when the beat is over and SetFree
            // can give it back if the beat is broken off.
            m_iTargetEntity = static_cast<int16_t>(live);
            unit->SetActivity(CHomling::kWorking);
            Register(unit, m_uDelay);
            return;
        }
        if (mushroom) {
            // No id free for the live one: the beat is skipped and the place
            // given back; the step ends a tick later (at once, the search
            // would find the mushroom again within this tick, without end).
            ReleaseReserved();
            Register(unit, 1);
            return;
        }
        // Without a reservation, as right after a move order, finding no mushroom is normal. It is
        // traced only when a reserved one has gone.
        if (m_iReservedX >= 0) {
            ReleaseReserved();
            CTrace::Print("GardenerRole: Funghi disappeared! This should not happen!");
        }
        GetNextJob(unit);
        return;
    }
    case CEntityTask::WORK:
        // Asks again on arrival: the element must still be reserved, unblocked and dark. Otherwise
        // it is released and the step skipped without a delay.
        if (CheckPosition(ux, uy, kDarkLand, true)) {
            unit->SetActivity(CHomling::kWorking);
            Register(unit, m_uDelay);
            return;
        }
        ReleaseReserved();
        GetNextJob(unit);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        // The random part is 0 to 15, so the wait lasts 1 to 16 ticks and is never 0.
        Register(unit, 1 + static_cast<int>(RoleSupport::Random() & 0xFu));
        return;
    case CEntityTask::CHECKIN:
        SpecialistVehicle::CheckIn(*unit);
        return;
    case CEntityTask::SEARCH:
        // Both kinds are tried in the same window before it moves. A hit has already started
        // another list inside SearchPosition, so nothing here may touch the current task
        // afterwards.
        if (SearchPosition(unit, kMushrooms) || SearchPosition(unit, kDarkLand))
            return;
        ++m_iFailedSearches;
        m_iSpiralStart += kWindow;
        // The first search starts at offset 0 and the 57th at 56 * 48 = 2688; when that one fails
        // too, the counter is 57 and the gardener gives up.
        if (m_iFailedSearches > kMaxFailures) {
            WorkIsDone(unit);
            return;
        }
        unit->m_uFrame = 0;
        // The next window waits for the following tick, which spreads a long search over many
        // updates instead of running it in one.
        Register(unit, 1);
        return;
    default:
        CTrace::Print("GardenerRole - TakeJob unknown task");
        return;
    }
}

// Ends the step that TakeJob booked. Each working step drops its reservation here before the next
// task begins.
void CGardenerRole::LogicUpdateJob(CHomling* unit)
{
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    case CEntityTask::RESOURCE_GATHERING:
        // The position is compared as well, so that a live mushroom elsewhere that now has the
        // remembered id loses nothing. With no match the beat has no effect, but the step still
        // ends.
        if (IEntity* m = LiveMushroom(); m && m->X() == unit->X() + 1 && m->Y() == unit->Y() - 1)
            m->Decrease(1);
        ReleaseReserved();
        m_iTargetEntity = 0;
        GetNextJob(unit);
        return;
    case CEntityTask::WORK:
        ReleaseReserved();
        if (g_pDarkTribe)
            g_pDarkTribe->ChangePositionToGreenLand(unit->X(), unit->Y(), unit->OwnerPlayer());
        GetNextJob(unit);
        return;
    case CEntityTask::SEARCH:
        GetNextJob(unit);
        return;
    default:
        CTrace::Print("GardenerRole - LogicUpdate unknown task");
        return;
    }
}

void CGardenerRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrFirst(*unit);
}

void CGardenerRole::WorkIsDone(CHomling* unit)
{
    unit->TakeWaitList();
}

// Returns the id from the pile layer, with 0 for none. A mushroom that another gardener has made
// live is not static and so does not count. For a unit at (10, 10) the element looked at is (11,
// 9).
int CGardenerRole::StaticMushroomAbove(int x, int y)
{
    if (!OnMap(x + 1, y - 1))
        return 0;
    const int id = g_cWorld.RawPileId(g_cWorld.WorldIdx(x + 1, y - 1));
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!IsMushroom(e) || !(e->m_uFlags & ENTITY_FLAG_READY) || !g_pDecoObjMgr || !g_pDecoObjMgr->IsStaticDecoObj(id))
        return 0;
    return id;
}

// Serves two moments: with reserved false it judges a candidate during the search, with reserved
// true it confirms the gardener's own element on arrival.
bool CGardenerRole::CheckPosition(int x, int y, int kind, bool reserved)
{
    if (!OnMap(x, y))
        return false;
    const int index = g_cWorld.WorldIdx(x, y);
    const uint8_t f = g_cWorld.Flags(index);
    if (reserved) {
        // On arrival the reservation bit has to be there, where the search demands that it is not.
        // The blocked flag matters for dark land only.
        if (!(f & kReserved) || (kind == kDarkLand && (f & WORLD_FLAG_BLOCKED)))
            return false;
    } else if (f & (kind == kMushrooms ? kReserved : kReservedOrBlocked)) {
        return false;
    }
    switch (kind) {
    case kDarkLand:
        // The object layer must be empty only while searching; on arrival the gardener itself
        // stands on the element.
        return (reserved || g_cWorld.MapObjectId(index) == 0) && (f & WORLD_FLAG_DARK_LAND);
    case kMushrooms:
        return StaticMushroomAbove(x, y) != 0;
    default:
        CTrace::Print("GardernerRole: Unknown Searchtype %d", kind);
        return false;
    }
}

SpotSearch::SWinner CGardenerRole::FindSpot(const CHomling& unit, int kind) const
{
    const int ux = unit.X(), uy = unit.Y();
    // Candidates must share the unit's land sector, which keeps the search from choosing a place
    // across water.
    const int sector = CTiles::LandSectorIdAt(unit.WorldIdx());
    const int sx = m_iSearchCenterX, sy = m_iSearchCenterY;
    // The window is laid around the unit's present position; the ordered centre enters only
    // through the score, where it weighs 1 against the unit's 2.
    return SpotSearch::Best(
        ux, uy, m_iSpiralStart, kWindow, kMaxValid, SpotSearch::EOffMap::kSkip,
        [&](int x, int y) {
            return CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y)) == sector && CheckPosition(x, y, kind, false);
        },
        [&](int x, int y) { return SpotSearch::Score(x, y, sx, sy, kWeightCentre, ux, uy, kWeightUnit); });
}

bool CGardenerRole::SearchPosition(CHomling* unit, int kind)
{
    if (kind != kMushrooms && kind != kDarkLand) {
        CTrace::Print("GardernerRole: Unknown Searchtype %d", kind);
        return false;
    }
    const SpotSearch::SWinner w = FindSpot(*unit, kind);
    if (!w.Found())
        return false;
    // Only one reserved place is remembered, so the old bit has to be cleared before the
    // coordinates are overwritten, or it would stay set.
    ReleaseReserved();
    g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(w.x, w.y)] |= kReserved;
    m_iSpiralStart = 0;
    m_iReservedX = w.x;
    m_iReservedY = w.y;
    m_iFailedSearches = 0;
    m_iDestination = Y16X16::Pack(w.x, w.y);
    // Comes last because the list may begin at once, and its steps read the destination and the
    // reservation set above.
    RoleSupport::StartList(*unit, kind == kMushrooms ? kBeatList : kWorkList);
    return true;
}
