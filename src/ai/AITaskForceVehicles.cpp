/*
 * Provides the task forces for war machines and war ships, each admitting a single warrior type. A
 * war machine group holds at most one member and has its own Execute, which feeds that member its
 * remaining waypoints one at a time and then switches to the next state.
 */
#include "ai/AITaskForceVehicles.h"

#include "ai/IAIEnvironment.h"
#include "world/Y16X16.h"

namespace {

// A machine's walking state below this means it stands.
constexpr int kWalkingStateMoving = 64;

} // namespace

CTaskForceWarMachines::CTaskForceWarMachines(int player, int type)
    : CAITaskForceEx(player, AI_TASK_FORCE_CLASS_WAR_MACHINES, type, 0)
{
}

int CTaskForceWarMachines::IsAddEntityOk(int id)
{
    if (IAIEnvironment::EntityWarriorType(id) != kWarriorType) {
        IAIEnvironment::DbgTracePrintF("CTaskForceWarMachines::IsAddEntityOk(): Entity %i is not a war machine!", id);
        return 0;
    }
    if (m_iMemberCount > 0) {
        IAIEnvironment::DbgTracePrintF("CTaskForceWarMachines::IsAddEntityOk(): Entity limit reached!");
        return 0;
    }
    return 1;
}

void CTaskForceWarMachines::Execute()
{
    // Nothing commands a machine; a loaded one finishes the waypoints it had.
    m_uDelay = 8;
    if (!m_pFirstMember || m_uState != STATE_WALKING)
        return;
    // Still moving towards the front waypoint, so nothing is popped yet; popping now would skip a
    // leg of the route.
    if (IAIEnvironment::MovingEntityWalkingState(m_pFirstMember->m_uEntity) >= kWalkingStateMoving)
        return;
    // The front waypoint is the one the machine has finished with. A new front of 0 or less marks
    // the end of the route.
    PopWaypoint();
    if (m_iWaypoints[0] <= 0) {
        m_uState = m_uNextState;
        return;
    }
    IAIEnvironment::MovingEntitySendMoveCommand(m_pFirstMember->m_uEntity, Y16X16::X(m_iWaypoints[0]),
                                                Y16X16::Y(m_iWaypoints[0]), true);
}

CTaskForceWarShips::CTaskForceWarShips(int player, int type)
    : CAITaskForceEx(player, AI_TASK_FORCE_CLASS_WAR_SHIPS, type, 0)
{
}

int CTaskForceWarShips::IsAddEntityOk(int id)
{
    if (IAIEnvironment::EntityWarriorType(id) == kWarriorType)
        return 1;
    IAIEnvironment::DbgTracePrintF("CTaskForceWarShips::IsAddEntityOk(): Entity %i is not a war ship!", id);
    return 0;
}

// Nothing here checks the type against the class, so the caller must pass one that belongs to war
// machines.
CAITaskForce* CreateWarMachinesTaskForce(int player, int type)
{
    return new CTaskForceWarMachines(player, type);
}

CAITaskForce* CreateWarShipsTaskForce(int player, int type)
{
    return new CTaskForceWarShips(player, type);
}
