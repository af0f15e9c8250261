// Walking task forces and squads on generated worlds: stages of a walk,
// the spread around a waypoint, the arrival rules, sneaking up, the escort
// and the squad commands and steps.
#include <vector>

#include "AITaskForceTestSupport.h"
#include "Pathing/AStarTiling.h"
#include "Pathing/Waypoints.h"
#include "ai/AITaskForceSquad.h"
#include "world/HexPoints.h"

namespace {

using worldgen::SWorld;

// Squad appends its members to m_vUnits in the order it adds them, so with a single squad an index
// there is also the member's place in the squad. The checks per member rely on that.
class AIWalkingTaskForceTest : public AITaskForceWorldTest {
protected:
    // A squad of n members of the player standing from (x, y) to the right.
    CAITaskForceSquad* Squad(int n, int x, int y, int type = AI_TASK_FORCE_TYPE_SQUAD_ATTACK)
    {
        // The cast is unchecked: type has to be one for which CreateTaskForce makes a
        // CAITaskForceSquad.
        auto* squad = static_cast<CAITaskForceSquad*>(CAITaskForces::CreateTaskForce(kPlayer, type));
        for (int i = 0; i < n; ++i) {
            CAITestUnit* u = Unit(x + i, y);
            m_vUnits.push_back(u);
            squad->AddEntity(u->m_uId, AI_TASK_FORCE_ADD_END);
        }
        return squad;
    }
    // Sets the walking states that the arrival rules read, by member index. The list must not be
    // longer than m_vUnits; members past its end keep their state.
    void SetStates(std::initializer_list<int> states)
    {
        size_t i = 0;
        for (int s : states)
            m_vUnits[i++]->m_pStub->m_iState = s;
    }
    void ArriveAll()
    {
        for (CAITestUnit* u : m_vUnits)
            u->Arrive();
    }
    // Runs the squad as the registry would, with the delay cleared.
    static void Run(CAITaskForce* tf)
    {
        // Clearing it also means that a delay read after the run was set by that run.
        tf->m_uDelay = 0;
        tf->Execute();
    }

    std::vector<CAITestUnit*> m_vUnits;
};

TEST_F(AIWalkingTaskForceTest, ALoneMemberGoesOnOnlyBelowWalkingState128)
{
    // From x = 10 to 245 the walk is too long for one stage, so a changed m_iWaypoints[0] shows
    // that the squad went on. The limit differs by phase: before FLAG_WALK_CHECKED is set a state
    // of 3 holds the squad back and 2 lets it go; afterwards 128 holds it and 127 does not.
    Build(Plain(256));
    CAITaskForceSquad* squad = Squad(1, 10, 128);
    ASSERT_EQ(squad->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Y16X16::Pack(245, 128), 0), 1);
    EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_START_WALK);
    EXPECT_EQ(squad->m_uStatus, AI_TASK_FORCE_STATUS_ON_THE_WAY);
    Run(squad);
    EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_WALKING);
    EXPECT_EQ(squad->m_uDelay, 32);
    ASSERT_GT(squad->m_iWaypoints[0], 0);
    // Were the first waypoint already the destination, there would be no second stage for the
    // checks below to see.
    ASSERT_NE(squad->m_iWaypoints[0], squad->m_iDestination);
    EXPECT_EQ(m_vUnits[0]->LastMoveTarget(), squad->m_iWaypoints[0]);

    // Until bit 16 is set, a walking state of 3 keeps the group walking.
    const int32_t first = squad->m_iWaypoints[0];
    for (int state : {16384, 240, 3}) {
        SetStates({state});
        Run(squad);
        EXPECT_EQ(squad->m_iWaypoints[0], first) << state;
        // Still waiting: the squad looks again after 8, while a fresh walk order sets 32.
        EXPECT_EQ(squad->m_uDelay, 8);
    }
    SetStates({2});
    Run(squad);
    EXPECT_NE(squad->m_uFlags & CAITaskForce::FLAG_WALK_CHECKED, 0u);
    const int32_t second = squad->m_iWaypoints[0];
    EXPECT_NE(second, first);
    EXPECT_EQ(m_vUnits[0]->LastMoveTarget(), second);
    EXPECT_EQ(squad->m_uDelay, 32);
    // From then on only 128 and above count.
    for (int state : {128, 240, 3840, 4096}) {
        SetStates({state});
        Run(squad);
        EXPECT_EQ(squad->m_iWaypoints[0], second) << state;
    }
    SetStates({127});
    Run(squad);
    EXPECT_NE(squad->m_iWaypoints[0], second);
}

