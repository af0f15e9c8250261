/*
 * Checks how an order becomes a state and how the warrior then acts tick by tick. WarriorInit
 * takes a goal and order bits and sets state, target and destination; WarriorLogicUpdate acts
 * through the task overrides, which leave strings for LastTask to read. Units and enemy influence
 * must be in the shared maps before the update that should see them. The walking object is
 * scripted, so a test chooses the result of a step.
 */
#include "WarriorTestSupport.h"

namespace {

using B = CWarriorBehavior;

struct SOrderCase {
    int flags;
    int state;
    int destination;   // -2: the goal
};

class WarriorBehaviorTest : public WarriorTest {};

TEST_F(WarriorBehaviorTest, OrderBitsChooseTheState)
{
    // With flags 0 the goal passed in is dropped and the destination becomes -1. The last case
    // fills the low nibble with 0x0F, which must not survive, as player 1 is expected there.
    const SOrderCase cases[] = {
        {0x100000, B::STATE_ATTACK_MOVE, -2}, {0x200000, B::STATE_MOVE, -2}, {0x300000, B::STATE_MOVE, -2},
        {0x500000, B::STATE_HOLD, -2},        {0x600000, B::STATE_ESCORT, -2}, {0, B::STATE_GUARD, -1},
        {0x400000, B::STATE_GUARD, -2},       {0x400000 | 0x0F, B::STATE_GUARD, -2},
    };
    CTestSoldier* s = Soldier(29, 2, 1, 50, 50);
    const int goal = Y16X16::Pack(60, 61);
    for (const SOrderCase& c : cases) {
        SCOPED_TRACE(c.flags);
        // A stale target, so that the zero expected below proves that WarriorInit clears it.
        s->m_uWarriorTarget = 9;
        s->WarriorInit(*s, goal, c.flags);
        EXPECT_EQ(s->m_uWarriorState, c.state);
        EXPECT_EQ(s->m_iWarriorDestination, c.destination == -2 ? goal : -1);
        EXPECT_EQ(s->m_uWarriorTarget, 0);
        // The low nibble carries the owner's player.
        EXPECT_EQ(s->m_iWarriorWalkFlags & 0x0F, 1);
        EXPECT_EQ(s->m_pTestWalking->m_vInits.back(), s->m_iWarriorDestination);
    }
}

TEST_F(WarriorBehaviorTest, AttackOrderTakesTheGoalAsTargetWithoutWalking)
{
    CTestSoldier* s = Soldier(29, 2, 1, 50, 50);
    // Here the goal argument is an entity id, not a packed position, so it lands in the target.
    s->WarriorInit(*s, 1234, 0x700000);
    EXPECT_EQ(s->m_uWarriorState, B::STATE_ATTACK_ENTITY);
    EXPECT_EQ(s->m_uWarriorTarget, 1234);
    EXPECT_EQ(s->m_iWarriorDestination, 0);
    EXPECT_TRUE(s->m_pTestWalking->m_vInits.empty());
    // A people unit finishes such an order at its next update.
    s->WarriorLogicUpdate(*s, 5, 0);
    EXPECT_EQ(s->LastTask(), "finished");
    EXPECT_EQ(s->m_uWarriorState, B::STATE_GUARD);
}

TEST_F(WarriorBehaviorTest, SpecialTypesTakeTheirOwnRecords)
{
    // Types 36, 39, 42, 54 and 46 have records of their own; the others take the record numbered
    // like their selection kind. Types 46 and 47 share kind 7 but get records 19 and 7.
    const struct {
        int type, kind, record;
    } cases[] = {{36, 4, 15}, {39, 4, 16}, {42, 4, 17}, {46, 7, 19}, {54, 4, 18}, {29, 2, 2}, {47, 7, 7}, {44, 5, 5}};
    for (const auto& c : cases) {
        CTestSoldier* s = Soldier(c.type, c.kind, 1, 20, 20);
        s->WarriorInit(*s, -1, 0);
        EXPECT_EQ(&s->WarriorProperties(), &B::s_cWarriorProperties[c.record]) << c.type;
    }
}

TEST_F(WarriorBehaviorTest, RecordOperationsAreResolved)
{
    for (const SWarriorProperties& p : B::s_cWarriorProperties) {
        EXPECT_NE(p.m_pCheck, nullptr);
        EXPECT_NE(p.m_pValidTarget, nullptr);
        EXPECT_NE(p.m_pAttackCheck, nullptr);
        EXPECT_NE(p.m_pAttackScan, nullptr);
    }
    EXPECT_EQ(B::s_cWarriorProperties[15].m_pAttackCheck, &B::WarriorAttackCheckMedic);
    EXPECT_EQ(B::s_cWarriorProperties[19].m_pAttackScan, &B::WarriorAttackScanSaboteur);
    EXPECT_EQ(B::s_cWarriorProperties[18].m_pCheck, &B::WarriorCheckOwner9);
}

// A scanned target d away brings the next scan forward to 4 (d - 1) ticks.
TEST_F(WarriorBehaviorTest, ScannedTargetsNearerThanNineAreScannedSooner)
{
    // Distance 5 gives 4 * 4 = 16 ticks and 8 gives 28; 10 would give 36, so the usual 30 stays.
    const struct {
        int distance;
        unsigned next;
    } cases[] = {{5, 100 + 16}, {10, 100 + 30}, {8, 100 + 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        CTestSoldier* s = Soldier(32, 3, 1, 100, 100);
        EnemyNear(100, 100);
        // An enemy ferry: priority 0, so the bowman's check passes it by and
        // only the scan walks towards it.
        CTestSoldier* ferry = Soldier(1, 11, 2, 100 + c.distance, 100);
        s->WarriorInit(*s, -1, 0);
        s->WarriorLogicUpdate(*s, 100, 0);
        EXPECT_EQ(s->m_uWarriorTarget, ferry->m_uId);
        EXPECT_EQ(s->m_uWarriorFlags & B::FLAG_CHASING, B::FLAG_CHASING);
        EXPECT_EQ(s->m_uNextScanTick, c.next);
        // Cleared for the next case: the ferry left at distance 5 would be nearer than the one at
        // 10.
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(100 + c.distance, 100), 0);
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(100, 100), 0);
    }
}

