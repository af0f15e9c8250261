#pragma once
// A building with one worker who works outside (role kind 1): the
// forester plants what the working-area search finds a place for; the
// healer treats wounded units of the owner's alliance on its flag and
// calls wounded warriors of its working area to the flag. Other types of
// the kind only keep their worker.
//
// States: 1 worker wanted, 2 pause, 3 work.
//
// Stored form (after the role base): version 1 (u32), heal pause (u8).
#include <cstdint>

#include "mapobjects/building/IBuildingRole.h"

class IEntity;

class CSimpleBuildingRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 1;
    static constexpr int kHealPause = 10;
    static constexpr int kHealSearch = 30;  // spiral offsets looked at per search
    static constexpr int kCollectorKind = 2;
    static constexpr int kHealerKind = 0;

    CSimpleBuildingRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CSimpleBuildingRole(IJ6Chunk& chunk);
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
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    uint8_t m_uHealPause = 0;

    static uint32_t m_iClassID;

private:
    void TakeSearch(const CBuilding& building);
    // True when the step ended the update (no further booking).
    bool Forester(CBuilding& building);
    bool Healer(CBuilding& building);
    // A unit of the owner's alliance with a selection kind below its
    // type's maximum health.
    static bool Wounded(const IEntity& unit, int owner);
};
