#pragma once
// The root of the computer players' AI: one player AI per active computer
// player 1 to 8, the AI-wide scheduler with the player evaluation, the run
// every fifth tick in its fixed order, the routing of the world's AI events
// to the players' queues, and save chunk 150 with the whole AI state.
#include <cstdint>

#include "ai/AIAgentEvaluation.h"
#include "ai/AIScheduler.h"
#include "baselib/IJ6Chunk.h"
#include "logic/IAIMain.h"

class CAIPlayerAI;

class CAIMain final : public IAIMain, public IJ6ChunkObject {
public:
    static constexpr uint32_t kSignature = 0xA5901000u;
    static constexpr uint32_t kPlayersSignature = 0xA5901030u;
    static constexpr uint32_t kEndSignature = 0xA5901001u;
    // Ahead of the task-force registry's order and the player AIs'
    // scheduler orders; older chunks end without them.
    static constexpr uint32_t kOrderSignature = 0xA5901040u;
    static constexpr int kMaxPlayers = 8;
    static constexpr uint32_t kEvaluationPeriod = 15;

    CAIMain();
    ~CAIMain() override;
    CAIMain(const CAIMain&) = delete;
    CAIMain& operator=(const CAIMain&) = delete;

    // Chunk 150. Load starts the AI afresh first; on a damaged chunk it
    // raises CJ6InvalidMapException and leaves the AI reset (no player AI).
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    // The Lua table AI in the game script manager's state.
    void InitScripting();
    // Done, then a fresh AI without player AIs.
    void Init();
    bool IsInitialised() const override { return m_bInitialised; }
    void Done();
    // One AI run.
    void Execute();

    void ActivatePlayerAI(int player);
    void DeactivatePlayerAI(int player);
    void DeactivateAllPlayerAIs();
    bool IsPlayerAIActive(int player) const;

    void PostAIEvent(int type, int player, int param1, int param2) override;
    void DarkTribeIncreaseManaForNewManaSphere(int player) override;
    CStaticConfigVarInt* DarkTribeGetProductionCostConfigVar(int homlingType) override;
    int GetDifficultyLevel(int player) const override;
    void DbgPrint(int player) {}

    uint32_t ActiveMask() const { return m_uActiveMask; }
    CAIPlayerAI* PlayerAI(int player) const
    {
        return player >= 1 && player <= kMaxPlayers ? m_pPlayerAIs[player] : nullptr;
    }
    CAIScheduler& RootScheduler() { return m_cScheduler; }
    CAIAgentEvaluation& EvaluationAgent() { return m_cEvaluationAgent; }

private:
    // Init, with the resource map laid out but left uncounted when a load
    // is to read it.
    void Start(bool countResourceMap);
    void CreatePlayerAI(int player, IJ6Chunk* chunk);
    void ToPlayer(int type, int player, int param1, int param2);
    void ToAllPlayers(int type, int player, int param1, int param2);

    bool m_bInitialised = false;
    uint32_t m_uActiveMask = 0;
    CAIPlayerAI* m_pPlayerAIs[kMaxPlayers + 1] = {};
    CAIScheduler m_cScheduler;
    CAIAgentEvaluation m_cEvaluationAgent;
};

// The one root, for the life of the process.
extern CAIMain* g_pAI;
