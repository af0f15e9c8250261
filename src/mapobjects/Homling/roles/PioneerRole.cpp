/*
 * Works through a looping job list: search for an element, walk there, check it again, dig it.
 * Events pick the list and set the search centre; TakeJob starts the current task, LogicUpdateJob
 * carries it on when its booked tick comes, and GetNextJob moves to the next one, wrapping at the
 * end. The steps share m_iDestination, m_uSpare and the reservation bit in the world's flag layer,
 * which have to change together. ReleaseElement finds the bit to clear through m_iDestination, so
 * it must run before a new destination is stored.
 */
#include "mapobjects/Homling/roles/PioneerRole.h"

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/SpecialistVehicle.h"
#include "mapobjects/Homling/roles/SpotSearch.h"
#include "world/Alliances.h"
#include "world/ITiling.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CPioneerRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CPioneerRole", &PersistentFactory<CPioneerRole>, &CPioneerRole::m_iClassID);

constexpr uint8_t kReserved = 0x20;
constexpr uint8_t kUnclaimable = 0x99;        // blocked, building marks, tower area
constexpr uint8_t kUnclaimableOrTaken = 0xB9;  // and reserved
constexpr uint8_t kBorderStone = 0x80;         // gfx byte 3
constexpr uint32_t kWalkOnly = 4;
// One-time mark in the unit's flags: TakeJob reads and clears it, so it makes at most the next
// walk a rough one.
constexpr uint32_t kRoughNext = 0x100000u;
constexpr int kRoughWalk = 0x2000;
constexpr uint32_t kWeightCentre = 1, kWeightUnit = 3;

bool OnMap(int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y);
}

// Only this bit changes; the other marks in the flag byte stay. Off the map, or while the world
// has no layers, nothing is written.
void SetReservation(int packed, bool on)
{
    const int x = Y16X16::X(packed), y = Y16X16::Y(packed);
    if (!OnMap(x, y))
        return;
    uint8_t& f = g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)];
    f = static_cast<uint8_t>(on ? f | kReserved : f & ~kReserved);
}

// From the current task one task on, round to the first after the last.
void StepOver(CHomling& unit)
{
    if (!unit.m_pToDoList || unit.m_pToDoList->empty())
        return;
    if (unit.HasCurrentTask())
        ++unit.m_itCurrentTask;
    // A second test, not an else: stepping off the last task makes it true, which wraps to the
    // first.
    if (!unit.HasCurrentTask())
        unit.m_itCurrentTask = unit.m_pToDoList->begin();
}

} // namespace

IHomlingRole* CPioneerRole::Create()
{
    return new CPioneerRole();
}

CPioneerRole::CPioneerRole(IJ6Chunk& chunk) : ISelectableHomlingRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("pioneer record version");
    // The same order as in Store. The private list behind these fields is only read here;
    // PostLoadInit hands it to the unit.
    RoleSupport::LoadInts(chunk, {&m_iSearchCenterX, &m_iSearchCenterY, &m_iFailedSearches, &m_iSpiralStart});
    m_cPrivate.Load(chunk);
}

// UnitOf finds the unit only while it still runs this role, so a role that was replaced cancels
// nothing for its successor. The element is released in either case, or its bit would stay set
// after the role is gone.
CPioneerRole::~CPioneerRole()
{
    RoleSupport::LeaveWarMap(m_uSelfId, this);
    if (RoleSupport::UnitOf(m_uSelfId, this))
        if (CVehicle* v = RoleSupport::VehicleOf(m_uBuilding))
            v->EntityOrderCanceled(m_uSelfId);
    ReleaseElement();
}

void CPioneerRole::Store(IJ6Chunk& chunk)
{
    ISelectableHomlingRole::Store(chunk);
    chunk.SaveUnsigned32(kVersion);
    RoleSupport::SaveInts(chunk, {m_iSearchCenterX, m_iSearchCenterY, m_iFailedSearches, m_iSpiralStart});
    m_cPrivate.Store(chunk, RoleSupport::UnitOf(m_uSelfId, this));
}

void CPioneerRole::PostLoadInit(CHomling* unit)
{
    RoleSupport::JoinWarMap(*unit);
    m_cPrivate.Restore(*unit);
}

void CPioneerRole::Init(CHomling* unit)
{
    m_uSelfId = unit->m_uId;
    unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_TARGET_BITS;
    RoleSupport::JoinWarMap(*unit);
}

CWalking* CPioneerRole::InitWalking(CHomling* unit)
{
    return RoleSupport::NewWalking(*unit, WALKING_TYPE_NORMAL);
}

