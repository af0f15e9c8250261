/*
 * Turns green lowland dark element by element and plants a herb beside the unit where one fits. A
 * move order sets the search centre and starts a task list; TakeJob then begins a task, and for
 * searching and seeding LogicUpdateJob ends it when the booked time is up and asks GetNextJob for
 * the next. A found element is claimed by a bit in the world flags that other searches also read.
 * That claim has to go back through ReleaseReserved before the reserved coordinates are used for
 * anything else.
 */
#include "mapobjects/Homling/roles/DarkGardenerRole.h"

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
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/SpotSearch.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CDarkGardenerRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CDarkGardenerRole", &PersistentFactory<CDarkGardenerRole>,
                                     &CDarkGardenerRole::m_iClassID);

constexpr uint8_t kReserved = 0x20;
constexpr uint8_t kNotGreenOrTaken = 0x3F;  // blocked, pile, dark, building marks, reserved
constexpr uint8_t kMarksButReserved = 0x1F;
constexpr uint8_t kMountain = 0x20;         // landscape high nibble
constexpr uint32_t kPatrolOrQueue = 3, kWalkOnly = 4;
constexpr uint32_t kWeightUnit = 1, kWeightCentre = 4;

// The layer test comes first because the destructor also gets here through ReleaseReserved, and
// the flags can only be indexed while the world has its layers.
bool OnMap(int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y);
}

// Only the high nibble decides: 0x2A masks to 0x20 and is mountain, 0x1A masks to 0x10 and is not.
// There is no bounds check, so callers test OnMap first.
bool IsLowland(int index)
{
    return (g_cWorld.LandscapeType(index) & 0xF0) != kMountain;
}

} // namespace

IHomlingRole* CDarkGardenerRole::Create()
{
    return new CDarkGardenerRole();
}

CDarkGardenerRole::CDarkGardenerRole(IJ6Chunk& chunk) : IHomlingRole(chunk)
{
    // Fields are read in the order Store writes them, after the base part; a change to either side
    // needs the same change in the other and a new version.
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("dark gardener record version");
    m_cPrivate.Load(chunk);
    RoleSupport::LoadInts(chunk, {&m_iSearchCenterX, &m_iSearchCenterY, &m_iReservedX, &m_iReservedY, &m_iFailedSearches,
                                  &m_iSpiralStart});
}

// Without this a role that goes away while its unit is under way would leave the bit set, and
// IsGreenLowland would refuse that element from then on.
CDarkGardenerRole::~CDarkGardenerRole()
{
    ReleaseReserved();
}

void CDarkGardenerRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
    m_cPrivate.Store(chunk, RoleSupport::UnitOf(m_uSelfId, this));
    RoleSupport::SaveInts(chunk, {m_iSearchCenterX, m_iSearchCenterY, m_iReservedX, m_iReservedY, m_iFailedSearches,
                                  m_iSpiralStart});
}

// Only what needs the unit is done here, as the loading constructor has none. The search state
// came from the record and must not be reset as Init does.
void CDarkGardenerRole::PostLoadInit(CHomling* unit)
{
    RoleSupport::JoinWarMap(*unit);
    m_cPrivate.Restore(*unit);
}

void CDarkGardenerRole::Init(CHomling* unit)
{
    RoleSupport::JoinWarMap(*unit);
    m_iTargetEntity = 0;
    m_uSelfId = unit->m_uId;
    unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_TARGET_BITS;
    m_iReservedX = m_iReservedY = -1;
    m_uSpare = 0;
    m_iSearchCenterX = m_iSearchCenterY = 0;
    m_iFailedSearches = m_iSpiralStart = 0;
}

CWalking* CDarkGardenerRole::InitWalking(CHomling* unit)
{
    return RoleSupport::NewWalking(*unit, WALKING_TYPE_NORMAL);
}

// Safe to repeat: the first call resets the coordinates to -1 and the ownership mark to 0, so a
// second one leaves the flags alone. Clearing with the inverted mask keeps the element's other
// marks.
void CDarkGardenerRole::ReleaseReserved()
{
    // A herb place carries no bit of this unit's.
    if (m_uSpare && m_iReservedX >= 0 && OnMap(m_iReservedX, m_iReservedY))
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(m_iReservedX, m_iReservedY)] &= static_cast<uint8_t>(~kReserved);
    m_iReservedX = m_iReservedY = -1;
    m_uSpare = 0;
}

void CDarkGardenerRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    const int p0 = e->m_iParam1, p1 = e->m_iParam2, p2 = e->m_iParam3, p3 = e->m_iParam4;
    switch (e->m_iType) {
    case EntityEventType::kMoveOrder:
        // The claim is dropped before the order is examined, so an order that is refused below
        // still gives up the spot.
        ReleaseReserved();
        if (p0 != EntityEventType::kOrderMove)
            return;
        // With flags 4 this test gives 0 and the order becomes a plain walk; with flags 5 it gives
        // 1 and the order is dropped, although the walk bit is set too.
        if (static_cast<uint32_t>(p1) & kPatrolOrQueue) {
            CTrace::Print("CGardenerRole - Either COMMAND_FLAG_QUEUE or COMMAND_FLAG_PATROUILLE got...!");
            return;
        }
        m_iDestination = Y16X16::Pack(Y16X16::X(p2), Y16X16::Y(p2));
        if (static_cast<uint32_t>(p1) & kWalkOnly) {
            RoleSupport::StartList(*unit, kWalkList);
            return;
        }
        // A new order starts with a full allowance of failures and the innermost window, whatever
        // the last search had reached.
        m_iFailedSearches = 0;
        m_iSearchCenterX = Y16X16::X(p2);
        m_iSearchCenterY = Y16X16::Y(p2);
        m_iSpiralStart = 0;
        RoleSupport::StartList(*unit, kWorkList);
        return;
    case EntityEventType::kDestination:
        CTrace::Print("CDarkGardenerRole - NewDestinationEx called from ConvertEventIntoGoal-GO_TO_POS");
        NewDestinationEx(unit, m_cPrivate.m_lTasks, p2, p3, p1);
        return;
    default:
        if (!(unit->m_uFlags & ENTITY_FLAG_BOOKED)) {
            CTrace::Print("ConvertEventIntoGoal DarkGardenerRole - unknown event %u", static_cast<unsigned>(e->m_iType));
            Register(unit, 1);
        }
        return;
    }
}

// Takes the first fit element of ring 1 around the unit and turns the unit towards it. Only the
// coordinates are kept, with no bit in the flags, which is why LogicUpdateJob tests the place
// again before planting.
void CDarkGardenerRole::ChooseHerbPlace(CHomling* unit)
{
    for (int i = CSpiralOffsets::First(1); i <= CSpiralOffsets::Last(1); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = unit->X() + o.dx, y = unit->Y() + o.dy;
        if (!IsGreenLowland(x, y) || !g_pDecoObjMgr || !g_pDecoObjMgr->IsAddDecoObjOk(x, y, kShadowHerb, false, 0))
            continue;
        m_iReservedX = x;
        m_iReservedY = y;
        unit->m_uDirection = static_cast<uint8_t>(Grid::DirectionFast(o.dx, o.dy));
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uDelay);
        return;
    }
    // No neighbour fits. The reserved coordinates are still -1 from the release in TakeJob, so the
    // next update plants nothing but still darkens the ground.
    Register(unit, 1);
}

void CDarkGardenerRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    // For a work list the sum is written back: destination 50,60 with offset 1,-1 becomes 51,59,
    // and a further walk task without a new search would count from there.
    case CEntityTask::GO_TO_POS:
        unit->m_uFrame = 1;
        // A route of its own names the place; the work lists' offsets are
        // added once.
        if (unit->m_pToDoList == &m_cPrivate.m_lTasks)
            m_iDestination = Y16X16::Pack(m_iTaskX, m_iTaskY);
        else
            m_iDestination =
                Y16X16::Pack(Y16X16::X(m_iDestination) + m_iTaskX, Y16X16::Y(m_iDestination) + m_iTaskY);
        RoleSupport::WalkTo(*unit, m_iDestination, 0);
        return;
    case CEntityTask::WORK:
        // The spot's bit must go before ChooseHerbPlace overwrites the coordinates; otherwise a
        // later release would clear the bit of the herb's element and leave the spot's own bit
        // set.
        ReleaseReserved();
        ChooseHerbPlace(unit);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        // The low four bits give 0 to 15, so the wait is 1 to 16 and never 0; a random value of
        // 0x2B gives 11 and a wait of 12.
        Register(unit, 1 + static_cast<int>(RoleSupport::Random() & 0xFu));
        return;
    case CEntityTask::SEARCH:
        if (SearchPosition(unit)) {
            Register(unit, 1);
            return;
        }
        ++m_iFailedSearches;
        m_iSpiralStart += kWindow;
        // Windows start at 0, 64, 128 and so on. The 57th failure in a row, with the window at
        // 3584, makes the counter 57 and ends the work; up to 56 the list simply goes on.
        if (m_iFailedSearches > kMaxFailures) {
            WorkIsDone(unit);
            return;
        }
        unit->m_uFrame = 0;
        GetNextJob(unit);
        return;
    default:
        CTrace::Print("DarkGardenerRole - TakeJob unknown task");
        return;
    }
}

