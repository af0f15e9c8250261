#pragma once
// The common base of a computer player's sector AIs: the military and
// economic brain of one land sector around a castle, tower or temple. It
// keeps the sector's event queue, a reservoir of idle units per warrior
// type (where the kind has one), the sector's group of task forces and the
// base position, and recruits units from its reservoirs into task forces.
#include <cstdint>

#include "ai/AITaskForceGroup.h"
#include "ai/IAISectorAI.h"
#include "mapobjects/AIEventQueue.h"

class CAIPlayerAI;
class CAITaskForce;

// Results of judging an enemy's military building: larger is better for an
// attacker.
struct SAIEvalResults {
    int32_t m_iDistance = 0;  // minus the route cost
    int32_t m_iStrength = 0;  // minus the fighters' and towers' values
    int32_t m_iResources = 0; // the resource map's evaluation of the square
};

// The owner-map evaluation around an own military building, then the
// fighter values there.
struct SAIDefenceEvalResult {
    int32_t m_iOwnCentre = 0;
    int32_t m_iOwnRing1 = 0;
    int32_t m_iOwnRing2 = 0;
    int32_t m_iOwnScore = 0;
    int32_t m_iEnemyCentre = 0;
    int32_t m_iEnemyRing1 = 0;
    int32_t m_iEnemyRing2 = 0;
    int32_t m_iEnemyScore = 0;
    int32_t m_iOwnFighters = 0;
    int32_t m_iEnemyFighters = 0;
};

class CAISectorAI : public IAISectorAI {
public:
    static constexpr uint32_t kSignature = 0xA5920000u;
    static constexpr uint32_t kInnerSignature = 0xA5920002u;
    static constexpr uint32_t kEndSignature = 0xA5920001u;
    static constexpr uint32_t kVersion = 1;
    static constexpr int kReservoirs = 15;
    static constexpr int kBaseBytes = 32;

    // The kinds (installed in AIKinds(); null while none is).
    static CAISectorAI* CreateNormalSectorAI(CAIPlayerAI* playerAI, int packedPosition);
    static CAISectorAI* CreateDarkTribeSectorAI(CAIPlayerAI* playerAI, int buildingId);

    void Release() override;
    void ExpansionCheck(int x, int y, int z, SAIExpansionInfo& info) override;
    int RequestDivinePresent(int value, int priority) override { return 0; }
    ~CAISectorAI() override;
    // Raise CJ6InvalidMapException on a damaged record, a reservoir record
    // where the kind has no reservoir, or a base off the map.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    int ProcessEvent(const CAIEvent& event) override { return 0; }

    // Events from the queue, oldest first, each copied before it is handled.
    void ProcessEvents();

    void AddEntityToReservoir(int id);
    void AddEntityToReservoir(int id, int warriorType);
    void MoveFightersToReservoir(CAITaskForce* taskForce);
    void RecruitFightersForSquad(CAITaskForce* taskForce, int packedPosition, int warriorType, int count);
    int RecruitNearestFighterForTaskForce(CAITaskForce* taskForce, int packedPosition, int warriorType,
                                          int maxDistance);
    void AutoRecruitFightersForSquad(CAITaskForce* taskForce, int packedPosition, int wanted);
    void MoveOneDefendingFighterToReservoir(int packedPosition, int warriorType, bool onlyWhenEmpty);
    void DeleteEmptyTaskForces(int taskForceClass);

    // The land sector of the base, moved back to open land near the
    // creation position once the base lost its sector.
    void CalculateSectorIdAndEcoSectorIds();
    void CheckBasePosition() { CalculateSectorIdAndEcoSectorIds(); }
    // A point about six elements inside the own land from p (packed).
    int FindInnerPoint(int packedPosition) const;
    // 1 with the three results when the building can be reached from the
    // base, else 0 with all three -1.
    int EvaluateEnemyMilitaryBuilding(int buildingId, SAIEvalResults& results) const;
    // Also stamps the building's AI record and its tower values.
    void EvaluateOwnMilitaryBuilding(int buildingId, SAIDefenceEvalResult& result) const;

    CAIPlayerAI* PlayerAI() const { return m_pPlayerAI; }
    int Player() const;
    CAIEventQueue& EventQueue() { return m_cEventQueue; }
    CAITaskForceGroup& TaskForceGroup() { return m_cTaskForceGroup; }
    CAITaskForce* Reservoir(int warriorType) const
    {
        return warriorType >= 0 && warriorType < kReservoirs ? m_pReservoirs[warriorType] : nullptr;
    }
    int Sector() const { return m_iSector; }
    int BaseX() const { return m_iBaseX; }
    int BaseY() const { return m_iBaseY; }
    int BaseElement() const { return m_iBaseElement; }
    int CreationX() const { return m_iCreationX; }
    int CreationY() const { return m_iCreationY; }
    int HomeBuilding() const { return m_iHomeBuilding; }

protected:
    explicit CAISectorAI(CAIPlayerAI* playerAI);
    // The kinds make their reservoirs (the same for a new game and a load).
    void CreateReservoir(int warriorType);
    // The creation position (packed x + y << 16) as base; sector unknown.
    void SetCreationPosition(int x, int y);
    void SetHomeBuilding(int id) { m_iHomeBuilding = m_iHeadquarters = id; }
    // The base alone (the creation position stays); its sector computed.
    void SetBasePosition(int x, int y);

private:
    int ReservoirSize(int warriorType) const;

    CAIPlayerAI* m_pPlayerAI;
    CAIEventQueue m_cEventQueue;
    CAITaskForce* m_pReservoirs[kReservoirs] = {};
    CAITaskForceGroup m_cTaskForceGroup;
    int32_t m_iHomeBuilding = 0;
    int32_t m_iCreationX = 0;
    int32_t m_iCreationY = 0;
    int32_t m_iHeadquarters = 0;
    int32_t m_iBaseX = 0;
    int32_t m_iBaseY = 0;
    int32_t m_iBaseElement = 0;
    int32_t m_iSector = 0;
};

// The sector-AI kinds the player AIs make; filled by the kinds themselves.
struct SAIKinds {
    CAISectorAI* (*CreateNormalSectorAI)(CAIPlayerAI* playerAI, int packedPosition) = nullptr;
    CAISectorAI* (*CreateDarkTribeSectorAI)(CAIPlayerAI* playerAI, int buildingId) = nullptr;
};

SAIKinds& AIKinds();
