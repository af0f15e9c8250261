// Carts, catapults, war ships and ferries of a headless game with every
// subsystem of the program installed: two runs of the same orders agree,
// and a game saved midway and loaded, fed the saving run's orders, ends at
// the saving run's final tick in its state: the same state hash and every
// chunk of a save at that tick byte for byte (the walkers' routes, the
// fighters' orders, the war-map order and the vehicle lists all travel in
// the save).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "baselib/GameChunkGeneral.h"
#include "headlessgame/CartScenario.h"
#include "headlessgame/CatapultScenario.h"
#include "headlessgame/FleetScenario.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "mapobjects/FerryShip.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/SaveChunks.h"
#include "support/SavedBytes.h"
#include "support/TempDir.h"

namespace {

struct SRun {
    uint64_t hash = 0;
    uint32_t random = 0;
    int carts = 0;
    int moved = 0;
};

constexpr uint32_t kSaveTick = 1000;
constexpr uint32_t kEndTick = 2000;

class VehicleDeterminismTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CHeadlessGame::UseDataFolder(dir.Path())); }
    std::string Map()
    {
        const std::string path = dir.Path() + "/carts128.map";
        mapwriter::SMissionMap m;
        m.side = 128;
        mapwriter::MissionMapWriter(m).Write(path, nullptr);
        return path;
    }
    std::string SavePath(const std::string& name) const { return dir.Path() + "/Save/" + name + ".sav"; }
    // Ticks from..to with the scenario's orders.
    template <class Scenario>
    static void Run(CHeadlessGame& game, Scenario& s, uint32_t from, uint32_t to)
    {
        for (uint32_t t = from; t < to; ++t) {
            s.Orders(t);
            game.Tick();
        }
    }
    // Two saves hold the same chunks, byte for byte, but for the general
    // information (its wall-clock save time).
    void ExpectSameChunks(const char* a, const char* b) const
    {
        EXPECT_EQ(DifferingChunks(SavePath(a), SavePath(b)), std::vector<int>{}) << a << " against " << b;
    }
    // The stored record of every live ferry, by id.
    static std::map<int, std::vector<uint8_t>> FerryRecords()
    {
        std::map<int, std::vector<uint8_t>> records;
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* f = dynamic_cast<CFerryShip*>(CMapObjectMgr::GetEntity(id)))
                records[id] = Stored(*f);
        return records;
    }

    // The saving run's state: its hash and random state at the save tick
    // (saved as "save") and at the end tick (saved as "end").
    struct SSaving {
        uint64_t atSave = 0;
        uint64_t atEnd = 0;
        uint32_t randomAtEnd = 0;
    };
    SSaving SaveAt(SSaving s) const
    {
        s.atSave = CGameRun::StateHash();
        EXPECT_TRUE(CGameRun::SaveGame(SavePath("save").c_str()));
        return s;
    }
    SSaving EndAt(SSaving s) const
    {
        s.atEnd = CGameRun::StateHash();
        s.randomAtEnd = g_pGameData->m_uRandomState;
        EXPECT_TRUE(CGameRun::SaveGame(SavePath("end").c_str()));
        return s;
    }
    // The save loaded twice, each fed the orders of again() up to the end
    // tick: each load holds the saving run's state at the save tick (a save
    // at once has every chunk of the save), and each ends in the saving
    // run's state at the end tick (hash, random state and every chunk).
    // atLoad runs right after the first load.
    template <class Again, class AtLoad>
    void ExpectLoadsEndAsTheSavingRun(const SSaving& saving, Again again, AtLoad atLoad)
    {
        CGameChunkGeneral general;
        ASSERT_TRUE(CGameRun::LoadGeneralInfo(SavePath("save").c_str(), general));
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i ? "second load" : "first load");
            CHeadlessGame game(SavePath("save"), general);
            ASSERT_TRUE(game.Ok());
            ASSERT_EQ(g_pGameData->m_uLogicTick, kSaveTick);
            EXPECT_EQ(CGameRun::StateHash(), saving.atSave);
            if (i == 0) {
                ASSERT_TRUE(CGameRun::SaveGame(SavePath("resaved").c_str()));
                ExpectSameChunks("save", "resaved");
                atLoad();
            }
            auto s = again();
            Run(game, s, kSaveTick, kEndTick);
            EXPECT_EQ(CGameRun::StateHash(), saving.atEnd);
            EXPECT_EQ(g_pGameData->m_uRandomState, saving.randomAtEnd);
            ASSERT_TRUE(CGameRun::SaveGame(SavePath("loaded").c_str()));
            ExpectSameChunks("end", "loaded");
        }
    }
    template <class Again>
    void ExpectLoadsEndAsTheSavingRun(const SSaving& saving, Again again)
    {
        ExpectLoadsEndAsTheSavingRun(saving, again, [] {});
    }
    TempDir dir;
};

