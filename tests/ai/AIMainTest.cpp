// The AI root in a game: runs with and without computer players, the run
// order, the routing of every event type, activation, difficulty levels
// and the Zovi Vurud's mana questions.
#include <string>
#include <vector>

#include "AITestSupport.h"
#include "ai/AIDifficultyLevels.h"
#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/IAIEnvironment.h"
#include "baselib/ConfigStaticVarInt.h"
#include "main/GameData.h"
#include "main/GameRunHooks.h"
#include "mapobjects/RaceTypes.h"

namespace {

// Starts small games with a chosen set of computer players and checks what the AI root does with
// them: when it runs, in which order the schedulers go, which player's queue an event lands in,
// and how activation and levels change its state. Start sets up the game, Ticks moves it on, and
// the tests then read g_pAI and the global level and script variable objects. CLoggingAgent writes
// its name into the vector behind s_pOrder, but only while that pointer is set, so a test must set
// it before the ticks and clear it before its vector goes.
std::vector<std::string>* s_pOrder = nullptr;

// Does no work of its own, so the names it logs show the scheduling order alone.
class CLoggingAgent final : public CAIAgent {
public:
    explicit CLoggingAgent(const char* name) : CAIAgent(name) {}
    uint32_t Execute(uint32_t now, uint32_t budget) override
    {
        if (s_pOrder)
            s_pOrder->push_back(Name());
        return Result(5, 1);
    }
};

class AIMainTest : public AITest {};

TEST_F(AIMainTest, WithoutAComputerPlayerARunKeepsTheClockAndRunsNoAgent)
{
    Start(Map({RACE_ROMAN, RACE_VIKING}), {});
    ASSERT_TRUE(g_pAI->IsInitialised());
    EXPECT_EQ(g_pAI->ActiveMask(), 0u);
    Ticks(12);
    // The last run's tick: a run every fifth tick.
    EXPECT_GT(IAIEnvironment::m_uTickCounter, 0u);
    // The counter keeps the tick of the last run: after a run at tick 10 the lag is 2 at tick 12
    // and 4 at tick 14, and the next tick runs again.
    EXPECT_LE(g_pGameData->m_uLogicTick - IAIEnvironment::m_uTickCounter, 4u);
    // The evaluation agent is still due at tick 0: it never ran.
    EXPECT_EQ(g_pAI->EvaluationAgent().NextTick(), 0u);
    EXPECT_EQ(g_pAIMain, g_pAI);
}

TEST_F(AIMainTest, ComputerPlayersAreActivatedWithTheirLevelAndKeptOnce)
{
    Start(Map({RACE_ROMAN, RACE_VIKING, RACE_MAYA}), {2, 3});
    EXPECT_FALSE(g_pAI->IsPlayerAIActive(1));
    ASSERT_TRUE(g_pAI->IsPlayerAIActive(2));
    ASSERT_TRUE(g_pAI->IsPlayerAIActive(3));
    // Here the bit is the player number itself, so players 2 and 3 give 4 + 8 = 12; the building
    // iterator's mask starts at player 1 in bit 0 instead.
    EXPECT_EQ(g_pAI->ActiveMask(), (1u << 2) | (1u << 3));
    EXPECT_EQ(g_pAIDifficultyLevels->GetDifficultyLevel(2), 2);
    EXPECT_EQ(g_pAIMain->GetDifficultyLevel(1), 0);
    CAIPlayerAI* two = g_pAI->PlayerAI(2);
    // A second activation must keep the existing object: the pointer stays the same and two of the
    // nine pool slots stay taken, leaving 7.
    g_pAI->ActivatePlayerAI(2);
    EXPECT_EQ(g_pAI->PlayerAI(2), two);
    EXPECT_EQ(CAIPlayerAI::FreePoolSlots(), 7);

    // The game run's entry: control type 2 is level 1, 3 level 2.
    GameRunHooks().ActivatePlayerAI(1, 1);
    EXPECT_EQ(g_pAIDifficultyLevels->GetDifficultyLevel(1), 1);
    // Level 0 is refused, so the 1 set by the activation stays in place.
    g_pAIDifficultyLevels->SetDifficultyLevel(1, 0);
    g_pAIDifficultyLevels->SetDifficultyLevel(9, 2);
    EXPECT_EQ(g_pAIDifficultyLevels->GetDifficultyLevel(1), 1);
    g_pAIDifficultyLevels->SetDifficultyLevel(1, 3);
    // A new level also reaches the player's script variables: level 3 sets the attack delay to 30.
    EXPECT_EQ(g_cAIPlayersScriptVars.Var(1, AI_VAR_ATTACK_DELAY), 30);
    g_pAI->DeactivatePlayerAI(1);
    EXPECT_EQ(g_pAIDifficultyLevels->GetDifficultyLevel(1), 0);  // stored 3, but no active AI

    // These numbers name no player, so the mask must not change.
    for (int p : {0, 9, -1})
        g_pAI->ActivatePlayerAI(p);
    EXPECT_EQ(g_pAI->ActiveMask(), (1u << 2) | (1u << 3));
    g_pAI->DeactivateAllPlayerAIs();
    EXPECT_EQ(g_pAI->ActiveMask(), 0u);
    EXPECT_EQ(CAIPlayerAI::FreePoolSlots(), 9);
}

TEST_F(AIMainTest, ARunMovesTheRootSchedulerBeforePlayerOneBeforePlayerTwo)
{
    Start(Map({RACE_ROMAN, RACE_VIKING}), {1, 2});
    std::vector<std::string> order;
    s_pOrder = &order;
    CLoggingAgent root("root"), one("one"), two("two");
    g_pAI->RootScheduler().AddAgent(&root, 5, 1, 20);
    // Player 2's agent is added before player 1's, so the expected order cannot come from the
    // order of adding.
    g_pAI->PlayerAI(2)->Scheduler().AddAgent(&two, 5, 1, 20);
    g_pAI->PlayerAI(1)->Scheduler().AddAgent(&one, 5, 1, 20);
    // One run at least (the first game of a process starts its AI clock).
    Ticks(6);
    // The pointer is static and outlives the local vector; left set, a later run would write into
    // a dead object.
    s_pOrder = nullptr;
    ASSERT_GE(order.size(), 3u);
    // More than one run may fall into the six ticks; the first three names cover one whole pass.
    order.resize(3);
    EXPECT_EQ(order, (std::vector<std::string>{"root", "one", "two"}));
    // The evaluation agent ran after the logging one, within the budget.
    EXPECT_EQ(g_pAI->EvaluationAgent().NextTick(), IAIEnvironment::m_uTickCounter + CAIMain::kEvaluationPeriod);
}

// Which event types reach player 1's queue when posted for a player.
bool Reaches(int type, int player)
{
    // These four types are queued for nobody, whatever player they are posted for.
    if (type == 0 || type == 1 || type == 2 || type == 12)
        return false;
    // These go to the queue even when posted for 0 or 10, and so do numbers outside the known
    // range, such as -1 and 31.
    if (type == 3 || type == 19 || type == 29 || type >= 30 || type < 0)
        return true;
    // The rest go by the player number, where 9 reaches player 1 as well: type 4 for 1 or 9
    // arrives, for 0 or 10 it does not.
    return player == 1 || player == 9;
}

TEST_F(AIMainTest, EveryEventTypeIsRoutedByItsRule)
{
    Start(Map({RACE_ROMAN, RACE_VIKING}), {1});
    CAIEventQueue& queue = g_pAI->PlayerAI(1)->EventQueue();
    for (int type = -1; type <= 31; ++type)
        for (int player : {0, 1, 9, 10}) {
            queue.Clear();
            g_pAI->PostAIEvent(type, player, 0, 0);
            EXPECT_EQ(queue.Size(), Reaches(type, player) ? 1u : 0u) << "type " << type << " player " << player;
        }
}

TEST_F(AIMainTest, ARemovingEventTakesTheUnitOutOfItsTaskForceWhoeverItIsFor)
{
    mapwriter::SMissionMap map = Map({RACE_ROMAN, RACE_VIKING});
    map.homlings = {{10, 12, 29, 1}, {12, 12, 29, 1}};
    Start(map, {1});
    CAIPlayerAI* ai = g_pAI->PlayerAI(1);
    ASSERT_NE(ai, nullptr);
    CAITaskForceReservoir& general = ai->GeneralReservoir();
    ASSERT_EQ(general.m_iMemberCount, 2);  // the ready swordsmen at the start
    const int first = general.m_pFirstMember->m_uEntity;
    // Events from the start of the game would spoil the count of 1 below.
    ai->EventQueue().Clear();
    g_pAI->PostAIEvent(4, 9, first, 0);
    EXPECT_EQ(general.m_iMemberCount, 1);
    EXPECT_EQ(ai->EventQueue().Size(), 1u);
    const int second = general.m_pFirstMember->m_uEntity;
    // Neither number queues the event, yet afterwards the unit has left the reservoir: the removal
    // does not hang on the routing.
    for (int player : {0, 10}) {
        ai->EventQueue().Clear();
        g_pAI->PostAIEvent(4, player, second, 0);
        EXPECT_EQ(ai->EventQueue().Size(), 0u);
    }
    EXPECT_EQ(general.m_iMemberCount, 0);
}

TEST_F(AIMainTest, TheZoviVurudsCostVariablesAndManaPerSphere)
{
    Start(Map({RACE_ROMAN, RACE_DARK}), {2});
    const struct {
        int type, cost;
    } costs[] = {{29, 15}, {32, 15}, {52, 5}, {53, 5}, {54, 10}};
    for (const auto& c : costs) {
        CStaticConfigVarInt* var = g_pAIMain->DarkTribeGetProductionCostConfigVar(c.type);
        ASSERT_NE(var, nullptr) << c.type;
        EXPECT_EQ(var->GetIntValue(), c.cost) << c.type;
    }
    // Types 30 and 31 lie between two types that have a cost, so the lookup goes by single types
    // and not by a range.
    for (int type : {30, 0, 31, 55})
        EXPECT_EQ(g_pAIMain->DarkTribeGetProductionCostConfigVar(type), nullptr) << type;
    // What a new sphere adds: the player's current DTManaPerSphere.
    EXPECT_EQ(g_cAIPlayersScriptVars.Var(2, AI_VAR_DT_MANA_PER_SPHERE), 6);
    // Level 3 raises the mana per sphere from 6 to 8 through the same script variables.
    g_pAIDifficultyLevels->SetDifficultyLevel(2, 3);
    EXPECT_EQ(g_cAIPlayersScriptVars.Var(2, AI_VAR_DT_MANA_PER_SPHERE), 8);
    g_pAIMain->DarkTribeIncreaseManaForNewManaSphere(2);
    g_pAIMain->DarkTribeIncreaseManaForNewManaSphere(9);
}

TEST_F(AIMainTest, DoneEndsEveryPlayerAIAndAnUninitialisedRootIgnoresActivation)
{
    Start(Map({RACE_ROMAN, RACE_VIKING}), {1, 2});
    g_pAI->Done();
    EXPECT_FALSE(g_pAI->IsInitialised());
    EXPECT_EQ(g_pAI->ActiveMask(), 0u);
    EXPECT_EQ(CAIPlayerAI::FreePoolSlots(), 9);
    // After Done the root is not initialised, so this must neither make a player AI nor take a
    // pool slot.
    g_pAI->ActivatePlayerAI(1);
    EXPECT_FALSE(g_pAI->IsPlayerAIActive(1));
    g_pAI->Execute();
    // Initialised again, the root meets the fixture's teardown in the same state as after the
    // other tests.
    g_pAI->Init();
}

} // namespace
