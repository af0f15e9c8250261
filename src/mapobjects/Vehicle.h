#pragma once
// The base of every vehicle and ship: the property record of its race and
// type, construction from boards and iron bars, a to-do list of movement
// tasks built from destination orders (patrols loop back to their start
// entry), stepping with the next update booked one step ahead, turning
// through sixteen drawing directions, ammunition and missile fire, damage
// with armour, and an observer list. The picture is advanced from the
// elapsed ticks when the vehicle is drawn, never per tick in the logic.
// The previous and next vehicle of the manager's list live in the animated
// entity's class values 1 and 2.
//
// Record (behind the moving entity's): version 2, last walk result, turn
// steps, drawing direction, job kind, frame counter, frame count, ticks per
// step, ammunition, task index, loop start (u8), ready tick (u32), the
// static m_bCallTakeJob (u8), boards needed/missing, iron bars
// needed/missing (u8), delivered, total, progress step, construction words
// A and B (u16), progress scratch (4 bytes), step remaining again (u8),
// to-do count (u32) and that many task records, group flags (u16); the
// observer list follows behind the moving entity's record and before this
// one.
#include <cstdint>
#include <vector>

#include "mapobjects/EntityTask.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/ObserverList.h"
#include "mapobjects/VehicleProperties.h"

class CVehicle : public IMovingEntity {
public:
    static constexpr uint32_t kRecordVersion = 2;
    static constexpr int kConstructionDelay = 16;

    // Job kinds.
    enum : int8_t {
        JOB_NONE = 0,
        JOB_WALK = 6,
        JOB_MOVE_ORDER = 7,
        JOB_PATROL_POINT = 8,
        JOB_ESCORT = 10,
        JOB_FIRE = 16,
        JOB_IDLE = 17,
        JOB_WAIT = 27,
        JOB_VANISH = 36,
    };
    // Destination order flags.
    enum : int {
        ORDER_PATROL = 0x01,
        ORDER_APPEND = 0x02,
        ORDER_FIGHT = 0x04,
        ORDER_VANISH = 0x10,
    };
    static constexpr int kGoodBoard = 7;
    static constexpr int kGoodIronBar = 20;

