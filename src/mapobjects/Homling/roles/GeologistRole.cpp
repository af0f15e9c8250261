/*
 * Sends a unit over mountain ground around an ordered place to examine spots and put up signs that
 * show what lies in them. A move order sets the search centre and starts the work list; the
 * gathering step picks and reserves a spot, the walk leads there, the search step examines it and
 * the work step sets the sign. TakeJob begins these steps and LogicUpdateJob ends the timed ones.
 * A spot is two elements, the one the unit stands on and the one above it for the sign.
 * m_iDestination is the only record of where it lies, so ReleaseSpot has to run before that field
 * is changed.
 */
#include "mapobjects/Homling/roles/GeologistRole.h"

#include <iterator>

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IEffects.h"
#include "logic/Logic.h"
#include "main/PlayerManager.h"
#include "main/SoundIds.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/SpecialistVehicle.h"
#include "mapobjects/Homling/roles/SpotSearch.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CGeologistRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CGeologistRole", &PersistentFactory<CGeologistRole>, &CGeologistRole::m_iClassID);

constexpr uint8_t kReserved = 0x20;
constexpr uint8_t kTaken = 0x79;          // blocked, pile, building marks, footprint
// kTaken without the reservation bit: 0x79 less 0x20 is 0x59. It serves to check a spot that the
// geologist has reserved itself.
constexpr uint8_t kTakenButReserved = 0x59;
// The same number as kReserved but from another layer: this one is compared with the landscape
// type, not with the flags.
constexpr uint8_t kMountain = 0x20;       // landscape high nibble
constexpr uint32_t kWalkOnly = 4;
// The unit's own position weighs three times as much as the ordered centre when spots are scored.
constexpr uint32_t kWeightCentre = 1, kWeightUnit = 3;
constexpr int kCountRings = 3;

struct SResource {
    uint8_t kind;
    int sign;
    int message;
};
// Kind (high nibble of the resource byte), first sign type (poor, medium
// and rich follow), mine message.
constexpr SResource kResources[] = {
    {0x10, 194, 1463},  // coal, GUI_MSG_MINECOAL
    {0x30, 197, 1462},  // gold, GUI_MSG_MINEGOLD
    {0x20, 200, 1461},  // iron, GUI_MSG_MINEIRON
    {0x50, 203, 1460},  // stone, GUI_MSG_MINESTONE
    {0x40, 206, 1459},  // sulfur, GUI_MSG_MINESULFUR
};

// Looks at the high nibble alone, so 0x3A and 0x31 give the same entry. Null means no listed
// resource, as for 0, and callers must test for it.
const SResource* ResourceOf(uint8_t byte)
{
    for (const SResource& r : kResources)
        if ((byte & 0xF0) == r.kind)
            return &r;
    return nullptr;
}

bool OnMap(int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y);
}

bool IsMountain(int x, int y)
{
    return OnMap(x, y) && (g_cWorld.LandscapeType(g_cWorld.WorldIdx(x, y)) & 0xF0) == kMountain;
}

// Off the map counts as taken.
bool NoPile(int x, int y)
{
    return OnMap(x, y) && g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y)) == 0;
}

bool NoUnit(int x, int y)
{
    return OnMap(x, y) && g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)) == 0;
}

// Off the map all bits are set, so a test against kTaken or kTakenButReserved turns the place down
// without a separate map check.
uint8_t FlagsOf(int x, int y)
{
    return OnMap(x, y) ? g_cWorld.Flags(g_cWorld.WorldIdx(x, y)) : 0xFF;
}

// The spot and its six near neighbours hold no pile or object.
bool NearPilesFree(int x, int y)
{
    // The neighbours follow the map's slanted grid: (x + 1, y - 1) and (x - 1, y + 1) are not
    // among the six.
    return NoPile(x, y) && NoPile(x - 1, y) && NoPile(x + 1, y) && NoPile(x, y - 1) && NoPile(x, y + 1) &&
           NoPile(x - 1, y - 1) && NoPile(x + 1, y + 1);
}

// Changes one bit and leaves the element's other flags. Places off the map are ignored, so callers
// may pass y - 1 unchecked.
void SetReservation(int x, int y, bool on)
{
    if (!OnMap(x, y))
        return;
    uint8_t& f = g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)];
    f = static_cast<uint8_t>(on ? f | kReserved : f & ~kReserved);
}

} // namespace

IHomlingRole* CGeologistRole::Create()
{
    return new CGeologistRole();
}

// Reads in the order in which Store writes: base, version, private list, five integers. Both sides
// have to change together.
CGeologistRole::CGeologistRole(IJ6Chunk& chunk) : ISelectableHomlingRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("geologist record version");
    m_cPrivate.Load(chunk);
    RoleSupport::LoadInts(chunk, {&m_iSearchCenterX, &m_iSearchCenterY, &m_iFailedSearches, &m_iSpiralStart, &m_iSearchStep});
}

