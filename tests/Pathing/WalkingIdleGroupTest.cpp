/*
 * Checks what walkers do when they are not simply following a route: idle side steps, walking as a
 * group, and ships giving way. The idle tests compare the random state in the game data with the
 * state expected after a known number of draws, so an extra or missing draw fails even where the
 * direction is right. The group tests hang five members on one leader through Init and then look
 * at destinations, states and the links of the chain. The ship tests place ships on the water by
 * hand and call Walk again from the same element, counting the answers that mean waiting.
 */
#include "Pathing/WalkingTestSupport.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"

namespace {

class WalkingIdleTest : public WalkingTest {
protected:
    void SetUp() override { MakeWorld(64); }
    // Replaces the whole wear entry of the element, its other part becoming 0.
    static void SetClass(int x, int y, int cls) { g_cWorld.m_pWalkWear->m_pData[Idx(x, y)] = WalkWear(0, cls); }
    // The random state after that many draws from a given one. The arithmetic is unsigned and
    // wraps at 32 bits: After(5, 1) is 9062166266 less twice 4294967296, which is 472231674. With
    // 0 draws the state comes back unchanged.
    static uint32_t After(uint32_t state, int draws)
    {
        for (int i = 0; i < draws; ++i)
            state = state * 1812433253u + 1u;
        return state;
    }
};

TEST_F(WalkingIdleTest, RandomSideStepsFollowTheWeights)
{
    // One neighbour occupied, everything else free grass: weights 0, 72,
    // 88, 88, 88, 72 for directions 0 to 5 (sum 408).
    const struct {
        // One seed for each direction that can be drawn. Direction 0 has weight 0 and so has no
        // case.
        uint32_t seed;
        int direction;
    } cases[] = {{9, 1}, {7, 2}, {2, 3}, {1, 4}, {14, 5}};
    g_cWorld.SetMapObjectId(Idx(31, 30), 500);
    for (const auto& c : cases) {
        SeedRandom(c.seed);
        // A new walker for each seed, so the last idle direction of the case before is not carried
        // over.
        auto w = Make(WALKING_TYPE_NORMAL);
        EXPECT_EQ(w->IdleWalk(P(30, 30), 0), c.direction) << c.seed;
        EXPECT_EQ(m_pGameData->m_uRandomState, After(c.seed, 1));
        EXPECT_EQ(w->m_iLastIdleDirection, c.direction);
        EXPECT_TRUE(w->m_uWalkFlags & WalkFlag::kIdleUnderWay);
    }
}

TEST_F(WalkingIdleTest, NoDrawWithoutRoomOrReason)
{
    SeedRandom(5);
    auto w = Make(WALKING_TYPE_NORMAL);
    // No neighbour occupied: stays unless told to spread out.
    EXPECT_EQ(w->IdleWalk(P(30, 30), 0), 8);
    // The state still equal to the seed shows that nothing was drawn. An answer of 8 is no
    // direction; those run from 0 to 5.
    EXPECT_EQ(m_pGameData->m_uRandomState, 5u);
    EXPECT_LT(w->IdleWalk(P(30, 30), WalkFlag::kSpreadOut), 6);
    EXPECT_EQ(m_pGameData->m_uRandomState, After(5, 1));
    // Every neighbour occupied: nowhere to go, nothing drawn.
    for (int d = 0; d < 6; ++d)
        g_cWorld.SetMapObjectId(Idx(P(30, 30) + Y16X16::g_iNeighborY16X16Modifiers[d]), 500 + d);
    EXPECT_EQ(w->IdleWalk(P(30, 30), WalkFlag::kSpreadOut), 8);
    EXPECT_EQ(m_pGameData->m_uRandomState, After(5, 1));
}

TEST_F(WalkingIdleTest, LeavingBuildingGroundTakesTheLeftTieWithOneDraw)
{
    // Rings 0 to 2 are building ground; the target is (33, 30), straight
    // ahead in direction 0, whose neighbour is occupied: direction 5 is
    // taken after one draw whose value does not matter.
    for (int k = 0; k < 19; ++k)
        SetClass(30 + g_sSurroundingHexPoints8[static_cast<size_t>(k)].dx,
                 30 + g_sSurroundingHexPoints8[static_cast<size_t>(k)].dy, MOVE_COST_PILE_OR_BUILDING);
    g_cWorld.SetMapObjectId(Idx(31, 30), 500);
    SeedRandom(77);
    auto w = Make(WALKING_TYPE_NORMAL);
    EXPECT_EQ(w->IdleWalk(P(30, 30), 0), 5);
    // The 19 elements are 1 + 6 + 12, the centre and two rings, so the nearest other ground lies 3
    // elements away.
    EXPECT_EQ(w->m_iIdleTarget, P(33, 30));
    EXPECT_EQ(m_pGameData->m_uRandomState, After(77, 1));
    // Free ahead: straight on, no draw.
    g_cWorld.SetMapObjectId(Idx(31, 30), 0);
    EXPECT_EQ(w->IdleWalk(P(30, 30), 0), 0);
    // The same state as before the second call: only the tie had cost a draw.
    EXPECT_EQ(m_pGameData->m_uRandomState, After(77, 1));
}

class WalkingGroupTest : public WalkingTest {
protected:
    void SetUp() override
    {
        // The second rectangle is an island of 3 x 3 elements around (80, 80) inside the first
        // one, for the test of the sector that is too small.
        MakeWorld(128, {{60, 60, 100, 100, 2}, {79, 79, 81, 81, 16}});
        leader = Make(WALKING_TYPE_NORMAL);
        for (auto& m : members) {
            m = Make(WALKING_TYPE_NORMAL);
            m->Init(leader.get(), 0);
        }
    }
    // The members in the order of the links, without the leader. The tests go by this order and
    // not by that of the members array.
    std::vector<CWalkingBase*> Chain() const
    {
        std::vector<CWalkingBase*> c;
        for (CWalkingBase* m = leader->m_pNext; m; m = m->m_pNext)
            c.push_back(m);
        return c;
    }
    std::unique_ptr<CWalkingBase> leader;
    // Declared after the leader and so destroyed before it: a member leaving the chain still finds
    // its leader alive.
    std::unique_ptr<CWalkingBase> members[5];
};

TEST_F(WalkingGroupTest, MembersSpreadAroundTheCentre)
{
    ASSERT_EQ(Chain().size(), 5u);
    EXPECT_TRUE(leader->LeadsGroup());
    leader->GroupLeaderWalking(P(30, 30), 0);
    int i = 1;
    for (CWalkingBase* m : Chain()) {
        // Member i stands at spiral offset i, doubled: an offset of (1, 0) would send it to (32,
        // 30).
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        EXPECT_EQ(m->DestinationXY(), P(30 + 2 * o.dx, 30 + 2 * o.dy)) << i;
        EXPECT_EQ(m->m_iState, CWalkingBase::STATE_EX_TILE_PATH);
        ++i;
    }
}

TEST_F(WalkingGroupTest, ASectorTooSmallGivesEveryMemberTheCentre)
{
    // The island ends at 81, while a doubled offset of 1 would already lead from 80 to 82.
    leader->GroupLeaderWalking(P(80, 80), 0);
    for (CWalkingBase* m : Chain())
        EXPECT_EQ(m->DestinationXY(), P(80, 80));
}

TEST_F(WalkingGroupTest, TheLeaderWaitsWhileMoreThanAQuarterWalk)
{
    leader->Init(P(40, 20), 0);
    int32_t position = P(10, 20);
    bool waited = false;
    // Only the leader is moved here. The members keep their walking state, five against a limit of
    // 5 / 4 = 1, so the leader has to stop at some point; the 60 calls bound the loop if it does
    // not.
    for (int call = 0; call < 60 && !waited; ++call) {
        const int r = leader->Walk(position);
        if ((r & WalkResult::kIdle) && leader->m_iGroupLookAhead == -1)
            waited = true;
        else if ((r & 0x0F) < 6)
            position += Y16X16::g_iNeighborY16X16Modifiers[r & 0x0F];
    }
    ASSERT_TRUE(waited);
    // Four of five members arrived (one walking is not more than 5 / 4).
    for (int k = 0; k < 4; ++k)
        members[k]->m_iState = CWalkingBase::STATE_EX_GROUP_IDLE;
    const int r = leader->Walk(position);
    EXPECT_FALSE(r & WalkResult::kIdle) << r;
}

TEST_F(WalkingGroupTest, DetachingTheLeaderMakesItsFirstMemberLead)
{
    // Taken before the detaching, since that changes the links Chain follows.
    const std::vector<CWalkingBase*> before = Chain();
    CWalking* next = leader->DetachWalking();
    ASSERT_EQ(next, before[0]);
    EXPECT_EQ(before[0]->m_pLeader, nullptr);
    EXPECT_EQ(before[0]->m_pPrevious, nullptr);
    for (size_t k = 1; k < before.size(); ++k)
        EXPECT_EQ(before[k]->m_pLeader, before[0]);
    EXPECT_FALSE(leader->LeadsGroup());
    // A member that leaves unlinks only itself.
    EXPECT_EQ(before[2]->DetachWalking(), nullptr);
    EXPECT_EQ(before[1]->m_pNext, before[3]);
    EXPECT_EQ(before[3]->m_pPrevious, before[1]);
    // A member destroyed leaves the chain too.
    for (auto& m : members) {
        // The array owns the members, so the owner of this one is looked up by its address. After
        // the reset before[3] points to a destroyed walker and must not be followed.
        if (m.get() == before[3])
            m.reset();
    }
    // The chain is now before[0], before[1], before[4].
    EXPECT_EQ(before[1]->m_pNext, before[4]);
}

class WalkingShipTest : public WalkingTest {
protected:
    void SetUp() override { MakeWorld(128, {{20, 20, 110, 110, 2}}); }
};

TEST_F(WalkingShipTest, AShipWaitsForAnotherClose)
{
    // By the distance of the other ship to the next step: within 2 always,
    // 3 to 7 once, farther never.
    const int32_t others[] = {P(38, 52), P(39, 52), P(41, 53), P(43, 55), P(45, 58), P(70, 70)};
    bool seen[3] = {};
    for (int32_t other : others) {
        auto ship = Make(WALKING_TYPE_SHIP);
        ASSERT_EQ(CWater::PlaceShip(P(38, 50)), 1);
        ASSERT_EQ(CWater::PlaceShip(other), 1);
        ship->Init(P(38, 90), 0);
        int waits = 0, r = 0;
        for (int call = 0; call < 6; ++call) {
            // The position stays the same whatever Walk answers, so the distance to the other ship
            // changes only with the next step the ship picks.
            r = ship->Walk(P(38, 50));
            if (r != 0x88)
                break;
            ++waits;
        }
        // Measured from the chosen next step and not from the ship, so which category a case falls
        // into is known only after the calls.
        const int d = Y16X16::DistanceFast(ship->m_iNextStep, other);
        const int category = d <= 2 ? 0 : d <= 7 ? 1 : 2;
        seen[category] = true;
        EXPECT_EQ(waits, category == 0 ? 6 : category == 1 ? 1 : 0) << d;
        if (category != 0) {
            EXPECT_LT(r, 6) << d;
        }
        // Both ships go, or the next case would meet the ones of this case as well.
        CWater::RemoveShip(P(38, 50));
        CWater::RemoveShip(other);
    }
    // Waiting for good is not asked for here, as no listed position has to give it; the ships
    // placed next do.
    EXPECT_TRUE(seen[1] && seen[2]);
    // Ships 2 away on both sides: every next step lies within 2 of one.
    auto ship = Make(WALKING_TYPE_SHIP);
    for (int32_t p : {P(38, 50), P(40, 50), P(36, 50)})
        ASSERT_EQ(CWater::PlaceShip(p), 1);
    ship->Init(P(38, 90), 0);
    for (int call = 0; call < 20; ++call)
        EXPECT_EQ(ship->Walk(P(38, 50)), 0x88) << call;
    // Once the other ships leave, it sails on.
    CWater::RemoveShip(P(40, 50));
    CWater::RemoveShip(P(36, 50));
    EXPECT_LT(ship->Walk(P(38, 50)), 6);
}

} // namespace