TEST_F(AIWalkingTaskForceTest, HalfOfTheMembersKeepTheGroupWalkingOnceItGotGoing)
{
    // The number of members needed to hold the group depends on the phase. At the start one
    // straggler of five is enough; once the walk has been checked it takes half, rounded down.
    Build(Plain(256));
    CAITaskForceSquad* squad = Squad(5, 10, 128);
    squad->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Y16X16::Pack(245, 128), 0);
    Run(squad);
    const int32_t first = squad->m_iWaypoints[0];
    SetStates({0, 0, 0, 0, 3});   // one straggler right after the start
    Run(squad);
    EXPECT_EQ(squad->m_iWaypoints[0], first);
    // With the last member at 2 nobody holds the group any more. This run moves it on and starts
    // the second phase.
    SetStates({0, 0, 0, 0, 2});
    Run(squad);
    const int32_t second = squad->m_iWaypoints[0];
    ASSERT_NE(second, first);
    // 5 / 2 = 2 members far off are needed.
    SetStates({200, 0, 0, 0, 0});
    // One member at 200 is fewer than the 2 needed, so the group leaves him behind.
    Run(squad);
    EXPECT_NE(squad->m_iWaypoints[0], second);
    const int32_t third = squad->m_iWaypoints[0];
    // Members one and three are both at 128 or more, which makes 2, and the waypoint stays.
    SetStates({200, 0, 4096, 0, 0});
    Run(squad);
    EXPECT_EQ(squad->m_iWaypoints[0], third);
}

TEST_F(AIWalkingTaskForceTest, TwelveMembersStandOnTheWaypointAndElevenDoubledOffsetsInItsSector)
{
    // Open water from x = 33 on: the waypoint's land ends there.
    SWorld w = Plain(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 33; x < 64; ++x)
            w.type[w.Index(x, y)] = 4;
    Build(w);
    CAITaskForceSquad* squad = Squad(12, 10, 10);
    const int wx = 30, wy = 30;
    // Setting the waypoint by hand tests the spread alone, without a path search.
    squad->m_iWaypoints[0] = Y16X16::Pack(wx, wy);
    const int sector = Sector(wx, wy);
    // A sector of 0 here could equal that of places without one, and the comparison in the loop
    // would no longer tell land from water.
    ASSERT_GT(sector, 0);
    squad->InitGroupWalk();

    std::vector<int32_t> expected;
    int skipped = 0;
    // Works out the places independently of the squad: ring entries in table order, offsets
    // doubled, other sectors left out. An offset with dx 1 gives x = 32, still left of the water;
    // one with dx 2 gives x = 34, in it. Members must get the remaining places in this order,
    // without gaps.
    for (int j = 0; j < CAITaskForceEx::kRingEntries && expected.size() < 12; ++j) {
        const int x = wx + 2 * g_sSurroundingHexPoints8[j].dx;
        const int y = wy + 2 * g_sSurroundingHexPoints8[j].dy;
        if (Sector(x, y) == sector)
            expected.push_back(Y16X16::Pack(x, y));
        else
            ++skipped;
    }
    ASSERT_GT(skipped, 0);   // the water took some of the places
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(expected[0], Y16X16::Pack(wx, wy));
    for (size_t i = 0; i < 12; ++i) {
        // Exactly one order each: a skipped place must not leave an extra event behind.
        ASSERT_EQ(m_vUnits[i]->m_vEvents.size(), 1u);
        const CEntityEvent& e = m_vUnits[i]->m_vEvents[0];
        EXPECT_EQ(e.m_iType, 17);
        EXPECT_EQ(e.m_iParam1, 13);
        EXPECT_EQ(e.m_iParam2, 0);   // direct
        EXPECT_EQ(e.m_iParam3, expected[i]) << i;
    }
}

TEST_F(AIWalkingTaskForceTest, MembersBeyondTheRingTableWrapAround)
{
    Build(Plain(64));
    CAITaskForceSquad* squad = Squad(40, 1, 1);
    squad->m_iWaypoints[0] = Y16X16::Pack(32, 32);
    squad->InitGroupWalk();
    // On open land no place is skipped, so the numbers show the wrap: places repeat after 38
    // members. Index 38 is back on the waypoint itself and index 39 shares the place of index 1.
    EXPECT_EQ(m_vUnits[38]->LastMoveTarget(), Y16X16::Pack(32, 32));
    EXPECT_EQ(m_vUnits[39]->LastMoveTarget(), m_vUnits[1]->LastMoveTarget());
}

