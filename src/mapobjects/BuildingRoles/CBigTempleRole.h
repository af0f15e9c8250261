#pragma once
// The big temple (role kind 17): gives its owner mana once when it is
// finished, then sends out one priest (its record's worker type) at its
// door per production cycle, ten in all.
//
// Stored form (after the role base): version 2 (u32), priests sent out
// (u8); version 1 has no count (it starts at 0).
#include <cstdint>

#include "mapobjects/building/IBuildingRole.h"

class CBigTempleRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kVersionWithoutCount = 1;
    static constexpr int kKind = 17;
    static constexpr int kInfoKind = 0;
    static constexpr int kPriests = 10;

    CBigTempleRole() = default;
    // Raises CJ6InvalidMapException on a version other than 1 and 2.
    explicit CBigTempleRole(IJ6Chunk& chunk);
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
    int GetPileIdWithGood(int) const override { return 0; }
    void GoodArrive(int) override {}
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    // One priest at a free door, switched on or not; the count rises also
    // when the unit manager found no place for him.
    void ThrowOutPriest(CBuilding* building);

    uint8_t m_uSent = 0;

    static uint32_t m_iClassID;
};
