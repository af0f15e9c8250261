// The mushroom farm: its farmer from the temple, planting and harvesting
// in the working area, the stage up to the capacity, the servants' calls,
// the fill picture, the destroyed-farm count and the stored form.
#include <gtest/gtest.h>

#include "ZoviVurudWorld.h"
#include "baselib/QWException.h"
#include "logic/PlayerGameData.h"
#include "support/SavedBytes.h"

namespace {

// Puts a dark tribe farm on the map and checks its role in two ways. Some tests run the world tick
// by tick, so that the farm orders its farmer and the farmer works; others set the role's fields
// and call one method directly. Results are read from the role, from the events that scripted
// units keep and from the lists of the manager doubles. The farmer needs a ready temple, and
// planting needs dark land in the working area, so a test leaves one out to hold the farm still.
class MushroomFarmRoleTest : public ZoviVurudWorld {
protected:
    static constexpr int kFx = 36, kFy = 30;
    // Darkens one ring more than the farm's radius, so the outermost elements of the working area
    // lie on dark land too. No tick runs here: the farmer comes only once the test calls Run.
    CBuilding* WorkingFarm()
    {
        Temple(20, 20);
        CBuilding* f = Farm(kFx, kFy);
        DarkArea(HalfX(f->m_iWorkingAreaPos), HalfY(f->m_iWorkingAreaPos), FarmRadius() + 1);
        return f;
    }
    static int HalfX(int32_t p) { return p & 0xFFFF; }
    // The shift is done unsigned, so a y with its top bit set does not come out negative.
    static int HalfY(int32_t p) { return static_cast<int>(static_cast<uint32_t>(p) >> 16); }
    // Ripe mushrooms on the first n elements of the working area.
    static void Mushrooms(CBuilding* f, int first, int n)
    {
        for (int i = first; i < first + n; ++i) {
            // The spiral index used here is the one the harvest cursor counts, so a mushroom
            // placed at index i is met when the cursor stands at i.
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            new CZoviDeco(CSearchRoutines::kObjectMushroomDark1, HalfX(f->m_iWorkingAreaPos) + o.dx,
                          HalfY(f->m_iWorkingAreaPos) + o.dy, 3);
        }
    }
};

TEST_F(MushroomFarmRoleTest, WithoutAReadyTempleItAsksEvery31Ticks)
{
    CBuilding* f = Farm(kFx, kFy);
    EXPECT_EQ(g_cDarkTribe.OrderMushroomFarmer(f->m_uId), -1);
    Run(100);
    EXPECT_EQ(FarmRole(f)->m_uState, CDarkMushroomFarmRole::kNoFarmer);
    EXPECT_TRUE(m_cZoviHomlings.m_vTypes.empty());
    Temple(20, 20);
    // One whole asking interval, so the next request falls inside it wherever the 100 ticks before
    // ended.
    Run(31);
    EXPECT_EQ(FarmRole(f)->m_uState, CDarkMushroomFarmRole::kWorking);
    ASSERT_EQ(m_cZoviHomlings.m_vTypes, (std::vector<int>{kFarmer}));
    EXPECT_EQ(m_cZoviHomlings.m_vTags, (std::vector<int>{0}));
    EXPECT_EQ(CMagic::GetCurrentManaAmount(kDark), 0);  // farmers for farms cost nothing
    EXPECT_EQ(g_cDarkTribe.OrderMushroomFarmer(Temple(50, 50)->m_uId), -1);  // not a farm
}

TEST_F(MushroomFarmRoleTest, TheFarmerPlantsAndHarvestsAreAtLeast401TicksApart)
{
    CBuilding* f = WorkingFarm();
    // Ripe from the start, so harvesting need not wait for planted mushrooms to grow.
    Mushrooms(f, 0, 8);
    std::vector<int> harvests;
    int planted = 0, stage = 0;
    // Single ticks, so that no change of the last harvest tick is missed and each is stored once.
    for (int t = 0; t < 2000; ++t) {
        const int last = FarmRole(f)->m_iLastHarvestTick;
        Run(1);
        // The peak is kept because the stage falls back to 0 when a full farm sends its farmer
        // away.
        stage = std::max(stage, FarmRole(f)->m_iStage);
        if (FarmRole(f)->m_iLastHarvestTick != last)
            harvests.push_back(FarmRole(f)->m_iLastHarvestTick);
    }
    for (const CEntityEvent& e : m_vJobs)
        planted += e.m_iType == EntityEventType::kWorkAtPlace && e.m_iParam3 == CSearchRoutines::kObjectMushroomDark1;
    EXPECT_GT(planted, 0);
    ASSERT_GE(harvests.size(), 3u);
    // The wait holds before the first harvest as well, not just between two of them.
    EXPECT_GT(harvests[0], 400);
    for (size_t i = 1; i < harvests.size(); ++i)
        EXPECT_GE(harvests[i] - harvests[i - 1], 401) << i;
    // Each harvest stored is a stage up.
    EXPECT_GE(stage, 3);
    EXPECT_FALSE(m_cDeco.m_vReserved.empty());
}

TEST_F(MushroomFarmRoleTest, AHarvestSearchExaminesServantsPlusOneIndices)
{
    CBuilding* f = WorkingFarm();
    CDarkMushroomFarmRole& r = *FarmRole(f);
    // The farm examines one index itself and one more per servant: with 3 servants it looks at
    // indices 0 to 3 and leaves the cursor at 4. The area is bare, so each search finds nothing
    // and uses its full count.
    for (int servants : {0, 1, 3}) {
        r.m_iServants = servants;
        r.m_iHarvestCursor = 0;
        EXPECT_EQ(r.HarvestMushroom(f), 0);
        EXPECT_EQ(r.m_iHarvestCursor, servants + 1) << servants;
    }
    // Past the end of the area the cursor returns to 0.
    r.m_iServants = 3;
    // Four indices would run past the end from here. The search stops at the end instead of going
    // on from the start, or the cursor would be above 0.
    r.m_iHarvestCursor = r.LastAreaIndex() - 1;
    r.HarvestMushroom(f);
    EXPECT_EQ(r.m_iHarvestCursor, 0);
    // A mushroom at the third index is found by a search of three.
    Mushrooms(f, 2, 1);
    // Two servants give three examined indices. The cursor is still 0 from the wrap, so they are
    // 0, 1 and 2, and the last one holds the mushroom.
    r.m_iServants = 2;
    EXPECT_EQ(r.HarvestMushroom(f), 1);
    EXPECT_EQ(r.m_iHarvestCursor, 3);
}

TEST_F(MushroomFarmRoleTest, AFullStageSendsTheFarmerToTheTempleAndAsksForANewOne)
{
    // Green land: nothing to plant, so the farmer stays inside.
    Temple(20, 20);
    CBuilding* f = Farm(kFx, kFy);
    Run(40);
    CDarkMushroomFarmRole& r = *FarmRole(f);
    ASSERT_TRUE(r.m_bWorkerInside);
    ASSERT_EQ(r.m_iCapacity, 4);
    // Fetched before the update, because the role clears its inhabitant id when it sends the
    // farmer off.
    auto* farmer = dynamic_cast<CScriptedHomling*>(CMapObjectMgr::GetEntity(r.m_uInhabitantId));
    ASSERT_NE(farmer, nullptr);
    r.m_iStage = r.m_iCapacity;
    r.m_uState = CDarkMushroomFarmRole::kWorking;
    // A direct call shows this one step alone; through Run the new farmer could already be ordered
    // before the checks.
    r.LogicUpdate(f);
    EXPECT_EQ(r.m_uState, CDarkMushroomFarmRole::kNoFarmer);
    EXPECT_EQ(r.m_iStage, 0);
    EXPECT_EQ(r.m_uInhabitantId, 0);
    EXPECT_FALSE(r.m_bWorkerInside);
    ASSERT_FALSE(farmer->m_vEvents.empty());
    EXPECT_EQ(farmer->m_vEvents.back().m_iType, EntityEventType::kGoToTemple);
    EXPECT_EQ(farmer->m_vEvents.back().m_iParam3, 1);
    const size_t made = m_cZoviHomlings.m_vTypes.size();
    // Two ticks are enough: after a full stage the request does not wait for the 31 tick interval.
    Run(2);
    EXPECT_EQ(m_cZoviHomlings.m_vTypes.size(), made + 1);
    EXPECT_EQ(r.m_uState, CDarkMushroomFarmRole::kWorking);
}

TEST_F(MushroomFarmRoleTest, ServantsAreCalledEveryEighthTime)
{
    CBuilding* f = WorkingFarm();
    auto* s = new CScriptedHomling(kServant, kDark, 44, 44);
    FarmRole(f)->AttachServant(f, s->m_uId);
    // Sixteen calls reach the servant twice; the other fourteen only move the call counter, which
    // stays below 8.
    for (int i = 0; i < 16; ++i)
        FarmRole(f)->TellServantsToWork(f);
    int calls = 0;
    for (const CEntityEvent& e : s->m_vEvents)
        calls += e.m_iType == EntityEventType::kServantsToWork && e.m_iParam2 == 0 && e.m_iParam4 == 0;
    EXPECT_EQ(calls, 2);
    FarmRole(f)->DetachServant(f, s->m_uId);
    // Detaching the same servant again must leave the count at 0, since a negative count is
    // refused on loading.
    FarmRole(f)->DetachServant(f, s->m_uId);
    EXPECT_EQ(FarmRole(f)->m_iServants, 0);
}

TEST_F(MushroomFarmRoleTest, TheFillPictureShowsNothingAtStageZeroElseFrameStageMinusOne)
{
    CBuilding* f = WorkingFarm();
    CDarkMushroomFarmRole& r = *FarmRole(f);
    // The record's animation of the fill state (2).
    int fill = 0;
    // The last matching entry wins; 0 means that the record has none, which the assertion below
    // rules out.
    for (const SJobAnim& a : m_cTable.m_aInfos[3][CDarkTribe::kFarmType].m_aJobAnims)
        fill = a.m_iAnimation && a.m_uState == 2 ? a.m_iAnimation : fill;
    ASSERT_NE(fill, 0);
    SGfxObjectInfo info;
    for (int stage : {0, 1, 3}) {
        r.m_iStage = stage;
        r.FillGfxInfo(f, info);
        EXPECT_EQ(r.m_aAnimFrames[2].m_iAnimation, stage ? fill : 0) << stage;
        if (stage)
            EXPECT_EQ(r.m_aAnimFrames[2].m_iFrame, stage - 1);
    }
}

TEST_F(MushroomFarmRoleTest, ForcedDestructionCreditsTheDestroyerOnceDemolitionNobody)
{
    CBuilding* a = Farm(30, 40);
    a->DestroyBuilding(kEnemy);
    EXPECT_EQ(CPlayerGameData::Of(kEnemy)->m_iMushroomFarmsDestroyed, 1);
    CBuilding* b = Farm(40, 40);
    b->CrushBuilding();
    // Both players are checked: the enemy keeps the 1 from the first farm, and the crushed one
    // adds nothing to either.
    for (int p = 1; p <= 2; ++p)
        EXPECT_EQ(CPlayerGameData::Of(p)->m_iMushroomFarmsDestroyed, p == kEnemy ? 1 : 0) << p;
}

TEST_F(MushroomFarmRoleTest, StoredFormRoundTripsAndDamageThrows)
{
    CBuilding* f = WorkingFarm();
    CDarkMushroomFarmRole& r = *FarmRole(f);
    // The values differ from each other, so two fields swapped in storing or loading would show.
    r.m_iHarvestCursor = 5;
    r.m_iPlantCursor = 7;
    r.m_iStage = 2;
    r.m_iServants = 3;
    r.m_iLastHarvestTick = 812;
    r.m_iHarvestEndTick = 830;
    const std::vector<uint8_t> bytes = Stored(r);
    const auto load = [](const std::vector<uint8_t>& b) {
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        return std::unique_ptr<IBuildingRole>(CBuildingMgr::LoadBuildingRole(in, CDarkMushroomFarmRole::kKind));
    };
    std::unique_ptr<IBuildingRole> back = load(bytes);
    ASSERT_NE(back, nullptr);
    // The capacity is there only after this call, which gets the building.
    back->PostLoadInit(f);
    EXPECT_EQ(Stored(*back), bytes);
    EXPECT_EQ(dynamic_cast<CDarkMushroomFarmRole&>(*back).m_iCapacity, 4);
    // From the end: harvest end, last harvest, call counter, servants, stage, plant, harvest, version.
    const size_t end = bytes.size();
    struct SBad {
        size_t at;
        uint32_t value;
        // Limits that depend on the building, its area and its capacity, can be checked only in
        // PostLoadInit; the others fail while reading.
        bool atPostLoad;
    };
    const int last = r.LastAreaIndex();
    // Each field takes 4 bytes, so end - 32 is the version and end - 12 the call counter. The
    // plant cursor one past the area and stage 5 over a capacity of 4 read well and fail later,
    // while negative values, a cursor of 20000 and a counter of 8 fail at once.
    for (const SBad b : {SBad{end - 32, 2, false}, SBad{end - 28, 0xFFFFFFFFu, false},
                         SBad{end - 24, static_cast<uint32_t>(last + 1), true}, SBad{end - 28, 20000, false},
                         SBad{end - 20, 5, true}, SBad{end - 20, 0xFFFFFFFFu, false}, SBad{end - 16, 0xFFFFFFFFu, false},
                         SBad{end - 12, 8, false}}) {
        std::vector<uint8_t> bad = bytes;
        PutLE32(bad, b.at, b.value);
        if (!b.atPostLoad) {
            EXPECT_THROW(load(bad), CJ6InvalidMapException) << b.at << " " << b.value;
            continue;
        }
        std::unique_ptr<IBuildingRole> loaded = load(bad);
        EXPECT_THROW(loaded->PostLoadInit(f), CJ6InvalidMapException) << b.at << " " << b.value;
    }
}

} // namespace