// A second call does nothing, because the first clears m_uSpare. The bit goes first, while
// m_iDestination still names the element.
void CPioneerRole::ReleaseElement()
{
    if (!HoldsElement())
        return;
    SetReservation(m_iDestination, false);
    m_iDestination = 0;
    m_uSpare = 0;
}

int CPioneerRole::SetFree(CHomling* unit, int ecoSector)
{
    ReleaseElement();
    // ReleaseElement clears the destination only when an element was held; this also drops the
    // target of a plain walk.
    m_iDestination = 0;
    return DefaultSetFree(unit, ecoSector);
}

void CPioneerRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    const int p0 = e->m_iParam1, p1 = e->m_iParam2, p2 = e->m_iParam3;
    switch (e->m_iType) {
    case EntityEventType::kMoveOrder:
        // Given up before the order is examined, so the reservation goes even when the order is of
        // another kind or the ferry handling takes it over.
        ReleaseElement();
        if (p0 != EntityEventType::kOrderMove || ProcessGoToPosFerry(unit, e))
            return;
        if (static_cast<uint32_t>(p1) & kWalkOnly) {
            m_iDestination = Y16X16::Pack(Y16X16::X(p2), Y16X16::Y(p2));
            RoleSupport::StartList(*unit, kWalkList);
            return;
        }
        // The ordered place serves as both first destination and search centre. Both counters
        // restart, so earlier failures do not count against the new order.
        m_iSpiralStart = 0;
        m_iFailedSearches = 0;
        m_iSearchCenterX = Y16X16::X(p2);
        m_iSearchCenterY = Y16X16::Y(p2);
        m_iDestination = Y16X16::Pack(m_iSearchCenterX, m_iSearchCenterY);
        RoleSupport::StartList(*unit, kWorkList);
        return;
    case EntityEventType::kStop:
        SpecialistVehicle::Stopped(*unit, p1);
        return;
    case EntityEventType::kGone:
        unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
        // For this event the third parameter is the eco sector, not a packed position.
        SetFree(unit, p2);
        return;
    case EntityEventType::kComeToVehicle:
        SpecialistVehicle::Board(*unit, p1, true);
        return;
    case EntityEventType::kLeaveVehicle:
        SpecialistVehicle::PutDown(*unit, p2);
        unit->TakeWaitList();
        SpecialistVehicle::PostLeft(*unit, m_uBuilding);
        return;
    default:
        RoleSupport::BookUnlessBooked(*unit);
        return;
    }
}

void CPioneerRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    // Read and cleared before TakeCommonJob, so a common task uses the mark up as well.
    const bool rough = (unit->m_uFlags & kRoughNext) != 0;
    unit->m_uFlags &= ~kRoughNext;
    if (TakeCommonJob(unit))
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_TARGET:
    case CEntityTask::GO_TO_TARGET_ROUGHLY:
        unit->m_uFrame = 1;
        // No destination (the element was given back): on with the search.
        if (m_iDestination == 0) {
            GetNextJob(unit);
            return;
        }
        RoleSupport::WalkTo(*unit, m_iDestination,
                            m_uTaskKind == CEntityTask::GO_TO_TARGET_ROUGHLY || rough ? kRoughWalk : 0);
        return;
    case CEntityTask::RESOURCE_GATHERING:
        if (SearchPosition(unit)) {
            GetNextJob(unit);
            return;
        }
        // Starting at 0, failures move the window to 32, 64 and so on, so the 29th search begins
        // at offset 896. If it fails too, the count is 29 > 28 and the work ends.
        ++m_iFailedSearches;
        m_iSpiralStart += kWindow;
        if (m_iFailedSearches > kMaxFailures) {
            WorkIsDone(unit);
            return;
        }
        Register(unit, 1);
        return;
    case CEntityTask::WORK:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uDelay);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, 1);
        return;
    case CEntityTask::CHECKIN:
        SpecialistVehicle::CheckIn(*unit);
        return;
    case CEntityTask::SEARCH:
        // The land may have changed hands during the walk. The check is not strict, because a
        // strict one would fail on the pioneer's own reservation bit.
        if (!CheckLand(unit->X(), unit->Y(), *unit, false)) {
            ReleaseElement();
            StepOver(*unit);  // the digging step is skipped
            GetNextJob(unit);
            return;
        }
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uDelay);
        return;
    default:
        return;
    }
}

