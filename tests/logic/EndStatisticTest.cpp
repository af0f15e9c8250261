/*
 * Checks the end-of-game record: a snapshot of the running statistic, the players and the outcome.
 * The fixture sets up three players in two teams, and its End helper writes an outcome, then calls
 * Init and Update on a record that lives for the whole test. Results therefore carry over from one
 * End to the next, which some tests rely on for the winner and for unused player slots. The last
 * test goes through the installed hooks instead, which fill the global record.
 */
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "logic/EconomyInstall.h"
#include "logic/EndStatistic.h"
#include "main/GameStateHooks.h"
#include "main/States/IStateGame.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"
#include "platform/Ticks.h"

using namespace StatIdx;

namespace {

// Gives the snapshot a current game whose m_bInterrupted flag End can set. The overrides return
// fixed answers or do nothing, just to make the class complete.
class CInterruptibleGame : public IStateGame {
public:
    int GetPauseCounter() const override { return 0; }
    void Pause(bool) override {}
    void ReadyToGo() override {}
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return 62.5f; }
};

class EndStatisticTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        SetPlayers(3);
        // Entry 0 is a filler, since players count from 1. Players 1 and 3 share team 2 and player
        // 2 is team 1, so no player has the number of his own team and mixing up the two would
        // show.
        const int teams[] = {0, 2, 1, 2};
        const int races[] = {0, RACE_VIKING, RACE_DARK, RACE_MAYA};
        const char* names[] = {"", "Ada", "Bo", "Cy"};
        // The alliances are rebuilt in a fixed order, with the lock set once all three players are
        // in.
        CAlliances::Init();
        for (int p = 1; p <= 3; ++p) {
            CAlliances::AddPlayer(p, teams[p]);
            CPlayerManager::m_cPlayerInfos[p].m_iRace = races[p];
            CPlayerManager::m_cPlayerInfos[p].m_iColor = 10 + p;
            CPlayerManager::m_cPlayerInfos[p].m_strName = names[p];
        }
        CAlliances::Lock();
        m_cType.m_strMapName = "Map/Campaign/roman04.map";
        m_cType.m_iCampaignRace = 1;
        m_cType.m_iMission = 4;
        m_pGameData->m_uLogicTick = 4321;
        // Owned land is reported as a percentage: 50 of 200 gives 25 for player 1, and 20 of 200
        // gives 10 for player 2.
        m_cTiling.m_iLand = 200;
        m_cTiling.m_aOwned[1] = 50;
        m_cTiling.m_aOwned[2] = 20;
        g_pGame = &m_cGame;
        m_pEnd = std::make_unique<CEndStatistic>();
    }
    void TearDown() override
    {
        // The global points into this fixture, so it is cleared before m_cGame is destroyed.
        g_pGame = nullptr;
        m_pEnd.reset();
        EconomyTest::TearDown();
    }
    // The outcome is set before Init, since the record picks it up while it is being filled.
    // m_pEnd is reused, so whatever a snapshot leaves alone keeps its value from the one before.
    void End(bool over, int winner, bool interrupted)
    {
        m_pGameData->m_bGameOver = over ? 1 : 0;
        m_pGameData->m_iWinningTeam = winner;
        m_cGame.m_bInterrupted = interrupted ? 1 : 0;
        m_pEnd->Init();
        m_pEnd->Update(g_cStatistic);
    }
    CEndStatistic& E() { return *m_pEnd; }
    CInterruptibleGame m_cGame;
    std::unique_ptr<CEndStatistic> m_pEnd;
};

TEST_F(EndStatisticTest, AFreshRecordIsEmpty)
{
    // End has not been called, so these are the constructor's values, although the fixture has
    // already set up players and a map.
    EXPECT_EQ(E().GetNumberOfPlayers(), 0);
    EXPECT_STREQ(E().GetMapName(), "");
    EXPECT_FALSE(E().IsGameEnded());
    EXPECT_EQ(E().GetWonAlliance(), 0);
    EXPECT_EQ(E().GetGameEndTime(), 0u);
    EXPECT_EQ(E().GetPlayerRace(1), 0);
    EXPECT_EQ(E().GetKills(1), 0);
}

