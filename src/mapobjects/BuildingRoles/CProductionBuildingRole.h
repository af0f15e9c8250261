#pragma once
// The tool smith's and the weapon smith's role (role kind 4): one worker
// turns the input piles' goods into the product that the sector's orders
// (or, for weapons, its automatic shares) choose, job by job, and puts it
// onto the product's output pile. A product's slot is its slot in the
// sector's tool or weapon list.
//
// States: 1 no worker yet, 2 pause after a job, 3 ready.
//
// Stored form (after the role base): version 2 (u32); current product,
// last order slot (u8); output pile count and ids (u32, u16 each); input
// pile count and ids (u32, u16 each); product count and goods (u32, u8
// each).
#include <cstdint>
#include <span>
#include <vector>

#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/IProductionBuildingRole.h"

class CAddToolSideBarInfo;
class CEcoSector;
class CWeaponSideBarInfo;

class CProductionBuildingRole : public IBuildingRole, public IProductionBuildingRole {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr int kKind = 4;
    static constexpr int kInfoKind = 3;
    static constexpr int kToolBarKind = 12;
    static constexpr int kWeaponBarKind = 11;
    static constexpr int kFull = 8;  // goods all output piles hold together
    static constexpr int kPauseStep = 20;
    static constexpr int kFirstUpdate = 2;
    static constexpr int kEndless = 100;
    static constexpr int kWorking = 10;  // the worker's state byte inside

    CProductionBuildingRole() = default;
    // Raises CJ6InvalidMapException on another version, more piles than a
    // record holds or products that do not match the output piles.
    explicit CProductionBuildingRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    void LogicUpdate(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    void PostLoadInit(CBuilding* building) override;
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override {}
    int GetBuildingNeed(int good) const override;
    int GetPileIdWithGood(int good) const override;
    void GoodArrive(int) override {}
    void LockPiles(CBuilding* building, bool lock) override;
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    bool HaveFreeSlotForProduct(CBuilding* building) const;
    bool HaveMaterial(CBuilding* building) const;
    // Chooses the current product from the orders or the automatic shares.
    bool HaveProductionOrder();
    void FillToolSideBar(CAddToolSideBarInfo* record, bool refresh) override;
    void FillWeaponSideBar(CWeaponSideBarInfo* record, bool refresh) override;

    uint8_t m_uCurrentProduct = 0;
    uint8_t m_uLastOrderSlot = 0;
    std::vector<uint16_t> m_vOutputPiles;
    std::vector<uint16_t> m_vInputPiles;
    std::vector<uint8_t> m_vProducts;

    static uint32_t m_iClassID;

private:
    CEcoSector* Sector() const;
    // The first slot after the last one with an order in the list; -1 none.
    int NextOrderedSlot(std::span<const uint8_t> orders) const;
    bool AutomaticWeapon(CEcoSector& sector);
    static int AmountOf(int pile);
};