void CPioneerRole::LogicUpdateJob(CHomling* unit)
{
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    case CEntityTask::RESOURCE_GATHERING:
        // Again from the search, the list's second task.
        if (unit->m_pToDoList && !unit->m_pToDoList->empty()) {
            // GetNextJob advances before it takes a task, so pointing at the first one starts the
            // second.
            unit->m_itCurrentTask = unit->m_pToDoList->begin();
            GetNextJob(unit);
        }
        return;
    case CEntityTask::WORK:
        // Two moves follow the dig: StepOver passes the task behind it, and GetNextJob takes the
        // one after that, wrapping where needed.
        TakeLand(unit);
        StepOver(*unit);
        GetNextJob(unit);
        return;
    case CEntityTask::SEARCH:
        GetNextJob(unit);
        return;
    default:
        return;
    }
}

void CPioneerRole::TakeLand(CHomling* unit)
{
    const int x = unit->X(), y = unit->Y();
    if (!OnMap(x, y))
        return;
    const int player = unit->OwnerPlayer();
    const int local = CPlayerManager::m_iLocalPlayer;
    // Read before ChangeOwner replaces it, since the warning depends on who owned the element
    // until now.
    const int owner = g_cWorld.OwnerId(g_cWorld.WorldIdx(x, y));
    if (owner == local && owner != player && CAlliances::TeamOf(local) != CAlliances::TeamOf(player))
        CTextMsgHandler::AddWarningMsg(kLandTakenText, player, x, y);
    if (g_pTiling)
        g_pTiling->ChangeOwner(x, y, player);
    // The dug element loses its bit whoever set it. If it was the held destination, only m_uSpare
    // is left to reset and m_iDestination keeps its value; otherwise ReleaseElement gives back an
    // element held elsewhere.
    g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] &= static_cast<uint8_t>(~kReserved);
    if (HoldsElement() && m_iDestination == Y16X16::Pack(x, y))
        m_uSpare = 0;
    else
        ReleaseElement();
}

void CPioneerRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrFirst(*unit);
}

// The search counters stay as they are; the next work order resets them.
void CPioneerRole::WorkIsDone(CHomling* unit)
{
    unit->TakeWaitList();
}

// The bounds are tested first because everything after them indexes the layers. The element must
// also share the unit's land sector.
bool CPioneerRole::CheckLand(int x, int y, const CHomling& unit, bool strict)
{
    if (!OnMap(unit.X(), unit.Y()) || !OnMap(x, y))
        return false;
    const int index = g_cWorld.WorldIdx(x, y);
    if (CTiles::LandSectorIdAt(index) != CTiles::LandSectorIdAt(unit.WorldIdx()))
        return false;
    // A flag byte of 0x20 passes the loose test (0x20 & 0x99 is 0) and fails the strict one (0x20
    // & 0xB9 is 0x20).
    if (g_cWorld.Flags(index) & (strict ? kUnclaimableOrTaken : kUnclaimable))
        return false;
    if (strict && g_cWorld.MapObjectId(index) != 0)
        return false;
    const int owner = g_cWorld.OwnerId(index);
    if (owner == 0)
        return true;
    // Tested before the border bit, so border stones of the own team are refused as well.
    if (CAlliances::TeamOf(owner) == CAlliances::TeamOf(unit.OwnerPlayer()))
        return false;
    return (g_cWorld.m_pLandscape->m_pData[index].m_uGfx3 & kBorderStone) != 0;
}

// Each candidate must pass the strict CheckLand and is scored against two places: the ordered
// centre with weight 1 and the unit's own position with weight 3.
SpotSearch::SWinner CPioneerRole::FindSpot(const CHomling& unit) const
{
    const int ux = unit.X(), uy = unit.Y();
    const int sx = m_iSearchCenterX, sy = m_iSearchCenterY;
    return SpotSearch::Best(
        ux, uy, m_iSpiralStart, kWindow, kMaxValid, SpotSearch::EOffMap::kEnds,
        [&](int x, int y) { return CheckLand(x, y, unit, true); },
        [&](int x, int y) { return SpotSearch::Score(x, y, sx, sy, kWeightCentre, ux, uy, kWeightUnit); });
}

bool CPioneerRole::SearchPosition(CHomling* unit)
{
    const SpotSearch::SWinner w = FindSpot(*unit);
    if (!w.Found())
        return false;
    // Released only after the search, so FindSpot still met the old element as reserved and did
    // not pick it again.
    ReleaseElement();
    m_iDestination = Y16X16::Pack(w.x, w.y);
    SetReservation(m_iDestination, true);
    m_uSpare = 1;
    m_iFailedSearches = 0;
    // Brings the next search back to the inner offsets with a small shift: a hit in the window at
    // 64 leaves 64 % 6 = 4, one at 32 leaves 2.
    m_iSpiralStart %= kStartModulo;
    return true;
}