TEST_F(AIWalkingTaskForceTest, ASquadWalksFarInStagesOfUpToThreeWaypoints)
{
    // Drives a walk from corner to corner by alternating a run of the squad with the arrival of
    // its members, and records each new first waypoint. The limit of 200 runs keeps a squad that
    // never gets there from hanging the test; the state check after the loop then fails.
    Build(Plain(256));
    CAITaskForceSquad* squad = Squad(3, 5, 5);
    const int32_t goal = Y16X16::Pack(250, 250);
    squad->NewCommand(AI_TASK_FORCE_CMD_GO_TO, goal, 0);
    std::vector<int32_t> stages;
    int searches = 0;
    for (int run = 0; run < 200 && squad->m_uState != CAITaskForceEx::STATE_IDLE; ++run) {
        // Taken before the run, because going on to the next stage shifts the list: the old second
        // waypoint becomes the first. A first waypoint that was not the old second one can only
        // come from a new search.
        const int32_t before[3] = {squad->m_iWaypoints[0], squad->m_iWaypoints[1], squad->m_iWaypoints[2]};
        Run(squad);
        // Values of 0 or less are no waypoints, so a cleared list does not count as a stage.
        if (squad->m_iWaypoints[0] != before[0] && squad->m_iWaypoints[0] > 0) {
            stages.push_back(squad->m_iWaypoints[0]);
            // A new search, not a shift: the stage list starts afresh.
            if (squad->m_iWaypoints[0] != before[1])
                ++searches;
        }
        ArriveAll();
    }
    EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_IDLE);
    EXPECT_EQ(squad->m_iDestination, goal);
    EXPECT_EQ(stages.back(), goal);
    EXPECT_GT(stages.size(), 3u);
    EXPECT_GE(searches, 2);   // three stages used up, then a search from where they stand
    // Offsets around the goal are doubled, so a member one ring step out stands 2 away.
    for (CAITestUnit* u : m_vUnits)
        EXPECT_LE(Y16X16::DistanceFast(u->m_iPosition, goal), 2);
    // The state turns idle on arrival, the status only with the run after it.
    Run(squad);
    EXPECT_EQ(squad->m_uStatus, AI_TASK_FORCE_STATUS_IDLE);
}

TEST_F(AIWalkingTaskForceTest, ABlockedDestinationMovesToTheNearestFreeElementWithin15)
{
    SWorld w = Plain(128);
    // Blocks a hex disc, rim included. Radius 4 therefore leaves the nearest free element 5 away,
    // inside the search range of 15; radius 20 leaves it 21 away, outside.
    auto block = [&](int cx, int cy, int r) {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                if (Grid::Distance(x - cx, y - cy) <= r)
                    w.blocked[w.Index(x, y)] = 1;
    };
    block(40, 40, 4);
    block(90, 90, 20);
    Build(w);
    CAITaskForceSquad* squad = Squad(1, 5, 100);
    squad->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Y16X16::Pack(40, 40), 0);
    EXPECT_EQ(squad->FindWaypoints(), 1);
    EXPECT_EQ(Y16X16::DistanceFast(squad->m_iDestination, Y16X16::Pack(40, 40)), 5);
    EXPECT_FALSE(IAIEnvironment::WorldIsBlockedLand(Y16X16::X(squad->m_iDestination) +
                                                    128 * Y16X16::Y(squad->m_iDestination)));

    squad->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Y16X16::Pack(90, 90), 0);
    // When nothing free is in range the destination stays as ordered, and -1 in the first waypoint
    // marks that there is no route.
    EXPECT_EQ(squad->FindWaypoints(), 0);
    EXPECT_EQ(squad->m_iDestination, Y16X16::Pack(90, 90));
    EXPECT_EQ(squad->m_iWaypoints[0], -1);

    // Off the map or without members nothing is searched.
    squad->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Y16X16::Pack(300, 5), 0);
    EXPECT_EQ(squad->FindWaypoints(), 0);
    // Built directly instead of through CAITaskForces and given no members, so there is no
    // position to search from.
    CAITaskForceSquad empty(kPlayer, 5);
    empty.NewCommand(AI_TASK_FORCE_CMD_GO_TO, Y16X16::Pack(20, 20), 0);
    EXPECT_EQ(empty.FindWaypoints(), 0);
}

