// Player evaluations, their agent and the script regions.
#include <gtest/gtest.h>

#include <vector>

#include "AITestSupport.h"
#include "ai/AIAgentEvaluation.h"
#include "ai/AIPlayerEvaluation.h"
#include "ai/AIRegions.h"
#include "ai/AIScheduler.h"
#include "ai/IAIEnvironment.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/Statistic.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/Alliances.h"

namespace {

// Reads one record from raw bytes into an object that has Load. An exception from Load passes
// through to the caller, which the tests with damaged records depend on.
template <class T>
void LoadFrom(T& object, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    object.Load(in);
}

} // namespace

class AIEvaluationTest : public AIWorldTest {
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        IAIEnvironment::Init();
        // The evaluations are global and keep what an earlier test left. After clearing, a tick of
        // 0 tells that a player has not been evaluated.
        g_cAIPlayerEvaluations.Clear();
    }
    void TearDown() override
    {
        IAIEnvironment::Done();
        AIWorldTest::TearDown();
    }
};

TEST_F(AIEvaluationTest, FightersCountByClassWithTheirValues)
{
    for (int x : {10, 11, 12})
        ASSERT_NE(Unit(x, 12, 29, 1), 0);  // swordsmen, level 1
    for (int x : {10, 11})
        ASSERT_NE(Unit(x, 16, 37, 1), 0);  // medics, level 3
    IAIEnvironment::m_uTickCounter = 345;
    CAIPlayerEvaluation& e = g_cAIPlayerEvaluations[1];
    e.EvaluatePlayer(1);
    EXPECT_EQ(e.m_iTick, 345);
    EXPECT_EQ(e.Class(3), 3);
    EXPECT_EQ(e.Class(5), 2);
    EXPECT_EQ(e.Class(4), 0);
    // The swordsmen appear in class 3 and class 1 but count once here. At 2 each, with the medics
    // at 5 each, the value is 3 * 2 + 2 * 5 = 16.
    EXPECT_EQ(e.m_iFieldUnits, 5);
    EXPECT_EQ(e.m_iFieldValue, 16);
    // The swordsmen stand outside buildings: class 1 as well.
    EXPECT_EQ(e.Class(1), 3);
    EXPECT_EQ(e.m_iReserveUnits, 3 + 2);
    EXPECT_EQ(e.m_iReserveValue, 6 + 10);
    // Another player's record is untouched.
    EXPECT_EQ(g_cAIPlayerEvaluations[2].m_iTick, 0);
}

TEST_F(AIEvaluationTest, TheRaceWeaponDependsOnTheRace)
{
    g_cStatistic.AddGood(2, GOOD_BATTLEAXE, 7);
    g_cStatistic.AddGood(2, GOOD_SWORD, 4);
    g_cStatistic.AddGood(1, GOOD_BATTLEAXE, 5);
    g_cStatistic.AddGood(1, GOOD_BOW, 2);
    g_cStatistic.AddGood(1, GOOD_GOLDBAR, 9);
    g_cStatistic.AddGood(3, GOOD_BLOWGUN, 3);
    g_cAIPlayerEvaluations[2].EvaluateGoods(2);  // Vikings
    EXPECT_EQ(g_cAIPlayerEvaluations[2].m_iRaceWeapons, 7);
    // The race weapon is also part of the total: 7 axes and 4 swords make 11.
    EXPECT_EQ(g_cAIPlayerEvaluations[2].m_iWeapons, 11);
    g_cAIPlayerEvaluations[1].EvaluateGoods(1);  // Romans
    EXPECT_EQ(g_cAIPlayerEvaluations[1].m_iRaceWeapons, 0);
    // The 5 axes are no Roman weapon and are left out of the total too, so only the 2 bows remain.
    // Gold is kept apart from both.
    EXPECT_EQ(g_cAIPlayerEvaluations[1].m_iWeapons, 2);
    EXPECT_EQ(g_cAIPlayerEvaluations[1].m_iGold, 9);
    g_cAIPlayerEvaluations[3].EvaluateGoods(3);  // Maya
    EXPECT_EQ(g_cAIPlayerEvaluations[3].m_iRaceWeapons, 3);
}

