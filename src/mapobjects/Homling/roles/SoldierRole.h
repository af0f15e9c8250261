#pragma once
// Every fighting unit the player selects and sends about: swordsmen,
// bowmen, medics, axe and blowgun warriors (and, as subclasses, the squad
// leader, the saboteur and the shaman). The warrior behaviour decides whom
// to attack and where to walk; the role carries out its four tasks: a
// walking step, an idle step, an attack (one pass of the type's attack or
// heal list, the hit landing at the booked update) and the end of an
// order. Move orders become the role's own route; a move onto one of the
// player's towers with a free place sends the soldier in.
//
// Record (behind the selectable role's): version (u32), destination,
// walk flags (i32), the own route (TaskListRecord), the route position
// (u8), the pending flag (u8); version 2 then the warrior state
// (CWarriorBehavior::StoreWarriorState). Version 1 restarts the order from
// destination and walk flags and the route from its first step.
#include <cstdint>
#include <list>

#include "mapobjects/EntityTask.h"
#include "mapobjects/Homling/SelectableHomlingRole.h"
#include "mapobjects/WarriorBehavior.h"

class CBuilding;
struct SHomlingInfo;

class CSoldierRole : public ISelectableHomlingRole, public CWarriorBehavior {
public:
    static constexpr uint32_t kVersion = 2;
    // Order flags of a move (event 17's second parameter).
    static constexpr int kPatrol = 1, kAppend = 2, kWalkOnly = 4, kGuard = 8;
    // The type record's lists: check-in, attack, heal.
    static constexpr int kCheckInIndex = 0, kWorkIndex = 1, kHealIndex = 2;
    // A tower takes a soldier of the selection kind (a place reserved), or
    // not; empty: no tower has a place.
    using TowerPlaceCheck = bool (*)(CBuilding& tower, int selectionKind);
    static TowerPlaceCheck s_pReserveTowerPlace;

    CSoldierRole() = default;
    // Raises CJ6InvalidMapException on another version or damaged route.
    explicit CSoldierRole(IJ6Chunk& chunk);
    ~CSoldierRole() override = default;
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit(CHomling* unit) override;
    CWalking* InitWalking(CHomling* unit) override;
    void LogicUpdateJob(CHomling* unit) override;
    void UpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return SOLDIER_ROLE; }
    CWarriorBehavior* GetWarriorBehavior() override { return this; }
    int GetKindOfSelection(CHomling* unit) const override;

    // Walk only to the building's door, then check in there.
    void ComeToWork(CHomling* unit, int building);
    using IHomlingRole::NewDestinationEx;
    // Builds the own route to (x, y) or appends to it; 1 when the unit
    // started on it anew, 0 when the point was only appended.
    int NewDestinationEx(CHomling* unit, int x, int y, int flags);
    // One step under a magic walk: frozen units stand.
    void SoldierMagicIdleWalk(CHomling* unit);
    // The booking that follows a walking step; answers the walk result.
    int EvaluateWalkAndRegister(IMovingEntity& unit, int walkResult);

    int WarriorTaskWalkOneStep(IMovingEntity& unit) override;
    int WarriorTaskIdleWalk(IMovingEntity& unit) override;
    void WarriorTaskAttack(IMovingEntity& unit, int target, T_WARRIOR_ATTACK kind) override;
    void WarriorTaskFinished(IMovingEntity& unit) override;

    // The damage of one hit of the unit before the target's reduction
    // (strength, bloodlust, squad bonus with its draw); at least 1.
    static int HitDamage(const CHomling& attacker, int baseDamage);
    // The player's two fighting-strength factors in 256ths.
    static int StrengthOf(const CHomling& attacker);

    // The first task of one of the shared attack or heal lists, taken by
    // the next TakeJob instead of the current step.
    CEntityTask* m_pPendingTask = nullptr;
    std::list<CEntityTask> m_lRoute;
    const SHomlingInfo* m_pTypeInfo = nullptr;
    uint8_t m_uPendingFlag = 0;
    uint8_t m_uRoutePosition = 0;

    static uint32_t m_iClassID;

protected:
    // The unit's list of the type record's index; null when none.
    CEntityTask* FirstTaskOf(CHomling* unit, int index) const;
    // Shared by the warrior attack of the soldier and its subclasses:
    // the pending task from the list, the target written in and reset.
    void TakeSharedTask(CHomling* unit, CEntityTask* task, int target);
    bool IsOnRouteWaitMarker(const CHomling* unit) const;
    void LandHit(CHomling* unit);
    void Heal(CHomling* unit);
    // A move order onto one of the player's towers with a free place sends
    // the soldier in; true then.
    bool TowerCheck(CHomling* unit, const CEntityEvent& e);
    void ReleasedByBuilding(CHomling* unit, int sender);
    void ComeToVehicle(CHomling* unit, int vehicle);
    void PutDown(CHomling* unit, int position);
};
