#pragma once
// Residences (role kind 14): beds for the player's carriers and new
// Homlings released one at a time until the resident maximum; carriers on
// strike for lack of beds count as the first residents. Eye-catchers (kind
// 19) do no work; their picture plays their animations and effects.
//
// Stored forms (after the role base): residence version 1 (u32), released
// (u8); eye-catcher version 1 (u32).
#include <cstdint>

#include "mapobjects/building/IBuildingRole.h"

class CResidenceBuildingRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 14;
    static constexpr int kInfoKind = 10;
    static constexpr int kAIFull = 8;

    CResidenceBuildingRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CResidenceBuildingRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    void PostLoadInit(CBuilding* building) override;
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override;
    int GetBuildingNeed(int) const override { return 0; }
    int GetPileIdWithGood(int) const override { return 0; }
    void GoodArrive(int) override {}
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    // The maximum less the residents released, at least 0.
    int ReturnRemainingHomlings() const;

    uint8_t m_uReleased = 0;

    static uint32_t m_iClassID;

private:
    int Maximum() const;
    bool Release(CBuilding& building);
};

class CEyeCatcherRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 19;
    static constexpr int kInfoKind = 0;

    CEyeCatcherRole() = default;
    explicit CEyeCatcherRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate(CBuilding*) override {}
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

    static uint32_t m_iClassID;
};
