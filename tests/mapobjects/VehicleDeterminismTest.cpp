// Carts, catapults, war ships and ferries of a headless game with every
// subsystem of the program installed: two runs of the same orders agree, a
// game saved midway and loaded holds the saving run's state (hash and
// chunks), and two loads fed the saving run's orders agree to the end. A
// load does not go on exactly as the saving run: walking objects keep no
// waypoints and no group links across a save, so they plan afresh.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "baselib/ChunkTypes.h"
#include "baselib/GameChunkGeneral.h"
#include "baselib/J6MapFile.h"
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
    // Ticks from..to with the scenario's orders.
    template <class Scenario>
    static void Run(CHeadlessGame& game, Scenario& s, uint32_t from, uint32_t to)
    {
        for (uint32_t t = from; t < to; ++t) {
            s.Orders(t);
            game.Tick();
        }
    }
    static std::vector<uint8_t> ChunkOf(const std::string& path, uint16_t type)
    {
        J6::CMapFile f;
        if (!f.Open(path.c_str(), J6::CMapFile::kOpenRead, false))
            return {};
        int param = 0, size = 0;
        const auto* p = static_cast<const uint8_t*>(f.LoadChunk(type, 0, param, &size));
        return p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>();
    }
    // Two saves hold the same chunks, byte for byte, but for the general
    // information (its wall-clock save time).
    static void ExpectSameChunks(const std::string& a, const std::string& b)
    {
        const std::vector<SFileChunk> first = ReadFileChunks(a);
        const std::vector<SFileChunk> second = ReadFileChunks(b);
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(FileChunkTypes(second), FileChunkTypes(first));
        for (size_t i = 0; i < first.size(); ++i)
            if (first[i].header.type != ChunkType::kGeneral) {
                EXPECT_EQ(second[i].body, first[i].body) << "chunk " << first[i].header.type;
            }
    }
    // The stored record of every live ferry, by id: the ferries keep their
    // state across a load (only catapults and war ships go to guard).
    static std::map<int, std::vector<uint8_t>> FerryRecords()
    {
        std::map<int, std::vector<uint8_t>> records;
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* f = dynamic_cast<CFerryShip*>(CMapObjectMgr::GetEntity(id)))
                records[id] = Stored(*f);
        return records;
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
        Run(game, s, 0, 2000);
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

TEST_F(VehicleDeterminismTest, SaveLoadSaveKeepsTheChunksAndTheRun)
{
    const std::string map = Map();
    const std::string a = dir.Path() + "/Save/a.sav";
    const std::string b = dir.Path() + "/Save/b.sav";
    uint64_t before = 0;
    {
        CHeadlessGame game(map);
        ASSERT_TRUE(game.Ok());
        CCartScenario s(40, 11);
        Run(game, s, 0, 1000);
        before = CGameRun::StateHash();
        ASSERT_TRUE(CGameRun::SaveGame(a.c_str()));
    }
    CGameChunkGeneral general;
    ASSERT_TRUE(CGameRun::LoadGeneralInfo(a.c_str(), general));
    uint64_t hashes[2];
    uint32_t randoms[2];
    for (int i = 0; i < 2; ++i) {
        CHeadlessGame game(a, general);
        ASSERT_TRUE(game.Ok());
        EXPECT_EQ(g_pGameData->m_uLogicTick, 1000u);
        EXPECT_EQ(CGameRun::StateHash(), before);
        if (i == 0) {
            ASSERT_TRUE(CGameRun::SaveGame(b.c_str()));
            for (uint16_t chunk : {ChunkType::kGroups, ChunkType::kVehicles}) {
                const std::vector<uint8_t> first = ChunkOf(a, chunk);
                EXPECT_FALSE(first.empty()) << chunk;
                EXPECT_EQ(first, ChunkOf(b, chunk)) << chunk;
            }
        }
        // The saving run's orders from tick 1000 on.
        CCartScenario again(11);
        Run(game, again, 1000, 2000);
        hashes[i] = CGameRun::StateHash();
        randoms[i] = g_pGameData->m_uRandomState;
    }
    // The loaded game is the saving run's game: every chunk of a save right
    // after the load is the one the saving run wrote.
    ExpectSameChunks(a, b);
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(randoms[0], randoms[1]);
}

