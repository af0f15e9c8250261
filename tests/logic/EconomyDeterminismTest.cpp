// One scripted sequence of statistic feeds and sector changes ends in the
// same chunk 133, archive chunk 137, end-of-game record and sector records
// when run twice, and when stored midway and continued by a fresh process;
// a load that loses the archive does not.
#include <vector>

#include "DeterminismSkeleton.h"
#include "EconomyTestSupport.h"
#include "Pathing/Tiles.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/StateHash.h"
#include "logic/EcoSector.h"
#include "logic/EndStatistic.h"
#include "logic/StatisticArchive.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/RaceTypes.h"

namespace {

constexpr int kSectors = 4;
// The state is taken after tick 300 and the continuation starts at kSaveTick + 1, so tick 300 is
// not played a second time.
constexpr uint32_t kSaveTick = 300;
constexpr uint32_t kEndTick = 700;

// Fixture and scenario in one object: the tests hand *this to the Determinism helpers, which drive
// it through Start, Tick, Save, Load and Hash. The economy itself lives in globals, so whatever
// Tick changes must be reset in Start and carried by State and Restore.
class EconomyDeterminismTest : public EconomyTest, public IDeterminismScenario {
protected:
    void SetUp() override
    {
        // The base goes first: it installs m_cTable and the 64 x 64 world that the tile ids below
        // are sized for.
        EconomyTest::SetUp();
        SetUpSectorClasses();
        m_cTable.SetCosts(RACE_ROMAN, BUILDING_SAWMILL, 3, 4, 0);
        m_cTable.SetCosts(RACE_ROMAN, BUILDING_EYECATCHER02, 1, 1, 2);
        // Elements 0 to 3 lie in eco-sectors 1 to 4.
        m_vTileIds.assign(64 * 64, 0);
        // Element i gets tile 100 + i, and that tile names sector i + 1; element 2 has tile 102
        // and so lies in sector 3. The remaining elements keep tile 0.
        for (int i = 0; i < kSectors; ++i) {
            m_vTileIds[static_cast<size_t>(i)] = static_cast<unsigned short>(100 + i);
            CTiles::m_cTiles[100 + i].m_uType = 0;
            CTiles::m_cTiles[100 + i].m_uEcoSector = static_cast<uint16_t>(i + 1);
        }
        ITiling::m_pTileIds[0] = m_vTileIds.data();
        m_cTiling.m_iLand = 4000;
    }
    void TearDown() override
    {
        // The static pointer outlives the fixture, so it is cleared before the vector behind it is
        // destroyed.
        ITiling::m_pTileIds[0] = nullptr;
        EconomyTest::TearDown();
    }
    // The scenario of the skeleton: a fresh economy from the seed.
    void Start() override
    {
        // Start can follow an earlier run in the same process, so sectors and land counts left
        // from that run go first. Tick only adds to the land counts, so without the reset a second
        // run would begin with more land.
        g_cESMgr.Clear();
        for (int& o : m_cTiling.m_aOwned)
            o = 0;
        g_pGameData->m_uRandomState = CGameData::kRandomSeed;
        g_cStatistic.Init();
        g_cStatisticArchive.ReInit();
        // The pointer is not kept; later code reaches the sectors by number through g_cESMgr. Odd
        // numbers pass 2 as the first argument, even ones 1.
        for (int i = 1; i <= kSectors; ++i)
            new CEcoSector(1 + i % 2, i);
    }
    void Tick(uint32_t t) override
    {
        g_pGameData->m_uLogicTick = t;
        // One draw feeds the whole tick; its bits are cut into player 1 or 2, good 1 to 37 and
        // sector 1 to 4. Adding a second draw here would shift the numbers of each later tick.
        const uint32_t r = g_pGameData->Random();
        const int player = 1 + static_cast<int>(r % 2);
        const int good = 1 + static_cast<int>((r >> 4) % 37);
        CEcoSector* s = g_cESMgr.GetEcoSector(1 + static_cast<int>((r >> 10) % kSectors));
        // One kind of feed per tick, in a cycle of six. The subtractions inside let amounts go
        // negative as well: the soldier orders run from -20 to 39, the Homling changes from -3 to
        // 5.
        switch (t % 6) {
        case 0: g_cStatistic.AddGood(player, good, static_cast<int>(r >> 20) % 5); break;
        case 1: g_cStatistic.DecGood(player, good, static_cast<int>(r >> 20) % 4); break;
        case 2: g_cStatistic.AddBuilding(player, (r & 64) ? BUILDING_SAWMILL : BUILDING_EYECATCHER02, 1); break;
        case 3: s->TakeSoldierOrder(29 + static_cast<int>((r >> 16) % 16), static_cast<int>((r >> 22) % 60) - 20); break;
        case 4:
            // The remainder binds before the addition, so this is 7 to 56, not a value below 50.
            s->RequestGood(static_cast<int>(7 + (r >> 16) % 50), good);
            s->ChangeNrOfHomling(static_cast<int>((r >> 18) % 61), static_cast<int>((r >> 24) % 9) - 3);
            break;
        default:
            s->ChangeMinMaxValues(1 + static_cast<int>((r >> 16) % 3), static_cast<int>((r >> 20) % 40) - 15);
            s->ChangeNumberOfGoodsPile(good, static_cast<int>((r >> 24) % 7) - 2);
            // 60 is a multiple of 6, so ticks 5, 65, 125 and so on all reach this branch and the
            // clean-up runs once in 60 ticks.
            if (t % 60 == 5)
                s->CleanUpBuildingNeed(static_cast<int>(7 + (r >> 8) % 50));
            break;
        }
        m_cTiling.m_aOwned[player] += static_cast<int>(r % 3);
        g_cStatistic.Update();
        // The scenario samples the archive now and then, as a graph would.
        if (t % 50 == 7)
            g_cStatisticArchive.SetSample(static_cast<int>(t / 50 % 3), player, CStatisticArchive::kGoodRow + good,
                                          static_cast<int>(t / 150 % 16),
                                          g_cStatistic.GetGood(player, good) + static_cast<int32_t>(t));
    }
    std::vector<uint8_t> State()
    {
        std::vector<uint8_t> bytes(8);
        ByteOrder::PutLE32(bytes.data(), g_pGameData->m_uLogicTick);
        ByteOrder::PutLE32(bytes.data() + 4, g_pGameData->m_uRandomState);
        // The land counts belong to the test's tiling and are in no chunk, so they are carried by
        // hand. With tick and random state they make a head of 8 + 36 = 44 bytes.
        for (int i = 0; i < 9; ++i) {
            bytes.resize(bytes.size() + 4);
            ByteOrder::PutLE32(&bytes[bytes.size() - 4], static_cast<uint32_t>(m_cTiling.m_aOwned[i]));
        }
        AppendSavedBytes(bytes, [](IJ6Chunk& c) { g_cStatistic.Save(c); });
        AppendSavedBytes(bytes, [](IJ6Chunk& c) { g_cStatisticArchive.Save(c); });
        for (int i = 1; i <= kSectors; ++i) {
            CEcoSector* s = g_cESMgr.GetEcoSector(i);
            // Sector i is stored with element i - 1, which SetUp placed in that same sector.
            s->SetWorldIdxForStore(i - 1);
            AppendSavedBytes(bytes, [s](IJ6Chunk& c) { s->Store(c); });
        }
        return bytes;
    }
    void Restore(const std::vector<uint8_t>& bytes)
    {
        g_pGameData->m_uLogicTick = ByteOrder::GetLE32(bytes.data());
        g_pGameData->m_uRandomState = ByteOrder::GetLE32(bytes.data() + 4);
        for (int i = 0; i < 9; ++i)
            m_cTiling.m_aOwned[i] = static_cast<int>(ByteOrder::GetLE32(bytes.data() + 8 + 4 * i));
        CJ6MemChunk chunk;
        // Skips the 44-byte head. The loads below must follow the order in which State appended:
        // statistic, archive, then sectors 1 to 4.
        chunk.InitLoadData(bytes.data() + 44, static_cast<unsigned int>(bytes.size() - 44));
        g_cStatistic.Load(chunk);
        g_cStatisticArchive.Load(chunk);
        // The live sectors go before the stored ones are created under the same numbers.
        g_cESMgr.Clear();
        for (int i = 1; i <= kSectors; ++i)
            CPersistence::NewAs<CEcoSector>(chunk);
    }
    void Save(const std::string& path) override { Determinism::WriteFile(path, State()); }
    void Load(const std::string& path) override { Restore(ReadFileBytes(path)); }
    // Hashes the saved state and, on top of it, an end-of-game record. That record is initialised
    // on each call, so it depends on the current statistic and not on how often Hash ran before.
    uint64_t Hash() override
    {
        const std::vector<uint8_t> s = State();
        CStateHash hash;
        hash.Add(s.data(), s.size());
        // The end-of-game record the game would take now.
        g_cEndStatistic.Init();
        g_cEndStatistic.Update(g_cStatistic);
        hash.Add(g_cEndStatistic.m_aPlayer, sizeof(g_cEndStatistic.m_aPlayer));
        hash.Add32(static_cast<uint32_t>(g_cEndStatistic.GetTickCounter()));
        hash.Add32(static_cast<uint32_t>(g_cEndStatistic.GetNumberOfPlayers()));
        return hash.Value();
    }

