#pragma once
// The Zovi Vurud's only sector AI, made at its dark temple (or fortress):
// six agents do its military and unit work, four reservoirs hold its idle
// bowmen, dark gardeners, shamans and swordsmen, and its economy AI grows
// the dark land and places the mushroom farms. No eco-sector AIs.
//
// Record (32-bit words): 0xA5921000, version 1, the base record,
// 0xA5920002, the attack agent's record, the base agent records of dark
// gardeners, mushroom farms, recruitment, shamans and squad manager, then
// (version 2) the squad manager's phase, (version 3) a mark and, with it,
// the economy AI's lists, 0xA5921001. Version 1 records load with phase 0;
// before version 3 the economy AI keeps what it rebuilt from the world.
#include <cstdint>

#include "ai/AIDarkTribeAgents.h"
#include "ai/AISectorAI.h"

class IAIDarkTribeEcoAI;

class CAIDarkTribeSectorAI final : public CAISectorAI {
public:
    static constexpr uint32_t kSignature = 0xA5921000u;
    static constexpr uint32_t kInnerSignature = 0xA5920002u;
    static constexpr uint32_t kEndSignature = 0xA5921001u;
    static constexpr uint32_t kVersion = 3;
    static constexpr uint32_t kAgentPeriod = 100;
    static constexpr int kMushroomFarm = 49;
    // AI events it handles.
    static constexpr int kEventUnitMade = 20;
    static constexpr int kEventAttackOrder = 27;
    static constexpr int kEventDarkLandChanged = 29;

    CAIDarkTribeSectorAI(CAIPlayerAI* playerAI, int buildingId);
    ~CAIDarkTribeSectorAI() override;

    static CAISectorAI* Create(CAIPlayerAI* playerAI, int buildingId);

    int Execute() override;
    void PostAIEvent(int type, int player, int param1, int param2) override;
    int ProcessEvent(const CAIEvent& event) override;
    int IsNormalPlayerSector() override { return 0; }
    void DbgPrint() override {}
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    // Nothing calls it.
    void AttachAgentEx(CAIDarkTribeSectorAgent* agent) { agent->AttachSectorAI(this); }

    // A mushroom farm of the land sector of (x, y) as rally point: near
    // enemy influence, lightly held, neither too near (x, y) nor beyond
    // farRange from the base. 1 with (x, y) its ensign; 0 leaves them.
    int FindMushroomFarm(int& x, int& y, int nearRange, int farRange);

    IAIDarkTribeEcoAI* EcoAI() const { return m_pEcoAI; }
    int HomePosition() const;
    CAIAgentDarkTribeAttack& AttackAgent() { return m_cAttack; }
    CAIAgentDarkTribeDarkGardeners& DarkGardenersAgent() { return m_cDarkGardeners; }
    CAIAgentDarkTribeMushroomFarms& MushroomFarmsAgent() { return m_cMushroomFarms; }
    CAIAgentDarkTribeRecruitment& RecruitmentAgent() { return m_cRecruitment; }
    CAIAgentDarkTribeShamans& ShamansAgent() { return m_cShamans; }
    CAIAgentDarkTribeSquadManager& SquadManagerAgent() { return m_cSquadManager; }

private:
    CAIAgentDarkTribeAttack m_cAttack;
    CAIAgentDarkTribeDarkGardeners m_cDarkGardeners;
    CAIAgentDarkTribeMushroomFarms m_cMushroomFarms;
    CAIAgentDarkTribeRecruitment m_cRecruitment;
    CAIAgentDarkTribeShamans m_cShamans;
    CAIAgentDarkTribeSquadManager m_cSquadManager;
    IAIDarkTribeEcoAI* m_pEcoAI = nullptr;
};

// Fills the Zovi Vurud sector-AI kind and the task-force classes 3 to 7.
void InstallDarkTribeAIKinds();
