#pragma once
// The sector AI of a Roman, Viking or Maya computer player: its five goal
// caches of own and enemy military buildings, seven further reservoirs,
// thirteen agents on the player's scheduler and one economy AI per eco
// sector of over 4 carriers in its land sector.
//
// Record: 0xA5922000, version, the base record, 0xA5920002, the five
// goal caches, reservoirs 1 to 7, the attack and defence-evaluation
// records, the other eleven agents' records, the two building cursors
// (version 2 on), the economy block (version 3 on), 0xA5922001. The
// economy block: 0xA5922010, its version, the number of holders, each
// holder's state in list order, 0xA5922011. A record before version 3
// rebuilds the economy AIs from the land.
#include <cstdint>

#include "ai/AIAgentAttack.h"
#include "ai/AIAgentIntruderCombat.h"
#include "ai/AIAgentPioneers.h"
#include "ai/AIAgentSquads.h"
#include "ai/AIGoalCache.h"
#include "ai/AINormalSectorAgent.h"
#include "ai/AISectorAI.h"
#include "ai/AIStaticPtrVector.h"
#include "ai/GenericBuildingIterator.h"

class CAIEcoSectorAIEx;
class CAITaskForceReservoir;

class CAINormalSectorAI final : public CAISectorAI {
public:
    static constexpr uint32_t kSignature = 0xA5922000u;
    static constexpr uint32_t kInnerSignature = 0xA5920002u;
    static constexpr uint32_t kEndSignature = 0xA5922001u;
    // Version 2 adds the building cursors; version 1 loads with fresh ones.
    // Version 3 adds the economy block: a game saved while its economy AI
    // plans goes on with those plans.
    static constexpr uint32_t kVersion = 3;
    static constexpr uint32_t kEconomySignature = 0xA5922010u;
    static constexpr uint32_t kEconomyEndSignature = 0xA5922011u;
    static constexpr uint32_t kEconomyVersion = 1;
    static constexpr int kExtraReservoirs = 7;
    static constexpr int kMaxEcoSectorAIs = 512;
    static constexpr int kFirstMilitaryType = 46;
    static constexpr int kLastMilitaryType = 48;
    static constexpr int kMinCarriers = 4;
    static constexpr uint32_t kAgentCost = 256;
    static constexpr uint32_t kAgentPriority = 8;

    // The further reservoirs by use.
    enum EReservoir { GEOLOGISTS = 2, HUNTERS = 3, SCRIPT_UNITS = 4, GARRISONS = 5, PIONEERS = 6 };
    // Squad orders of the script.
    static constexpr int kCmdMoveHome = 7;
    static constexpr int kCmdSuicideMission = 9;

    // The kind the player AIs make: position 0 for one about to be loaded.
    static CAISectorAI* Create(CAIPlayerAI* playerAI, int packedPosition);

    CAINormalSectorAI(CAIPlayerAI* playerAI, int packedPosition);
    ~CAINormalSectorAI() override;

    int Execute() override;
    void PostAIEvent(int type, int player, int param1, int param2) override;
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    void DbgPrint() override;
    int IsNormalPlayerSector() override { return 1; }
    int ProcessEvent(const CAIEvent& event) override;

    void PostAIEventToAllEcoSectorAIs(int type, int player, int param1, int param2);
    int EvaluateNextOwnMilitaryBuilding();
    void EvaluateNextEnemyMilitaryBuilding();
    void OccupationCheck(int tower);
    void MoveSquadHome(CAITaskForce* taskForce);
    int FindTargetForSuicideMission(CAITaskForce* taskForce);
    void CreateNewEcoSectorAIIfNecessaryAndMeaningful(int ecoSectorId, uint32_t uniqueId);
    void DeleteInvalidEcoSectorAIs();
    int DeleteEcoSectorAI(int ecoSectorId);
    bool IsEcoSectorAIMeaningful(int ecoSectorId) const;

    // An agent run moved forward to now + delay when that is sooner.
    static void BringForward(CAIAgent& agent, uint32_t delay);
    int TeamOfPlayer() const;
    uint32_t EnemyMask() const;

    CAIGoalCache m_cDefenceInflu;
    CAIGoalCache m_cDefenceOwner;
    CAIGoalCache m_cOffenceDist;
    CAIGoalCache m_cOffenceInflu;
    CAIGoalCache m_cOffenceRes;
    CAITaskForceReservoir* m_pExtra[kExtraReservoirs + 1] = {};

    CAIAgentAttack m_cAttack;
    CAIAgentEvalDefence m_cEvalDefence;
    CAIAgentEvalOffence m_cEvalOffence;
    CAIAgentGardeners m_cGardeners;
    CAIAgentGeologists m_cGeologists;
    CAIAgentIntruderCombat m_cIntruderCombat;
    CAIAgentMovingHome m_cMovingHome;
    CAIAgentPioneers m_cPioneers;
    CAIAgentRecruitment m_cRecruitment;
    CAIAgentSuicideMissions m_cSuicideMissions;
    CAIAgentSquads m_cSquads;
    CAIAgentThieves m_cThieves;
    CAIAgentTowerOccupation m_cTowerOccupation;

    CGenericBuildingIterator m_cOwnBuildings;
    CGenericBuildingIterator m_cEnemyBuildings;
    TAIStaticPtrVector<CAIEcoSectorAIEx, kMaxEcoSectorAIs> m_cEcoSectorAIs;

    // The thirteen in the order they join the scheduler and (from the
    // third on) are saved.
    static constexpr int kAgents = 13;
    CAINormalSectorAgent* Agent(int i);
    CAITaskForceReservoir& Extra(int i) const { return *m_pExtra[i]; }
    int NumberOfEcoSectorAIs() const { return m_cEcoSectorAIs.Count(); }
    CAIEcoSectorAIEx* EcoSectorAI(int i) const { return m_cEcoSectorAIs[i]; }

private:
    void Event28(int command, int packedPosition);
    void CreateEcoSectorAIsOfSector();
    void SaveEconomy(IJ6Chunk& chunk) const;
    void LoadEconomy(IJ6Chunk& chunk);
    CAIEcoSectorAIEx* EcoSectorAIOf(int ecoSectorId) const;
    void RemoveEcoSectorAIAt(int index);
};
