#pragma once
// A people unit's behaviour: its job, the building and piles it is bound
// to, and the job list it runs. The unit (CHomling) owns one role and hands
// it its logic update, its events and most queries; changing what a unit
// does swaps the role, never the unit. The base supplies what every role
// shares: starting a task, one walking step, the animation caught up from
// elapsed ticks, idle wandering, the default release, observer targets,
// position searches and the base save record.
//
// Declared here, beside the seam the economy and the buildings call, and
// built by the Homling units (which lie above this library).
//
// Record (after the class id): version 2 (u32); task kind, walk result,
// delay, frame count (u8); elapsed (u16); forward, variant (u8); task x,
// task y, self id (u16); destination, start position (i32); building,
// target entity (u16); screen offset x, y (f32); source pile (u16), spare
// (u8). Version 1 ends before the source pile. Every concrete role appends
// its own record.
#include <cstddef>
#include <cstdint>
#include <list>

#include "baselib/Persistence.h"
#include "mapobjects/EntityTask.h"
#include "mapobjects/ObserverTarget.h"

class CEntityEvent;
class CHomling;
class CWalking;
class CWarriorBehavior;

class IHomlingRole : public CPersistence {
public:
    // Role ids: the unit type records name them, saved units store them.
    enum : int {
        NO_ROLE = 0,
        CARRIER_ROLE = 1,
        DIGGER_ROLE = 2,
        BUILDER_ROLE = 3,
        HOUSE_WORKER_ROLE = 4,
        FREE_WORKER_ROLE = 5,
        PLANTER_ROLE = 6,
        SOLDIER_ROLE = 7,
        HUNTER_ROLE = 8,
        PRIEST_ROLE = 9,
        SABOTEUR_ROLE = 10,
        PIONEER_ROLE = 11,
        GEOLOGIST_ROLE = 12,
        GARDENER_ROLE = 13,
        DARK_GARDENER_ROLE = 14,
        MUSHROOMFARMER_ROLE = 15,
        SHAMAN_ROLE = 16,
        SLAVE_ROLE = 17,
        FLEE_ROLE = 18,
        THIEF_ROLE = 19,
        DONKEY_ROLE = 20,
        DOOR_ROLE = 21,
        TOWER_SOLDIER_ROLE = 22,
        SQUAD_LEADER_ROLE = 23,
        ROLE_IDS = 24,
        ROLE_FLEE = FLEE_ROLE,
    };
    // Observer target slots: 0 the building, 2 the source pile; the carrier
    // adds 1 (destination pile), 3 and 4 (second and third source pile).
    static constexpr int kBuildingSlot = 0;
    static constexpr int kDestinationPileSlot = 1;
    static constexpr int kSourcePileSlot = 2;
    static constexpr int kSourcePile2Slot = 3;
    static constexpr int kSourcePile3Slot = 4;
    // A slot holding it keeps its pile reserved though the unit no longer
    // goes there.
    static constexpr int kUnusedPile = 0xFFFF;

    static constexpr uint32_t kRecordVersion = 2;
    // The walk result after each task start: no step, no route yet.
    static constexpr uint8_t kNoWalkResult = 72;

    // Roles come from one pool of equal blocks (HomlingRole.cpp), as the
    // units come from the manager's: a role class must fit a block.
    static constexpr std::size_t kPoolBlock = 256;
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    IHomlingRole() = default;
    // Reads the base record (versions 1 and 2); raises
    // CJ6InvalidMapException on another version.
    explicit IHomlingRole(IJ6Chunk& chunk);
    ~IHomlingRole() override = default;

    void Store(IJ6Chunk& chunk) override { StoreBase(chunk); }

