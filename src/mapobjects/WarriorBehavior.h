#pragma once
// The fighting brain of everything that fights: soldiers, catapults and war
// ships. Owners derive from it beside their own base and supply four tasks
// (walk one step, idle, attack, finished); the behaviour keeps the order,
// the target and the scan timer, picks targets through the operations of
// one of twenty property records, and each update decides which task the
// owner performs. It never moves, animates or damages anything itself.
//
// Nothing of it is saved by itself: owners store the destination and the
// walk flags (war ships also the owner byte). Owners of the older records
// call WarriorInit again after loading, so target, flags and timer restart
// from zero; their current records also hold the warrior state
// (StoreWarriorState: state, flags (u8), target (u16), next scan tick
// (u32)), and the loaded unit fights on as the saved one did.
#include <cstdint>

class IEntity;
class IJ6Chunk;
class IMovingEntity;
class CWarriorBehavior;

// The attack kind handed to the owner unchanged.
enum T_WARRIOR_ATTACK : int {
    WARRIOR_ATTACK_ARROW = 0,
    WARRIOR_ATTACK_HEAL = 1,
    WARRIOR_ATTACK_BLOWGUN = 3,
    WARRIOR_ATTACK_OTHER = 4,
};

// Names of the record operations; the start-up initialiser turns them
// into member operations.
enum T_WARRIOR_OPERATION : int {
    WB_WC_I, WB_WC_O, WB_WC_SM, WB_WC_MS,
    WB_VT_N, WB_VT_SM, WB_VT_SA, WB_VT_MS,
    WB_AC_1, WB_AC_15, WB_AC_SM, WB_AC_SA, WB_AC_MS,
    WB_AS_15, WB_AS_SM, WB_AS_SA, WB_AS_MS,
};

struct SWarriorProperties {
    static constexpr int kKinds = 15;

    int (CWarriorBehavior::*m_pCheck)(IMovingEntity&) = nullptr;
    int (CWarriorBehavior::*m_pValidTarget)(IMovingEntity&, int) = nullptr;
    int (CWarriorBehavior::*m_pAttackCheck)(IMovingEntity&) = nullptr;
    int (CWarriorBehavior::*m_pAttackScan)(IMovingEntity&, int*) = nullptr;
    T_WARRIOR_OPERATION m_eCheck, m_eValidTarget, m_eAttackCheck, m_eAttackScan;
    int32_t m_iAttackKind;
    int32_t m_iExclusionMask;
    int32_t m_iFollowDistance;
    int32_t m_iMinRange;
    int32_t m_iMaxRange;
    int32_t m_iScanRadius;
    int32_t m_aPriority[kKinds];

    int Priority(int selectionKind) const
    {
        return selectionKind >= 0 && selectionKind < kKinds ? m_aPriority[selectionKind] : 0;
    }
};

class CWarriorBehavior {
public:
    static constexpr int kRecords = 20;
    // Order states.
    enum : uint8_t {
        STATE_GUARD = 0,
        STATE_ATTACK_MOVE = 1,
        STATE_MOVE = 4,
        STATE_ATTACK_ENTITY = 5,
        STATE_HOLD = 6,
        STATE_ESCORT = 7,
        STATE_DONE = 8,
    };
    // Order bits of WarriorInit.
    enum : int {
        ORDER_MASK = 0x700000,
        ORDER_ATTACK_MOVE = 0x100000,
        ORDER_MOVE = 0x200000,
        ORDER_MOVE_2 = 0x300000,
        ORDER_NONE = 0x400000,
        ORDER_HOLD = 0x500000,
        ORDER_ESCORT = 0x600000,
        ORDER_ATTACK_ENTITY = 0x700000,
    };
    // Behaviour flags.
    enum : uint8_t {
        FLAG_REINIT_WALK = 0x01,
        FLAG_CHASING = 0x02,
    };
    // Fire flags of the vehicle update.
    enum : int {
        FIRE_RELOADING = 0x01,
        FIRE_NO_AMMO = 0x02,
    };
    static constexpr int kVehicleScanRadius = 31;
    static constexpr int kNoDistance = 16384;

    struct SWarriorScanResult {
        int32_t m_iTarget = 0;
        int32_t m_iScore = 0;
        int32_t m_iDistance = 0;
        int32_t m_iNearest = kNoDistance;
    };

    // The twenty records, operations filled in at start-up.
    static SWarriorProperties s_cWarriorProperties[kRecords];

    CWarriorBehavior();
    virtual ~CWarriorBehavior() = default;

    virtual void WarriorInit(IMovingEntity& unit, int goal, int orderFlags);
    virtual int WarriorTaskWalkOneStep(IMovingEntity& unit) = 0;
    virtual int WarriorTaskIdleWalk(IMovingEntity& unit) = 0;
    virtual void WarriorTaskAttack(IMovingEntity& unit, int target, T_WARRIOR_ATTACK kind) = 0;
    virtual void WarriorTaskFinished(IMovingEntity& unit) = 0;

