// The mines: food order and credit, the resource draws by difficulty, the
// history, the pause and the stored form.
#include <gtest/gtest.h>

#include <memory>

#include "WorkerWorld.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingTypes.h"
#include "support/SavedBytes.h"

namespace {

class MineRoleTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;

    // A gold mine with its three food piles (fish, bread, meat), as the
    // writer writes it, with the case's delay.
    CBuilding* Mine(int delay = 0, int player = 1)
    {
        Take(BUILDING_GOLDMINE, delay);
        return Finished(kX, kY, BUILDING_GOLDMINE, player);
    }
    static CMineRole* Role(CBuilding* b) { return dynamic_cast<CMineRole*>(b->Role()); }
    static CPile* FoodOf(CMineRole* m, int good) { return CPileMgr::PileAt(m->GetPileIdWithGood(good)); }
    // Every element within four rings of the mine holds the resource.
    static void Resource(uint8_t kind, int amount)
    {
        for (int y = kY - 5; y <= kY + 5; ++y)
            for (int x = kX - 5; x <= kX + 5; ++x)
                g_cWorld.m_pResources->m_pData[Idx(x, y)] = static_cast<uint8_t>(kind | amount);
    }
    static int Total()
    {
        int sum = 0;
        for (int y = kY - 5; y <= kY + 5; ++y)
            for (int x = kX - 5; x <= kX + 5; ++x)
                sum += g_cWorld.m_pResources->m_pData[Idx(x, y)] & 0x0F;
        return sum;
    }
    // What a hit leaves of an element of amount 1 at the owner's level.
    int LeftOfOneAfterAHit(int level)
    {
        m_cAI.m_iComputer = 1;
        m_cAI.m_iLevel = level;
        CBuilding* b = Mine();
        CMineRole* m = Role(b);
        Ready(b, m);
        Resource(0x30, 1);
        // The try's second draw gives luck 0, which an amount of 1 beats.
        uint32_t state = 1;
        while (((((state * 1812433253u + 1u) * 1812433253u + 1u) >> 16) & 3) != 0)
            ++state;
        g_pGameData->m_uRandomState = state;
        const int before = Total();
        m->Work(b);
        EXPECT_EQ(m->m_aHistory[CMineRole::kHistory - 1], 100);
        EXPECT_EQ(m->m_uState, 2);
        EXPECT_EQ(m->m_uFoodCredit, 9);
        return Total() - before + 1;
    }
    // The worker inside, as on his arrival, and the mine ready.
    static void Ready(CBuilding* b, CMineRole* m)
    {
        m->m_bWorkerInside = 1;
        m->m_uState = 3;
        b->m_uFlags |= CBuilding::kFlagWorking;
    }
};

TEST_F(MineRoleTest, FoodOrderAndResourceKindByType)
{
    CBuilding* b = Mine();
    CMineRole* m = Role(b);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetBuildingRole(), 7);
    EXPECT_EQ(m->m_uResourceKind, 48);
    EXPECT_EQ(m->m_uFoodCredit, 10);
    ASSERT_EQ(m->m_vFoodPiles.size(), 3u);
    const std::vector<uint16_t> order{static_cast<uint16_t>(m->GetPileIdWithGood(GOOD_FISH)),
                                      static_cast<uint16_t>(m->GetPileIdWithGood(GOOD_BREAD)),
                                      static_cast<uint16_t>(m->GetPileIdWithGood(GOOD_MEAT))};
    EXPECT_EQ(m->m_vFoodOrder, order);
    EXPECT_EQ(m->GetPileIdWithGood(GOOD_GOLDORE), m->m_uOutputPile);
    EXPECT_EQ(m->GetBuildingNeed(GOOD_FISH), 0);
}

TEST_F(MineRoleTest, FirstFoodGivesTenAttemptsAnyLaterOneTwo)
{
    CBuilding* b = Mine();
    CMineRole* m = Role(b);
    m->m_uFoodCredit = 0;
    m->TakeNextFood(b);
    EXPECT_EQ(m->m_uFoodCredit, 0);  // no food anywhere
    FoodOf(m, GOOD_MEAT)->IncreaseUnforeseen(1);
    m->TakeNextFood(b);
    EXPECT_EQ(m->m_uFoodCredit, 2);
    EXPECT_EQ(FoodOf(m, GOOD_MEAT)->Amount(), 0);
    m->m_uFoodCredit = 0;
    FoodOf(m, GOOD_FISH)->IncreaseUnforeseen(1);
    FoodOf(m, GOOD_BREAD)->IncreaseUnforeseen(1);
    m->TakeNextFood(b);
    EXPECT_EQ(m->m_uFoodCredit, 10);
    EXPECT_EQ(FoodOf(m, GOOD_FISH)->Amount(), 0);
    EXPECT_EQ(FoodOf(m, GOOD_BREAD)->Amount(), 1);
}

