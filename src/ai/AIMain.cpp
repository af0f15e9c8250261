/*
 * Governs the life of the AI: Start builds a fresh state, Execute advances it by one run, Done
 * takes it down. Player AIs sit in an array indexed by player number, and m_uActiveMask mirrors
 * the filled slots so that a run without any can stop early. Activation and deactivation do
 * nothing until Start has set m_bInitialised. World events enter at PostAIEvent, which informs the
 * task forces or the resource map before it passes an event on to player AIs. Save and Load must
 * handle their sections in the same order.
 */
#include "ai/AIMain.h"

#include "ai/AIConfigVars.h"
#include "ai/AIDifficultyLevels.h"
#include "ai/IAIEnvironment.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIPlayerEvaluation.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AIRegions.h"
#include "ai/AIScripting.h"
#include "ai/AITaskForces.h"
#include "ai/resourcemap/AIResourceMap.h"
#include "baselib/QWException.h"
#include "main/PlayerManager.h"
#include "world/Alliances.h"

namespace {

CAIMain s_cAI;

// The cap keeps loops up to this number inside m_pPlayerAIs, whose last slot is 8.
int NumberOfPlayers()
{
    const int n = CPlayerManager::m_iNumberOfPlayer;
    return n < CAIMain::kMaxPlayers ? n : CAIMain::kMaxPlayers;
}

// The highest player in the alliance table, the list's bound in chunk 150.
unsigned int HighestPlayer()
{
    const int n = CAlliances::m_sData[CAlliances::kHighestPlayer];
    return n < 0 ? 0u : n > CAIMain::kMaxPlayers ? CAIMain::kMaxPlayers : static_cast<unsigned int>(n);
}

} // namespace

CAIMain* g_pAI = &s_cAI;

CAIMain::CAIMain() : m_cEvaluationAgent(g_cAIPlayerEvaluations)
{
    m_cScheduler.AddAgent(&m_cEvaluationAgent, kEvaluationPeriod, CAIScheduler::kDefaultCost,
                          CAIScheduler::kDefaultPriority);
}

// The agent is declared after the scheduler and so is destroyed before it; removing it here keeps
// the scheduler from holding a pointer to a dead agent.
CAIMain::~CAIMain()
{
    m_cScheduler.RemoveAgent(&m_cEvaluationAgent);
}

void CAIMain::InitScripting()
{
    if (g_pAIScripting)
        g_pAIScripting->Init();
}

void CAIMain::Init()
{
    Start(true);
}

void CAIMain::Start(bool countResourceMap)
{
    // Must come before the slots are nulled, as Done releases the player AIs through these
    // pointers.
    Done();
    for (CAIPlayerAI*& p : m_pPlayerAIs)
        p = nullptr;
    g_cAIPlayerEvaluations.Clear();
    g_cAIRegions.ClearAllRegions();
    // An AI started without the script table still gets the configured rows.
    InitPlayerScriptVarsDefaultValues();
    g_cAIPlayersScriptVars.Init();
    // A new game starts the evaluation afresh: due at once, player 2 first.
    m_cEvaluationAgent.Reset();
    m_cScheduler.UpdateAgentScheduleTime(&m_cEvaluationAgent, 0);
    IAIEnvironment::Init();
    if (countResourceMap)
        CAIResourceMap::Init();
    else
        CAIResourceMap::Prepare();
    CAITaskForces::Init();
    m_bInitialised = true;
    IAIEnvironment::DbgEnableAITraceEx();
}

// Does nothing when not initialised, so a repeated call is harmless.
void CAIMain::Done()
{
    if (!m_bInitialised)
        return;
    // Has to run while m_bInitialised is still true, since DeactivatePlayerAI returns at once
    // otherwise; for that reason the flag is cleared last.
    DeactivateAllPlayerAIs();
    CAITaskForces::Done();
    CAIResourceMap::Done();
    IAIEnvironment::Done();
    m_bInitialised = false;
}

void CAIMain::Execute()
{
    // The tick counter and the resource map advance even when no player AI is active. The counter
    // goes first, so the rest of the run sees the new tick.
    IAIEnvironment::UpdateTickCounter();
    CAIResourceMap::Update();
    if (m_uActiveMask == 0)
        return;
    const uint32_t now = IAIEnvironment::m_uTickCounter;
    // Task forces run first, then the root scheduler with the player evaluation, and the player
    // AIs last, in ascending player number.
    CAITaskForces::Execute();
    m_cScheduler.Execute(now, CAIScheduler::kRunBudget);
    const int n = NumberOfPlayers();
    for (int p = 1; p <= n; ++p)
        if (m_pPlayerAIs[p])
            m_pPlayerAIs[p]->Execute();
}

