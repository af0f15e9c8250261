#pragma once
// The small temple (role kind 16): offerings delivered to its input pile
// are carried inside one by one by its worker, and each one brought in
// gives the owner mana. The worker's first entry gives none.
//
// States: 1 worker wanted, 2 pause, 3 ready.
//
// Stored form (after the role base): version 1 (u32), offering pile (u16),
// 4 reserved bytes.
#include <cstdint>

#include "mapobjects/building/IBuildingRole.h"

class CSmallTempleRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 16;
    static constexpr int kInfoKind = 8;

    CSmallTempleRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CSmallTempleRole(IJ6Chunk& chunk);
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
    int GetBuildingNeed(int) const override { return 0; }
    // The offering pile, whatever the good.
    int GetPileIdWithGood(int) const override { return m_uOfferingPile; }
    void GoodArrive(int) override {}
    void LockPiles(CBuilding* building, bool lock) override;
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    // True when the offering pile holds a good.
    bool HaveMaterial(CBuilding* building) const;

    uint16_t m_uOfferingPile = 0;
    uint8_t m_aReserved[4] = {};

    static uint32_t m_iClassID;
};