// Amount-1 elements: a human's mine uses them up, a computer's leaves 1.
TEST_F(MineRoleTest, AHumansMineUsesAnElementOfOneUp)
{
    EXPECT_EQ(LeftOfOneAfterAHit(0), 0);
}

TEST_F(MineRoleTest, AComputersMineLeavesAnElementOfOne)
{
    EXPECT_EQ(LeftOfOneAfterAHit(3), 1);
}

TEST_F(MineRoleTest, OtherResourcesAreFailuresInTheHistory)
{
    CBuilding* b = Mine();
    CMineRole* m = Role(b);
    Ready(b, m);
    Resource(0x10, 5);  // coal under a gold mine
    const uint32_t before = g_pGameData->m_uRandomState;
    m->Work(b);
    EXPECT_EQ(m->m_aHistory[CMineRole::kHistory - 1], 0);
    EXPECT_EQ(Total(), 11 * 11 * 5);
    // One draw per try (the second draw only on the resource).
    uint32_t expect = before * 1812433253u + 1u;
    EXPECT_EQ(g_pGameData->m_uRandomState, expect);
}

TEST_F(MineRoleTest, ProductivityIsTheHistoryShare)
{
    CBuilding* b = Mine();
    CMineRole* m = Role(b);
    EXPECT_EQ(m->GetProductivity(b), 0);
    for (int i = 0; i < CMineRole::kHistory; ++i)
        m->RememberProductivity(b, true);
    EXPECT_EQ(m->GetProductivity(b), 100);
    m->RememberProductivity(b, false);
    EXPECT_EQ(m->m_aHistory[0], 100);
    EXPECT_EQ(m->GetProductivity(b), 93);
    m->FillDialog(b, false);
    EXPECT_EQ(g_cResourceUpgradeInfo.m_uProductivity, 93);
    EXPECT_EQ(g_cResourceUpgradeInfo.m_aOutputs[0].m_uGood, GOOD_GOLDORE);
    // The record's food piles in its order: fish, bread, meat.
    EXPECT_EQ(g_cResourceUpgradeInfo.m_aInputs[0].m_uGood, GOOD_FISH);
    EXPECT_EQ(g_cResourceUpgradeInfo.m_aInputs[2].m_uGood, GOOD_MEAT);
}

TEST_F(MineRoleTest, AFullOutputPileStopsTheMine)
{
    CBuilding* b = Mine();
    CMineRole* m = Role(b);
    Ready(b, m);
    Resource(0x30, 5);
    CPileMgr::PileAt(m->m_uOutputPile)->IncreaseUnforeseen(8);
    m->LogicUpdate(b);
    EXPECT_EQ(m->m_uFoodCredit, 10);
    EXPECT_EQ(m->m_uState, 3);
}

// Even with delay 0 the pause lasts six steps of 20: a job at t + 121.
TEST_F(MineRoleTest, TheMinersNextAttemptComes121TicksAfterHisReturn)
{
    Resource(0x30, 15);
    CBuilding* b = Mine();
    Idle(WorkerOf(BUILDING_GOLDMINE), kX + 6, kY + 6);
    Run(600);
    ASSERT_GE(m_vReturnTicks.size(), 3u);
    ASSERT_GE(m_vJobTicks.size(), 3u);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(m_vJobTicks[i] - m_vReturnTicks[i], 121) << i;
    EXPECT_GT(CPileMgr::PileAt(Role(b)->m_uOutputPile)->Amount(), 0);
}

TEST_F(MineRoleTest, StoredFormRoundTripsAndRefusesOtherVersionsAndCounts)
{
    CBuilding* b = Mine();
    CMineRole* m = Role(b);
    m->m_aReserved[1] = 0x1234;
    m->m_aHistory[3] = 100;
    m->m_uFoodCredit = 7;
    const std::vector<uint8_t> bytes = Stored(*m);
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, CMineRole::kKind));
    ASSERT_NE(dynamic_cast<CMineRole*>(loaded.get()), nullptr);
    EXPECT_EQ(Stored(*loaded), bytes);
    // The own part: version, 2 bytes, 4 words, 3 foods, 3 in order, history.
    const size_t own = bytes.size() - (4 + 2 + 8 + 4 + 6 + 4 + 6 + CMineRole::kHistory);
    struct SDamage {
        size_t at;
        uint8_t value;
    };
    // Version 0 and 2; 11 food piles; 4 in the food order.
    for (const SDamage d : {SDamage{own, 0}, SDamage{own, 2}, SDamage{own + 14, 11}, SDamage{own + 24, 4}}) {
        std::vector<uint8_t> bad = bytes;
        bad[d.at] = d.value;
        CJ6MemChunk c;
        c.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        EXPECT_THROW(delete CBuildingMgr::LoadBuildingRole(c, CMineRole::kKind), CJ6InvalidMapException) << d.at;
    }
}

} // namespace