// Start has cleared the evaluations, so the first AI to be activated has them computed before it
// is built. Callers check the player's range and that the slot is empty.
void CAIMain::CreatePlayerAI(int player, IJ6Chunk* chunk)
{
    // A load has read the saved evaluations already.
    if (m_uActiveMask == 0 && !chunk)
        g_cAIPlayerEvaluations.EvaluateAllPlayers();
    m_pPlayerAIs[player] = CAIPlayerAI::CreatePlayerAI(player, chunk);
    // Bit p stands for player p: player 3 sets 8, and bit 0 stays unused.
    m_uActiveMask |= 1u << player;
}

// A player who already has an AI keeps it; the call does not replace or reset it.
void CAIMain::ActivatePlayerAI(int player)
{
    if (m_bInitialised && player >= 1 && player <= kMaxPlayers && !m_pPlayerAIs[player])
        CreatePlayerAI(player, nullptr);
}

void CAIMain::DeactivatePlayerAI(int player)
{
    if (!m_bInitialised || player < 1 || player > kMaxPlayers || !m_pPlayerAIs[player])
        return;
    CAIPlayerAI* ai = m_pPlayerAIs[player];
    // The slot and the mask bit are cleared before the release, so a lookup of this player during
    // it finds no AI.
    m_pPlayerAIs[player] = nullptr;
    m_uActiveMask &= ~(1u << player);
    ai->Release();
}

void CAIMain::DeactivateAllPlayerAIs()
{
    for (int p = 1; p <= kMaxPlayers; ++p)
        DeactivatePlayerAI(p);
}

bool CAIMain::IsPlayerAIActive(int player) const
{
    return m_bInitialised && player >= 1 && player <= kMaxPlayers && m_pPlayerAIs[player];
}

// Player 9 addresses everyone. Any other number outside 1 to 8, or a player without an AI, drops
// the event.
void CAIMain::ToPlayer(int type, int player, int param1, int param2)
{
    if (player == 9)
        ToAllPlayers(type, player, param1, param2);
    else if (player >= 1 && player <= kMaxPlayers && m_pPlayerAIs[player])
        m_pPlayerAIs[player]->PostAIEvent(type, player, param1, param2);
}

// The player argument is passed on unchanged as part of the event; only p chooses the recipient.
void CAIMain::ToAllPlayers(int type, int player, int param1, int param2)
{
    const int n = NumberOfPlayers();
    for (int p = 1; p <= n; ++p)
        if (m_pPlayerAIs[p])
            m_pPlayerAIs[p]->PostAIEvent(type, player, param1, param2);
}

// Sorts events by type number: 0, 1 and 12 are dropped, 2 goes to the resource map alone, and the
// rest reach one player or all of them, some after a side effect here.
void CAIMain::PostAIEvent(int type, int player, int param1, int param2)
{
    switch (type) {
    case 0:
    case 1:
    case 12:
        return;
    case 2:
        // The player argument carries the element's packed position.
        CAIResourceMap::NotifyResourceChange(player & 0xFFFF, player >> 16, param1, param2);
        return;
    case 3:
    case 19:
        // The entity leaves its task force at once, before the event is posted to the player AIs.
        CAITaskForces::RemoveEntityFromTaskForce(param1);
        ToAllPlayers(type, player, param1, param2);
        return;
    case 4:
    case 5:
    case 6:
    case 17:
    case 18:
    case 22:
    case 23:
    case 24:
        // The same removal as above, but only the player concerned is told.
        CAITaskForces::RemoveEntityFromTaskForce(param1);
        ToPlayer(type, player, param1, param2);
        return;
    case 29:
        CAIResourceMap::NotifyDarkLandChange(player, param1, param2 != 0);
        ToAllPlayers(type, player, param1, param2);
        return;
    default:
        // Of the types without a case of their own, 7 to 28 go to one player and the others to
        // all: 10 reaches only its player, 30 reaches everyone.
        if (type >= 7 && type <= 28)
            ToPlayer(type, player, param1, param2);
        else
            ToAllPlayers(type, player, param1, param2);
    }
}

void CAIMain::DarkTribeIncreaseManaForNewManaSphere(int player)
{
    // The player number selects a row of script variables, so it is checked before the lookup.
    if (player >= 1 && player <= kMaxPlayers)
        IAIEnvironment::MagicIncreaseMana(player, g_cAIPlayersScriptVars.Var(player, AI_VAR_DT_MANA_PER_SPHERE));
}

// Only these five types have a cost variable; for any other the caller gets null and must test for
// it.
CStaticConfigVarInt* CAIMain::DarkTribeGetProductionCostConfigVar(int homlingType)
{
    switch (homlingType) {
    case 29:
        return &g_cAIDarkTribeCostSwordsman;
    case 32:
        return &g_cAIDarkTribeCostBowman;
    case 52:
        return &g_cAIDarkTribeCostDarkGardener;
    case 53:
        return &g_cAIDarkTribeCostMushroomFarmer;
    case 54:
        return &g_cAIDarkTribeCostShaman;
    default:
        return nullptr;
    }
}