TEST_F(WarriorBehaviorTest, KeptTargetIsAttackedUntilTheNextScan)
{
    CTestSoldier* s = Soldier(29, 2, 1, 100, 100);
    EnemyNear(100, 100);
    CTestSoldier* e = Soldier(29, 2, 2, 101, 100);
    s->WarriorInit(*s, -1, 0);
    s->WarriorLogicUpdate(*s, 10, 0);
    EXPECT_EQ(s->LastTask(), "attack " + std::to_string(e->m_uId) + " 4");
    // 30 ticks after the scan at tick 10, so the updates at 11 and 12 still work with the kept
    // target.
    EXPECT_EQ(s->m_uNextScanTick, 40u);
    s->WarriorLogicUpdate(*s, 11, 0);
    EXPECT_EQ(s->LastTask(), "attack " + std::to_string(e->m_uId) + " 4");
    // Gone from range: back to the ordered route.
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(101, 100), 0);
    // The range test reads the unit's own position, so emptying the layer alone would not put it
    // out of range.
    e->m_iPosition = Y16X16::Pack(110, 100);
    s->WarriorLogicUpdate(*s, 12, 0);
    EXPECT_EQ(s->m_uWarriorTarget, 0);
    EXPECT_EQ(s->LastTask(), "walk");
}

TEST_F(WarriorBehaviorTest, MoveOrderEndsWhenTheWalkEnds)
{
    CTestSoldier* s = Soldier(29, 2, 1, 100, 100);
    s->WarriorInit(*s, Y16X16::Pack(120, 100), 0x200000);
    // The first step goes on, the second ends the walk. That update sets DONE, and the one after
    // it reports the order finished.
    s->m_pTestWalking->m_dResults = {0x00, 0x20};
    s->WarriorLogicUpdate(*s, 1, 0);
    EXPECT_EQ(s->m_uWarriorState, B::STATE_MOVE);
    s->WarriorLogicUpdate(*s, 2, 0);
    EXPECT_EQ(s->m_uWarriorState, B::STATE_DONE);
    s->WarriorLogicUpdate(*s, 3, 0);
    EXPECT_EQ(s->LastTask(), "finished");
}

TEST_F(WarriorBehaviorTest, EscortFollowsAndEndsWithTheEscortedUnit)
{
    CTestSoldier* s = Soldier(29, 2, 1, 100, 100);
    CTestSoldier* leader = Soldier(44, 5, 1, 101, 100);
    // An escort's goal is the leader's id. One field away the warrior idles; at five it walks,
    // with the destination taken from the leader's current position.
    s->WarriorInit(*s, leader->m_uId, 0x600000);
    s->WarriorLogicUpdate(*s, 1, 0);
    EXPECT_EQ(s->LastTask(), "idle");
    leader->m_iPosition = Y16X16::Pack(105, 100);
    s->WarriorLogicUpdate(*s, 2, 0);
    EXPECT_EQ(s->LastTask(), "walk");
    EXPECT_EQ(s->m_pTestWalking->m_iDestination, leader->m_iPosition);
    // Losing the ready flag is enough to end the escort, though the entity still exists.
    leader->m_uFlags &= ~ENTITY_FLAG_READY;
    s->WarriorLogicUpdate(*s, 3, 0);
    EXPECT_EQ(s->m_uWarriorState, B::STATE_DONE);
    EXPECT_EQ(s->m_iWarriorDestination, -1);
}

TEST_F(WarriorBehaviorTest, HoldAttacksOnlyWhatIsInRange)
{
    CTestSoldier* s = Soldier(29, 2, 1, 100, 100);
    EnemyNear(100, 100);
    Soldier(29, 2, 2, 103, 100);
    // The enemy is three fields off, beyond a swordsman's reach. Even with enemy influence on the
    // square, holding takes no target and keeps to its walk.
    s->WarriorInit(*s, Y16X16::Pack(100, 100), 0x500000);
    s->WarriorLogicUpdate(*s, 1, 0);
    EXPECT_EQ(s->LastTask(), "walk");
    EXPECT_EQ(s->m_uWarriorTarget, 0);
    EXPECT_EQ(s->m_uWarriorState, B::STATE_HOLD);
}

} // namespace
