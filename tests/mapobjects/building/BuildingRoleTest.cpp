// The role base: damage, animations, trigger effects, switching, the
// working-area search and the worker order.
#include "BuildingTestSupport.h"

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "mapobjects/EntityEventTypes.h"

// Exercises the behaviour that building roles share, through a CTestRole on buildings added to the
// fixture's world. A test writes its settings into the fixture's tables, adds a building, then
// pairs Tick with Update and reads the role's members directly. Player 1's buildings read the race
// 0 records and player 2's the race 2 records, which is why the table writes name those races.
// Update acts once per tick, so a test that left out Tick would see no progress. The last test
// stores a role and loads it back.
uint32_t CTestRole::s_uClassID = 0;

namespace {

class BuildingRoleTest : public BuildingTest {
protected:
    // One job animation in state 0 of the type's record, race 0 and 2.
    void SetAnim(int mode, int parameter)
    {
        // Must run before Add: the play-once test finds the frame count taken from the parameter
        // in the role as soon as the building exists, before any update.
        for (int race : {0, 2}) {
            SJobAnim& a = m_cTable.m_aInfos[race][kType].m_aJobAnims[0];
            a.m_iAnimation = 0x105;
            a.m_uState = 0;
            a.m_uMode = static_cast<uint8_t>(mode);
            a.m_uParameter = static_cast<uint8_t>(parameter);
        }
    }
    // Frames of state 0 over successive updates, one per tick.
    std::vector<int> Frames(CBuilding* b, int updates)
    {
        std::vector<int> out;
        for (int i = 0; i < updates; ++i) {
            // The tick has to move first, or Update would leave the animation alone. The frame is
            // read after the update, so entry 0 is the state after one step, not the starting
            // state.
            Tick();
            b->Update();
            out.push_back(RoleOf(b)->m_aAnimFrames[0].m_iFrame);
        }
        return out;
    }
};

TEST_F(BuildingRoleTest, DamageToHitPointLoss)
{
    CTestRole role;
    // Damage of zero or less costs nothing, a hit of 1 and a hit of 8 both cost one point, and
    // from 9 the loss grows.
    const struct { int damage, loss; } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {8, 1}, {9, 2}, {20, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(role.Decrease(c.damage), c.loss) << c.damage;
}

TEST_F(BuildingRoleTest, LossOfThreeDestroysThreeHitPointsTwoLeavesOne)
{
    CBuilding* b = Add(20, 20);
    ASSERT_NE(b, nullptr);
    b->m_uAmount = 3;
    b->Decrease(10);  // loss 2
    EXPECT_EQ(b->m_uAmount, 1);
    EXPECT_FALSE(b->IsKilled());
    // Reset so that both hits start from 3: 3 - 2 leaves 1 and the building lives, 3 - 3 reaches 0
    // and kills it.
    b->m_uAmount = 3;
    b->Decrease(11);  // loss 3
    EXPECT_EQ(b->m_uAmount, 0);
    EXPECT_TRUE(b->IsKilled());
}

TEST_F(BuildingRoleTest, InitCommonReadiesTheBuildingWithItsHitPoints)
{
    CBuilding* b = Add(20, 20);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_uAmount, 10);
    EXPECT_TRUE(b->m_uFlags & CBuilding::kFlagReady);
    EXPECT_FALSE(b->m_uFlags & CBuilding::kFlagSite);
    EXPECT_EQ(g_cWorld.MapObjectId(20 + 20 * 64), b->m_uId);
    EXPECT_EQ(RoleOf(b)->m_uBuildingId, b->m_uId);
}

TEST_F(BuildingRoleTest, RomanLoopsAdvanceEveryThirdUpdateMayaEveryUpdate)
{
    SetAnim(0, 1);
    CBuilding* roman = Add(20, 20, 1);
    CBuilding* maya = Add(40, 40, 2);
    // The Roman frame moves on updates 3 and 6, the Maya frame on each one, wrapping from 3 to 0
    // on the fourth.
    EXPECT_EQ(Frames(roman, 6), (std::vector<int>{0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(Frames(maya, 5), (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(BuildingRoleTest, AnUpdateInTheSameTickDoesNothing)
{
    SetAnim(0, 1);
    CBuilding* maya = Add(40, 40, 2);
    Tick();
    maya->Update();
    // No Tick lies between the two calls, so this one is dropped; if it counted, the frame would
    // be 2.
    maya->Update();
    EXPECT_EQ(RoleOf(maya)->m_aAnimFrames[0].m_iFrame, 1);
}

TEST_F(BuildingRoleTest, PauseBaseZeroLoopsWithoutPauses)
{
    SetAnim(1, 0);
    CBuilding* maya = Add(40, 40, 2);
    // The first update ends the (empty) pause; then the loop never stops.
    const std::vector<int> frames = Frames(maya, 13);
    // Mode 0 shows frame 1 after the first update, but here that update still shows 0. The other
    // twelve make three full rounds of four frames, with 3 followed by 0 at once each time.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_EQ(RoleOf(maya)->m_aAnimStates[0].m_uFrameCount, 4);
}

TEST_F(BuildingRoleTest, PlayOnceStopsAfterItsFrames)
{
    SetAnim(2, 3);
    CBuilding* maya = Add(40, 40, 2);
    CTestRole* r = RoleOf(maya);
    // Mode 2 waits for a trigger: after Add the state already holds its 3 frames but is not
    // running.
    EXPECT_EQ(r->m_aAnimStates[0].m_uRunning, 0);
    EXPECT_EQ(r->m_aAnimStates[0].m_uFrameCount, 3);
    r->TakeJobTrigger(17);  // start state 0
    EXPECT_EQ(r->m_aAnimStates[0].m_uRunning, 1);
    Frames(maya, 3);
    EXPECT_EQ(r->m_aAnimStates[0].m_uRunning, 0);
    r->TakeJobTrigger(37);  // clear
    EXPECT_EQ(r->m_aAnimFrames[0].m_iAnimation, 0);
}

TEST_F(BuildingRoleTest, TriggerEffectPhases)
{
    CBuilding* maya = Add(40, 40, 2);
    CTestRole* r = RoleOf(maya);
    m_cGfx.m_iEffectFrames = 2;
    STriggerInfo& t = m_cTable.m_aTriggers[2][5];
    t.m_iEffect = 10;
    t.m_uEffectDuration = 3;
    // Flag 1 puts effect 9 before and effect 11 after the main effect 10, each for the 2 effect
    // frames: 2 + 3 + 2 entries, then 0. Without the flag only the three entries of 10 appear.
    const struct { int flags; std::vector<int> shown; } cases[] = {
        {1, {9, 9, 10, 10, 10, 11, 11, 0}},
        {0, {10, 10, 10, 0}},
    };
    for (const auto& c : cases) {
        t.m_uEffectFlags = static_cast<uint8_t>(c.flags);
        r->TakeJobTrigger(5);
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // Recorded before the update, so the first entry is the effect that the trigger itself
            // set. Both lists end in 0, so the second case starts with no effect left over.
            shown.push_back(r->m_uEffect);
            Tick();
            maya->Update();
        }
        EXPECT_EQ(shown, c.shown) << "flags " << c.flags;
    }
}

TEST_F(BuildingRoleTest, TriggerIdsAbove46AreIgnored)
{
    CBuilding* maya = Add(40, 40, 2);
    CTestRole* r = RoleOf(maya);
    r->TakeJobTrigger(47);
    r->TakeJobTrigger(1000);
    // A signed comparison with the upper limit alone would let this one through, so the lower end
    // is tried too.
    r->TakeJobTrigger(-1);
    EXPECT_EQ(r->m_uEffect, 0);
}

TEST_F(BuildingRoleTest, SwitchSendsStoppedThenStarted)
{
    CBuilding* b = Add(20, 20);
    CObserverEntity* o = new CObserverEntity();
    b->Attach(o->m_uId);
    EXPECT_EQ(o->m_iTarget, b->m_uId);
    // A new building is already working, so the first switch stops it and the second starts it
    // again.
    RoleOf(b)->Switch();
    EXPECT_FALSE(b->m_uFlags & CBuilding::kFlagWorking);
    RoleOf(b)->Switch();
    EXPECT_TRUE(b->m_uFlags & CBuilding::kFlagWorking);
    ASSERT_EQ(o->m_vEvents.size(), 2u);
    EXPECT_EQ(o->m_vEvents[0], CEntityEvent(EntityEventType::kStop, 0, b->m_uId, 0, 0));
    EXPECT_EQ(o->m_vEvents[1], CEntityEvent(EntityEventType::kStarted, 0, b->m_uId, 0, 0));
}

// Search callback that accepts any place. The -1 counts as a hit without a target id: the search
// returns 1 but m_uFoundTarget stays 0.
int FreeEverywhere(int, int, int)
{
    return -1;
}

// Search callback that accepts no place, so the search runs on until its indices are used up.
int NothingAnywhere(int, int, int)
{
    return 0;
}

TEST_F(BuildingRoleTest, SearchFindsAFreeElementOffsetByTheWorkerType)
{
    m_cTable.m_aInfos[0][kType].m_iWorkingRadius = 3;
    CBuilding* b = Add(20, 20);
    CTestRole* r = RoleOf(b);
    r->SetSearch(&FreeEverywhere, 1, 0);
    EXPECT_EQ(r->SearchInWorkingArea(b, 0), 1);
    EXPECT_EQ(r->m_uFoundTarget, 0);
    // x is in the low 16 bits and y in the high 16. The offset (1, 0) given to SetSearch moves the
    // hit from the building's own (20, 20) to (21, 20).
    EXPECT_EQ(r->m_iFoundPosition, 21 | 20 << 16);
}

TEST_F(BuildingRoleTest, ExhaustedSearchWarnsOnlyEverySecondTime)
{
    m_cTable.m_aInfos[0][1].m_iWorkingRadius = 2;  // 19 indices: one call covers them
    CBuilding* b = Add(20, 20, 1, 1);
    CTestRole* r = RoleOf(b);
    r->SetSearch(&NothingAnywhere, 0, 0);
    std::vector<int> exhausted;
    // Each call is a complete search, and all four return 0; only the flag differs, set on the
    // first and third call and clear on the second and fourth.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r->SearchInWorkingArea(b, 0), 0);
        exhausted.push_back(r->m_bSearchExhausted);
    }
    EXPECT_EQ(exhausted, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(BuildingRoleTest, WithoutASectorNoWorkerIsOrdered)
{
    CBuilding* b = Add(20, 20);
    EXPECT_EQ(RoleOf(b)->OrderInhabitant(b), 0);
    // Still no sector, yet the result turns from 0 to 1: a worker id already held is enough.
    RoleOf(b)->m_uInhabitantId = 9;
    EXPECT_EQ(RoleOf(b)->OrderInhabitant(b), 1);
}

TEST_F(BuildingRoleTest, InhabitantFleeForgetsTheWorkerAndBooksTheNextTick)
{
    CBuilding* b = Add(20, 20);
    CTestRole* r = RoleOf(b);
    r->m_uInhabitantId = 9;
    r->m_bWorkerInside = 1;
    r->m_uState = 3;
    r->OrderInhabitantCancelled(b);
    EXPECT_EQ(r->m_uState, 1);
    EXPECT_EQ(r->m_uInhabitantId, 0);
    EXPECT_EQ(r->m_bWorkerInside, 0);
    // Slot 0 is a valid booking, hence the comparison with >= 0.
    EXPECT_GE(b->m_iBookedSlot, 0);
}

TEST_F(BuildingRoleTest, TheCommonPartLoadsAsStored)
{
    CBuilding* b = Add(20, 20);
    CTestRole* r = RoleOf(b);
    r->m_uState = 2;
    r->m_iFoundPosition = 0x00050007;
    r->m_aSearchCursors[1].m_uFar = 300;
    r->m_aAnimStates[4].m_iSound = 77;
    r->m_iKind = 1;
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { r->Store(c); });
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    std::unique_ptr<IBuildingRole> back(CBuildingMgr::LoadBuildingRole(in, 1));
    // Comparing the second store byte for byte covers all stored members at once, not just those
    // set above. The info pointer is not restored by loading and is still null afterwards.
    EXPECT_EQ(SavedBytes([&](IJ6Chunk& c) { back->Store(c); }), bytes);
    EXPECT_EQ(back->m_pInfo, nullptr);

    std::vector<uint8_t> bad = bytes;
    bad[4] = 3;  // version
    CJ6MemChunk badIn;
    badIn.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
    EXPECT_THROW(CBuildingMgr::LoadBuildingRole(badIn, 1), CJ6InvalidMapException);
    // From here the bytes are intact and the kind argument causes the refusal: neither 21 nor 4
    // fits the kind 1 role they hold. Each attempt gets its own chunk, so it reads from the first
    // byte.
    CJ6MemChunk kindIn;
    kindIn.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    EXPECT_THROW(CBuildingMgr::LoadBuildingRole(kindIn, 21), CJ6InvalidMapException);
    CJ6MemChunk wrongIn;
    wrongIn.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    EXPECT_THROW(CBuildingMgr::LoadBuildingRole(wrongIn, 4), CJ6InvalidMapException);
}

} // namespace