    std::vector<unsigned short> m_vTileIds;
};

TEST_F(EconomyDeterminismTest, TwoRunsEndEqual)
{
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
    // Equal hashes would also come from two runs that did nothing; this demands that building
    // material was really used.
    EXPECT_GT(g_cStatistic.UsedBuildingMaterial(1) + g_cStatistic.UsedBuildingMaterial(2), 0);
}

TEST_F(EconomyDeterminismTest, ALoadThatLosesTheArchiveGoesAnotherWay)
{
    Start();
    Determinism::Run(*this, 0, kSaveTick);
    const std::vector<uint8_t> saved = State();
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Restore(saved);
    // The unharmed restore is checked first, so the difference found below can only come from the
    // emptied archive.
    EXPECT_EQ(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
    Restore(saved);
    // Drops the samples taken at ticks 7 to 257, which the continuation does not take again.
    g_cStatisticArchive.ReInit();
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

TEST_F(EconomyDeterminismTest, AStoredStateContinuesInAFreshProcess)
{
    // The string names the test below, which the fresh process runs; renaming one means renaming
    // the other.
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "EconomyDeterminismTest.ContinueAStoredState");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(EconomyDeterminismTest, ContinueAStoredState)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by AStoredStateContinuesInAFreshProcess";
}

} // namespace
