// People units in a headless game of a generated 128 x 128 map: ten
// carriers, two diggers and two builders (map chunk 7) beside piles of 8
// boards and 6 stones (chunk 9) and a castle (chunk 8), with the site of a
// storage area (5 boards, 3 stones, one bump of two steps) set down at the
// start. By tick 4000 the site is built from those piles, the ground
// levelled, and the carriers are back in their sector's offer. Two runs agree on the state hash every 250 ticks, however often the units
// are asked for their drawing between ticks; a game saved at tick 2000 and
// loaded by a fresh process reaches the saving run's hash at tick 4000; a
// load that loses the carriers' goods does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "HeadlessScenarioTest.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/building/CBuilding.h"
#include "logic/IAIMain.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/CarrierRole.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/WorldManager.h"

namespace {

constexpr uint32_t kSaveTick = 2000;
constexpr uint32_t kEndTick = 4000;
constexpr uint32_t kHashEvery = 250;
constexpr int kDigger = 2, kBuilder = 3;
constexpr uint8_t kGround = 8;

class HomlingScenarioTest : public HeadlessScenarioTest {
protected:
    static void SetUpTestSuite() { WriteMap(8, 6); }
    // The map with that many boards and stones on the two piles.
    static void WriteMap(uint8_t boards, uint8_t stones)
    {
        UseDataFolder();
        mapwriter::SMissionMap m;
        m.side = 128;
        mapwriter::SMapBuilding castle;
        castle.x = castle.y = 32;
        castle.type = 48;
        castle.player = 1;
        m.buildings = {castle};
        m.piles = {{36, 39, GOOD_BOARD, boards, mapwriter::SMapPile::kLoose, 0},
                   {37, 39, GOOD_STONE, stones, mapwriter::SMapPile::kLoose, 0}};
        for (int i = 0; i < 10; ++i)
            m.homlings.push_back({static_cast<uint16_t>(29 + i), 37, HOMLING_CARRIER, 1});
        for (int i = 0; i < 2; ++i) {
            m.homlings.push_back({static_cast<uint16_t>(33 + i), 38, kDigger, 1});
            m.homlings.push_back({static_cast<uint16_t>(31 + i), 38, kBuilder, 1});
        }
        s_sMap = s_pDir->Path() + "/units128.map";
        std::string error;
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(s_sMap, &error)) << error;
    }

    void Start() override
    {
        StartGame(s_sMap);
        // Land at one height with a bump of two steps for the diggers (a
        // plan's target 0 reads as nothing to level, so not at 0).
        for (int i = 0; i < g_cWorld.WorldIdx(0, static_cast<int>(g_cWorld.m_uHeight)); ++i)
            g_cWorld.m_pLandscape->m_pData[i].m_uGfx0 = kGround;
        g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(37, 35)].m_uGfx0 = kGround + 2;
        ASSERT_GT(g_cBuildingMgr.CheckForBuild(38, 36, 1, BUILDING_STORAGEAREA, 1), 0);
        m_iSite = 0;
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId && !m_iSite; ++id)
            if (const CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->X() == 38 && b->Y() == 36)
                m_iSite = id;
    }
    void Tick(uint32_t) override
    {
        m_pGame->Tick();
        // What a renderer asks between ticks.
        for (int i = 0; i < m_iDraws; ++i)
            for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
                if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)))
                    u->GetGfxInfos();
    }
    // The hashes at every 250th tick of a run from the start.
    std::vector<uint64_t> Hashes()
    {
        std::vector<uint64_t> v;
        Start();
        for (uint32_t t = 1; t <= kEndTick; t += kHashEvery)
            v.push_back(Determinism::Run(*this, t, t + kHashEvery - 1));
        return v;
    }
    int m_iDraws = 0;
    int m_iSite = 0;
    static inline std::string s_sMap;
};

// Keeps the events the units and buildings post, and hands them on.
class CAIEventLog : public IAIMain {
public:
    explicit CAIEventLog(IAIMain* next) : m_pNext(next) {}
    int GetDifficultyLevel(int player) const override { return m_pNext ? m_pNext->GetDifficultyLevel(player) : 0; }
    bool IsInitialised() const override { return m_pNext && m_pNext->IsInitialised(); }
    void PostAIEvent(int type, int a, int b, int c) override
    {
        m_vEvents.push_back({type, a, b, c});
        if (m_pNext)
            m_pNext->PostAIEvent(type, a, b, c);
    }
    CStaticConfigVarInt* DarkTribeGetProductionCostConfigVar(int type) override
    {
        return m_pNext ? m_pNext->DarkTribeGetProductionCostConfigVar(type) : nullptr;
    }
    void DarkTribeIncreaseManaForNewManaSphere(int player) override
    {
        if (m_pNext)
            m_pNext->DarkTribeIncreaseManaForNewManaSphere(player);
    }
    IAIMain* m_pNext;
    std::vector<std::array<int, 4>> m_vEvents;
};

