/*
 * Moves a specialist unit between the map and a vehicle by changing its flags, its role's
 * destination and its current task list. Boarding has two stages: Board sends the unit walking and
 * attaches it, and CheckIn later hands it to the vehicle found through the role's m_uBuilding.
 * Stopped and PutDown make the unit box-selectable again, but only Stopped also picks a list and
 * posts an AI event.
 */
#include "mapobjects/Homling/roles/SpecialistVehicle.h"

#include "logic/IAIMain.h"
#include "logic/IHomlingMgr.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "world/Y16X16.h"

namespace SpecialistVehicle {

namespace {

// A vehicle that is built or being built takes units in.
constexpr uint32_t kTakesUnits = ENTITY_FLAG_ALIVE;
// The pioneer's mark: its next walk to a target goes roughly.
constexpr uint32_t kRoughNext = 0x100000u;

} // namespace

void PostLeft(const CHomling& unit, int value)
{
    AIMain::PostAIEvent(IAIMain::AI_EVENT_UNIT_LEFT, unit.OwnerPlayer(), unit.m_uId, value);
}

void Stopped(CHomling& unit, int entity)
{
    unit.m_uFlags &= ~ENTITY_FLAG_NOT_IN_LAYER;
    unit.m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
    unit.TakeWaitList();
    PostLeft(unit, entity);
}

bool Board(CHomling& unit, int vehicle, bool rough)
{
    CVehicle* v = RoleSupport::VehicleOf(vehicle);
    const int meeting = v ? v->GetMeetingPointXY(unit.m_uKind, unit.m_uId) : 0;
    // A missing vehicle also yields meeting 0, so the short-circuit keeps v from being
    // dereferenced when null.
    if (!meeting || !(v->m_uFlags & kTakesUnits)) {
        unit.m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
        unit.TakeWaitList();
        return false;
    }
    unit.Role()->m_iDestination = meeting;
    if (rough)
        unit.m_uFlags |= kRoughNext;
    unit.TakeAnimList(0);
    if (unit.OwnerPlayer() == CPlayerManager::m_iLocalPlayer && MapObjectServices().DeSelectEntity)
        MapObjectServices().DeSelectEntity(unit.m_uId);
    // Attach precedes the AI event below, which reads m_uBuilding; this function never writes that
    // field itself.
    v->Attach(unit.m_uId);
    // Cleared for every owner, whereas the deselect hook above runs only for the local player's
    // units.
    unit.m_uFlags &= ~(ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_SELECTED);
    unit.RemoveFromAllGroups();
    AIMain::PostAIEvent(IAIMain::AI_EVENT_UNIT_ENTERED, unit.OwnerPlayer(), unit.m_uId, unit.Role()->m_uBuilding);
    return true;
}

void PutDown(CHomling& unit, int packed)
{
    // Without a manager the placement is skipped, yet the flags below still change.
    if (g_pHomlingMgr)
        g_pHomlingMgr->SearchSpaceForHomling(unit.m_uId, Y16X16::X(packed), Y16X16::Y(packed));
    RoleSupport::JoinWarMap(unit);
    unit.m_uFlags &= ~ENTITY_FLAG_NOT_IN_LAYER;
    unit.m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_VISIBLE;
}

void CheckIn(CHomling& unit)
{
    // If m_uBuilding does not resolve to a vehicle, the step does nothing.
    if (CVehicle* v = RoleSupport::VehicleOf(unit.Role()->m_uBuilding))
        v->EntityEnter(unit.m_uId);
}

} // namespace SpecialistVehicle
