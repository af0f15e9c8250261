/*
 * Runs soldiers through the squad commands and counts members of warrior types 2 to 5. NewCommand
 * picks the starting state; Execute handles the tower and sneak-up states itself and hands the
 * others to CAITaskForceEx, which does the walking. m_uNextState carries the plan across a walk,
 * naming the state to take on arrival. The counts follow the base class's add and remove results,
 * so a refused change leaves them alone.
 */
#include "ai/AITaskForceSquad.h"

#include "ai/IAIEnvironment.h"

CAITaskForceSquad::CAITaskForceSquad(int player, int type)
    : CAITaskForceEx(player, AI_TASK_FORCE_CLASS_SQUAD, type, 0)
{
}

// A type that isn't counted gives -1, which callers must tell apart from a count of 0. Type 2 sits
// at index 0 and type 5 at index 3.
int CAITaskForceSquad::NumberOfEntities(int warriorType)
{
    if (warriorType < kFirstCountedType || warriorType > kLastCountedType)
        return -1;
    return m_aCounts[warriorType - kFirstCountedType];
}

int CAITaskForceSquad::AddEntity(CAIEntityInfo* info, int position)
{
    const int result = CAITaskForceEx::AddEntity(info, position);
    if (result == kAdded) {
        const int wt = IAIEnvironment::EntityWarriorType(info->m_uEntity);
        if (wt >= kFirstCountedType && wt <= kLastCountedType)
            ++m_aCounts[wt - kFirstCountedType];
    }
    return result;
}

int CAITaskForceSquad::RemoveEntity(CAIEntityInfo* info)
{
    // The entry is still read after this call, so it has to outlive its removal from the list.
    const int result = CAITaskForceEx::RemoveEntity(info);
    if (result == kRemoved) {
        // A member whose type changed while it served leaves the count of
        // its new type; no count goes below 0.
        const int wt = IAIEnvironment::EntityWarriorType(info->m_uEntity);
        if (wt >= kFirstCountedType && wt <= kLastCountedType && m_aCounts[wt - kFirstCountedType] > 0)
            --m_aCounts[wt - kFirstCountedType];
    }
    return result;
}

void CAITaskForceSquad::RemoveAllEntities()
{
    CAITaskForceEx::RemoveAllEntities();
    for (int32_t& c : m_aCounts)
        c = 0;
}

// The reset comes before the command is examined, so a refused command also ends whatever the
// squad was doing. The goal is a position for going and sneaking up but an entity id for defending
// and attacking, hence the different marks.
int CAITaskForceSquad::NewCommand(int command, int goal, int flags)
{
    SetCommand(command, goal, flags);
    SetDestinationXY(-1);
    m_uNextState = STATE_IDLE;
    m_uState = STATE_IDLE;
    SetStatus(AI_TASK_FORCE_STATUS_IDLE);
    m_uDelay = 0;
    switch (command) {
    case AI_TASK_FORCE_CMD_STOP:
        return 1;
    case AI_TASK_FORCE_CMD_GO_TO:
        MarkGoalAsPosition();
        m_iDestination = goal;
        m_uState = STATE_START_WALK;
        SetStatus(AI_TASK_FORCE_STATUS_ON_THE_WAY);
        return 1;
    case AI_TASK_FORCE_CMD_DEFEND:
        MarkGoalAsEntity();
        m_uState = STATE_DEFEND;
        SetStatus(AI_TASK_FORCE_STATUS_ON_THE_WAY);
        return 1;
    case AI_TASK_FORCE_CMD_SNEAK_UP:
        MarkGoalAsPosition();
        if (!FindSneakUpPosition()) {
            m_uState = STATE_IDLE;
            return 0;
        }
        m_uState = STATE_START_WALK;
        // The walk ends in this state instead of idle, which lets Execute report the squad in
        // position.
        m_uNextState = STATE_AT_SNEAK_UP_POSITION;
        SetStatus(AI_TASK_FORCE_STATUS_ON_THE_WAY);
        return 1;
    case AI_TASK_FORCE_CMD_ATTACK:
        MarkGoalAsEntity();
        m_uState = STATE_ATTACK;
        return 1;
    case AI_TASK_FORCE_CMD_ESCORT:
        m_uState = STATE_ESCORT;
        SetStatus(AI_TASK_FORCE_STATUS_ESCORTING);
        return 1;
    default:
        return 0;
    }
}

void CAITaskForceSquad::GoToTower(uint8_t nextState)
{
    // The goal is tested anew on each call, as the tower may have gone since the command was
    // given. The squad heads for the tower's ensign position, and running the base class right
    // away starts the walk in this same run.
    if (IAIEnvironment::EntityIsAliveAndOfGivenWarriorType(m_iGoal, kTowerWarriorType)) {
        m_iDestination = IAIEnvironment::BuildingPackedEnsignPosition(m_iGoal);
        m_uState = STATE_START_WALK;
        m_uNextState = nextState;
        CAITaskForceEx::Execute();
    } else {
        m_uState = STATE_IDLE;
        m_uNextState = STATE_IDLE;
        SetStatus(AI_TASK_FORCE_STATUS_IDLE);
    }
}

void CAITaskForceSquad::Execute()
{
    // A default that the cases below may override; it is set first so that the base class's
    // Execute can change it as well.
    m_uDelay = 1;
    switch (m_uState) {
    case STATE_DEFEND:
        GoToTower(STATE_AT_DEFENDED_TOWER);
        break;
    case STATE_AT_DEFENDED_TOWER:
        SetStatus(AI_TASK_FORCE_STATUS_GUARDING);
        // Going back to the defend state makes a loop: after the delay, GoToTower checks the tower
        // again and sends the squad back to it. The loop ends when the tower is gone or a new
        // command arrives.
        m_uState = STATE_DEFEND;
        m_uNextState = STATE_IDLE;
        // Back to the tower door every fifth visit.
        m_uDelay = 40;
        break;
    case STATE_ATTACK:
        GoToTower(STATE_AT_ATTACKED_TOWER);
        break;
    case STATE_AT_ATTACKED_TOWER:
        if (!IAIEnvironment::EntityIsAliveAndOfGivenWarriorType(m_iGoal, kTowerWarriorType)) {
            m_uState = STATE_IDLE;
            m_uNextState = STATE_IDLE;
        }
        // Fighting: the status is stamped at every run.
        m_uStatus = AI_TASK_FORCE_STATUS_IN_POSITION;
        m_uStatusTick = IAIEnvironment::m_uTickCounter;
        m_uDelay = 20;
        break;
    case STATE_AT_SNEAK_UP_POSITION:
        // The state isn't changed, so the squad waits here, run after run, until it gets another
        // command.
        SetStatus(AI_TASK_FORCE_STATUS_IN_POSITION);
        m_uDelay = 20;
        break;
    default:
        CAITaskForceEx::Execute();
        break;
    }
}
