// A running economy, saved and loaded through the game run: seeded houses
// placed by the placement check, material dropped on the land, priorities
// switched, a storage area taking in boards and stones, and scripted units
// levelling, carrying and building. Two runs
// end in the same hash of every saved chunk (sectors 180, buildings 162,
// piles 163, players 140, statistics 133, map objects 170, the world
// layers, the units) and the random state; a game saved at one tick and
// loaded by a fresh process reaches the saving run's hash at a later tick;
// a load that loses the storage registrations does not.
#include <gtest/gtest.h>

#include "ScriptedWorkers.h"
#include "SiteWorld.h"
#include "WarningScope.h"
#include "logic/DeterminismSkeleton.h"
#include "baselib/StateHash.h"
#include "logic/Logic.h"
#include "logic/Statistic.h"
#include "main/GameRun.h"
#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "mapobjects/WarMap.h"
#include "world/WorldSubsystem.h"

namespace {

// Mid-way through a house being built.
constexpr uint32_t kSaveTick = 1300;
constexpr uint32_t kEndTick = 1600;

class EconomyGameDeterminismTest : public SiteWorld, public IDeterminismScenario {
protected:
    void SetUp() override
    {
        SiteWorld::SetUp();
        InstallWorldSubsystem();
        InstallMapObjectSubsystem();
        m_cType.m_iMapSize = 64;
        g_pGameType = &m_cType;
        ScriptedWorkers::Install();
        for (auto& race : m_cTable.m_aInfos) {
            SBuildingInfos& r = race[BUILDING_STORAGEAREA];
            r.m_uRoleKind = CStorageBuildingRole::kKind;
            r.m_iEnsignDY = 3;
            r.m_iPileCount = 0;
            for (int i = 0; i < 6; ++i)
                r.m_aPiles[r.m_iPileCount++] = SPileInfo{static_cast<int8_t>(i - 2), 1, 0, 4, 0, 0, 0, 0};
        }
    }
    void TearDown() override
    {
        CWarMap::Done();
        delete g_pLogic;
        g_pLogic = nullptr;
        g_pGameType = nullptr;
        SiteWorld::TearDown();
    }
    // Empty managers and entity table, a new logic and the seed, as a game
    // set-up leaves them.
    void Fresh()
    {
        FreshGame();
        g_cStatistic.Init();
        CTextMsgHandler::m_vMsgs.clear();
        m_vSites.clear();
    }
    void Start() override
    {
        Fresh();
        FlatGrassWorld();
        Own(4, 4, 60, 60, 1);
        Build();
        for (int i = 0; i < 8; ++i)
            Idle(EconomyTypes::kHomlingCarrier, 10 + i, 52);
        for (int i = 0; i < 3; ++i) {
            Idle(EconomyTypes::kHomlingDigger, 10 + i, 54);
            Idle(EconomyTypes::kHomlingBuilder, 14 + i, 54);
        }
        g_cESMgr.CalculateInitialFreeBeds();
        // Loose goods are carried into the storage area.
        CBuilding* store = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(48, 12, 1, BUILDING_STORAGEAREA, false));
        ASSERT_NE(store, nullptr);
        auto& role = dynamic_cast<CStorageBuildingRole&>(*store->Role());
        role.SwitchGood(GOOD_BOARD, 1);
        role.SwitchGood(GOOD_STONE, 1);
        m_iStore = store->m_uId;
    }
    void Tick(uint32_t t) override
    {
        g_pGameData->m_uLogicTick = t;
        const uint32_t r = g_pGameData->Random();
        const int x = 18 + static_cast<int>(r % 26), y = 18 + static_cast<int>((r >> 5) % 26);
        if (t % 150 == 10) {
            // Some bumps to level, then a house if the place is good.
            g_cWorld.m_pLandscape->m_pData[Idx(x, y)].m_uGfx0 = static_cast<uint8_t>(kHeight + 1 + (r >> 10) % 3);
            if (g_cBuildingMgr.CheckForBuild(x, y, 1, kHouse, 1) > 0)
                m_vSites.push_back(g_cWorld.RawPileId(Idx(x, y)));
        }
        if (t % 97 == 3)
            g_cPileMgr.SearchSpaceForGoods(x, y, (r & 1) ? GOOD_BOARD : GOOD_STONE, 6);
        if (t % 211 == 7 && !m_vSites.empty())
            if (CBuilding* b = CBuildingMgr::GetBuilding(m_vSites[(r >> 12) % m_vSites.size()]))
                b->Role()->SwitchPriority();
        g_pLogic->LogicUpdate();
        g_cESMgr.Update();
        // Not the statistics' own update: it reads the tiling's owned-land
        // counts, which a rebuilt tiling gives without the blocked elements
        // the running one still counts.
    }
    // The game's save, and the tick and the random state, which the game's
    // save does not hold, beside it.
    void Save(const std::string& path) override
    {
        ASSERT_EQ(CGameRun::SaveGame(path.c_str()), 1);
        std::vector<uint8_t> b(8);
        ByteOrder::PutLE32(b.data(), g_pGameData->m_uLogicTick);
        ByteOrder::PutLE32(b.data() + 4, g_pGameData->m_uRandomState);
        Determinism::WriteFile(path + ".random", b);
    }
    void Load(const std::string& path) override
    {
        Fresh();
        g_pTiling = &s_cTiling;
        CWarMap::Init();
        ASSERT_EQ(CGameRun::LoadGame(path.c_str()), 1);
        const std::vector<uint8_t> b = ReadFileBytes(path + ".random");
        ASSERT_EQ(b.size(), 8u);
        g_pGameData->m_uLogicTick = ByteOrder::GetLE32(b.data());
        g_pGameData->m_uRandomState = ByteOrder::GetLE32(b.data() + 4);
    }
    uint64_t Hash() override
    {
        CStateHash h;
        const uint64_t chunks = CGameRun::StateHash();
        h.Add32(static_cast<uint32_t>(chunks));
        h.Add32(static_cast<uint32_t>(chunks >> 32));
        h.Add32(g_pGameData->m_uRandomState);
        return h.Value();
    }
    // Buildings finished (a role that is no site) and sites made.
    static int Finished()
    {
        int n = 0;
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (const CBuilding* b = CBuildingMgr::GetBuilding(id))
                n += !dynamic_cast<CBuildingSiteRole*>(b->Role());
        return n;
    }
    // Goods the storage area holds.
    int Stored() const
    {
        const CBuilding* b = CBuildingMgr::GetBuilding(m_iStore);
        int n = 0;
        if (b)
            for (uint16_t id : dynamic_cast<const CStorageBuildingRole&>(*b->Role()).m_vPiles)
                n += CPileMgr::PileAt(id)->Amount();
        return n;
    }
    std::vector<int> m_vSites;
    int m_iStore = 0;
};

TEST_F(EconomyGameDeterminismTest, TwoRunsEndEqual)
{
    CWarningScope texts({});
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
    EXPECT_GE(m_vSites.size(), 4u);
    EXPECT_GE(Finished(), 2);
    EXPECT_GE(Stored(), 4);
}

TEST_F(EconomyGameDeterminismTest, ALoadThatLosesTheStorageRegistrationsGoesAnotherWay)
{
    CWarningScope texts({});
    Start();
    Determinism::Run(*this, 0, kSaveTick);
    TempDir dir;
    const std::string path = dir.File("state.sav");
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Load(path);
    const uint64_t loaded = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Load(path);
    for (int id = 1; id < CEcoSectorMgr::kSlots; ++id)
        if (CEcoSector* s = g_cESMgr.GetEcoSector(id))
            s->ClearAllStorageRegistrations();
    EXPECT_EQ(loaded, expected);
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

TEST_F(EconomyGameDeterminismTest, ASaveContinuesInAFreshProcess)
{
    CWarningScope texts({});
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick,
                                              "EconomyGameDeterminismTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(EconomyGameDeterminismTest, ContinueASave)
{
    CWarningScope texts({});
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

} // namespace

