#pragma once
// The lookout tower (role kind 9): its worker watches the surroundings;
// when enemy fighters come within 32 elements the tower rings its alarm
// (job trigger 16) and warns its local owner, once per approach.
//
// States: 1 no worker yet, 2 pause, 3 watching.
//
// Stored form (after the role base): version 1 (u32), alarm raised (u8).
#include <cstdint>

#include "mapobjects/building/IBuildingRole.h"

class CLookoutTowerRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 9;
    static constexpr int kInfoKind = 0;
    static constexpr int kRadius = 32;
    static constexpr int kFighterKinds = 60;  // selection kinds 2 to 5
    static constexpr int kAlarmTrigger = 16;
    static constexpr int kTextAttack = 1539;
    static constexpr int kWatchDelay = 31;

    CLookoutTowerRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CLookoutTowerRole(IJ6Chunk& chunk);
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

    // Rings the alarm when enemy fighters are near and it is not raised.
    void Watch(CBuilding& building);

    uint8_t m_bAlarm = 0;

    static uint32_t m_iClassID;
};