TEST_F(EndStatisticTest, TheSnapshotTakesAnUpdatedCopyAndTheGamesFacts)
{
    g_cStatistic.AddGood(1, GOOD_BOARD, 7);
    g_cStatistic.IncKillsOfType(2, 30);
    // The clock must stand at its value before End, because the end time is taken during the
    // snapshot.
    platform::CManualClock clock(987654);
    End(true, 2, false);
    // The copy was updated (land shares), the running statistic not.
    EXPECT_EQ(E().GetLandSize(1), 25);
    EXPECT_EQ(E().GetLandSize(2), 10);
    EXPECT_EQ(g_cStatistic.GetLandSize(1), 0);
    EXPECT_EQ(E().GetGood(1, GOOD_BOARD), 7);
    EXPECT_EQ(E().GetKills(2), g_cStatistic.GetKills(2));
    EXPECT_GT(E().GetKills(2), 0);
    EXPECT_EQ(E().GetNumberOfPlayers(), 3);
    EXPECT_EQ(E().GetTickCounter(), 4321);
    EXPECT_STREQ(E().GetMapName(), "Map/Campaign/roman04.map");
    EXPECT_EQ(E().GetCurrentCampaignType(), 1);
    EXPECT_EQ(E().GetCurrentCampaignStage(), 4);
    EXPECT_EQ(E().GetGameEndTime(), 987654u);
    EXPECT_TRUE(E().IsGameEnded());
    EXPECT_EQ(E().GetWonAlliance(), 2);
    EXPECT_EQ(E().GetPlayerRace(2), RACE_DARK);
    EXPECT_EQ(E().GetPlayerColor(3), 13);
    EXPECT_EQ(E().GetPlayerAlliance(1), 2);
    EXPECT_EQ(E().GetPlayerAlliance(2), 1);
    EXPECT_TRUE(E().GetPlayerName(3) == "Cy");
    EXPECT_TRUE(E().IsPlayerWone(1));
    EXPECT_FALSE(E().IsPlayerWone(2));
    EXPECT_TRUE(E().IsPlayerWone(3));
    // A number that belongs to no player, above or below the range, answers false.
    EXPECT_FALSE(E().IsPlayerWone(9));
    EXPECT_FALSE(E().IsPlayerWone(-1));
}

// One End call and the answers expected afterwards for a player of each team.
struct SWinCase {
    bool over;
    int winner;
    bool interrupted;
    bool firstWins;   // player 1 (team 2)
    bool secondWins;  // player 2 (team 1)
};

TEST_F(EndStatisticTest, AnInterruptedGameHasNoWinnerAndAnUnendedOneKeepsTheLastWinner)
{
    const SWinCase cases[] = {
        {false, 1, false, false, false},  // the start value 0 is no team
        {true, 1, false, false, true},
        {false, 2, false, false, true},   // still team 1 from the snapshot before
        {true, 1, true, false, false},
        {true, 2, false, true, false},
        {false, -1, true, false, false},
        {false, -1, false, true, false},
    };
    // The order of the rows matters. The fifth stores team 2, the sixth is interrupted and shows
    // no winner, and the seventh, neither over nor interrupted, shows team 2 again: an
    // interruption hides the stored winner without erasing it.
    for (const SWinCase& c : cases) {
        End(c.over, c.winner, c.interrupted);
        EXPECT_EQ(E().IsPlayerWone(1), c.firstWins) << c.over << c.winner << c.interrupted;
        EXPECT_EQ(E().IsPlayerWone(2), c.secondWins) << c.over << c.winner << c.interrupted;
        EXPECT_EQ(E().IsGameInterrupted(), c.interrupted);
    }
}

TEST_F(EndStatisticTest, SlotsAboveThePlayersKeepAnEarlierSnapshotAndClearKeepsNames)
{
    End(true, 1, false);
    // With one player left, the next snapshot fills slot 1 but not slot 3, which still holds race
    // and team from the first.
    SetPlayers(1);
    CPlayerManager::m_cPlayerInfos[1].m_iRace = RACE_ROMAN;
    End(true, 1, false);
    EXPECT_EQ(E().GetNumberOfPlayers(), 1);
    EXPECT_EQ(E().GetPlayerRace(1), RACE_ROMAN);
    EXPECT_EQ(E().GetPlayerRace(3), RACE_MAYA);
    EXPECT_EQ(E().GetPlayerAlliance(3), 2);
    E().Clear();
    EXPECT_EQ(E().GetPlayerRace(3), 0);
    EXPECT_EQ(E().GetNumberOfPlayers(), 0);
    // Clear resets the numbers but not the names, so a name does not show that its slot is in use.
    EXPECT_TRUE(E().GetPlayerName(3) == "Cy");
}

TEST_F(EndStatisticTest, TheEconomyInstallsTheEndOfGameHooks)
{
    InstallEconomy();
    const SGameStateHooks& h = GameStateHooks();
    // These stop the test on failure, because it calls through both pointers below.
    ASSERT_NE(h.InitEndStatistic, nullptr);
    ASSERT_NE(h.GetGameEndTime, nullptr);
    g_cStatistic.AddGood(2, GOOD_STONE, 3);
    platform::CManualClock clock(5000);
    m_pGameData->m_bGameOver = 1;
    m_pGameData->m_iWinningTeam = 1;
    h.InitEndStatistic();
    EXPECT_EQ(h.GetGameEndTime(), 5000u);
    // The hook fills the global record and not the fixture's m_pEnd. It also updates the land
    // shares, hence the 25 below.
    EXPECT_EQ(g_cEndStatistic.GetGood(2, GOOD_STONE), 3);
    EXPECT_EQ(g_cEndStatistic.GetNumberOfPlayers(), 3);
    EXPECT_TRUE(g_cEndStatistic.IsPlayerWone(2));
    EXPECT_EQ(g_cEndStatistic.GetLandSize(1), 25);
}

} // namespace
