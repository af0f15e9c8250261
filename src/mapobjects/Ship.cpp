/*
 * Moves ships over the water and runs their tasks. TakeJob turns the current task into a goal for
 * the walking object, and VehicleLogicUpdate then carries out idling, walking or the change to the
 * next job. WalkDir makes each step and keeps the water occupancy, the map-object layer, the war
 * map and the ship's position in agreement. Ships near a shipyard are repaired from the same
 * update, at intervals.
 */
#include "mapobjects/Ship.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/WarMap.h"
#include "world/HexPoints.h"
#include "world/Water.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

CStaticConfigVarInt CShip::s_iShipRepairRate("Vehicle", "ShipRepairRate", 1);

namespace {

using W = SVehicleProperties;

constexpr uint16_t kAccessoryShipSelection = 27;
constexpr uint16_t kAccessoryShipSelection2 = 90;

// Writes the id into the map-object layer, with 0 clearing the element. Without layers or off the
// map it does nothing, so callers need no check.
void SetMapObject(int position, int id)
{
    const int x = Y16X16::X(position);
    const int y = Y16X16::Y(position);
    if (g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y))
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), id);
}

} // namespace

CShip::CShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CVehicle(x, y, player, id, vehicleType, direction, underConstruction)
{
    PlaceVehicle(m_iPosition);
    // A ship under construction takes up its place but enters no war map list and gets no task
    // yet.
    if (underConstruction)
        return;
    if (MapObjectServices().WarMapAddEntity)
        MapObjectServices().WarMapAddEntity(*this);
    NewDestination(X(), Y(), 0);
    // Our own TakeJob: the derived parts are not built yet.
    CShip::TakeJob();
}

CShip::CShip(IJ6Chunk& chunk) : CVehicle(chunk)
{
    if (LOAD_UINT32(chunk) != kShipRecordVersion)
        throw CJ6InvalidMapException("ship record version");
    m_iLastFullUpdateTick = LOAD_INT32(chunk);
    // Water occupancy is entered again on loading, but only for a ship that has a position and is
    // not marked as being outside the layer.
    if (m_iPosition > 0 && !(m_uFlags & ENTITY_FLAG_NOT_IN_LAYER))
        CWater::PlaceShip(m_iPosition);
}

void CShip::Store(IJ6Chunk& chunk)
{
    // The order has to match the loading constructor: base part, version, then the tick.
    CVehicle::Store(chunk);
    SAVE_UINT32(chunk, kShipRecordVersion);
    SAVE_INT32(chunk, m_iLastFullUpdateTick);
}

int CShip::PlaceVehicle(int position)
{
    // Water occupancy and the layer id are set as a pair; RemoveVehicle clears the same pair.
    CWater::PlaceShip(position);
    SetMapObject(position, m_uId);
    return m_uId;
}

void CShip::RemoveVehicle(int position)
{
    CWater::RemoveShip(position);
    SetMapObject(position, 0);
}

void CShip::WalkDir(int walkResult)
{
    // The low four bits hold the direction: 0 to 5 are steps, higher values mean no step. For
    // example 0x13 gives direction 3.
    const int d = walkResult & 15;
    if (d <= 5) {
        const int old = m_iPosition;
        const int target = old + Y16X16::g_iNeighborY16X16Modifiers[d];
        const int tx = Y16X16::X(target);
        const int ty = Y16X16::Y(target);
        // An index of -1 marks a target off the map and keeps the two tests below from reading
        // outside the layers.
        const int index = g_cWorld.IsOnMap(tx, ty) ? g_cWorld.WorldIdx(tx, ty) : -1;
        if (index >= 0 && IsNotBlocked(index) && IsNotOccupied(index)) {
            // The water can refuse the move, so the layer and the position change only after it
            // has agreed.
            if (CWater::MoveShip(target, old)) {
                SetMapObject(old, 0);
                SetMapObject(target, m_uId);
                if (d != m_uDirection)
                    InitTurn(d);
                m_iPosition = target;
                InitDistance();
                // Called after the position has changed, with the old one handed over, so the war
                // map can tell both places.
                if (CWarMap::m_iInitialized)
                    CWarMap::NotifyMove(*this, old);
            } else {
                // Marks the refused step. Direction 3 becomes 0x8B, whose low four bits are 11 and
                // so no longer a direction.
                walkResult |= 0x88;
            }
        }
    }
    m_uLastWalkResult = static_cast<uint8_t>(walkResult);
}

