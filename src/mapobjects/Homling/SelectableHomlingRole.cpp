/*
 * Holds what the roles of selectable units share: group flags, damage reduction, the start of an
 * ordered walk, and getting on and off ferries and vehicles. An order leaves its goal in
 * m_iDestination and TakeCommonJob starts the walk; GoToVehicle puts the vehicle's meeting point
 * there and boards. Boarding takes the unit out of the selection and its groups, and LeaveVehicle
 * gives back the flags but not the groups. The thief's state lives in flag bits of the unit, not
 * in the role.
 */
#include "mapobjects/Homling/SelectableHomlingRole.h"

#include <algorithm>

#include "logic/IAIMain.h"
#include "logic/MagicConfig.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/FerryShip.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "world/Alliances.h"
#include "world/Y16X16.h"

namespace {

constexpr uint32_t kMagicShield = 0x200000u;
constexpr int kZoviVurud = 3;
constexpr int kExposeRadius = 6;
constexpr int kDisguiseRadius = 15;
constexpr int kCheckDisguised = 15;
constexpr int kCheckOpen = 45;
constexpr uint32_t kVehicleBoarding = 0x3000000u;
constexpr int kAIEventEnterVehicle = 18;
constexpr int kAIEventLeaveVehicle = 21;
constexpr int kCheckInList = 0;

} // namespace

ISelectableHomlingRole::ISelectableHomlingRole(IJ6Chunk& chunk) : IHomlingRole(chunk)
{
    LOAD_UINT32(chunk);  // the version, never other than 1
    m_uGroupFlags = LOAD_UINT16(chunk);
}

void ISelectableHomlingRole::Store(IJ6Chunk& chunk)
{
    IHomlingRole::Store(chunk);
    SAVE_UINT32(chunk, kSelectableRecordVersion);
    SAVE_UINT16(chunk, m_uGroupFlags);
}

// The shield works first, as a fraction of 256, then the flat deduction. With a shield value of
// 128, 20 points become 10, and a unit of race 3 takes 9. A single point shrinks to 0 under the
// shield and still counts as 1.
int ISelectableHomlingRole::Decrease(int n)
{
    if (n <= 0)
        return 0;
    const IEntity* unit = CMapObjectMgr::GetEntity(m_uSelfId);
    // Without a unit there is nothing to reduce by, so the damage comes back unchanged.
    if (!unit)
        return n;
    if (unit->m_uUniqueId & UNIQUE_ID_KILLED)
        return 0;
    if (unit->m_uFlags & kMagicShield)
        n = n * *g_pMagicShieldDmgDecrease256 / 256;
    // The race is tested first, so a squad leader of this race gets the 1 point off and its armour
    // is not looked up.
    if (unit->Race() == kZoviVurud) {
        n -= 1;
    } else if (unit->m_uType == HOMLING_SQUADLEADER) {
        if (const SHomlingInfo* info = CHomlingMgr::Info(unit->Race(), HOMLING_SQUADLEADER))
            n -= info->m_uArmour;
    }
    return std::max(n, 1);
}

int ISelectableHomlingRole::SetGroupFlags(int flags)
{
    m_uGroupFlags = static_cast<uint16_t>(flags);
    return m_uGroupFlags;
}

int ISelectableHomlingRole::SetGroupFlagBits(int bits)
{
    m_uGroupFlags = static_cast<uint16_t>(m_uGroupFlags | bits);
    return m_uGroupFlags;
}

int ISelectableHomlingRole::ClearGroupFlagBits(int bits)
{
    m_uGroupFlags = static_cast<uint16_t>(m_uGroupFlags & ~bits);
    return m_uGroupFlags;
}

bool ISelectableHomlingRole::TakeCommonJob(CHomling* unit)
{
    if (!unit->HasCurrentTask() || unit->m_itCurrentTask->m_uKind != CEntityTask::GO_TO_POS)
        return false;
    const int oldJob = unit->m_uGfxJob;
    const int oldFrame = unit->m_uFrame;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    // The walk animation runs on without a jump when the job stays the same and the old frame fits
    // the new count: of 8 frames, 1 to 7 are kept, and 0 or 8 starts again at 1. The old values
    // are saved above because InitCommonTaskValues sets up the new task.
    const bool keep = unit->m_uGfxJob == oldJob && oldFrame >= 1 && oldFrame <= m_uFrameCount - 1;
    unit->m_uFrame = static_cast<uint8_t>(keep ? oldFrame : 1);
    // The order set the destination; the task's x and y are the roles' own.
    unit->WalkToXY(m_iDestination, 0);
    unit->SetActivity(CHomling::kWalking);
    m_uTaskKind = CEntityTask::GO;
    // With events waiting the first step is held back: the walk is marked blocked and the unit
    // booked again with a delay of 1.
    if (unit->QueuedEvents().empty()) {
        Go(unit);
    } else {
        m_uWalkResult = CHomling::kBlocked;
        Register(unit, 1);
    }
    return true;
}