    CVehicle(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on an unknown version, a to-do record
    // of another class, or a task index or loop start beyond the list.
    explicit CVehicle(IJ6Chunk& chunk);
    ~CVehicle() override;

    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit() override;
    void Delete() override;
    int Decrease(int n) override;
    using IEntity::Decrease;
    void Detach(int id) override;
    void AddToWarMap() override;
    int GetGroupFlags() const override { return m_uGroupFlags; }
    int SetGroupFlags(int flags) override { return m_uGroupFlags = static_cast<uint16_t>(flags); }
    int SetGroupFlagBits(int bits) override { return m_uGroupFlags = static_cast<uint16_t>(m_uGroupFlags | bits); }
    int ClearGroupFlagBits(int bits) override { return m_uGroupFlags = static_cast<uint16_t>(m_uGroupFlags & ~bits); }
    void LogicUpdate() override;
    void ConvertEventIntoGoal(CEntityEvent* event) override;
    bool IsUnEmployed() override;

    virtual void GoodIsComming(int good, int n) {}
    virtual void EntityOrderCanceled(int id) {}
    virtual void EntityEnter(int id) {}
    virtual void GoodArrived(int good, int n) {}
    virtual void SupplyCanceled(int good, int n) {}
    virtual int GetMeetingPointXY(int kind, int id) { return m_iPosition; }
    virtual void VehicleLogicUpdate();
    virtual void FillDialog(bool refresh) {}
    virtual void Unload() = 0;
    virtual void IncreaseAmmo(int n);
    virtual void OnBuildReady();
    virtual void Attach(int id) { m_cObservers.Attach(m_uId, id); }
    virtual void Notify(const CEntityEvent& event) const { m_cObservers.NotifyAllObservers(event); }
    virtual void SetSelectable() { m_uFlags |= 0x2000; }
    virtual void DeleteSelectable() { m_uFlags &= ~0x2000u; }
    virtual void GetTurnGfxInfo();
    virtual void TakeJob() = 0;
    virtual void NotifyDetach(int id) {}
    virtual int PlaceVehicle(int position) = 0;
    virtual void RemoveVehicle(int position) = 0;
    virtual bool EnoughAmmo() const { return m_uAmmo != 0; }
    virtual int AmmoAmount() const { return m_uAmmo; }
    virtual void DecreaseAmmo()
    {
        if (m_uAmmo)
            --m_uAmmo;
    }
    virtual void WalkDir(int walkResult) = 0;

    void InitBuildingSite();
    bool NeedForBuildingMaterial(int good) const;
    void AddBuildingMaterial(int good);
    int BuildingProgress();
    void SetReadyToFireTick(unsigned tick);
    void MoveTo(int x, int y, int unused);
    void AttachToBuilding(int building);
    void DetachWithoutNotify(int id) { m_cObservers.Detach(id); }
    void TakeJobPart(unsigned job);
    void InitCommonTaskValues(const CEntityTask* task);
    int NewDestination(int x, int y, int flags);
    void GetNextJob();
    void WalkDirAndRegister(int walkResult, bool fromWalk);
    void InitTurn(int direction);
    unsigned TurnVehicle(unsigned steps);
    void Update();
    void AttackTarget(int target);
    void FireMissile(int target, int targetPosition);
    int Loading() const { return 1; }

    int Player() const { return OwnerPlayer(); }
    int VehicleType() const { return m_uType; }
    const SVehicleProperties& Props() const { return *m_pProperties; }
    // The current to-do entry, or null.
    const CEntityTask* CurrentTask() const;
    // The construction value of the draw record.
    uint16_t ConstructionValue() const;
    // The frame count of a job; 0 counts as 1.
    int FrameCountOf(int job) const;

    // The shared draw record.
    static SGfxObjectInfo s_sGfxInfo;
    static bool m_bCallTakeJob;

    const SVehicleProperties* m_pProperties = nullptr;
    uint8_t m_uLastWalkResult = 8;
    uint8_t m_uTurnSteps = 0;
    uint8_t m_uDrawDirection = 0;
    int8_t m_iJobKind = 0;
    uint8_t m_uFrameCounter = 0;
    uint8_t m_uFrameCount = 1;
    uint8_t m_uTicksPerStep = 0;
    uint8_t m_uAmmo = 0;
    int8_t m_iTaskIndex = 0;
    int8_t m_iLoopStart = 0;
    uint16_t m_uGroupFlags = 0;
    int32_t m_iReadyTick = 0;
    uint8_t m_uBoardsNeeded = 0;
    uint8_t m_uBoardsMissing = 0;
    uint8_t m_uIronBarsNeeded = 0;
    uint8_t m_uIronBarsMissing = 0;
    uint16_t m_uDelivered = 0;
    uint16_t m_uTotal = 0;
    int16_t m_iProgressStep = 0;
    uint16_t m_uConstructionA = 0;
    uint16_t m_uConstructionB = 0;
    float m_fProgressScratch = 0.0f;
    std::vector<CEntityTask> m_vToDo;
    CObserverList m_cObservers;

protected:
    // The construction fields, which the cart record repeats.
    void StoreConstruction(IJ6Chunk& chunk) const;
    void LoadConstruction(IJ6Chunk& chunk);
    uint32_t Now() const;
    // The first building of the type on the hex rings 0 to range around the
    // vehicle, 0 for none.
    int BuildingOfTypeInRange(int type, int range) const;
    // Repairs by rate hit points, up to the type's maximum (at most 255).
    void RepairBy(int rate);
    // The drawing record's fields every vehicle fills the same way: box
    // selection, the picture (turning or the job's), colour, race, class,
    // direction, step and visibility.
    void FillCommonGfxInfo(int job, int objectClass);
};