void CDarkGardenerRole::LogicUpdateJob(CHomling* unit)
{
    switch (m_uTaskKind) {
    case CEntityTask::WORK:
        // The place was unmarked during the working time, so something else may have taken it
        // since; the herb is added only if it still fits.
        if (m_iReservedX >= 0 && g_pDecoObjMgr &&
            g_pDecoObjMgr->IsAddDecoObjOk(m_iReservedX, m_iReservedY, kShadowHerb, false, 0))
            g_pDecoObjMgr->AddDecoObj(m_iReservedX, m_iReservedY, kShadowHerb, 1, IDecoObjMgr::GROWN_STATE_1);
        // A place that turned unfit keeps no claim.
        m_iReservedX = m_iReservedY = -1;
        // The unit's own position is darkened whether or not a herb was planted.
        if (g_pDarkTribe)
            g_pDarkTribe->ChangePositionOrSurroundingToDarkLand(unit->X(), unit->Y(), false);
        GetNextJob(unit);
        return;
    case CEntityTask::SEARCH:
        GetNextJob(unit);
        return;
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    default:
        CTrace::Print("DarkGardenerRole.cpp: Wrong Task %d for logic update", m_uTaskKind);
        return;
    }
}

void CDarkGardenerRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrFirst(*unit);
}

void CDarkGardenerRole::WorkIsDone(CHomling* unit)
{
    unit->TakeWaitList();
}

// All six low flag bits must be clear: 0x40 passes, 0x20 does not. A spot reserved by a gardener,
// this one included, is therefore refused.
bool CDarkGardenerRole::IsGreenLowland(int x, int y)
{
    if (!OnMap(x, y))
        return false;
    const int index = g_cWorld.WorldIdx(x, y);
    return !(g_cWorld.Flags(index) & kNotGreenOrTaken) && g_cWorld.MapObjectId(index) == 0 &&
           g_cWorld.RawPileId(index) == 0 && IsLowland(index);
}

bool CDarkGardenerRole::CheckPosition(int x, int y, bool reserved)
{
    if (!reserved)
        return IsGreenLowland(x, y);
    if (!OnMap(x, y))
        return false;
    const int index = g_cWorld.WorldIdx(x, y);
    const uint8_t f = g_cWorld.Flags(index);
    // Flags 0x20 pass, while 0x28 fails because another mark lies on the element. Map objects are
    // not tested in this variant.
    return (f & kReserved) && !(f & kMarksButReserved) && g_cWorld.RawPileId(index) == 0 && IsLowland(index);
}

SpotSearch::SWinner CDarkGardenerRole::FindSpot(const CHomling& unit) const
{
    const int ux = unit.X(), uy = unit.Y();
    const int sector = CTiles::LandSectorIdAt(unit.WorldIdx());
    const int sx = m_iSearchCenterX, sy = m_iSearchCenterY;
    // Off-map offsets are skipped, which lets the filter index the world directly. A candidate
    // must share the unit's land sector, and the search centre is weighted 4 against 1 for the
    // unit's position.
    return SpotSearch::Best(
        ux, uy, m_iSpiralStart, kWindow, kMaxValid, SpotSearch::EOffMap::kSkip,
        [&](int x, int y) { return CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y)) == sector && IsGreenLowland(x, y); },
        [&](int x, int y) { return SpotSearch::Score(x, y, ux, uy, kWeightUnit, sx, sy, kWeightCentre); });
}

bool CDarkGardenerRole::SearchPosition(CHomling* unit)
{
    // The search runs before the old claim is released, so a spot still held cannot win again, and
    // a failed search leaves claim and destination as they were.
    const SpotSearch::SWinner w = FindSpot(*unit);
    if (!w.Found())
        return false;
    // This has to precede the new coordinates, since the release finds the old bit through them.
    ReleaseReserved();
    g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(w.x, w.y)] |= kReserved;
    m_uSpare = 1;
    m_iSpiralStart = 0;
    m_iReservedX = w.x;
    m_iReservedY = w.y;
    m_iFailedSearches = 0;
    m_iDestination = Y16X16::Pack(w.x, w.y);
    return true;
}