TEST_F(AIEvaluationTest, MilitaryBuildingsCountSitesAndFinishedOnesWithTheirValues)
{
    // The counters are set directly, with no building placed, so the evaluation has to read the
    // manager's counts and not the map.
    g_cBuildingMgr.ChangeNumberOfBuildings(4, 46, CBuildingMgr::SITES, 2);
    g_cBuildingMgr.ChangeNumberOfBuildings(4, 46, CBuildingMgr::FINISHED, 1);
    g_cBuildingMgr.ChangeNumberOfBuildings(4, 47, CBuildingMgr::FINISHED, 2);
    g_cBuildingMgr.ChangeNumberOfBuildings(4, 48, CBuildingMgr::FINISHED, 1);
    CAIPlayerEvaluation& e = g_cAIPlayerEvaluations[4];
    e.EvaluateBuildings(4);
    EXPECT_EQ(e.m_iSmallTowers, 3);
    EXPECT_EQ(e.m_iBigTowers, 2);
    EXPECT_EQ(e.m_iCastles, 1);
    EXPECT_EQ(e.m_iMilitaryBuildings, 6);
    // A small tower is worth 1, a big one 2 and a castle 4, and a site counts as much as a
    // finished building: 3 + 4 + 4 = 11.
    EXPECT_EQ(e.m_iMilitaryBuildingValue, 3 * 1 + 2 * 2 + 4);
}

TEST_F(AIEvaluationTest, AllPlayersAreEvaluatedUpToTheHighestAndTheRecordsTravel)
{
    ASSERT_NE(Unit(60, 12, 32, 2), 0);
    IAIEnvironment::m_uTickCounter = 10;
    // Player 7 lies above the highest player, 5. The old gold must vanish while the tick stays 0,
    // so such records are cleared and not evaluated.
    g_cAIPlayerEvaluations[7].m_iGold = 99;
    g_cAIPlayerEvaluations.EvaluateAllPlayers();
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(g_cAIPlayerEvaluations[p].m_iTick, 10) << p;
    EXPECT_EQ(g_cAIPlayerEvaluations[6].m_iTick, 0);
    EXPECT_EQ(g_cAIPlayerEvaluations[7].m_iGold, 0);
    EXPECT_EQ(g_cAIPlayerEvaluations[2].Class(4), 1);

    const std::vector<uint8_t> bytes = SavedBytes([](IJ6Chunk& c) { g_cAIPlayerEvaluations.Save(c); });
    // The record is 3 + 9 * 22 = 201 values of four bytes, 804 bytes in all.
    EXPECT_EQ(bytes.size(), 4u * (3 + 9 * 22));
    CAIPlayerEvaluations loaded;
    loaded.Clear();
    LoadFrom(loaded, bytes);
    EXPECT_EQ(SavedBytes([&](IJ6Chunk& c) { loaded.Save(c); }), bytes);
    // The cut falls at the very end, so player 2's data is complete in the bytes. It must still
    // not arrive: a load has to read everything before it changes the object.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 8);
    loaded.Clear();
    EXPECT_THROW(LoadFrom(loaded, cut), CJ6InvalidMapException);
    EXPECT_EQ(loaded[2].m_iTick, 0);  // a refused record changes nothing
}

TEST_F(AIEvaluationTest, TheAgentEvaluatesOnePlayerPerRunInTurn)
{
    const int32_t highest = CAlliances::m_sData[CAlliances::kHighestPlayer];
    // With three players the turn wraps within the test. The value is shared by the whole game, so
    // it is put back before the results are compared.
    CAlliances::m_sData[CAlliances::kHighestPlayer] = 3;
    CAIScheduler root;
    CAIAgentEvaluation agent(g_cAIPlayerEvaluations);
    EXPECT_STREQ(agent.Name(), "player evaluation");
    root.AddAgent(&agent, CAIAgentEvaluation::kPeriod, CAIScheduler::kDefaultCost, CAIScheduler::kDefaultPriority);
    std::vector<int> order;
    for (uint32_t now = 5; now <= 100; now += 5) {
        IAIEnvironment::m_uTickCounter = now;
        root.Execute(now, CAIScheduler::kRunBudget);
        for (int p = 1; p <= 3; ++p)
            if (g_cAIPlayerEvaluations[p].m_iTick == static_cast<int32_t>(now))
                order.push_back(p);
    }
    CAlliances::m_sData[CAlliances::kHighestPlayer] = highest;
    // Due at once, then every 15 ticks: runs at 5, 20, 35, 50, 65, 80, 95.
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(agent.NextTick(), 110u);

    // The record: the agent's due tick and the player evaluated last.
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { agent.Save(c); });
    CAIScheduler other;
    CAIAgentEvaluation copy(g_cAIPlayerEvaluations);
    other.AddAgent(&copy, CAIAgentEvaluation::kPeriod, CAIScheduler::kDefaultCost, CAIScheduler::kDefaultPriority);
    LoadFrom(copy, bytes);
    EXPECT_EQ(copy.CurrentPlayer(), 2);
    EXPECT_EQ(copy.NextTick(), 110u);
    std::vector<uint8_t> bad = bytes;
    // The last player sits eight bytes before the end. Changing its low byte to 9 gives a number
    // above the nine records 0 to 8, which Load must refuse.
    bad[bad.size() - 8] = 9;  // player 9
    EXPECT_THROW(LoadFrom(copy, bad), CJ6InvalidMapException);
    copy.Reset();
    EXPECT_EQ(copy.CurrentPlayer(), 1);
}