// The reservation bits belong to the world and would stay set after the role is gone, keeping
// other geologists off the spot.
CGeologistRole::~CGeologistRole()
{
    RoleSupport::LeaveWarMap(m_uSelfId, this);
    ReleaseSpot();
}

void CGeologistRole::Store(IJ6Chunk& chunk)
{
    ISelectableHomlingRole::Store(chunk);
    chunk.SaveUnsigned32(kVersion);
    m_cPrivate.Store(chunk, RoleSupport::UnitOf(m_uSelfId, this));
    RoleSupport::SaveInts(chunk, {m_iSearchCenterX, m_iSearchCenterY, m_iFailedSearches, m_iSpiralStart, m_iSearchStep});
}

void CGeologistRole::PostLoadInit(CHomling* unit)
{
    RoleSupport::JoinWarMap(*unit);
    m_cPrivate.Restore(*unit);
}

void CGeologistRole::Init(CHomling* unit)
{
    m_uSelfId = unit->m_uId;
    unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_TARGET_BITS;
    RoleSupport::JoinWarMap(*unit);
    // Set directly and not through ReleaseSpot: a new role holds nothing, and leftover values
    // would make it clear bits that belong to someone else.
    m_iDestination = 0;
    m_uSpare = 0;
    m_iSearchCenterX = m_iSearchCenterY = 0;
    m_iFailedSearches = m_iSpiralStart = m_iSearchStep = 0;
}

CWalking* CGeologistRole::InitWalking(CHomling* unit)
{
    return RoleSupport::NewWalking(*unit, WALKING_TYPE_NORMAL);
}

// Does not look for an earlier spot. The caller has to release that first, since its place is lost
// once m_iDestination is overwritten.
void CGeologistRole::Reserve(int x, int y)
{
    SetReservation(x, y, true);
    SetReservation(x, y - 1, true);
    m_iDestination = Y16X16::Pack(x, y);
    m_uSpare = 1;
}

// Does nothing unless a spot is held, so it can be called on any way out. The destination becomes
// 0, which the walk step reads as having nowhere to go.
void CGeologistRole::ReleaseSpot()
{
    if (!HoldsSpot())
        return;
    const int x = Y16X16::X(m_iDestination), y = Y16X16::Y(m_iDestination);
    SetReservation(x, y, false);
    SetReservation(x, y - 1, false);
    m_iDestination = 0;
    m_uSpare = 0;
}

int CGeologistRole::SetFree(CHomling* unit, int ecoSector)
{
    // Needs the destination to find the reserved elements, so it has to run before the field is
    // zeroed below.
    ReleaseSpot();
    // The base would clear a reservation at the destination: the ordered
    // place is nobody's.
    m_iDestination = 0;
    return DefaultSetFree(unit, ecoSector);
}

void CGeologistRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    const int p0 = e->m_iParam1, p1 = e->m_iParam2, p2 = e->m_iParam3;
    switch (e->m_iType) {
    case EntityEventType::kMoveOrder:
        // Both branches below overwrite m_iDestination, so the spot is given up first.
        ReleaseSpot();
        if (p0 != EntityEventType::kOrderMove || ProcessGoToPosFerry(unit, e))
            return;
        if (static_cast<uint32_t>(p1) & kWalkOnly) {
            m_iDestination = Y16X16::Pack(Y16X16::X(p2), Y16X16::Y(p2));
            RoleSupport::StartList(*unit, kWalkList);
            return;
        }
        m_iFailedSearches = 0;
        m_iSpiralStart = 0;
        m_iSearchCenterX = Y16X16::X(p2);
        m_iSearchCenterY = Y16X16::Y(p2);
        // Only a place to walk to: nothing is reserved there, so the work step finds no spot held
        // and sets no sign.
        m_iDestination = Y16X16::Pack(m_iSearchCenterX, m_iSearchCenterY);
        RoleSupport::StartList(*unit, kWorkList);
        return;
    case EntityEventType::kStop:
        SpecialistVehicle::Stopped(*unit, p1);
        m_uTaskKind = CEntityTask::IDLE;
        return;
    case EntityEventType::kComeToVehicle:
        SpecialistVehicle::Board(*unit, p1, false);
        return;
    case EntityEventType::kLeaveVehicle: {
        SpecialistVehicle::PutDown(*unit, p2);
        m_uTaskKind = CEntityTask::IDLE;
        // The building id is read and passed on before the slot is cleared at the end of this
        // case.
        const int bound = m_uBuilding;
        SpecialistVehicle::PostLeft(*unit, bound);
        unit->SetObserverTarget(static_cast<T_OBSERVER_TARGET>(kBuildingSlot), 0);
        return;
    }
    default:
        RoleSupport::BookUnlessBooked(*unit);
        return;
    }
}

void CGeologistRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask() || TakeCommonJob(unit))
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_TARGET:
        unit->m_uFrame = 1;
        // These values replace the destination instead of being added to it: a task with (40, 25)
        // leads to element (40, 25), while (0, 0) keeps the spot that was found.
        if (m_iTaskX > 0 || m_iTaskY > 0)
            m_iDestination = Y16X16::Pack(m_iTaskX, m_iTaskY);
        // No destination (the spot was signed): the list goes on from here.
        if (m_iDestination == 0) {
            GetNextJob(unit);
            return;
        }
        RoleSupport::WalkTo(*unit, m_iDestination, 0);
        return;
    case CEntityTask::RESOURCE_GATHERING:
        // The search runs at once, without a delay. On success the spot is reserved and is the
        // destination, ready for the walk that follows in the list.
        if (SearchPosition(unit)) {
            GetNextJob(unit);
            return;
        }
        ++m_iFailedSearches;
        // The next try looks at the ring offsets that follow this window. Success or a new order
        // sets the start back to 0.
        m_iSpiralStart += kWindow;
        if (m_iFailedSearches > kMaxFailures) {
            WorkIsDone(unit);
            return;
        }
        unit->m_uFrame = 0;
        // On from the third task: the walk to a spot is skipped.
        unit->m_itCurrentTask = unit->m_pToDoList->begin();
        // The test on std::next keeps the iterator on a real task: a list of five stops at index
        // 2, a list of two at index 1.
        for (int i = 0; i < 2 && std::next(unit->m_itCurrentTask) != unit->m_pToDoList->end(); ++i)
            ++unit->m_itCurrentTask;
        GetNextJob(unit);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, 1);
        return;
    case CEntityTask::CHECKIN:
        SpecialistVehicle::CheckIn(*unit);
        return;
    case CEntityTask::SEARCH:
        // Counts 1, 2, 3, 4, 5, 0 and round again; the value is part of the saved record.
        m_iSearchStep = m_iSearchStep >= 5 ? 0 : m_iSearchStep + 1;
        // Both elements are checked on arrival, because a pile or building may have come there
        // since the spot was reserved.
        if (!CheckPosition(unit->X(), unit->Y(), false, true) || !CheckPosition(unit->X(), unit->Y() - 1, true, true)) {
            ReleaseSpot();
            ++unit->m_itCurrentTask;  // the sign step is skipped
            // The step over the sign task may have reached the end of the list. It is put back to
            // the start, as GetNextJob must not advance from the end.
            if (!unit->HasCurrentTask())
                unit->m_itCurrentTask = unit->m_pToDoList->begin();
            GetNextJob(unit);
            return;
        }
        // A good spot is examined with the same activity and delay as the sign step; the two
        // differ only in what LogicUpdateJob does afterwards.
        [[fallthrough]];
    case CEntityTask::WORK:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uDelay);
        return;
    default:
        return;
    }
}

void CGeologistRole::LogicUpdateJob(CHomling* unit)
{
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    case CEntityTask::RESOURCE_GATHERING:
    case CEntityTask::SEARCH:
        GetNextJob(unit);
        return;
    case CEntityTask::WORK:
        // Without a held spot no sign is set. The reservation lasts until the sign stands and is
        // dropped then, which also clears the destination for the next round.
        if (HoldsSpot()) {
            SetSign(unit);
            ReleaseSpot();
        }
        GetNextJob(unit);
        return;
    default:
        return;
    }
}

void CGeologistRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrFirst(*unit);
}

// LogicUpdateJob has no case for WAIT, so the tick booked here does not lead to another job.
void CGeologistRole::WorkIsDone(CHomling* unit)
{
    m_uTaskKind = CEntityTask::WAIT;
    Register(unit, 1);
}

bool CGeologistRole::IsFreeSpot(int x, int y)
{
    if (!IsMountain(x, y) || !IsMountain(x, y - 1))
        return false;
    // The three extra places complete the six neighbours of (x, y - 1), so both the unit's element
    // and the sign's have no pile next to them.
    if (!NearPilesFree(x, y) || !NoPile(x + 1, y - 1) || !NoPile(x, y - 2) || !NoPile(x - 1, y - 2))
        return false;
    // kTaken includes the reservation bit, so spots held by other geologists are refused here.
    if ((FlagsOf(x, y) & kTaken) || (FlagsOf(x, y - 1) & kTaken))
        return false;
    return NoUnit(x, y) && NoUnit(x, y - 1);
}

