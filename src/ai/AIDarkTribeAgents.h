#pragma once
// The six agents of the Zovi Vurud's sector AI: recruitment at the temple,
// the squad manager that groups idle units, the dark gardeners' and the
// shamans' work, the mushroom farms, and the shaman attacks. Each is a
// periodic job of the player's scheduler.
#include <cstdint>

#include "ai/AIAgent.h"

class CAIDarkTribeSectorAI;
class CAITaskForce;

class CAIDarkTribeSectorAgent : public CAIAgent {
public:
    using CAIAgent::CAIAgent;
    void AttachSectorAI(CAIDarkTribeSectorAI* sectorAI) { m_pSectorAI = sectorAI; }
    CAIDarkTribeSectorAI* SectorAI() const { return m_pSectorAI; }

protected:
    int Player() const;

    CAIDarkTribeSectorAI* m_pSectorAI = nullptr;
};

class CAIAgentDarkTribeRecruitment final : public CAIDarkTribeSectorAgent {
public:
    static constexpr int kMinMana = 20;
    static constexpr int kExtraFightersMana = 50;
    CAIAgentDarkTribeRecruitment() : CAIDarkTribeSectorAgent("zovi vurud recruitment") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;

    // One run's orders from the player's mana and its swordsmen, bowmen,
    // dark gardeners and shamans; fighters -1 when none are ordered.
    struct SOrders {
        int gardeners = 0, shamans = 0, swordsmen = -1, bowmen = -1;
    };
    static SOrders Orders(int player, int mana, int swordsmen, int bowmen, int gardeners, int shamans);
};

class CAIAgentDarkTribeDarkGardeners final : public CAIDarkTribeSectorAgent {
public:
    static constexpr uint32_t kReassign = 1000;
    static constexpr uint32_t kSettle = 250;
    static constexpr int kGreenRings = 10;
    CAIAgentDarkTribeDarkGardeners() : CAIDarkTribeSectorAgent("dark gardeners") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;

private:
    void NewWorkPlace(CAITaskForce* group, uint32_t now, int x, int y);
};

class CAIAgentDarkTribeShamans final : public CAIDarkTribeSectorAgent {
public:
    CAIAgentDarkTribeShamans() : CAIDarkTribeSectorAgent("shamans") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
};

class CAIAgentDarkTribeSquadManager final : public CAIDarkTribeSectorAgent {
public:
    static constexpr int kGroupSize = 3;
    static constexpr int kSwordsmen = 10;
    static constexpr int kBowmen = 5;
    CAIAgentDarkTribeSquadManager() : CAIDarkTribeSectorAgent("zovi vurud squad manager") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
    int Phase() const { return m_iPhase; }
    // The phase travels with the sector's record: a loaded game collects
    // the same kind next as the unbroken one.
    void SetPhase(int phase) { m_iPhase = phase; }
    static constexpr int kPhases = 8;

private:
    void CollectIdleUnits(int homlingType, int warriorType);
    void FillTaskForces(int warriorType, int taskForceClass, int type, int size);
    void PairSquads(int taskForceClass);

    int32_t m_iPhase = 0;
};

class CAIAgentDarkTribeMushroomFarms final : public CAIDarkTribeSectorAgent {
public:
    static constexpr uint32_t kNoFarmSleep = 1000;
    static constexpr uint32_t kTicksPerHour = 50400;
    CAIAgentDarkTribeMushroomFarms() : CAIDarkTribeSectorAgent("mushroom farms") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
};

class CAIAgentDarkTribeAttack final : public CAIDarkTribeSectorAgent {
public:
    static constexpr uint32_t kSignature = 0xA59F1000u;
    static constexpr uint32_t kFieldsSignature = 0xA59F1002u;
    static constexpr uint32_t kEndSignature = 0xA59F1001u;
    static constexpr uint32_t kVersion = 1;
    static constexpr int kSectorRings = 15;
    static constexpr int kNearTargetRadius = 32;

    CAIAgentDarkTribeAttack() : CAIDarkTribeSectorAgent("dark attack") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
    // Raises CJ6InvalidMapException on another version or a state outside 0..3.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    // Groups below 0 cancel; 0 means two groups against player 1 when no
    // mask is given. Starts only while no attack runs.
    void AttackWithShamans(uint32_t mask, int groups, bool reschedule);
    void ResetAttack();

    int32_t m_iState = 0;
    uint32_t m_uTargetMask = 0;
    int32_t m_iWantedGroups = -1;
    int32_t m_iAttackX = 0;
    int32_t m_iAttackY = 0;

private:
    CAITaskForce* FirstEscortedShamans() const;
    bool AttackPositionNearSector() const;
    int SendSneakUp();
    int SendAttack();
    int CheckAttackingGroups(uint32_t now);
};
