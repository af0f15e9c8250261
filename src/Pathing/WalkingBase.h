#pragma once
// The walking state machine shared by every kind: Init, Walk over the ten
// states, the goal check, the base idle side step, the record and the
// group links. The kinds (CWalkingNormal, CWalkingWorker, CWalkingCatapult,
// CWalkingShip) add their element tests, sectors, idle steps and local
// search. Work: WalkingBase.cpp (states), WalkingBaseIdle.cpp,
// WalkingBaseGroup.cpp.
#include <cstdint>

#include "Pathing/DirCache.h"
#include "Pathing/Walking.h"
#include "Pathing/Waypoints.h"

class CWalkingBase : public CWalking {
public:
    enum T_STATE : int {
        STATE_EX_GROUP_IDLE = 0,
        STATE_EX_FAILED = 1,
        STATE_EX_FAILED_IDLE = 2,
        STATE_EX_ARRIVED = 3,
        STATE_EX_ARRIVED_STILL = 4,
        STATE_EX_ARRIVED_IDLE = 5,
        STATE_EX_STEP = 6,
        STATE_EX_GOAL_CHECK = 7,
        STATE_EX_TILE_PATH = 8,
        STATE_EX_NEXT_WAYPOINT = 9,
    };
    static constexpr int kMaxHandlerRuns = 32;
    static constexpr int kStallLimit = 16;
    static constexpr int kSpiralEntries = 4000;
    // Fixed bits of the kinds.
    static constexpr uint32_t kFixedWorker = 0x10;
    static constexpr uint32_t kFixedShip = 0x100;
    static constexpr uint32_t kFixedCatapult = 0x200;

    ~CWalkingBase() override;

    // A walk call asks the same local search again when the stall rule
    // sends it back to the next waypoint; nothing the search reads changes
    // within the call, so the first answer is reused. A catapult also
    // reuses its last search of an earlier call when nothing it read has
    // changed. Off only to measure and test against the search run every
    // time.
    static inline bool s_bReuseSearches = true;

    void Store(IJ6Chunk& chunk) override;
    void Init(int destination, int flags) override;
    int Walk(int position) override;
    int IdleWalk(int position, int flags) override;
    int GetNextWaypoint() override;
    int FindNearest(int from, int to, int unused) override;
    void Init(CWalking* leader, int flags) override;
    void InitIfLeader(int destination, int flags) override;
    int DestinationXY() override { return m_iDestination; }
    CWalking* DetachWalking() override;
    int State() override;
    // Layer-0 tile id; the normal local search.
    int TileId(int index) override;
    int FindPathAStar64(int from, int to, CDirCache& cache) override;

    void AttachWalking(CWalkingBase* leader);
    // A loaded game's group: this walker, in no group, becomes the last
    // member of the leader's, changing nothing else (its kind and states
    // come from its own record). False when either is in another group's
    // place (this one in a group, the leader a member) or they are the same.
    bool LinkLoadedMember(CWalkingBase& leader);
    void GroupLeaderWalking(int centre, int flags);
    int OwnerId() const { return static_cast<int>(m_uFixedBits & 0x0F); }
    bool LeadsGroup() const { return !m_pLeader && m_pNext; }

    // Reads fields 5 to 19 of a record.
    void LoadFields(IJ6Chunk& chunk);
    // Reads what version 2 adds: the kind, the waypoint ring and the step
    // cache, each field checked against its range.
    void LoadRoute(IJ6Chunk& chunk);

    // The logic's random numbers (none outside a game: 0).
    static uint32_t LogicRandom();
    // Element index of a packed position, -1 off the map.
    static int IndexOf(int32_t position);
    // The walk-cost class of an element.
    static int CostClass(int index);

    int32_t m_iKind = 0;
    int32_t m_iState = STATE_EX_FAILED;
    int32_t m_iLastIdleDirection = 0;
    int32_t m_iDestination = 0;
    int32_t m_iRouteGoal = 0;
    int32_t m_iRequestedDestination = 0;
    int32_t m_iIdleTarget = 0;
    int32_t m_iDestinationIndex = 0;
    int32_t m_iStallCounter = 0;
    int32_t m_iNextStep = 0;
    int32_t m_iCurrentWaypoint = 0;
    uint32_t m_uWalkFlags = 0;
    uint32_t m_uFixedBits = 0;
    int32_t m_iShipHoldCounter = 0;
    int32_t m_iReserved1 = 0;
    int32_t m_iReserved2 = 0;
    int32_t m_iGroupLookAhead = 0;
    CWaypoints m_cWaypoints;
    CDirCache m_cDirCache;
    CWalkingBase* m_pPrevious = nullptr;
    CWalkingBase* m_pNext = nullptr;
    CWalkingBase* m_pLeader = nullptr;

protected:
    explicit CWalkingBase(uint32_t fixedBits, int kind);

    void GoalCheck(int position);
    // Scores shared by the base idle step.
    int LeaveClass7Ground(int position, const int* score);
    void Unlink();

private:
    // The last local search of the call and its answer.
    struct SSearchMemo {
        bool valid = false;
        int from = 0, to = 0, found = 0;
        CDirCache route;
    };
    struct SMarkers {
        bool stepBlockedOnce = false;
        bool reEntry = false;
        bool localFailedOnce = false;
        SSearchMemo search;
    };
    // One state handler: true with the result when the call ends.
    bool RunState(int position, SMarkers& markers, int& result);
    bool StepState(int position, SMarkers& markers, int& result);
    void TilePathState(int position);
    bool NextWaypointState(int position, SMarkers& markers, int& result);
    bool HeadOn(int position) const;
    // The local search into m_cDirCache, reusing the call's memo.
    int LocalSearch(int from, int to, SSearchMemo& memo);
    void TakeWaypoint();
    void SetDestination(int32_t destination);
};