// Unreserved, none of the kTaken bits may be set and no unit may stand there. Reserved, bit 0x20
// must be set and the others clear: flags 0x20 pass, 0x30 fail. Units are not asked about then, as
// the geologist stands there itself.
bool CGeologistRole::CheckPosition(int x, int y, bool, bool reserved)
{
    if (!IsMountain(x, y) || !NearPilesFree(x, y))
        return false;
    const uint8_t f = FlagsOf(x, y);
    if (!reserved)
        return !(f & kTaken) && NoUnit(x, y);
    return (f & kReserved) && !(f & kTakenButReserved);
}

SpotSearch::SWinner CGeologistRole::FindSpot(const CHomling& unit) const
{
    const int ux = unit.X(), uy = unit.Y();
    // When the element above the unit is off the map or in another land sector, no search is made.
    // The empty winner counts as a failed search for the caller.
    if (!OnMap(ux, uy) || !OnMap(ux, uy - 1) ||
        CTiles::LandSectorIdAt(g_cWorld.WorldIdx(ux, uy - 1)) != CTiles::LandSectorIdAt(g_cWorld.WorldIdx(ux, uy)))
        return SpotSearch::SWinner();
    const int sx = m_iSearchCenterX, sy = m_iSearchCenterY;
    return SpotSearch::Best(
        ux, uy, m_iSpiralStart, kWindow, kMaxValid, SpotSearch::EOffMap::kSkip, &CGeologistRole::IsFreeSpot,
        [&](int x, int y) { return SpotSearch::Score(x, y, sx, sy, kWeightCentre, ux, uy, kWeightUnit); });
}

bool CGeologistRole::SearchPosition(CHomling* unit)
{
    const SpotSearch::SWinner w = FindSpot(*unit);
    if (!w.Found())
        return false;
    // The old spot goes first, because Reserve overwrites the destination that ReleaseSpot needs.
    ReleaseSpot();
    Reserve(w.x, w.y);
    m_iFailedSearches = 0;
    m_iSpiralStart = 0;
    return true;
}

int CGeologistRole::SignType(uint8_t resource)
{
    const SResource* r = ResourceOf(resource);
    if (!r)
        return kEmptySign;
    const int amount = resource & 0x0F;
    // Amounts 0 to 5 give the poor sign, 6 to 10 the medium and 11 to 15 the rich one. For 0x3B
    // the amount is 11, so the type is 197 + 2 = 199.
    return r->sign + (amount > 0 ? (amount - 1) / 5 : 0);
}

void CGeologistRole::SetSign(CHomling* unit)
{
    const int x = unit->X(), y = unit->Y();
    if (!OnMap(x, y - 1))
        return;
    // The resource is read from the element that gets the sign, one above the unit. Without a
    // resource layer it counts as 0, which gives the empty sign.
    const uint8_t resource = g_cWorld.m_pResources ? g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(x, y - 1)] : 0;
    const int type = SignType(resource);
    if (g_pDecoObjMgr)
        g_pDecoObjMgr->AddDecoObj(x, y - 1, type, 0, IDecoObjMgr::GROWN_STATE_1);
    const SResource* r = ResourceOf(resource);
    // An empty sign is set as well, but it ends here without sound, count or message.
    if (!r)
        return;
    if (type == r->sign + 2 && g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddEffect(EFFECT_NO_EFFECT, SOUND_WORK_GEOLOGIST_FOUND, x, y, 0, 0, false);
    int signs = 0;
    // Counts signs of the same resource, poor to rich, on rings 1 to 3 around the unit. The
    // element of the new sign lies in ring 1, so that sign is included once it stands.
    for (int i = CSpiralOffsets::First(1); i <= CSpiralOffsets::Last(kCountRings); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        if (!OnMap(x + o.dx, y + o.dy))
            continue;
        const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.RawPileId(g_cWorld.WorldIdx(x + o.dx, y + o.dy)));
        if (e && e->m_uKind == ENTITY_KIND_DECORATION && e->m_uType >= r->sign && e->m_uType <= r->sign + 2)
            ++signs;
    }
    const int player = unit->OwnerPlayer();
    // Only the local player gets the message, and only when the count is above kMessageCount, so a
    // few lone signs stay silent.
    if (player == CPlayerManager::m_iLocalPlayer && signs > kMessageCount)
        CTextMsgHandler::AddWarningMsg(r->message, player, x, y);
}

// More than a query: when the element above the unit cannot take a sign, it searches, and a hit
// replaces the reserved spot and the destination.
bool CGeologistRole::CheckResource(CHomling* unit)
{
    const int x = unit->X(), y = unit->Y();
    if (IsMountain(x, y - 1) && NoPile(x, y - 1) && !(FlagsOf(x, y - 1) & kTaken))
        return true;
    return SearchPosition(unit);
}
