#pragma once
// The map entity of every building, from construction site to removal
// (entity kind 8). It owns its presence on the map, its observers (its
// piles and the units bound to it) and exactly one role, to which it hands
// almost every operation. Buildings come from the building manager's block
// pool only.
//
// Stored form (after the animated-entity part and the observer list):
// version 1 (u32), door, ensign and working-area positions (i32 each),
// observer target (u16), building type (u8), role kind (u8), the role.
#include <cstddef>
#include <cstdint>

#include "mapobjects/EntityFlags.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/ObserverList.h"

class IBuildingRole;
struct SBuildingInfos;

class CBuilding : public IAnimatedEntity {
public:
    static constexpr uint32_t kRecordVersion = 1;
    static constexpr uint8_t kKind = 8;
    static constexpr uint32_t kFlagMilitary = 0x0C;
    static constexpr uint32_t kFlagObserving = 0x20;
    static constexpr uint32_t kFlagShown = 0x100;
    static constexpr uint32_t kFlagSelected = 0x200;
    static constexpr uint32_t kFlagWorking = ENTITY_FLAG_WORKING;
    static constexpr uint32_t kFlagFinished = 0x10000;
    static constexpr uint32_t kFlagHidden = 0x80000;
    static constexpr uint32_t kFlagSite = 0x1000000;
    static constexpr uint32_t kFlagReady = 0x2000000;
    static constexpr uint32_t kFlagDying = 0x4000000;

    // A building of the player at (x, y) with its role (owned from now on)
    // under a free entity id; the role's Init runs last.
    CBuilding(int x, int y, int type, int player, IBuildingRole* role, int id);
    // Raises CJ6InvalidMapException on another version, a type of 80 or
    // more, a race of 4 or more, or a role that cannot be read.
    explicit CBuilding(IJ6Chunk& chunk);
    ~CBuilding() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    static CPersistence* New(IJ6Chunk& chunk);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit() override;
    void Delete() override;
    SGfxObjectInfo* GetGfxInfos() override;
    int Decrease(int damage) override;
    // Removes the observer, then the role's NotifyDetach.
    void Detach(int id) override;
    // Removes the observer alone.
    void DetachObserverOnly(int id);
    void SetObserverTarget(T_OBSERVER_TARGET target, int id) override;
    int GetObserverTarget(T_OBSERVER_TARGET target) const override;
    void LogicUpdate() override;
    void ConvertEventIntoGoal(CEntityEvent* event) override;

    virtual void Update();
    virtual int GetMiniMapColor() const { return 0; }
    virtual void Attach(int id);
    virtual void Notify(const CEntityEvent& event) const;

    int Player() const { return m_uOwner >> 4; }
    int Race() const { return m_uOwner & 0x0F; }
    int EnsignWorldIdx() const;
    int DoorWorldIdx() const;
    // The economic sector of the ensign element's tile, 0 for none.
    int EcoSectorId() const;
    // The record of the building's race and type as placed; null without one.
    const SBuildingInfos* Info() const;
    IBuildingRole* Role() const { return m_pRole; }
    // Gives the building a new role, deleting the old one (no Init).
    void SetRole(IBuildingRole* role);
    const CObserverList& Observers() const { return m_cObserverList; }
    void DetachAllObservers() { m_cObserverList.DetachAllObservers(); }
    // Every observer but the piles lets go.
    void DetachAllNonePileObservers() { m_cObserverList.DetachAllNonePileObservers(); }
    bool IsKilled() const;

    // Writes the footprint into the world layers (a finished building, or
    // a site when its role places it).
    void SetToWorld();
    // The door passage of the Viking big guard tower and the Maya castle.
    void CorrectBuildingBits();
    void RemoveBuildingBits();
    // The finished site becomes a working building.
    void Ready();
    // Destruction by force: effect, warning 1544 to a local owner, kill.
    void DestroyBuilding(int cause);
    // Demolition on the owner's order: half the costs come back.
    void CrushBuilding();
    void GoodArrive(int good);
    // Whether the role lets the building be demolished now (a refusing role
    // warns its local owner itself).
    bool TryCrushBuilding();

    uint8_t m_uDeathCause = 0;
    uint16_t m_uPrevBuilding = 0;
    uint16_t m_uNextBuilding = 0;
    int32_t m_iLastUpdateTick = 0;
    uint8_t m_uBuildingType = 0;
    uint16_t m_uObserverTarget = 0;
    int32_t m_iDoorPos = 0;
    int32_t m_iEnsignPos = 0;
    int32_t m_iWorkingAreaPos = 0;

    static uint32_t m_iClassID;

private:
    IBuildingRole* m_pRole = nullptr;
    CObserverList m_cObserverList;
    static SGfxObjectInfo s_sGfxInfo;
};