TEST_F(AIWalkingTaskForceTest, AWalkWithoutRouteEndsAtTheNextStateOnceTheMembersStopped)
{
    // An island the squad cannot leave.
    SWorld w = Plain(128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (Grid::Distance(x - 30, y - 30) > 12)
                w.type[w.Index(x, y)] = 4;
    // The goal (100, 100) lies in this second patch, with the water between it and the island.
    for (int y = 90; y < 120; ++y)
        for (int x = 90; x < 120; ++x)
            w.type[w.Index(x, y)] = 16;
    Build(w);
    CAITaskForceSquad* squad = Squad(2, 30, 30);
    squad->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Y16X16::Pack(100, 100), 0);
    Run(squad);
    EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_WALKING);
    // No move order went out: the squad is in the walking state with nobody moving. The next run
    // finds no one to wait for and ends the walk.
    EXPECT_EQ(m_vUnits[0]->LastMoveTarget(), -1);
    Run(squad);
    EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_IDLE);
}

// Enemy land from the target's side up to x = enemyTo; the route runs from
// the target back to the squad, so the waypoints are met from there.
class AISneakUpTest : public AIWalkingTaskForceTest {
protected:
    // A waypoint of the route with the steps from the target up to it, summed leg by leg. Safe
    // means not owned by player 1, so land without an owner counts as safe too.
    struct SPoint {
        int32_t position;
        int sum;
        bool safe;
    };
    // Columns 0 to enemyTo - 1 go to player 1; column enemyTo is the first one outside enemy land.
    void World(int enemyTo)
    {
        SWorld w = Plain(256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < enemyTo; ++x)
                w.owner[w.Index(x, y)] = 1;
        Build(w);
        Enemies();
    }
    // The route's waypoints as the squad meets them, with the sums.
    std::vector<SPoint> Route(int32_t from, int32_t to) const
    {
        CWaypoints route;
        std::vector<SPoint> points;
        // The search must start at the target and take the same arguments as the squad's own, or
        // the waypoints compared would not be the same. Without a path the list is empty, which
        // the callers' size checks catch.
        if (!CAStarTiling::FindPath(from, to, route, kPlayer | 0xA0))
            return points;
        // Starting at from makes the first sum include the leg from the target to the first
        // waypoint.
        int32_t previous = from, p;
        int sum = 0;
        while (route.Read(p)) {
            sum += Y16X16::DistanceFast(previous, p);
            previous = p;
            const int owner = IAIEnvironment::WorldOwnerId(Y16X16::X(p) + 256 * Y16X16::Y(p));
            points.push_back({p, sum, owner != 1});
        }
        return points;
    }
};

TEST_F(AISneakUpTest, TheFirstSafeWaypointFiftyStepsOutIsPassedOver)
{
    // Enemy land ends at column 44, five columns past the target, so the first safe waypoint is
    // the first one beyond that border. The asserts pin down the layout the rule needs; if path
    // finding places waypoints differently, they fail before the choice is checked.
    World(45);
    const int32_t target = Y16X16::Pack(40, 128);
    CAITaskForceSquad* squad = Squad(3, 180, 128);
    const std::vector<SPoint> route = Route(target, Y16X16::Pack(180, 128));
    ASSERT_GE(route.size(), 3u);
    size_t firstSafe = 0;
    while (firstSafe < route.size() && !route[firstSafe].safe)
        ++firstSafe;
    // Checked before route[firstSafe] is read, since the loop above may run to the end of the
    // route.
    ASSERT_LT(firstSafe + 1, route.size());
    // The first safe one lies beyond 45 steps: it still only arms the choice.
    ASSERT_GT(route[firstSafe].sum, CAITaskForceEx::kSneakUpDistance);
    ASSERT_LE(route[firstSafe].sum, 55);
    ASSERT_TRUE(route[firstSafe + 1].safe);
    // Otherwise the expected waypoint would also be the fallback, and the test could not tell a
    // choice from no choice.
    ASSERT_LT(firstSafe + 2, route.size());   // the next one is not the last

    EXPECT_EQ(squad->NewCommand(AI_TASK_FORCE_CMD_SNEAK_UP, target, 0), 1);
    EXPECT_EQ(squad->m_iDestination, route[firstSafe + 1].position);
    EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_START_WALK);
    EXPECT_EQ(squad->m_uNextState, CAITaskForceSquad::STATE_AT_SNEAK_UP_POSITION);
    EXPECT_EQ(squad->m_uStatus, AI_TASK_FORCE_STATUS_ON_THE_WAY);
    EXPECT_NE(squad->m_uFlags & CAITaskForce::FLAG_GOAL_IS_POSITION, 0u);
}

