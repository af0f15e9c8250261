#pragma once
// One people unit on the map (entity kind 1): a carrier, digger, builder,
// woodcutter, soldier and so on. The unit knows only what every unit
// shares (type, owner, hit points, position, the job list it runs and how
// it takes one step); what it does for a living is its role, which it owns
// and to which it forwards its update, its events and most queries. A
// unit that changes what it is changes type and role, never the object.
// Units come from the manager's block pool.
//
// Record (behind the IMovingEntity part): version 1 (u32), job list id
// (i16; -1 a private list), the task index (u8, only for a list id other
// than -1), the role id (u8), then the role's record.
#include <cstddef>
#include <cstdint>
#include <list>

#include "logic/IHomlingMgr.h"
#include "mapobjects/IMovingEntity.h"

class CWarriorBehavior;
struct SGfxObjectInfo;

class CHomling : public IMovingEntity, public IHomling {
public:
    static constexpr uint32_t kRecordVersion = 1;
    static constexpr uint8_t kKind = 1;
    static constexpr int kPlaceholderType = 62;
    static constexpr int kDoorType = 63;
    static constexpr int kDoorSelectionKind = 13;
    static constexpr int kCarrier = 1;
    static constexpr int kDonkey = 60;
    static constexpr int kLastType = 60;
    // Activities.
    static constexpr uint8_t kIdle = 0;
    static constexpr uint8_t kWalking = 5;
    static constexpr uint8_t kWorking = 10;
    // Walk results beyond the walking object's.
    static constexpr int kBlocked = 0x88;
    static constexpr int kNoWalking = 72;
    static constexpr int kDying = -1;
    // The private job list's id.
    static constexpr int kPrivateList = -1;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // A bare unit without role (the place-holders of ids 1 to 6).
    CHomling(int type, int id);
    // A unit of the type for the player at (x, y); takes the role.
    CHomling(int x, int y, int type, int player, IHomlingRole* role, int id);
    // A tower-door unit (type 63); takes the role.
    CHomling(int x, int y, int player, IHomlingRole* role, int id);
    // Raises CJ6InvalidMapException on another version or a bad role.
    explicit CHomling(IJ6Chunk& chunk);
    ~CHomling() override;

    static CPersistence* New(IJ6Chunk& chunk);
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Delete() override;
    SGfxObjectInfo* GetGfxInfos() override;
    // Negative n, or more than the maximum, heals fully; the new value.
    int Increase(int n) override;
    using IEntity::Decrease;
    int Decrease(int n) override;
    int MaxHitpoints() const override;
    void SetObserverTarget(T_OBSERVER_TARGET target, int id) override;
    int GetObserverTarget(T_OBSERVER_TARGET target) const override;
    int GetGroupFlags() const override;
    int SetGroupFlags(int flags) override;
    int SetGroupFlagBits(int bits) override;
    int ClearGroupFlagBits(int bits) override;
    void LogicUpdate() override;
    void ConvertEventIntoGoal(CEntityEvent* event) override;
    // Starts the list at its first task; a null list falls back to the wait
    // list when the race has one.
    void NewToDoList(std::list<CEntityTask>* list, int id) override;
    bool IsUnEmployed() override;
    int SetFree(int ecoSector) override;
    CWarriorBehavior* GetWarriorBehavior();

    // One step towards the walking object's destination: the walk result
    // (72 without a walking object, -1 while dying).
    int Walk();
    // A step in the code's direction: the code, with 0x88 when blocked.
    int WalkDir(int code);
    // The type's own list (its id is the type number).
    void TakeWaitList() override;
    // The list of the type record's job-list vector at the index.
    void TakeAnimList(int index);
    void AttachToBuilding(int building) override;
    void GetPatchGfx(SGfxPatchObject& patch) override;
    // Refused while dying or outside a sector of the unit's own player.
    void ChangeType(int type, bool takeWaitList, bool offer) override;
    // Replaces the role; the old one is destroyed (the new one when dying).
    void NewRole(IHomlingRole* role) override;
    IHomlingRole* Role() override { return m_pRole; }
    void CheckFlee(int value) override {}
    void MarkSourcePile2AsUnused() override;
    void MarkSourcePile3AsUnused() override;
    void DrawingOffset(float& x, float& y) override;

    bool IsDying() const { return (m_uFlags & 0x04000000u) != 0; }
    int SelectionKind() const { return static_cast<int>(m_uFlags & 0xFu); }
    // The activity byte of the moving entity (0 idle, 5 walking, 10 working).
    uint8_t Activity() const { return m_uMovingClassByte; }
    void SetActivity(uint8_t a) { m_uMovingClassByte = a; }
    // Steps from the to-do list's first task to the current one.
    int TaskIndex() const;
    // The list links of the manager's type list and the sector's idle list.
    uint16_t PrevLink() const { return m_uClassValue1; }
    uint16_t NextLink() const { return m_uClassValue2; }
    void SetPrevLink(int id) { m_uClassValue1 = static_cast<uint16_t>(id); }
    void SetNextLink(int id) { m_uClassValue2 = static_cast<uint16_t>(id); }

    int16_t m_iJobListId = 0;
    IHomlingRole* m_pRole = nullptr;

    static uint32_t m_iClassID;
};