TEST(AIRegionsTest, DefiningAndClearingKeepsTheLastUsedRegion)
{
    CAIRegions r;
    r.ClearAllRegions();
    r.DefineRegion(3, 10, 20, 5);
    EXPECT_EQ(r.m_iLastUsedRegion, 3);
    r.DefineRegion(15, 30, 40, 7);
    EXPECT_EQ(r.m_iLastUsedRegion, 15);
    // A radius of 0 removes the region. The mark then falls to the next lower region still in use,
    // which is 3 and not 14.
    r.DefineRegion(15, 30, 40, 0);
    EXPECT_EQ(r.m_iLastUsedRegion, 3);
    EXPECT_EQ(r.m_aRegions[15].m_iRadius, 0);
    // A negative radius is stored as 0 and removes the region as well. None is left, so the mark
    // becomes 0.
    r.DefineRegion(3, 1, 1, -4);
    EXPECT_EQ(r.m_iLastUsedRegion, 0);
    // Usable numbers are 1 to 15. The calls with 0, 16 and -1 must leave the table and the mark as
    // they are.
    r.DefineRegion(0, 1, 1, 9);
    r.DefineRegion(16, 1, 1, 9);
    r.DefineRegion(-1, 1, 1, 9);
    for (const CAIRegion& g : r.m_aRegions)
        EXPECT_EQ(g.m_iRadius, 0);
    EXPECT_EQ(r.m_iLastUsedRegion, 0);
    // A lower region does not lower the mark.
    r.DefineRegion(9, 1, 1, 2);
    r.DefineRegion(4, 1, 1, 2);
    EXPECT_EQ(r.m_iLastUsedRegion, 9);
    r.ClearRegion(4);
    EXPECT_EQ(r.m_iLastUsedRegion, 9);
}

TEST(AIRegionsTest, TheRecordHoldsTheEntriesAndGuardMarksAndRecomputesTheLastRegion)
{
    CAIRegions r;
    r.ClearAllRegions();
    r.DefineRegion(2, 11, 12, 13);
    r.DefineRegion(7, -5, 6, 100);
    r.SetPlayerRegionFlags(3, 7, CAIRegions::kGuardMark);
    r.SetPlayerRegionFlags(9, 7, 1);   // no such player
    r.SetPlayerRegionFlags(3, 16, 1);  // no such region
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { r.Save(c); });
    // The size is one leading number, 16 regions of three values each, and 9 players * 16 regions
    // * 4 bytes = 576 bytes of marks.
    ASSERT_EQ(bytes.size(), 4u + 48 * 4 + 576);
    CAIRegions loaded;
    loaded.ClearAllRegions();
    LoadFrom(loaded, bytes);
    EXPECT_EQ(loaded.m_iLastUsedRegion, 7);
    EXPECT_EQ(loaded.m_aRegions[7].m_iX, -5);
    EXPECT_EQ(loaded.m_aRegions[2].m_iRadius, 13);
    EXPECT_EQ(loaded.m_aPlayerRegionFlags[3][7], 1);
    int marks = 0;
    for (const auto& p : loaded.m_aPlayerRegionFlags)
        for (int32_t v : p)
            marks += v;
    // The sum covers the whole table, so 1 proves that the two calls with a wrong player or region
    // wrote nowhere.
    EXPECT_EQ(marks, 1);
    std::vector<uint8_t> bad = bytes;
    // The first number of the record may not exceed the 16 regions, so 17 is refused.
    bad[0] = 17;
    EXPECT_THROW(LoadFrom(loaded, bad), CJ6InvalidMapException);
    bad = bytes;
    // One missing byte spoils only the marks at the end. Region 7 is whole in the bytes, yet it
    // must not be taken over from a refused record.
    bad.pop_back();
    CAIRegions untouched;
    untouched.ClearAllRegions();
    EXPECT_THROW(LoadFrom(untouched, bad), CJ6InvalidMapException);
    EXPECT_EQ(untouched.m_aRegions[7].m_iRadius, 0);
}