TEST_F(AISneakUpTest, EnemyWaypointsAreNeverChosenAndTheLastOneServesWhenNoneIs)
{
    // Columns 0 to 235 are enemy land and the squad stands at 240, so hardly any of the route is
    // safe. A single safe waypoint only arms the choice, as in the test above, and leaves nothing
    // to choose.
    World(236);
    const int32_t target = Y16X16::Pack(10, 128);
    CAITaskForceSquad* squad = Squad(1, 240, 128);
    const std::vector<SPoint> route = Route(target, Y16X16::Pack(240, 128));
    ASSERT_GE(route.size(), 3u);
    // Only the last waypoints lie outside enemy land: one safe at most
    // before the end, so the walk ends at the last one.
    int safe = 0;
    for (const SPoint& p : route)
        safe += p.safe ? 1 : 0;
    ASSERT_LE(safe, 1);
    EXPECT_EQ(squad->NewCommand(AI_TASK_FORCE_CMD_SNEAK_UP, target, 0), 1);
    EXPECT_EQ(squad->m_iDestination, route.back().position);

    // No member: refused, idle.
    CAITaskForceSquad* empty = static_cast<CAITaskForceSquad*>(CAITaskForces::CreateTaskForce(kPlayer, 6));
    EXPECT_EQ(empty->NewCommand(AI_TASK_FORCE_CMD_SNEAK_UP, target, 0), 0);
    EXPECT_EQ(empty->m_uState, CAITaskForceEx::STATE_IDLE);
    EXPECT_EQ(empty->m_iDestination, -1);
}

TEST_F(AIWalkingTaskForceTest, AnEscortStaysNearItsPartnerAndFollowsItOtherwise)
{
    Build(Plain(128));
    Enemies();
    CAITaskForceSquad* escort = Squad(2, 40, 40);
    auto* partner = static_cast<CAITaskForceSquad*>(CAITaskForces::CreateTaskForce(kPlayer, 5));
    CAITestUnit* leader = Unit(50, 40);
    partner->AddEntity(leader->m_uId, 2);
    // Without a partner the call reports 0, so the partner has to be set before the escort
    // command.
    EXPECT_EQ(escort->EscortInitWalk(), 0);   // no partner yet
    escort->SetAssociatedTaskForce(partner);
    ASSERT_EQ(escort->NewCommand(AI_TASK_FORCE_CMD_ESCORT, 0, 0), 1);
    EXPECT_EQ(escort->m_uState, CAITaskForceEx::STATE_ESCORT);
    EXPECT_EQ(escort->m_uStatus, AI_TASK_FORCE_STATUS_ESCORTING);
    // Adding members raises this flag, and a raised flag alone makes the escort walk. Cleared, it
    // cannot be the reason for the first walk.
    escort->m_uFlags &= ~CAITaskForce::FLAG_MEMBERS_CHANGED_ESCORT;

    Run(escort);
    EXPECT_EQ(escort->m_iDestination, leader->m_iPosition);
    EXPECT_EQ(m_vUnits[0]->LastMoveTarget(), leader->m_iPosition);
    const size_t orders = m_vUnits[0]->m_vEvents.size();

    const struct {
        int x;
        bool enemyInfluence;
        bool follows;
    } cases[] = {
        {56, true, false},   // within 6: stays even under enemy influence
        {60, false, false},  // within 12 on a quiet square
        {60, true, true},
        {64, false, true},
    };
    // The distance that counts is from the escort's last destination (50, 40) to the leader: 6,
    // 10, 10 and 14 steps. At 10 enemy influence decides, at 14 the escort follows without it.
    for (const auto& c : cases) {
        // Put back each round, because a case that follows moves the destination to the leader.
        escort->m_iDestination = Y16X16::Pack(50, 40);
        leader->m_iPosition = Y16X16::Pack(c.x, 40);
        // Squares are 16 elements wide and the row index is one higher: y = 40 gives row 3, x = 56
        // and 60 both column 3, x = 64 column 4. The first three cases share a square, so writing
        // 0 in the second clears the 5 of the first.
        CInfluMap::m_uValues[40 / 16 + 1][c.x / 16][0] = c.enemyInfluence ? 5 : 0;
        const size_t before = m_vUnits[0]->m_vEvents.size();
        EXPECT_EQ(escort->EscortInitWalk(), 1);
        EXPECT_EQ(m_vUnits[0]->m_vEvents.size() > before, c.follows) << c.x;
        EXPECT_EQ(escort->m_iDestination, c.follows ? leader->m_iPosition : Y16X16::Pack(50, 40));
    }
    EXPECT_GT(m_vUnits[0]->m_vEvents.size(), orders);

    // New members: the escort walks up again.
    escort->m_iDestination = leader->m_iPosition;
    escort->AddEntity(Unit(41, 41)->m_uId, 2);
    const size_t before = m_vUnits[0]->m_vEvents.size();
    EXPECT_EQ(escort->EscortInitWalk(), 1);
    EXPECT_GT(m_vUnits[0]->m_vEvents.size(), before);
    EXPECT_EQ(escort->m_uFlags & CAITaskForce::FLAG_MEMBERS_CHANGED_ESCORT, 0u);

    // A partner without members ends the escort.
    partner->RemoveAllEntities();
    Run(escort);
    EXPECT_EQ(escort->m_uState, CAITaskForceEx::STATE_IDLE);
    EXPECT_EQ(escort->m_iDestination, -1);
}