    // Called instead of Init after the unit is loaded.
    virtual void PostLoadInit(CHomling* unit) = 0;
    // One walking step while the task kind is GO.
    virtual void Go(CHomling* unit) { DefaultGo(unit); }
    // The walking object the unit is to own.
    virtual CWalking* InitWalking(CHomling* unit) = 0;
    // WAIT wanders idly; every other kind runs LogicUpdateJob.
    virtual void LogicUpdate(CHomling* unit) { DefaultLogicUpdate(unit); }
    virtual void LogicUpdateJob(CHomling* unit) = 0;
    // Per drawn frame, for the kinds the base does not animate.
    virtual void UpdateJob(CHomling* unit) {}
    virtual void GetNextJob(CHomling* unit) = 0;
    // Starts the unit's current task.
    virtual void TakeJob(CHomling* unit) = 0;
    virtual void Init(CHomling* unit) = 0;
    // 0 unties the role.
    virtual void SetBuilding(int building) { m_uBuilding = static_cast<uint16_t>(building); }
    virtual void SetEntity(int entity) { m_iTargetEntity = static_cast<int16_t>(entity); }
    virtual void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) = 0;
    // Re-offers the unit in the sector it now stands in; 0.
    virtual int ESChanged(CHomling* unit) { return DefaultESChanged(unit); }
    // Releases piles, building and reservation and re-offers the unit; 1
    // when an economy unit on foreign land was made to flee.
    virtual int SetFree(CHomling* unit, int ecoSector) { return DefaultSetFree(unit, ecoSector); }
    // The damage after the role's reduction.
    virtual int Decrease(int n) { return n; }
    virtual int GetHomlingRole() const = 0;
    virtual bool IsUnEmployed() const { return false; }
    // Slot 0 the building, 2 the source pile; others are the roles'.
    virtual void SetObserverTarget(T_OBSERVER_TARGET target, int id)
    {
        if (target == kBuildingSlot)
            m_uBuilding = static_cast<uint16_t>(id);
        else if (target == kSourcePileSlot)
            m_uSourcePile = static_cast<uint16_t>(id);
    }
    virtual int GetObserverTarget(T_OBSERVER_TARGET target) const
    {
        return target == kBuildingSlot ? m_uBuilding : target == kSourcePileSlot ? m_uSourcePile : 0;
    }
    virtual CWarriorBehavior* GetWarriorBehavior() { return nullptr; }
    virtual int GetGroupFlags() const { return 0; }
    virtual int SetGroupFlags(int flags) { return 0; }
    virtual int SetGroupFlagBits(int bits) { return 0; }
    virtual int ClearGroupFlagBits(int bits) { return 0; }
    // The selection marker drawn for the selected unit.
    virtual int GetKindOfSelection(CHomling* unit) const { return 1; }
    // The type a carrier is on its way to become; 0 none.
    virtual int GetNextHomlingType() { return 0; }
    virtual bool SetNextHomlingType(int type) { return false; }
    // A free element of the unit's sector on ring `ring` becomes the start
    // position; false when none.
    virtual bool SearchRestingPlace(CHomling* unit, int ring) { return DefaultSearchRestingPlace(unit, ring); }
    // True while the unit's building is alive, a building and still lists
    // the unit; otherwise the unit is released.
    virtual bool CheckHome(CHomling* unit) { return DefaultCheckHome(unit); }
    // Makes `list` the unit's private job list: walk to (x, y), then wait.
    // Mode bit 2 while walking queues the walk behind the pending ones; bit 1
    // goes into the wait task.
    virtual void NewDestinationEx(CHomling* unit, std::list<CEntityTask>& list, int x, int y, int mode)
    {
        DefaultNewDestinationEx(unit, list, x, y, mode);
    }
    // The state a soldier's building reads while healing (0 for others).
    virtual uint8_t State() { return 0; }
    // A unit bringing ammunition to a catapult is re-aimed at its new
    // meeting point (carriers and donkeys).
    virtual void UpdateCatapultPosition(int position) {}
    // The dialog of a unit selected alone that shows one of its own (the
    // donkey's cargo): 602 when opening, 604 when refreshing. Others none.
    virtual void FillDialog(bool refresh) {}

    // The base behaviours behind the defaults above, for overrides that add
    // to them. The virtual defaults stay inline so that the libraries below
    // the units see the class without its bodies.
    void StoreBase(IJ6Chunk& chunk);
    void DefaultGo(CHomling* unit);
    void DefaultLogicUpdate(CHomling* unit);
    int DefaultESChanged(CHomling* unit);
    int DefaultSetFree(CHomling* unit, int ecoSector);
    bool DefaultSearchRestingPlace(CHomling* unit, int ring);
    bool DefaultCheckHome(CHomling* unit);
    void DefaultNewDestinationEx(CHomling* unit, std::list<CEntityTask>& list, int x, int y, int mode);

    // Copies the task into the role and the unit. The building's trigger
    // for the task runs here.
    void InitCommonTaskValues(CHomling* unit, const CEntityTask& task);
    // The animation caught up from the ticks elapsed since the last call;
    // job sounds. Called by the unit's drawing.
    void Update(CHomling* unit);
    void NewDestination(CHomling* unit, int packedPos, int unused);
    void NewDestination(CHomling* unit, int x, int y, int unused);
    // The index-th search of the unit's type: the target entity and the
    // destination; false when none within 500 spiral entries.
    bool SearchPosition(CHomling* unit, int searchIndex);
    // Lets go of the pile in the slot (with take: the pile settles its
    // amounts); the slot becomes 0. Slot 0 is never touched.
    void DetachFromPile(CHomling* unit, T_OBSERVER_TARGET slot, bool take);
    // Keeps the pile reserved but no longer the unit's (any slot but 0).
    void MarkPileAsUnused(T_OBSERVER_TARGET slot);
    int HomlingWalk(CHomling* unit);
    // Books the unit's next logic update.
    static void Register(CHomling* unit, int delay);

    uint8_t m_uTaskKind = CEntityTask::WAIT;
    uint8_t m_uWalkResult = kNoWalkResult;
    uint8_t m_uDelay = 0;
    uint8_t m_uFrameCount = 0;
    uint16_t m_uElapsed = 0;
    uint8_t m_uForward = 1;
    uint8_t m_uVariant = 0;
    uint8_t m_uSpare = 0;
    int16_t m_iTaskX = 0;
    int16_t m_iTaskY = 0;
    uint16_t m_uSelfId = 0;
    uint16_t m_uSourcePile = 0;
    int32_t m_iDestination = 0;
    int32_t m_iStartPosition = 0;
    uint16_t m_uBuilding = 0;
    int16_t m_iTargetEntity = 0;
    float m_fScreenOffsetX = 0.0f;
    float m_fScreenOffsetY = 0.0f;
};
