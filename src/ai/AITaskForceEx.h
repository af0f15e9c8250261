#pragma once
// The base of every task force that moves its members about: a walk to a
// destination in stages of up to three waypoints of a coarse tile route,
// the members spread two elements apart around each waypoint; the wait
// until they have arrived; a sneak-up place short of a target; and the
// escort of a partner task force.
//
// Record: 0xA59E0200, version 1, the task-force record, 0xA59E0202,
// destination, the word 12, the three waypoints as 12 bytes (little-endian
// i32), 0xA59E0201.
#include <cstdint>

#include "ai/AITaskForce.h"

class CAITaskForceEx : public CAITaskForce {
public:
    static constexpr uint32_t kSignature = 0xA59E0200u;
    static constexpr uint32_t kEndSignature = 0xA59E0201u;
    static constexpr uint32_t kFieldsSignature = 0xA59E0202u;
    static constexpr uint32_t kRecordVersion = 1;
    static constexpr uint32_t kWaypointBytes = 12;

    // States of the walking machine; 1 to 99 are the kind's own steps.
    static constexpr uint8_t STATE_IDLE = 0;
    static constexpr uint8_t STATE_TAKE_NEXT_STATE = 100;
    static constexpr uint8_t STATE_WALKING = 101;
    static constexpr uint8_t STATE_START_WALK = 102;
    static constexpr uint8_t STATE_WAIT_WHILE_GOAL_READY = 104;
    static constexpr uint8_t STATE_WAIT_WHILE_GOAL_READY_2 = 105;
    static constexpr uint8_t STATE_ESCORT = 106;

    // Entries of the ring table (rings 0 to 3 and the first of ring 4),
    // used at twice their offset.
    static constexpr int kRingEntries = 38;
    // The farthest a blocked destination may be moved.
    static constexpr int kMaxDestinationShift = 15;
    // A sneak-up place lies beyond this many steps from the target.
    static constexpr int kSneakUpDistance = 45;

    CAITaskForceEx(int player, int taskForceClass, int type, uint32_t extraFlags);

    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    void Execute() override;
    // The destination; the waypoints cleared. Answers 1.
    virtual int SetDestinationXY(int packed);

    // The first up to three waypoints of a route from the first member to
    // the destination (a blocked one moved to the nearest free element
    // around the goal); 1 when a route was found.
    int FindWaypoints();
    // Waypoint 1 lies in the first member's land sector.
    int CheckWaypoint() const;
    // Sends the members to the doubled ring offsets around waypoint 1 that
    // lie in its land sector.
    void InitGroupWalk();
    // Sets as destination a safe waypoint short of the target position (the
    // goal); 1 when one was set.
    int FindSneakUpPosition();
    // Follows the partner; 0 ends the escort.
    int EscortInitWalk();

    int32_t m_iDestination = -1;
    int32_t m_iWaypoints[3] = {-1, -1, -1};

protected:
    void ClearWaypoints();
    // Waypoint 1 is dropped, the others move up.
    void PopWaypoint();
    void InitWalk(bool direct);
    // The members are still on their way to the current waypoint.
    bool IsGroupWalking() const;
};