TEST_F(AIWalkingTaskForceTest, SquadCommands)
{
    // Checks what each command leaves behind before any run. A refused command, 5 and 9 here,
    // still becomes the current command and resets the delay and next state, but leaves the squad
    // idle.
    Build(Plain(64));
    CAITaskForceSquad* squad = Squad(2, 10, 10);
    CAITestUnit* goal = Unit(30, 30, 12, 1);
    const struct {
        int command;
        int goal;
        int result;
        int state;
        int status;
        uint32_t goalBits;
    } cases[] = {
        {0, 0, 1, 0, 1, 0},
        {1, Y16X16::Pack(40, 40), 1, 102, 2, CAITaskForce::FLAG_GOAL_IS_POSITION},
        {2, goal->m_uId, 1, 1, 2, CAITaskForce::FLAG_GOAL_IS_ENTITY},
        {4, goal->m_uId, 1, 3, 1, CAITaskForce::FLAG_GOAL_IS_ENTITY},
        {5, 0, 0, 0, 1, 0},
        {6, 0, 1, 106, 7, 0},
        {9, 0, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        // Arbitrary values other than 0, so that the checks for 0 below prove the command cleared
        // them.
        squad->m_uDelay = 30;
        squad->m_uNextState = 55;
        EXPECT_EQ(squad->NewCommand(c.command, c.goal, 0), c.result) << c.command;
        EXPECT_EQ(squad->m_uState, c.state) << c.command;
        EXPECT_EQ(squad->m_uStatus, c.status) << c.command;
        // The mask covers both goal bits, so a bit left over from the previous command would show
        // as well.
        EXPECT_EQ(squad->m_uFlags & 0x3000u, c.goalBits) << c.command;
        EXPECT_EQ(squad->m_uDelay, 0);
        EXPECT_EQ(squad->m_uNextState, 0);
        EXPECT_EQ(squad->Command(), c.command);
        // Command 1 alone sets the destination at once. Those with an entity as goal leave it at
        // -1 until a run works it out.
        EXPECT_EQ(squad->m_iDestination, c.command == 1 ? c.goal : -1);
    }
}

TEST_F(AIWalkingTaskForceTest, ADefendingSquadGuardsItsTowerAndAnAttackerFightsUntilItFalls)
{
    Build(Plain(64));
    CAITaskForceSquad* squad = Squad(2, 10, 10);
    CAITestUnit* tower = Unit(30, 30, 12, kPlayer);
    squad->NewCommand(AI_TASK_FORCE_CMD_DEFEND, tower->m_uId, 0);
    Run(squad);   // 1: off to the tower, the walk starts at once
    EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_WALKING);
    EXPECT_EQ(squad->m_uNextState, CAITaskForceSquad::STATE_AT_DEFENDED_TOWER);
    // Each leg takes the members' arrival and then a run that notices it and enters the next
    // state; the guarding itself starts with the run after that.
    ArriveAll();
    Run(squad);
    EXPECT_EQ(squad->m_uState, CAITaskForceSquad::STATE_AT_DEFENDED_TOWER);
    IAIEnvironment::m_uTickCounter = 2000;
    Run(squad);
    EXPECT_EQ(squad->m_uStatus, AI_TASK_FORCE_STATUS_GUARDING);
    EXPECT_EQ(squad->m_uStatusTick, 2000u);
    EXPECT_EQ(squad->m_uState, CAITaskForceSquad::STATE_DEFEND);
    EXPECT_EQ(squad->m_uDelay, 40);
    // Guarding again leaves the status tick alone.
    Run(squad);
    ArriveAll();
    Run(squad);
    IAIEnvironment::m_uTickCounter = 2100;
    Run(squad);
    EXPECT_EQ(squad->m_uStatus, AI_TASK_FORCE_STATUS_GUARDING);
    EXPECT_EQ(squad->m_uStatusTick, 2000u);
    // A goal that is no tower sends the squad idle.
    CAITestUnit* soldier = Unit(31, 31, 2, 1);
    squad->NewCommand(AI_TASK_FORCE_CMD_DEFEND, soldier->m_uId, 0);
    Run(squad);
    EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_IDLE);
    EXPECT_EQ(squad->m_uStatus, AI_TASK_FORCE_STATUS_IDLE);

    CAITestUnit* enemyTower = Unit(40, 40, 12, 1);
    squad->NewCommand(AI_TASK_FORCE_CMD_ATTACK, enemyTower->m_uId, 0);
    Run(squad);
    ArriveAll();
    Run(squad);
    EXPECT_EQ(squad->m_uState, CAITaskForceSquad::STATE_AT_ATTACKED_TOWER);
    // Unlike guarding, being in position renews the stamp each time, so the tick tells when the
    // squad last reported there.
    for (uint32_t tick : {3000u, 3040u}) {
        IAIEnvironment::m_uTickCounter = tick;
        Run(squad);
        EXPECT_EQ(squad->m_uStatus, AI_TASK_FORCE_STATUS_IN_POSITION);
        EXPECT_EQ(squad->m_uStatusTick, tick);   // stamped at every run
        EXPECT_EQ(squad->m_uDelay, 20);
        EXPECT_EQ(squad->m_uState, CAITaskForceSquad::STATE_AT_ATTACKED_TOWER);
    }
    m_pMgr->Kill(enemyTower->m_uId, kPlayer);
    Run(squad);
    EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_IDLE);
    // Once the tower has fallen this run changes the state only; the status from the siege is
    // still in place.
    EXPECT_EQ(squad->m_uStatus, AI_TASK_FORCE_STATUS_IN_POSITION);
}

