// The Lua table AI: its constants and functions, the tuning setter from a
// map script, the player functions' checks, and hostile arguments that must
// neither raise nor return anything.
#include <string>
#include <vector>

#include "AITestSupport.h"
#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "Script/ScriptSubsystem.h"
#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AIScripting.h"
#include "mapobjects/RaceTypes.h"

namespace {

// Runs Lua text against a started three-player map and reads back what it changed: the tuning rows
// and flags in g_cAIPlayersScriptVars, player 2's event queue and the active mask. The fixture
// makes 2 and 3 computer players and keeps the script manager's CLua; Run executes text and Global
// fetches a number the text left behind. This name list feeds both the type check and the sweep of
// hostile arguments.
const char* const kFunctions[] = {"DbgTst",       "DbgSaveCfgVars",   "DefineRegion",
                                  "DeactivateAllPlayerAIs", "SetPlayerVar", "AttackNow",
                                  "DarkTribeUseShamans", "DarkTribeUseDarkGardeners", "DarkTribeDbgIgnoreFighters",
                                  "GuardRegion",  "DbgPrt",           "CastGratisSpell",
                                  "SetFlagBits",  "ClearFlagBits",    "NewSquad"};

class AIScriptingTest : public AITest {
protected:
    void SetUp() override
    {
        mapwriter::SMissionMap map = Map({RACE_ROMAN, RACE_VIKING, RACE_DARK});
        // new_game runs as part of the start, so tests find player 2's three AttackDelay values
        // already in place.
        map.script = "function new_game() AI.SetPlayerVar(2, 'AttackDelay', 100, 200, 300) end\n";
        Start(map, {2, 3});
        m_pLua = GameScriptManager() ? GameScriptManager()->Lua() : nullptr;
        ASSERT_NE(m_pLua, nullptr);
    }
    bool Run(const std::string& text) { return m_pLua->ExecuteString(text.c_str()); }
    // Reads from _G, so the Lua text has to leave its result in a global, not in a local.
    double Global(const char* name) { return m_pLua->GetTableNumber("_G", name); }
    CLua* m_pLua = nullptr;
};

TEST_F(AIScriptingTest, TheTableHoldsTenConstantsAndFifteenFunctions)
{
    EXPECT_EQ(AIScriptConstantCount(), 10);
    EXPECT_EQ(AIScriptFunctionCount(), 15);
    // 10 + 15: nothing else may sit in the table.
    EXPECT_EQ(m_pLua->CountTableEntries("AI"), 25);
    const struct {
        const char* name;
        double value;
    } constants[] = {{"DIFFICULTY_LEVEL_EASY", 1},   {"DIFFICULTY_LEVEL_NORMAL", 2}, {"DIFFICULTY_LEVEL_HARD", 3},
                     {"ATTACK_MODE_DONT_ATTACK", 0}, {"ATTACK_MODE_DEFENSIVE", 1},   {"ATTACK_MODE_NORMAL", 2},
                     {"ATTACK_MODE_AGGRESSIVE", 3},  {"CMD_MOVE_HOME", 7},           {"CMD_MOVE_AND_VANISH", 8},
                     {"CMD_SUICIDE_MISSION", 9}};
    for (const auto& c : constants)
        EXPECT_EQ(m_pLua->GetTableNumber("AI", c.name), c.value) << c.name;
    for (const char* f : kFunctions) {
        // The reader returns numbers, so the comparison is turned into 1 or 0.
        ASSERT_TRUE(Run(std::string("t = type(AI.") + f + ") == 'function' and 1 or 0")) << f;
        EXPECT_EQ(Global("t"), 1) << f;
    }
}

TEST_F(AIScriptingTest, TheMapScriptsSetterChangedItsPlayersRows)
{
    EXPECT_EQ(g_cAIPlayersScriptVars[2].m_iRows[1][AI_VAR_ATTACK_DELAY], 100);
    EXPECT_EQ(g_cAIPlayersScriptVars[2].m_iRows[2][AI_VAR_ATTACK_DELAY], 200);
    EXPECT_EQ(g_cAIPlayersScriptVars[2].m_iRows[3][AI_VAR_ATTACK_DELAY], 300);
    // Player 3 was not named by the script and keeps its own value.
    EXPECT_EQ(g_cAIPlayersScriptVars[3].m_iRows[2][AI_VAR_ATTACK_DELAY], 45);
    // Player 0 means all eight, the name matches in any case, one value serves all three levels,
    // and 700 is held to the limit of 600.
    ASSERT_TRUE(Run("AI.SetPlayerVar(0, 'attackdelay', 700)"));
    for (int p = 1; p <= 8; ++p)
        for (int level = 1; level <= 3; ++level)
            EXPECT_EQ(g_cAIPlayersScriptVars[p].m_iRows[level][AI_VAR_ATTACK_DELAY], 600);
    ASSERT_TRUE(Run("AI.SetPlayerVar(2, 'AttackDelay', 50, -5)"));
    // Its own value 50 is not stored either: the negative value after it spoils the call for this
    // row too.
    EXPECT_EQ(g_cAIPlayersScriptVars[2].m_iRows[1][AI_VAR_ATTACK_DELAY], 600);
    ASSERT_TRUE(Run("AI.SetPlayerVar(2, 'NoSuchVar', 5)"));
    // A player without a team in the game: nothing.
    ASSERT_TRUE(Run("AI.SetPlayerVar(7, 'AttackDelay', 5)"));
    // The 600 comes from the call for player 0, which does reach players without a team.
    EXPECT_EQ(g_cAIPlayersScriptVars[7].m_iRows[1][AI_VAR_ATTACK_DELAY], 600);
}

TEST_F(AIScriptingTest, PlayerFunctionsActOnlyOnActiveComputerPlayers)
{
    CAIPlayersScriptVars& vars = g_cAIPlayersScriptVars;
    // 5 sets bits 0 and 2, and clearing 4 takes bit 2 away again, which leaves 1. Player 1 is no
    // computer player and stays at 0.
    ASSERT_TRUE(Run("AI.SetFlagBits(2, 5) AI.SetFlagBits(1, 5) AI.ClearFlagBits(2, 4)"));
    EXPECT_EQ(vars[2].m_uFlags, 1u);
    EXPECT_EQ(vars[1].m_uFlags, 0u);
    // The first two store a prohibition, so 0 sets their flag and 1 clears it; the third sets its
    // flag with 1.
    ASSERT_TRUE(Run("AI.DarkTribeUseShamans(3, 0) AI.DarkTribeUseDarkGardeners(3, 0) AI.DarkTribeDbgIgnoreFighters(3, 1)"));
    EXPECT_EQ(vars[3].m_uFlags, kAIFlagNoShamans | kAIFlagNoDarkGardeners | kAIFlagIgnoreFighters);
    ASSERT_TRUE(Run("AI.DarkTribeUseShamans(3, 1) AI.DarkTribeDbgIgnoreFighters(3, 0)"));
    EXPECT_EQ(vars[3].m_uFlags, kAIFlagNoDarkGardeners);

    CAIEventQueue& queue = g_pAI->PlayerAI(2)->EventQueue();
    queue.Clear();
    ASSERT_TRUE(Run("AI.AttackNow(2, 1, 3) AI.AttackNow(1, 2, 3)"));
    // Only the last of the three gets into the queue, as the single event of type 28 below shows.
    ASSERT_TRUE(Run("AI.NewSquad(2, 8, 64, 5) AI.NewSquad(2, 10, 5, 5) AI.NewSquad(2, 8, 10, 12)"));
    CAIEvent e;
    ASSERT_EQ(queue.PeekAIEvent(e, true), 1);
    EXPECT_EQ(e.m_iType, 27);
    EXPECT_EQ(e.m_iParam1, 1);
    EXPECT_EQ(e.m_iParam2, 3);
    ASSERT_EQ(queue.PeekAIEvent(e, true), 1);
    EXPECT_EQ(e.m_iType, 28);
    EXPECT_EQ(e.m_iParam1, 8);
    // The position is packed with x in the low 16 bits and y above: (10, 12) gives 786442.
    EXPECT_EQ(e.m_iParam2, 10 | 12 << 16);
    EXPECT_EQ(queue.PeekAIEvent(e, true), 0);

    ASSERT_TRUE(Run("AI.DeactivateAllPlayerAIs()"));
    EXPECT_EQ(g_pAI->ActiveMask(), 0u);
}

TEST_F(AIScriptingTest, HostileArgumentsRaiseNothingAndReturnNothing)
{
    const char* const values[] = {"", "0/0", "1/0", "-1/0", "2^31", "-2^31", "'AttackDelay'", "{}", "nil",
                                  "true", "-7", "1e300"};
    for (const char* f : kFunctions) {
        // Switching all AIs off would spoil the closing check that player 2 is still active.
        if (std::string(f) == "DeactivateAllPlayerAIs" || std::string(f) == "DbgSaveCfgVars")
            continue;
        for (const char* v : values)
            for (int arity = 0; arity <= 6; ++arity) {
                std::string args;
                // The value goes to the even places and a plain 2 to the odd ones, so -7 with
                // three arguments reads "-7, 2, -7". The empty string is written as nil.
                for (int i = 0; i < arity; ++i)
                    args += std::string(i ? ", " : "") + (i % 2 ? "2" : (*v ? v : "nil"));
                // select('#') counts results even when they are nil, so 0 proves that nothing at
                // all was returned.
                const std::string text = std::string("n = select('#', AI.") + f + "(" + args + "))";
                ASSERT_TRUE(Run(text)) << text << ": " << m_pLua->LastError();
                EXPECT_EQ(Global("n"), 0) << text;
            }
    }
    EXPECT_TRUE(g_pAI->IsPlayerAIActive(2));
}

} // namespace
