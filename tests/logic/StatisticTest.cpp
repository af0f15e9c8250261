/*
 * Drives the global statistic through its add, remove and update calls and reads the raw value
 * slots to see which totals moved. Fighting strength is derived from a stored base and the
 * building material used, then feeds the resource bar; good counts also go into a frozen copy that
 * the economy menu reads. The last tests store the records as a chunk and load them back, with
 * older versions and damaged data. The fixture's fakes supply costs, homling classes, land and AI
 * state, so the expected numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EconomyTestSupport.h"
#include "support/SavedBytes.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "logicwriter/StatisticChunkWriter.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"

using namespace StatIdx;

namespace {

class StatisticTest : public EconomyTest {
protected:
    CStatistic& S() { return g_cStatistic; }
    // Returns a reference, so a test can also plant values that no public call would give.
    int32_t& V(int player, int index) { return g_cStatistic.m_aPlayer[player].m_aValue[index]; }
};

struct SStrengthCase {
    int base;
    int gameMode;
    int offence;
    int defence;
};

// Above 128 the base counts for less and less. The first row fits 128 + 256/2 + 256/4 + 360/8 =
// 365, and 5000 stops at 384. Offence beyond 256 adds half its excess to the defence: 256 + 109/2
// = 310. A base of exactly 256 comes out unchanged.
TEST_F(StatisticTest, StrengthCompressesAndSplitsByGameMode)
{
    const SStrengthCase cases[] = {
        {1000, 0, 365, 310},  // halves, quarters, eighths
        {200, 3, 41, 256},    // economy mode: 164 after compression
        {128, 0, 128, 256},   {3, 3, 1, 256}, {5000, 0, 384, 320}, {256, 0, 256, 256},
    };
    for (const SStrengthCase& c : cases) {
        m_pGameData->m_iGameMode = c.gameMode;
        V(1, kStrengthBase) = c.base;
        EXPECT_EQ(S().m_aPlayer[1].CalculateFightingStrength(1), c.offence) << c.base;
        EXPECT_EQ(V(1, kOffence), c.offence) << c.base;
        EXPECT_EQ(V(1, kDefence), c.defence) << c.base;
    }
    // The maxima keep the highest result seen, here from the base of 5000, although the last case
    // gave only 256.
    EXPECT_EQ(V(1, kMaxOffence), 384);
    EXPECT_EQ(V(1, kMaxDefence), 320);
}

TEST_F(StatisticTest, InitGivesTheBaseByPlayerCountAndTheDarkRaceFull)
{
    const int counts[][2] = {{2, 128}, {4, 96}, {8, 64}};
    for (const auto& c : counts) {
        SetPlayers(c[0]);
        CPlayerManager::m_cPlayerInfos[c[0]].m_iRace = RACE_DARK;
        S().Init();
        EXPECT_EQ(S().GetOffence(1), c[1]) << c[0];
        EXPECT_EQ(S().GetDefence(1), 256);
        // The dark race gets 256 whatever the player count; that is the one base the compression
        // leaves alone.
        EXPECT_EQ(S().GetOffence(c[0]), 256);
        EXPECT_EQ(S().GetDefence(c[0]), 256);
        // A slot beyond the players in use has no strength. With eight players there is no slot 9,
        // so slot 0 is read instead.
        EXPECT_EQ(S().GetOffence(c[0] + 1 < 9 ? c[0] + 1 : 0), 0);
    }
    // Even without players Init clears the records, slot 0 included.
    SetPlayers(0);
    V(0, kGoods) = 7;
    S().Init();
    EXPECT_EQ(V(0, kGoods), 0);
}

TEST_F(StatisticTest, BuildingMaterialRaisesStrengthAndDoublesForAStrongComputer)
{
    // The costs are given as stones, boards and gold bars, as the counters below show: ten
    // sawmills use 100 stones and 200 boards.
    m_cTable.SetCosts(RACE_ROMAN, BUILDING_SAWMILL, 10, 20, 0);
    m_cTable.SetCosts(RACE_ROMAN, BUILDING_EYECATCHER01, 1, 2, 3);
    S().Init();
    S().AddBuilding(1, BUILDING_SAWMILL, 10);
    // A = 300: l = 128 + 76927 / 1000 = 204, compressed 166.
    EXPECT_EQ(S().GetOffence(1), 166);
    EXPECT_EQ(V(1, kBoards), 200);
    EXPECT_EQ(V(1, kStones), 100);
    EXPECT_EQ(S().UsedBuildingMaterial(1), 300);
    EXPECT_EQ(S().Value(1, kAllBuildings), 10);

    // The material counts double only when the player is computer-controlled, the AI is
    // initialised and its level is high enough. The second and third rows each miss one of the
    // last two conditions and fall back to 166.
    CPlayerManager::m_cPlayerInfos[1].m_iControl = 2;
    g_pAIMain = &m_cAI;
    struct {
        bool initialised;
        int level;
        int offence;
    } const ai[] = {{true, 2, 204}, {true, 1, 166}, {false, 2, 166}};  // 2A: l = 281, compressed 204
    for (const auto& c : ai) {
        m_cAI.m_bInitialised = c.initialised;
        m_cAI.m_iLevel = c.level;
        EXPECT_EQ(S().m_aPlayer[1].CalculateFightingStrength(1), c.offence) << c.level << c.initialised;
    }
    g_pAIMain = nullptr;
    // Eye-catchers count twice for everybody else: S = A + 2E.
    S().AddBuilding(1, BUILDING_EYECATCHER01, 1);
    EXPECT_EQ(V(1, kEyeBoards), 2);
    EXPECT_EQ(V(1, kEyeStones), 1);
    EXPECT_EQ(V(1, kEyeGoldBars), 3);
    S().DecBuilding(1, BUILDING_SAWMILL, 12);
    EXPECT_EQ(S().Value(1, kBuildings + BUILDING_SAWMILL), -2);  // not floored
    // The boards of the eye-catcher are also part of this total: 200 + 2 - 12 * 20 = -38.
    EXPECT_EQ(V(1, kBoards), -38);
}

// AddGood copies the new count into the frozen slot, so 5 - 3 + 1 leaves 3 in both. DecGood lowers
// the live count alone. Once FreezeEcoStatistic has taken the counts, later additions no longer
// reach the copy.
TEST_F(StatisticTest, GoodCountersAndTheirFrozenCopy)
{
    S().AddGood(1, GOOD_BREAD, 5);
    S().DecGood(1, GOOD_BREAD, 3);
    S().AddGood(1, GOOD_BREAD, 1);
    EXPECT_EQ(S().GetGood(1, GOOD_BREAD), 3);
    EXPECT_EQ(V(1, kFrozenGoods + GOOD_BREAD), 3);
    S().DecGood(1, GOOD_BREAD, 2);
    EXPECT_EQ(S().GetGood(1, GOOD_BREAD), 1);
    EXPECT_EQ(V(1, kFrozenGoods + GOOD_BREAD), 3);
    S().FreezeEcoStatistic();
    EXPECT_EQ(V(1, kFrozenGoods + GOOD_BREAD), 1);
    S().AddGood(1, GOOD_BREAD, 9);
    EXPECT_EQ(V(1, kFrozenGoods + GOOD_BREAD), 1);

    S().AddGood(2, GOOD_FISH, 4);
    // Taking 10 from 4 stops at 0, for the single good and for the total; buildings, by contrast,
    // may go negative.
    S().DecGood(2, GOOD_FISH, 10);
    EXPECT_EQ(S().GetGood(2, GOOD_FISH), 0);
    EXPECT_EQ(V(2, kAllGoods), 0);
    // Outside the tables nothing happens.
    S().AddGood(9, GOOD_FISH, 1);
    S().AddGood(1, GOOD_TYPE_COUNT, 1);
    S().AddGood(-1, GOOD_FISH, 1);
    EXPECT_EQ(S().GetGood(1, GOOD_TYPE_COUNT), 0);
}

TEST_F(StatisticTest, HomlingClassesCountCiviliansAndSoldiers)
{
    // Maps homling types to classes: two of type 1 are civilians, type 29 (class 2) is in both
    // soldier counts, type 50 (class 15) in the wider one only, and type 47 (class 7) in neither.
    m_cHomlings.m_mClasses = {{1, 0}, {29, 2}, {47, 7}, {50, 15}};
    const int types[] = {1, 1, 29, 47, 50};
    for (int t : types)
        S().AddHomling(1, t);
    EXPECT_EQ(S().GetCivilian(1), 2);
    EXPECT_EQ(S().GetNrOfSoldiers(1), 2);  // class 2 and class 15
    EXPECT_EQ(S().GetSoldiers(1), 1);      // classes 1 to 6 only
    EXPECT_EQ(S().Value(1, kAllHomlings), 5);
    EXPECT_EQ(S().GetResidenceNeed(1), 2);
    S().DecHomling(1, 29);
    EXPECT_EQ(S().GetNrOfSoldiers(1), 1);
    // Each counter stops at 0 on its own.
    for (int i = 0; i < 2; ++i)
        S().DecHomling(1, 29);
    EXPECT_EQ(S().Value(1, kHomlings + 29), 0);
    EXPECT_EQ(S().GetNrOfSoldiers(1), 0);
    EXPECT_EQ(S().Value(1, kAllHomlings), 2);
    S().DecHomling(2, 1);
    EXPECT_EQ(S().GetCivilian(2), 0);
    EXPECT_EQ(S().Value(2, kAllHomlings), 0);
}

TEST_F(StatisticTest, KillsLossesVehiclesAndCaptures)
{
    S().IncKillsOfType(1, 60);
    S().IncKillsOfType(1, 61);
    S().IncLossesOfType(2, 3);
    S().IncKillsVehicleOfType(1, 2);
    S().IncLossesVehicleOfType(2, 2);
    S().IncBuildingLosses(2);
    S().AddCaptureBuilding(1, 2, BUILDING_CASTLE);
    S().AddVehicle(1, 5, 2);
    S().DecVehicle(1, 5, 3);
    S().AddVehicle(1, 6, 1);
    // Two kills were reported, but the total is 1: only one of the types 60 and 61 is counted.
    EXPECT_EQ(S().GetKills(1), 1);
    EXPECT_EQ(S().GetLosses(2), 1);
    EXPECT_EQ(S().Value(1, kAllVehicleKills), 1);
    EXPECT_EQ(S().Value(2, kAllVehicleLosses), 1);
    EXPECT_EQ(S().GetBuildingLosses(2), 1);
    // One capture call books on both sides, as captured for player 1 and as lost for player 2.
    EXPECT_EQ(S().Value(1, kCaptured + BUILDING_CASTLE), 1);
    EXPECT_EQ(S().Value(2, kLostToCapture + BUILDING_CASTLE), 1);
    EXPECT_EQ(S().Value(1, kAllVehicles), 0);
}

TEST_F(StatisticTest, StartStatisticCountsTheStockAsProduced)
{
    S().AddHomling(3, 1);
    S().AddBuilding(8, BUILDING_GUARDTOWERBIG, 2);
    S().AddVehicle(1, 4, 3);
    S().AddGood(1, GOOD_COAL, 6);
    // Booked before the start statistic to tell setting from adding: the count of the good is
    // overwritten with the stock of 6, while the total becomes 1 + 6 = 7.
    S().AddProducedGoods(1, GOOD_COAL, 1);
    S().UpdateStartStatistic();
    EXPECT_EQ(S().GetTotalProducedHomling(3), 1);
    EXPECT_EQ(S().GetTotalTowers(8), 2);
    EXPECT_EQ(S().GetTotalProducedBuildings(8), 2);
    EXPECT_EQ(S().GetTotalProducedVehicled(1), 3);
    EXPECT_EQ(S().Value(1, kProducedGoods + GOOD_COAL), 6);  // set
    EXPECT_EQ(S().Value(1, kAllProducedGoods), 7);          // added to
    EXPECT_EQ(S().GetTotalMineProduction(1), 6);
}

TEST_F(StatisticTest, UpdateTakesLandSharesAndFreezesOnAWin)
{
    m_cTiling.m_iLand = 0;
    m_cTiling.m_aOwned[1] = 77;
    S().Update();
    EXPECT_EQ(S().GetLandSize(1), 77);  // no land elements: the owned count
    // The new land size reaches the getters below without another Update: 100 of 300 is 33 percent
    // and 77 of 300 is 25, rounded down. The maximum keeps the 77 from before, when it was still a
    // plain count.
    m_cTiling.m_iLand = 300;
    m_cTiling.m_aOwned[2] = 100;
    EXPECT_EQ(S().GetLandSizePercent(2), 33);
    EXPECT_EQ(S().GetMaxLandSize(1), 77);
    EXPECT_EQ(S().GetLandSize(1), 25);

    S().AddGood(1, GOOD_WATER, 2);
    m_cType.m_iWinningTeam = 1;
    S().Update();
    EXPECT_TRUE(CStatistic::m_bWonStateSaved);
    // After the win the live count goes on to 4, but the frozen one must stay at 2.
    S().AddGood(1, GOOD_WATER, 2);
    EXPECT_EQ(S().Value(1, kFrozenGoods + GOOD_WATER), 2);
    S().Init();
    EXPECT_FALSE(CStatistic::m_bWonStateSaved);

    CStatistic copy;
    S().AddGood(2, GOOD_WINE, 3);
    // This form of Update takes the values of another statistic instead of refreshing its own.
    copy.Update(S());
    EXPECT_EQ(copy.GetGood(2, GOOD_WINE), 3);
    EXPECT_EQ(copy.GetLandSize(2), 33);
}

TEST_F(StatisticTest, ExtraInfoFillsTheResourceBarOfTheLocalPlayer)
{
    S().Init();
    S().AddGood(1, GOOD_BOARD, 4);
    S().AddGood(1, GOOD_STONE, 5);
    S().AddGood(1, GOOD_GOLDBAR, 6);
    S().AddGood(1, GOOD_BOW, 1);
    S().AddGood(1, GOOD_BLOWGUN, 2);
    S().AddGood(1, GOOD_FISH, 3);
    S().AddGood(2, GOOD_FISH, 30);
    // The key is player and homling type. Types 29 and 44 add up to 3 soldiers; type 45 is not
    // counted, nor is anything of player 2.
    m_cHomlings.m_mCounts = {{{1, 29}, 2}, {{1, 44}, 1}, {{1, 45}, 9}, {{2, 30}, 5}};
    // A leftover value, to show that filling the record resets the fields it has no figure for.
    g_cExtendedMenuInfo.m_iMana = 99;
    S().FillExtraInfo();
    const CExtendedMenuInfo& r = g_cExtendedMenuInfo;
    EXPECT_EQ(r.m_iInfoKind, 37);
    EXPECT_EQ(r.m_iBoards, 4);
    EXPECT_EQ(r.m_iStones, 5);
    EXPECT_EQ(r.m_iGoldBars, 6);
    EXPECT_EQ(r.m_iWeapons, 3);
    EXPECT_EQ(r.m_iFood, 3);
    EXPECT_EQ(r.m_iSoldiers, 3);
    // Strength as a share of 256: a base of 128 is 50 percent.
    EXPECT_EQ(r.m_iOffencePercent, 50);
    EXPECT_EQ(r.m_iDefencePercent, 100);
    EXPECT_EQ(r.m_iMana, 0);
    EXPECT_EQ(r.m_iFreeCarriers, 0);
    EXPECT_EQ(r.m_iBeds, 0);
}

TEST_F(StatisticTest, EconomyMenuSumsFrozenCountsByTeam)
{
    SetPlayers(3);
    CAlliances::Init();
    // Players 1 and 3 form team 1, so their bread adds up to 2 + 7 = 9, and the 5 of player 2 go
    // to the others. No freeze call is needed, because AddGood also fills the frozen counts.
    CAlliances::AddPlayer(1, 1);
    CAlliances::AddPlayer(2, 2);
    CAlliances::AddPlayer(3, 1);
    CAlliances::Lock();
    m_pGameData->m_aEconomyGoods[0] = GOOD_BREAD;
    m_pGameData->m_aEconomyGoods[6] = GOOD_WINE;
    S().AddGood(1, GOOD_BREAD, 2);
    S().AddGood(2, GOOD_BREAD, 5);
    S().AddGood(3, GOOD_BREAD, 7);
    S().AddGood(2, GOOD_WINE, 1);
    S().FillEconomyGameMenu(nullptr, false, false);
    const CEconomyGameInfo& r = g_cEconomyGameInfo;
    EXPECT_EQ(r.m_iInfoKind, 36);
    EXPECT_EQ(r.m_aEntries[0].m_iGood, GOOD_BREAD);
    EXPECT_EQ(r.m_aEntries[0].m_iTeamOne, 9);
    EXPECT_EQ(r.m_aEntries[0].m_iOthers, 5);
    EXPECT_EQ(r.m_aEntries[6].m_iOthers, 1);
    EXPECT_EQ(r.m_aEntries[3].m_iGood, 0);
}

// Every value a distinct number, so a misplaced read shows.
int32_t Pattern(int player, int index)
{
    // The added 1 keeps even the first value from being 0, so a cleared slot can't pass for a
    // loaded one.
    return player * 10000 + index + 1;
}

TEST_F(StatisticTest, ChunkVersionThreeRoundTrips)
{
    for (int p = 0; p < CStatistic::kSlots; ++p)
        for (int i = 0; i < kCount; ++i)
            V(p, i) = Pattern(p, i);
    const std::vector<uint8_t> stored = SavedBytes([](IJ6Chunk& c) { g_cStatistic.SaveRecords(c); });
    // The first 8 bytes are signature and version; the remaining 36972 are 9 records of 1027
    // four-byte values.
    ASSERT_EQ(stored.size(), 8u + 36972u);
    EXPECT_EQ(stored, StatisticChunkWriter::Write(3, Pattern));
    S().Clear();
    // Set on purpose: Load must drop the won state, or the loaded game would keep its frozen
    // counts.
    CStatistic::m_bWonStateSaved = true;
    CJ6MemChunk in;
    in.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
    S().Load(in);
    EXPECT_FALSE(CStatistic::m_bWonStateSaved);
    EXPECT_EQ(SavedBytes([](IJ6Chunk& c) { g_cStatistic.SaveRecords(c); }), stored);
}

// The slots start at -1, so those a version doesn't supply show that Load left them alone. Version
// 1 supplies more values than version 2, but its three maxima are reset to 0. The unknown versions
// 0 and 4 change nothing and don't raise.
TEST_F(StatisticTest, OlderVersionsLoadTheirValues)
{
    struct {
        uint32_t version;
        int readUpTo;  // values taken from the chunk
        bool clearsHighest;
    } const cases[] = {{2, 989, false}, {1, 1024, true}, {4, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        for (int p = 0; p < CStatistic::kSlots; ++p)
            for (int i = 0; i < kCount; ++i)
                V(p, i) = -1;
        const std::vector<uint8_t> bytes = StatisticChunkWriter::Write(c.version, Pattern);
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        S().Load(in);
        for (int p = 0; p < CStatistic::kSlots; ++p)
            for (int i = 0; i < kCount; ++i) {
                int32_t want = i < c.readUpTo ? Pattern(p, i) : -1;
                if (c.clearsHighest && (i == kMaxLandShare || i == kMaxDefence || i == kMaxOffence))
                    want = 0;
                ASSERT_EQ(V(p, i), want) << c.version << " " << p << " " << i;
            }
    }
}

TEST_F(StatisticTest, DamagedChunksThrowAndKeepTheRecords)
{
    // Loading the pattern would replace this value, so it tells whether any record was touched.
    // The short chunk lacks just its last byte; the load must therefore be known to succeed before
    // the first record is written.
    V(4, kGoods) = 12;
    const std::vector<uint8_t> wrongSignature = StatisticChunkWriter::Write(3, Pattern, 0x12345678);
    std::vector<uint8_t> shortChunk = StatisticChunkWriter::Write(3, Pattern);
    shortChunk.resize(shortChunk.size() - 1);
    // The cast gives both pointers the same type, without which the braced list has no deducible
    // element type.
    for (const std::vector<uint8_t>* bytes : {&wrongSignature, const_cast<const std::vector<uint8_t>*>(&shortChunk)}) {
        CJ6MemChunk in;
        in.InitLoadData(bytes->data(), static_cast<unsigned int>(bytes->size()));
        EXPECT_THROW(S().Load(in), CJ6InvalidMapException);
        EXPECT_EQ(V(4, kGoods), 12);
    }
}

} // namespace