void CShip::TakeJob()
{
    // A walk that ends at once takes the next task within the same update;
    // a patrol whose points all lie where the ship is would never stop.
    // Past one round of the list the walk waits for the next update.
    static int s_iDepth = 0;
    // Counts nested calls and counts down on every return path. With three tasks the first four
    // levels update at once, and the fifth registers for a later update instead.
    struct SDepth {
        SDepth() { ++s_iDepth; }
        ~SDepth() { --s_iDepth; }
    } depth;
    const bool deep = s_iDepth > static_cast<int>(m_vToDo.size()) + 1;
    auto update = [&] {
        if (deep)
            RegisterForLogicUpdate(1);
        else
            VehicleLogicUpdate();
    };
    const CEntityTask* task = CurrentTask();
    if (!task) {
        InitCommonTaskValues(nullptr);
        update();
        return;
    }
    InitCommonTaskValues(task);
    int goal = -1;
    switch (task->m_uKind) {
    case JOB_WALK:
    case JOB_MOVE_ORDER:
        goal = Y16X16::Pack(task->m_uParam1, task->m_uParam2);
        break;
    case JOB_PATROL_POINT: {
        // The task index counts from 1. The entry is fetched from the list itself because it may
        // be changed.
        CEntityTask& t = m_vToDo[static_cast<size_t>(m_iTaskIndex - 1)];
        // A coordinate that is negative as a signed 16-bit value is not set yet. The ship's
        // present place is written into the task, so later rounds of the patrol return to it.
        if (static_cast<int16_t>(t.m_uParam1) < 0 || static_cast<int16_t>(t.m_uParam2) < 0) {
            t.m_uParam1 = static_cast<uint16_t>(X());
            t.m_uParam2 = static_cast<uint16_t>(Y());
        }
        goal = Y16X16::Pack(t.m_uParam1, t.m_uParam2);
        break;
    }
    case JOB_IDLE:
        update();
        return;
    default:
        InitCommonTaskValues(nullptr);
        update();
        return;
    }
    // The job kind for walking comes from the vehicle's properties and must be set before the
    // update, which switches on it.
    m_iJobKind = static_cast<int8_t>(Props()[W::kWalkTaskKind]);
    if (Walking())
        Walking()->Init(goal, 0);
    update();
}

bool CShip::FullUpdateDue() const
{
    return static_cast<int32_t>(Now()) > m_iLastFullUpdateTick + FULL_UPDATE_DELAY;
}

void CShip::RepairNearShipyard()
{
    if (const int shipyard = RepairBuildingInRange())
        RepairAt(shipyard);
    // Set even when no shipyard is in range, so the next search waits for the full delay again.
    m_iLastFullUpdateTick = static_cast<int32_t>(Now());
}

void CShip::IdleStep()
{
    if (Walking())
        WalkDirAndRegister(Walking()->IdleWalk(m_iPosition, 0), false);
}

int CShip::WalkStep(bool fromWalk)
{
    // 8 is no direction, so a caller without a walking object sees a result with no step.
    if (!Walking())
        return 8;
    const int result = Walking()->Walk(m_iPosition);
    WalkDirAndRegister(result, fromWalk);
    return result;
}

void CShip::VehicleLogicUpdate()
{
    // Comes before the job, which may move the ship away from the shipyard's range.
    if (FullUpdateDue())
        RepairNearShipyard();
    switch (m_iJobKind) {
    case JOB_IDLE: IdleStep(); break;
    case JOB_WALK: WalkStep(false); break;
    case JOB_WAIT: GetNextJob(); break;
    default: break;
    }
}

int CShip::RepairBuildingInRange() const
{
    return BuildingOfTypeInRange(kShipyard, SHIPYARD_SCAN_RANGE);
}

void CShip::RepairAt(int)
{
    RepairBy(s_iShipRepairRate.m_iValue);
}

int CShip::GetHealthDisplayID() const
{
    if (!m_pProperties)
        return 0;
    const unsigned maximum = static_cast<unsigned>(Props()[W::kHitPoints]);
    if (maximum == 0)
        return 0;
    // Maps the remaining hit points to eight pictures, 0 for full. With a maximum of 100, 100
    // points give 7 - 7 = 0, 50 give 7 - 3 = 4 and 1 gives 7. The clamp covers amounts above the
    // maximum.
    const int index = 7 - static_cast<int>(m_uAmount * 7u / maximum);
    return kHealthDisplayFull + std::clamp(index, 0, 7);
}

void CShip::FillShipGfxInfo()
{
    FillCommonGfxInfo(m_uGfxJob, 2);
    SGfxObjectInfo& g = s_sGfxInfo;
    // The selected flag takes precedence when both marks are set.
    g.m_uSelectionAccessory = (m_uFlags & ENTITY_FLAG_SELECTED)             ? kAccessoryShipSelection
                              : (m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK) ? kAccessoryShipSelection2
                                                                             : 0;
    g.m_uHealthAccessory = 0;
    g.m_uAmmunitionAccessory = 0;
    g.m_uConstruction = (m_uFlags & ENTITY_FLAG_READY) ? 0 : ConstructionValue();
}

SGfxObjectInfo* CShip::GetGfxInfos()
{
    // The record is refilled on each call, so its contents hold only until the next one.
    FillShipGfxInfo();
    return &s_sGfxInfo;
}
