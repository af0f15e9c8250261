/*
 * Turns commands into walks for two kinds of task force and leaves the walking itself to
 * CAITaskForceEx::Execute. NewCommand resets the state, then sets a destination and
 * STATE_START_WALK, and later Execute calls carry it out. Dark gardeners arrive into
 * STATE_AT_WORK, where they spread out once and stay, while shamans arrive into the idle state
 * left by the reset.
 */
#include "ai/AITaskForceDarkTribe.h"

namespace {

// What every command of both kinds starts with.
void ResetForCommand(CAITaskForceEx& tf, int command, int goal, int flags)
{
    // SetCommand comes first because it wipes the goal marks that NewCommand sets afterwards. A
    // command refused later has still ended the old one.
    tf.SetCommand(command, goal, flags);
    tf.SetDestinationXY(-1);
    tf.m_uNextState = CAITaskForceEx::STATE_IDLE;
    tf.m_uState = CAITaskForceEx::STATE_IDLE;
    tf.SetStatus(AI_TASK_FORCE_STATUS_IDLE);
    tf.m_uDelay = 0;
}

} // namespace

CAITaskForceDarkGardeners::CAITaskForceDarkGardeners(int player, int type)
    : CAITaskForceEx(player, AI_TASK_FORCE_CLASS_DARK_GARDENERS, type, 0)
{
}

int CAITaskForceDarkGardeners::NewCommand(int command, int goal, int flags)
{
    ResetForCommand(*this, command, goal, flags);
    switch (command) {
    case AI_TASK_FORCE_CMD_STOP:
        return 1;
    case AI_TASK_FORCE_CMD_WORK:
        MarkGoalAsPosition();
        m_iDestination = goal;
        m_uState = STATE_START_WALK;
        m_uNextState = STATE_AT_WORK;
        SetStatus(AI_TASK_FORCE_STATUS_ON_THE_WAY);
        return 1;
    default:
        return 0;
    }
}

void CAITaskForceDarkGardeners::Execute()
{
    if (m_uState != STATE_AT_WORK) {
        CAITaskForceEx::Execute();
        return;
    }
    // The status doubles as a once-only guard: the first visit at work sends the members out,
    // later ones return here.
    if (m_uStatus == AI_TASK_FORCE_STATUS_WORKING)
        return;
    // Spread over the work place itself, each to its own element.
    FindWaypoints();
    InitWalk(true);
    SetStatus(AI_TASK_FORCE_STATUS_WORKING);
    m_uDelay = kWorkDelay;
}

CAITaskForceShamans::CAITaskForceShamans(int player, int type)
    : CAITaskForceEx(player, AI_TASK_FORCE_CLASS_SHAMANS, type, 0)
{
}

int CAITaskForceShamans::NewCommand(int command, int goal, int flags)
{
    ResetForCommand(*this, command, goal, flags);
    switch (command) {
    case AI_TASK_FORCE_CMD_STOP:
        return 1;
    case AI_TASK_FORCE_CMD_GO_TO:
    case AI_TASK_FORCE_CMD_SHAMAN_GO_TO:
    case AI_TASK_FORCE_CMD_SHAMAN_GO_TO_2:
        MarkGoalAsPosition();
        m_iDestination = goal;
        m_uState = STATE_START_WALK;
        SetStatus(AI_TASK_FORCE_STATUS_ON_THE_WAY);
        return 1;
    case AI_TASK_FORCE_CMD_SNEAK_UP:
        MarkGoalAsPosition();
        // The goal stays the target while the destination becomes a place short of it; without one
        // the shamans are left idle.
        if (!FindSneakUpPosition())
            return 0;
        m_uState = STATE_START_WALK;
        SetStatus(AI_TASK_FORCE_STATUS_ON_THE_WAY);
        return 1;
    default:
        return 0;
    }
}

CAITaskForce* CreateDarkGardenersTaskForce(int player, int type)
{
    return new CAITaskForceDarkGardeners(player, type);
}

CAITaskForce* CreateShamansTaskForce(int player, int type)
{
    return new CAITaskForceShamans(player, type);
}