    // One update of a people unit; the last argument is not used.
    void WarriorLogicUpdate(IMovingEntity& unit, unsigned tick, int);
    // One update of a catapult or war ship.
    void WarriorVehicleLogicUpdate(IMovingEntity& vehicle, unsigned tick, int fireFlags);
    void WarriorInitWalk(IMovingEntity& unit, int goal);
    // The distance to goal; re-aims the walk only when it is near, aimless
    // or aimed more than 2 away from goal.
    int WarriorPseudoInitWalk(IMovingEntity& unit, int goal);
    int WarriorAttackCheck(IMovingEntity& unit);
    // The first spiral position within maximum range of the target where
    // the vehicle fits; 0 none.
    int FindAttackWayPoint(IMovingEntity& vehicle, const IEntity& target);
    SWarriorScanResult WarriorVehicleAttackScan31(IMovingEntity& vehicle);

    // Target and range tests.
    static bool WarriorCheckTarget(const IEntity& target, int playerMask, int exclusionMask);
    bool IsValidTarget(const IMovingEntity& unit, const IEntity& target) const;
    bool IsTargetInAtackRange(const IMovingEntity& unit, const IEntity& target) const;

    // Check operations.
    int WarriorCheckInflu1(IMovingEntity& unit);
    int WarriorCheckOwner9(IMovingEntity& unit);
    int WarriorCheckMedic(IMovingEntity&) { return 1; }
    int WarriorCheckSaboteur(IMovingEntity&) { return 1; }
    // Valid-target operations.
    int WarriorCheckTargetAndDistance(IMovingEntity& unit, int target);
    int WarriorValidLastTargetMedic(IMovingEntity& unit, int target);
    int WarriorValidLastTargetAxeWarrior(IMovingEntity&, int) { return 0; }
    int WarriorValidLastTargetSaboteur(IMovingEntity&, int) { return 0; }
    // Attack checks: an id, or below 1 for none.
    int WarriorAttackCheck1(IMovingEntity& unit);
    int WarriorAttackCheck15(IMovingEntity& unit);
    int WarriorAttackCheckMedic(IMovingEntity& unit);
    int WarriorAttackCheckAxeWarrior(IMovingEntity& unit);
    int WarriorAttackCheckSaboteur(IMovingEntity& unit);
    // Attack scans: an id (0 none) and the packed position to walk to.
    int WarriorAttackScan15(IMovingEntity& unit, int* position);
    int WarriorAttackScanMedic(IMovingEntity& unit, int* position);
    int WarriorAttackScanAxeWarrior(IMovingEntity& unit, int* position);
    int WarriorAttackScanSaboteur(IMovingEntity& unit, int* position);
    int WarriorEvadeScan15a(IMovingEntity& unit, int* position);

    const SWarriorProperties& WarriorProperties() const { return *m_pWarriorProperties; }

    void StoreWarriorState(IJ6Chunk& chunk) const;
    // Raises CJ6InvalidMapException on a state, flag or target out of range.
    void LoadWarriorState(IJ6Chunk& chunk);
    // Raises CJ6InvalidMapException on a stored destination that is neither
    // -1, a place on the map nor (escorting) an entity id, or a player above 8.
    void CheckWarriorOrder() const;
    // After loading: the property record of the unit; with a loaded state
    // (LoadWarriorState) nothing else changes, else WarriorInit(destination,
    // walk flags) as the older records ask.
    void WarriorPostLoad(IMovingEntity& unit);

    const SWarriorProperties* m_pWarriorProperties;
    uint8_t m_uWarriorState = 0;
    uint8_t m_uWarriorFlags = 0;
    uint16_t m_uWarriorTarget = 0;
    int32_t m_iWarriorDestination = 0;
    int32_t m_iWarriorWalkFlags = 0;
    uint32_t m_uNextScanTick = 0;
    // Stored and read by the owner only.
    uint8_t m_uWarriorOwnerByte = 0;
    // Set by LoadWarriorState; never stored.
    bool m_bWarriorStateLoaded = false;

private:
    // Shared by the ranged check and the axe warrior's fallback.
    int RangedCheck(IMovingEntity& unit);
    // The first acceptable unit of rings minimum + 1 to scan radius.
    int FirstTargetBeyondRange(IMovingEntity& unit, int* position, bool wounded);
    bool IsWoundedAlly(const IMovingEntity& unit, const IEntity& e, bool needReady) const;
    void VehicleStateStep(IMovingEntity& vehicle);
    void VehicleMoveStep(IMovingEntity& vehicle);
    void VehicleAttackEntity(IMovingEntity& vehicle, unsigned tick, int fireFlags);
    void VehicleFight(IMovingEntity& vehicle, unsigned tick, int fireFlags);
    void UnitFight(IMovingEntity& unit, unsigned tick);
    void UnitHold(IMovingEntity& unit, unsigned tick);
    void UnitEscort(IMovingEntity& unit);
    void UnitWalkStep(IMovingEntity& unit);
    void Attack(IMovingEntity& unit, int target);
    int Score(const IMovingEntity& unit, const IEntity& e, int* distance) const;
};