TEST_F(VehicleDeterminismTest, TwoRunsOfTheSameOrdersAgree)
{
    const std::string map = Map();
    SRun runs[2];
    for (SRun& r : runs) {
        CHeadlessGame game(map);
        ASSERT_TRUE(game.Ok());
        CCartScenario s(40, 7);
        const uint64_t start = CGameRun::StateHash();
        Run(game, s, 0, kEndTick);
        EXPECT_NE(CGameRun::StateHash(), start);
        r.moved = s.Moved();
        r.hash = CGameRun::StateHash();
        r.random = g_pGameData->m_uRandomState;
        r.carts = s.Carts();
    }
    EXPECT_GT(runs[0].carts, 10);
    EXPECT_GT(runs[0].moved, 0);
    EXPECT_EQ(runs[0].moved, runs[1].moved);
    EXPECT_EQ(runs[0].hash, runs[1].hash);
    EXPECT_EQ(runs[0].random, runs[1].random);
}

TEST_F(VehicleDeterminismTest, ALoadedCartGameEndsAsTheSavingRun)
{
    const std::string map = Map();
    SSaving saving;
    {
        CHeadlessGame game(map);
        ASSERT_TRUE(game.Ok());
        CCartScenario s(40, 11);
        Run(game, s, 0, kSaveTick);
        saving = SaveAt(saving);
        Run(game, s, kSaveTick, kEndTick);
        saving = EndAt(saving);
        EXPECT_GT(s.Moved(), 10);
        // Carts became foundation carts; some founded, some turned normal.
        EXPECT_GT(s.FoundationCarts(), 0);
        EXPECT_GT(s.Settlements(), 0);
        EXPECT_GT(s.NormalAgain(), 0);
    }
    ExpectLoadsEndAsTheSavingRun(saving, [] { return CCartScenario(11); });
}

TEST_F(VehicleDeterminismTest, CatapultsOfTwoPlayersAgreeAcrossRunsAndLoads)
{
    const std::string map = Map();
    uint64_t ends[2];
    uint32_t randoms[2];
    SSaving saving;
    for (int run = 0; run < 2; ++run) {
        CHeadlessGame game(map);
        ASSERT_TRUE(game.Ok());
        CCatapultScenario s(30, 5);
        EXPECT_GT(s.Catapults(), 10);
        Run(game, s, 0, kSaveTick);
        if (run == 0)
            saving = SaveAt(saving);
        Run(game, s, kSaveTick, kEndTick);
        if (run == 0)
            saving = EndAt(saving);
        ends[run] = CGameRun::StateHash();
        randoms[run] = g_pGameData->m_uRandomState;
        EXPECT_GT(s.Moved(), 5);
        // The shots are scheduled by the logic and land.
        EXPECT_GT(s.Fired(), 0);
        EXPECT_GT(s.Damage(), 0);
        EXPECT_GT(s.Destroyed(), 0);
    }
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(randoms[0], randoms[1]);
    ExpectLoadsEndAsTheSavingRun(saving, [] { return CCatapultScenario(5); });
}

TEST_F(VehicleDeterminismTest, CatapultsWarShipsAndFerriesAgreeAcrossRunsAndLoads)
{
    const std::string map = Map();
    SRun runs[2];
    SSaving saving;
    std::map<int, std::vector<uint8_t>> ferriesAtSave;
    for (int run = 0; run < 2; ++run) {
        CHeadlessGame game(map);
        ASSERT_TRUE(game.Ok());
        // A seed whose boarding orders get a ferry loaded within the run.
        CFleetScenario s(30, 24, 29);
        EXPECT_GT(s.Catapults().Catapults(), 10);
        EXPECT_GT(s.WarShips(), 8);
        EXPECT_GE(s.Ferries(), 4);
        Run(game, s, 0, kSaveTick);
        if (run == 0) {
            saving = SaveAt(saving);
            ferriesAtSave = FerryRecords();
        }
        Run(game, s, kSaveTick, kEndTick);
        if (run == 0)
            saving = EndAt(saving);
        runs[run].hash = CGameRun::StateHash();
        runs[run].random = g_pGameData->m_uRandomState;
        runs[run].moved = s.ShipsMoved();
        EXPECT_GT(s.LoadedRounds(), 0) << "no ferry carried anyone";
        EXPECT_GT(s.ShipsMoved(), 5);
        EXPECT_GT(s.Catapults().Moved(), 5);
        EXPECT_GT(s.Catapults().Damage(), 0);
    }
    EXPECT_EQ(runs[0].hash, runs[1].hash);
    EXPECT_EQ(runs[0].random, runs[1].random);
    EXPECT_EQ(runs[0].moved, runs[1].moved);
    ExpectLoadsEndAsTheSavingRun(
        saving, [] { return CFleetScenario(29); },
        [&] {
            // The ferries, passengers and all, as the saving run left them.
            EXPECT_EQ(FerryRecords(), ferriesAtSave);
            CFleetScenario again(29);
            EXPECT_GT(again.WarShips(), 0);
        });
}

} // namespace
