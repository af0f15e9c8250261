/*
 * Runs the default game-end check and the Lua tables Game and Tutorial over a world of two players
 * on two teams, set up afresh for each test. The script manager, or a direct call of the check,
 * acts on that global state. What comes out is read in two ways: as events caught by an EventSpy,
 * or as numbers that a script left in its globals. A spy must therefore exist before the call
 * whose events it is to catch.
 */
#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "Script/ScriptVictory.h"
#include "ScriptTestSupport.h"
#include "logic/PlayerGameData.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "main/SubsystemFactories.h"
#include "world/Alliances.h"

namespace {

// Two players on two teams, no buildings: nobody holds a military building.
class VictoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        SubsystemFactories().CreatePlayerGameData = &CPlayerGameData::Create;
        CPlayerManager::CreateGameDataRecords();
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::Lock();
        CPlayerManager::m_iLocalPlayer = 1;
        g_pGameData = &m_cData;
    }
    void TearDown() override
    {
        // The pointer is cleared first because it refers to m_cData, a member that dies with the
        // fixture after TearDown.
        g_pGameData = nullptr;
        CAlliances::Done();
        CPlayerManager::DestroyGameDataRecords();
    }
    CGameType m_cType;
    // Built from m_cType, so m_cType has to stay declared above it: members are initialised in
    // order of declaration.
    CGameData m_cData{m_cType};
};

TEST_F(VictoryTest, NoCheckAt200TheFirstAt208AndEveryPlayerLosesOnce)
{
    EventSpy spy;
    CGameScriptManager m;
    m.NewGame(nullptr, 0);
    m.StartScript();
    m.Update(200);
    EXPECT_TRUE(spy.m_vEvents.empty());
    // With no buildings both players lose in this one check, and the events come in player order,
    // 1 then 2.
    m.Update(208);
    const auto out = spy.Of(EventType::kPlayerOut);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].wparam, 1u);
    EXPECT_EQ(out[1].wparam, 2u);
    const auto decided = spy.Of(EventType::kGameDecided);
    ASSERT_FALSE(decided.empty());
    EXPECT_EQ(decided.back().wparam, 0u);  // all lost
    // Dropping the earlier events lets the update at 216 show that players already out are not
    // reported again.
    spy.m_vEvents.clear();
    m.Update(216);
    EXPECT_TRUE(spy.Of(EventType::kPlayerOut).empty());
}

TEST_F(VictoryTest, TheLastTeamStandingWins)
{
    EventSpy spy;
    // Player 2 is marked lost by hand, which leaves team 1 alone. The winner's number 1 fits both
    // player 1 and its team, since the two share it here.
    SetPlayerLost(2);
    EXPECT_EQ(DefaultGameEndCheck(nullptr, nullptr), 1);
    const auto decided = spy.Of(EventType::kGameDecided);
    ASSERT_EQ(decided.size(), 1u);
    EXPECT_EQ(decided[0].wparam, 1u);
}

TEST_F(VictoryTest, GameTableCasesReturnNumbers)
{
    CGameScriptManager m;
    CLua& lua = *m.Lua();
    m_cData.m_uRandomState = 5;
    // Limits 0 and 10001 are out of range and must leave the random state as it was; limit 1
    // advances it although 0 is the result.
    ASSERT_TRUE(lua.ExecuteString("a = Game.Random(0) b = Game.Random(10001)"));
    EXPECT_EQ(m_cData.m_uRandomState, 5u);
    ASSERT_TRUE(lua.ExecuteString("c = Game.Random(1)"));
    EXPECT_NE(m_cData.m_uRandomState, 5u);
    EXPECT_EQ(GlobalNumber(lua, "c"), 0);
    // Ticks 2399 and 2400 lie on either side of a step in Game.Time, which fits whole units of
    // 1200 ticks rounded down.
    m_cData.m_uLogicTick = 2399;
    ASSERT_TRUE(lua.ExecuteString("t1 = Game.Time()"));
    m_cData.m_uLogicTick = 2400;
    ASSERT_TRUE(lua.ExecuteString("t2 = Game.Time()"));
    EXPECT_EQ(GlobalNumber(lua, "t1"), 1);
    EXPECT_EQ(GlobalNumber(lua, "t2"), 2);
    // Players 9 and 0 are not in the game and count as lost. The wrong argument type in
    // Random('x') yields 0 and does not stop the script.
    ASSERT_TRUE(lua.ExecuteString("lost9 = Game.HasPlayerLost(9) lost0 = Game.HasPlayerLost(0) t = type(Game.HasPlayerLost(1))"
                                  " n = Game.NumberOfPlayers() s = Game.Random('x')"));
    EXPECT_EQ(GlobalNumber(lua, "lost9"), 1);
    EXPECT_EQ(GlobalNumber(lua, "lost0"), 1);
    EXPECT_EQ(GlobalNumber(lua, "n"), 2);
    EXPECT_EQ(GlobalNumber(lua, "s"), 0);
    ASSERT_TRUE(lua.ExecuteString("isnum = (t == 'number') and 1 or 0"));
    EXPECT_EQ(GlobalNumber(lua, "isnum"), 1);
}

TEST_F(VictoryTest, TutorialMessagesAndZoom)
{
    EventSpy spy;
    CGameScriptManager m;
    CLua& lua = *m.Lua();
    // Zoom 11 and 19 and button 172 send no event, so one zoom and one arrow event remain.
    ASSERT_TRUE(lua.ExecuteString("Tutorial.ShowText() Tutorial.SetZoom(11) Tutorial.SetZoom(19) Tutorial.SetZoom(12)"
                                  " Tutorial.SetButtonMarker(1, 3) Tutorial.SetButtonMarker(172, 3)"));
    const auto text = spy.Of(EventType::kTutorialMessage);
    ASSERT_EQ(text.size(), 1u);
    // ShowText without an argument sends -1, held in an unsigned field, hence the cast.
    EXPECT_EQ(static_cast<int>(text[0].wparam), -1);
    EXPECT_EQ(text[0].lparam, 0u);
    const auto zoom = spy.Of(EventType::kZoom);
    ASSERT_EQ(zoom.size(), 1u);
    // The zoom value travels in the upper 16 bits of lparam.
    EXPECT_EQ(zoom[0].lparam, 12u * 65536u);
    const auto arrows = spy.Of(EventType::kTutorialRedArrow);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].lparam, 1u);
    EXPECT_EQ(arrows[0].wparam, 3u);
}

} // namespace