bool ISelectableHomlingRole::ProcessGoToPosFerry(CHomling* unit, const CEntityEvent* event)
{
    if (!event || event->m_iParam4 <= 0)
        return false;
    const int target = event->m_iParam4;
    CFerryShip* ferry = g_cVehicleMgr.GetFerryShipAt(Y16X16::X(target), Y16X16::Y(target));
    // Request answers 0 when the ferry accepts the unit; ferries of other players are not asked.
    if (ferry && ferry->OwnerPlayer() == unit->OwnerPlayer() && ferry->Request(unit->m_uKind, unit->m_uId) == 0)
        return true;
    // No ferry takes the unit, so one it is still bound to must drop the order and let it go. The
    // id may name something other than a ferry; the cast leaves that alone.
    if (IEntity* e = CMapObjectMgr::GetEntity(m_uBuilding))
        if (CFerryShip* own = dynamic_cast<CFerryShip*>(e)) {
            own->EntityOrderCanceled(unit->m_uId);
            own->Detach(unit->m_uId);
        }
    return false;
}

int ISelectableHomlingRole::VehicleMeetingPoint(CHomling* unit, int vehicle)
{
    CVehicle* v = RoleSupport::VehicleOf(vehicle);
    const int meeting = v ? v->GetMeetingPointXY(ENTITY_KIND_HOMLING, unit->m_uId) : 0;
    // A meeting point other than 0 implies a vehicle, so v can be used here. Either bit of the
    // mask is enough.
    if (meeting && (v->m_uFlags & kVehicleBoarding))
        return meeting;
    // A refusal changes the unit: it takes the wait list in place of what it was doing, so this is
    // no mere query.
    unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
    unit->TakeWaitList();
    return 0;
}

void ISelectableHomlingRole::BoardVehicle(CHomling* unit, int vehicle)
{
    // Attached first: the check-in list's walk goes to the bound vehicle.
    if (CVehicle* v = RoleSupport::VehicleOf(vehicle))
        v->Attach(unit->m_uId);
    unit->m_uFlags &= ~(ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_SELECTED);
    unit->RemoveFromAllGroups();
    unit->TakeAnimList(kCheckInList);
    if (unit->OwnerPlayer() == CPlayerManager::m_iLocalPlayer && MapObjectServices().DeSelectEntity)
        MapObjectServices().DeSelectEntity(unit->m_uId);
    AIMain::PostAIEvent(kAIEventEnterVehicle, unit->OwnerPlayer(), unit->m_uId, m_uBuilding);
}

bool ISelectableHomlingRole::GoToVehicle(CHomling* unit, int vehicle)
{
    const int meeting = VehicleMeetingPoint(unit, vehicle);
    if (!meeting)
        return false;
    // The destination is set before boarding, because the check-in list leads the unit there.
    m_iDestination = meeting;
    BoardVehicle(unit, vehicle);
    return true;
}

void ISelectableHomlingRole::LeaveVehicle(CHomling* unit, int position)
{
    if (g_pHomlingMgr)
        g_pHomlingMgr->SearchSpaceForHomling(unit->m_uId, Y16X16::X(position), Y16X16::Y(position));
    RoleSupport::JoinWarMap(*unit);
    unit->m_uFlags &= ~ENTITY_FLAG_NOT_IN_LAYER;
    unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_VISIBLE;
    AIMain::PostAIEvent(kAIEventLeaveVehicle, unit->OwnerPlayer(), unit->m_uId, m_uBuilding);
}

// The exposure is two bits, set together here and cleared together by ThiefDisguise, so the two
// states exclude each other.
void ISelectableHomlingRole::ThiefExpose(IEntity* entity)
{
    entity->m_uFlags = (entity->m_uFlags & ~kDisguised) | kExposed;
}

void ISelectableHomlingRole::ThiefDisguise(IEntity* entity)
{
    entity->m_uFlags = (entity->m_uFlags & ~kExposed) | kDisguised;
}

// Two radii keep the state from flickering: an enemy fighter within 6 exposes the thief, but the
// disguise returns only when none is within 15. One at distance 10 changes neither state. On land
// of another team an open thief stays open, while one already disguised keeps the disguise there.
int ISelectableHomlingRole::ThiefCheckMasquerade(CHomling* unit)
{
    const int player = unit->OwnerPlayer();
    if (unit->m_uFlags & kDisguised) {
        if (CScanner::FindAnyEnemyFighter(unit->X(), unit->Y(), kExposeRadius, CScanner::kFighterKinds, player))
            ThiefExpose(unit);
    } else {
        const int owner = HomlingWorld::OwnerAt(HomlingWorld::IndexOf(unit->m_iPosition));
        if (owner > 0 && CAlliances::TeamOf(owner) != CAlliances::TeamOf(player))
            return kCheckOpen;
        if (!CScanner::FindAnyEnemyFighter(unit->X(), unit->Y(), kDisguiseRadius, CScanner::kFighterKinds, player))
            ThiefDisguise(unit);
    }
    return (unit->m_uFlags & kDisguised) ? kCheckDisguised : kCheckOpen;
}