TEST_F(HomlingScenarioTest, AtTick4000TheSiteIsBuiltFromThePilesAndTheCarriersAreOfferedAgain)
{
    Start();
    ASSERT_NE(m_iSite, 0);
    ASSERT_NE(dynamic_cast<CBuildingSiteRole*>(CBuildingMgr::GetBuilding(m_iSite)->Role()), nullptr);
    CAIEventLog log(g_pAIMain);
    g_pAIMain = &log;
    Determinism::Run(*this, 1, kEndTick);
    g_pAIMain = log.m_pNext;
    const CBuilding* b = CBuildingMgr::GetBuilding(m_iSite);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(dynamic_cast<CBuildingSiteRole*>(b->Role()), nullptr) << "still a site";
    const std::array<int, 4> ready = {IAIMain::AI_EVENT_BUILDING_READY, 1, m_iSite, 0};
    EXPECT_NE(std::find(log.m_vEvents.begin(), log.m_vEvents.end(), ready), log.m_vEvents.end());
    const CPile* boards = CPileMgr::PileAt(g_cWorld.PileId(36, 39));
    const CPile* stones = CPileMgr::PileAt(g_cWorld.PileId(37, 39));
    ASSERT_TRUE(boards && stones);
    EXPECT_EQ(boards->Amount(), 8 - 5);
    EXPECT_EQ(stones->Amount(), 6 - 3);
    int marked = 0;
    for (int i = 0; i < g_cWorld.WorldIdx(0, static_cast<int>(g_cWorld.m_uHeight)); ++i)
        marked += (g_cWorld.m_pFlags->m_pData[i] & 0x30) != 0;
    EXPECT_EQ(marked, 0) << "elements still marked for levelling or taken";
    int carriers = 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)); u && u->m_uType == HOMLING_CARRIER) {
            ++carriers;
            EXPECT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::CARRIER_ROLE) << id;
            EXPECT_EQ(u->m_iJobListId, HOMLING_CARRIER) << id << " idles on its wait list";
            EXPECT_TRUE(u->m_uFlags & ENTITY_FLAG_OFFERED) << id;
        }
    EXPECT_EQ(carriers, 10);
}

TEST_F(HomlingScenarioTest, TwoRunsAgreeEvery250TicksHoweverOftenTheUnitsAreDrawn)
{
    m_iDraws = 0;
    const std::vector<uint64_t> first = Hashes();
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_NE(first[i], first[i - 1]) << "the game stood still before tick " << (i + 1) * kHashEvery;
    for (int draws : {0, 1, 3}) {
        m_iDraws = draws;
        EXPECT_EQ(Hashes(), first) << draws << " draws a tick";
    }
}

TEST_F(HomlingScenarioTest, ASaveContinuesInAFreshProcess)
{
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "HomlingScenarioTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(HomlingScenarioTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

TEST_F(HomlingScenarioTest, ALoadThatLosesTheCarriersIdleCountsGoesAnotherWay)
{
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    const std::string path = SavePath("units2000");
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Load(path);
    EXPECT_EQ(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
    Load(path);
    int carriers = 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)))
            if (auto* c = dynamic_cast<CCarrierRole*>(u->Role())) {
                c->m_uIdleCounter = 0;
                ++carriers;
            }
    ASSERT_GT(carriers, 0);
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

// Two boards and no stone for a site that needs five and three: the
// builders work the boards up and are freed at their next WORK, and the
// site waits without them.
class HomlingShortSiteTest : public HomlingScenarioTest {
protected:
    static void SetUpTestSuite() { WriteMap(2, 0); }
};

TEST_F(HomlingShortSiteTest, NoMaterialFreesTheBuildersAtTheirNextWork)
{
    Start();
    ASSERT_NE(m_iSite, 0);
    Determinism::Run(*this, 1, kEndTick);
    const CBuilding* b = CBuildingMgr::GetBuilding(m_iSite);
    ASSERT_NE(b, nullptr);
    const auto* site = dynamic_cast<const CBuildingSiteRole*>(b->Role());
    ASSERT_NE(site, nullptr) << "built without material";
    EXPECT_GT(site->m_iWorkDone, 0) << "no builder ever worked";
    EXPECT_EQ(site->m_uBuilders, 0) << "a builder stays at the site";
    int builders = 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)); u && u->m_uType == kBuilder) {
            ++builders;
            EXPECT_NE(u->Activity(), CHomling::kWorking) << id;
        }
    EXPECT_EQ(builders, 2);
}

} // namespace