int CAIMain::GetDifficultyLevel(int player) const
{
    return g_pAIDifficultyLevels->GetDifficultyLevel(player);
}

void CAIMain::Save(IJ6Chunk& chunk)
{
    // Load makes the same two BeginChunk calls before it reads, so a change here needs its match
    // there.
    CAITaskForces::BeginChunk();
    CAIAgent::BeginChunk();
    for (CAIPlayerAI* ai : m_pPlayerAIs)
        if (ai)
            ai->Scheduler().ClearChunkPlaces();
    chunk.SaveSignature(kSignature);
    // First, so that the player AIs read it as it was when they are built.
    CAIResourceMap::Save(chunk);
    g_cAIRegions.Save(chunk);
    g_cAIPlayersScriptVars.Save(chunk);
    // The evaluation's timing and results travel, so a loaded game goes on
    // as the unbroken one does.
    m_cEvaluationAgent.Save(chunk);
    g_cAIPlayerEvaluations.Save(chunk);
    chunk.SaveSignature(kPlayersSignature);
    const unsigned int n = HighestPlayer();
    chunk.SaveUnsigned32(n);
    for (unsigned int p = 1; p <= n; ++p) {
        if (!m_pPlayerAIs[p])
            continue;
        chunk.SaveUnsigned32(p);
        m_pPlayerAIs[p]->Save(chunk);
    }
    // The number n + 1 ends the list. With n = 4 and AIs for players 2 and 3 the chunk holds 4, 2,
    // its data, 3, its data, 5.
    chunk.SaveUnsigned32(n + 1);
    chunk.SaveSignature(kOrderSignature);
    // The orders follow all the player AIs because Load can apply them only once those exist.
    CAITaskForces::SaveOrder(chunk);
    for (unsigned int p = 1; p <= n; ++p)
        if (m_pPlayerAIs[p])
            m_pPlayerAIs[p]->Scheduler().SaveOrder(chunk);
    chunk.SaveSignature(kEndSignature);
}

void CAIMain::Load(IJ6Chunk& chunk)
{
    // The resource map is prepared but not counted, as the chunk normally supplies it.
    Start(false);
    // Building the loaded sector AIs and the agents' resets draw from the
    // game's generator; the saved state is the unbroken game's, so the load
    // gives it back unchanged.
    const uint32_t random = IAIEnvironment::m_pRandom ? *IAIEnvironment::m_pRandom : 0;
    CAITaskForces::BeginChunk();
    CAIAgent::BeginChunk();
    try {
        g_cAIPlayerEvaluations.EvaluateAllPlayers();
        chunk.LoadSignature(kSignature);
        // A chunk without the resource map has it counted from the world.
        const int at = chunk.Tell();
        // On a match the signature is already consumed, so CAIResourceMap::Load continues behind
        // it; otherwise the position is set back and the next section reads that same value.
        if (chunk.LoadUnsigned32() == CAIResourceMap::kSignature) {
            CAIResourceMap::Load(chunk);
        } else {
            chunk.Seek(at);
            CAIResourceMap::Count();
        }
        g_cAIRegions.Load(chunk);
        g_cAIPlayersScriptVars.Load(chunk);
        m_cEvaluationAgent.Load(chunk);
        g_cAIPlayerEvaluations.Load(chunk);
        chunk.LoadSignature(kPlayersSignature);
        const unsigned int n = HighestPlayer();
        // The stored number must equal the current one, so the alliance table has to hold the
        // saved game's players before this chunk is loaded.
        chunk.LoadUnsigned32(n, n);
        unsigned int p = chunk.LoadUnsigned32(1, n + 1);
        while (p <= n) {
            CreatePlayerAI(static_cast<int>(p), &chunk);
            // The lower bound p + 1 forces ascending numbers, so no player can be created twice
            // and the loop must reach n + 1.
            p = chunk.LoadUnsigned32(p + 1, n + 1);
        }
        // A chunk without the orders keeps the rebuilt ones.
        const uint32_t next = chunk.LoadUnsigned32();
        if (next == kOrderSignature) {
            CAITaskForces::LoadOrder(chunk);
            for (unsigned int q = 1; q <= n; ++q)
                if (m_pPlayerAIs[q])
                    m_pPlayerAIs[q]->Scheduler().LoadOrder(chunk);
            chunk.LoadSignature(kEndSignature);
        } else if (next != kEndSignature) {
            throw CJ6InvalidMapException("AI: no end signature");
        }
        if (IAIEnvironment::m_pRandom)
            *IAIEnvironment::m_pRandom = random;
    } catch (...) {
        // No half-read player AI outlives a damaged chunk.
        Done();
        // Init is used and not Start(false), so the resource map is initialised from the world in
        // place of a partly read one.
        Init();
        throw;
    }
}