TEST_F(AIWalkingTaskForceTest, WaitingWhileTheGoalIsReady)
{
    Build(Plain(64));
    CAITaskForceSquad* squad = Squad(1, 10, 10);
    CAITestUnit* goal = Unit(20, 20);
    // Both states follow the same rule: stay while the goal has the ready flag, go idle on the
    // first run without it.
    for (uint8_t state : {CAITaskForceEx::STATE_WAIT_WHILE_GOAL_READY, CAITaskForceEx::STATE_WAIT_WHILE_GOAL_READY_2}) {
        goal->m_uFlags |= ENTITY_FLAG_READY;
        squad->m_iGoal = goal->m_uId;
        squad->m_uState = state;
        Run(squad);
        EXPECT_EQ(squad->m_uState, state);
        goal->m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_READY);
        Run(squad);
        EXPECT_EQ(squad->m_uState, CAITaskForceEx::STATE_IDLE);
    }
    // This state is a pure relay that copies m_uNextState into m_uState. 103 shows that the value
    // is not checked: a state without a handler stays as it is and the squad just looks again
    // after 8.
    squad->m_uState = CAITaskForceEx::STATE_TAKE_NEXT_STATE;
    squad->m_uNextState = 103;
    Run(squad);
    EXPECT_EQ(squad->m_uState, 103);
    Run(squad);   // nothing handles 103
    EXPECT_EQ(squad->m_uState, 103);
    EXPECT_EQ(squad->m_uDelay, 8);
}

} // namespace