TEST_F(VehicleDeterminismTest, CatapultsOfTwoPlayersAgreeAcrossRunsAndLoads)
{
    const std::string map = Map();
    const std::string a = dir.Path() + "/Save/k.sav";
    const std::string b = dir.Path() + "/Save/k2.sav";
    const std::string c = dir.Path() + "/Save/k3.sav";
    uint64_t ends[2];
    uint32_t randoms[2];
    uint64_t atSave = 0;
    for (int run = 0; run < 2; ++run) {
        CHeadlessGame game(map);
        ASSERT_TRUE(game.Ok());
        CCatapultScenario s(30, 5);
        EXPECT_GT(s.Catapults(), 10);
        for (uint32_t t = 0; t < 2000; ++t) {
            s.Orders(t);
            game.Tick();
            if (run == 0 && t == 999) {
                atSave = CGameRun::StateHash();
                ASSERT_TRUE(CGameRun::SaveGame(a.c_str()));
            }
        }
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
    // The save at 1000 loaded twice and fed the saving run's orders agrees
    // to 2000.
    CGameChunkGeneral general;
    ASSERT_TRUE(CGameRun::LoadGeneralInfo(a.c_str(), general));
    uint64_t loaded[2];
    for (int i = 0; i < 2; ++i) {
        CHeadlessGame game(a, general);
        ASSERT_TRUE(game.Ok());
        if (i == 0) {
            // The first load puts the catapults in guard; after that the
            // saves stay byte for byte.
            ASSERT_TRUE(CGameRun::SaveGame(b.c_str()));
        }
        CCatapultScenario again(5);
        for (uint32_t t = 1000; t < 2000; ++t) {
            again.Orders(t);
            game.Tick();
        }
        loaded[i] = CGameRun::StateHash();
    }
    EXPECT_EQ(loaded[0], loaded[1]);
    EXPECT_NE(atSave, 0u);
    {
        CGameChunkGeneral second;
        ASSERT_TRUE(CGameRun::LoadGeneralInfo(b.c_str(), second));
        CHeadlessGame game(b, second);
        ASSERT_TRUE(game.Ok());
        ASSERT_TRUE(CGameRun::SaveGame(c.c_str()));
    }
    const std::vector<uint8_t> first = ChunkOf(b, ChunkType::kVehicles);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, ChunkOf(c, ChunkType::kVehicles));
}

TEST_F(VehicleDeterminismTest, CatapultsWarShipsAndFerriesAgreeAcrossRunsAndLoads)
{
    const std::string map = Map();
    const std::string a = dir.Path() + "/Save/f.sav";
    const std::string b = dir.Path() + "/Save/f2.sav";
    const std::string c = dir.Path() + "/Save/f3.sav";
    SRun runs[2];
    std::map<int, std::vector<uint8_t>> ferriesAtSave;
    for (int run = 0; run < 2; ++run) {
        CHeadlessGame game(map);
        ASSERT_TRUE(game.Ok());
        // A seed whose boarding orders get a ferry loaded within the run.
        CFleetScenario s(30, 24, 29);
        EXPECT_GT(s.Catapults().Catapults(), 10);
        EXPECT_GT(s.WarShips(), 8);
        EXPECT_GE(s.Ferries(), 4);
        Run(game, s, 0, 1000);
        if (run == 0) {
            ASSERT_TRUE(CGameRun::SaveGame(a.c_str()));
            ferriesAtSave = FerryRecords();
        }
        Run(game, s, 1000, 2000);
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
    // The save at 1000 loaded twice and fed the saving run's orders agrees
    // to 2000.
    CGameChunkGeneral general;
    ASSERT_TRUE(CGameRun::LoadGeneralInfo(a.c_str(), general));
    SRun loaded[2];
    for (int i = 0; i < 2; ++i) {
        CHeadlessGame game(a, general);
        ASSERT_TRUE(game.Ok());
        if (i == 0) {
            ASSERT_TRUE(CGameRun::SaveGame(b.c_str()));
            // The ferries, passengers and all, as the saving run left them.
            EXPECT_EQ(FerryRecords(), ferriesAtSave);
        }
        CFleetScenario again(29);
        EXPECT_GT(again.WarShips(), 0);
        Run(game, again, 1000, 2000);
        loaded[i].hash = CGameRun::StateHash();
        loaded[i].random = g_pGameData->m_uRandomState;
    }
    EXPECT_EQ(loaded[0].hash, loaded[1].hash);
    EXPECT_EQ(loaded[0].random, loaded[1].random);
    // The first load puts catapults and race war ships in guard; a second
    // load of that save changes nothing more.
    {
        CGameChunkGeneral second;
        ASSERT_TRUE(CGameRun::LoadGeneralInfo(b.c_str(), second));
        CHeadlessGame game(b, second);
        ASSERT_TRUE(game.Ok());
        ASSERT_TRUE(CGameRun::SaveGame(c.c_str()));
    }
    for (uint16_t chunk : {ChunkType::kGroups, ChunkType::kVehicles})
        EXPECT_FALSE(ChunkOf(b, chunk).empty()) << chunk;
    // Byte for byte, but for the wall-clock save time.
    ExpectSameChunks(b, c);
    std::vector<uint8_t> generals[2];
    for (int i = 0; i < 2; ++i) {
        CGameChunkGeneral g;
        ASSERT_TRUE(CGameRun::LoadGeneralInfo((i ? c : b).c_str(), g));
        g.m_iSaveTime = 0;
        generals[i] = SavedBytes([&](IJ6Chunk& ch) { g.Save(ch); });
    }
    EXPECT_EQ(generals[0], generals[1]);
}

} // namespace
