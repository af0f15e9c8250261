#pragma once
// The Zovi Vurud's mushroom farm (role kind 20): its farmer, made by the
// dark temple, plants dark mushrooms in the working area; the farm
// harvests grown ones (a spore cloud drifts to it) and fills stage by
// stage up to its capacity, the frame count of its fill picture. Full, it
// sends the farmer with the harvest to the temple and asks for a new one.
// Servants attach to it and are called to work every eighth update.
//
// Stored form (after the role base): version 1 (u32), harvest cursor,
// plant cursor, stage, servants, servant call counter, last harvest tick,
// harvest end tick (i32 each). The capacity is not stored.
#include <cstdint>

#include "mapobjects/building/IBuildingRole.h"

class CDarkMushroomFarmRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 20;
    static constexpr int kNoFarmerRetry = 31;
    static constexpr int kHarvestPause = 400;
    static constexpr int kPlantTries = 10;
    static constexpr int kServantCalls = 7;
    static constexpr int kHarvestAnim = 0;
    static constexpr int kStoreAnim = 1;
    static constexpr int kFillAnim = 2;
    enum EState : uint8_t { kNoFarmer = 1, kWorking = 3, kHarvestArriving = 4, kHarvestStored = 5 };

    CDarkMushroomFarmRole() = default;
    // Raises CJ6InvalidMapException on another version or stored values
    // out of range; PostLoadInit raises it for cursors outside the working
    // ring or a stage above the capacity.
    explicit CDarkMushroomFarmRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    void PostLoadInit(CBuilding* building) override;
    bool TryCrushBuilding() override { return true; }
    // Credits the destroying player (the death cause) once.
    void CrushBuilding() override;
    int GetBuildingNeed(int) const override { return 0; }
    int GetPileIdWithGood(int) const override { return 0; }
    void GoodArrive(int) override {}
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding*, bool) override {}
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }
    // A servant letting go of the farm (its role detaches it) is counted off.
    void NotifyDetach(CBuilding* building, int id) override;

    void AttachServant(CBuilding* building, int id);
    void DetachServant(CBuilding* building, int id);
    void TellServantsToWork(CBuilding* building);
    // 1 when a harvest started / the farmer was sent out to plant.
    int HarvestMushroom(CBuilding* building);
    int PlantMushroom(CBuilding* building);

    // The last spiral index of the working area.
    int LastAreaIndex() const;
    static int CapacityOf(const CBuilding& building, const SBuildingInfos* info);

    int32_t m_iCapacity = 0;
    int32_t m_iHarvestCursor = 0;
    int32_t m_iPlantCursor = 0;
    int32_t m_iStage = 0;
    int32_t m_iServants = 0;
    int32_t m_iServantCallCounter = 0;
    int32_t m_iLastHarvestTick = 0;
    int32_t m_iHarvestEndTick = 0;

    static uint32_t m_iClassID;

private:
    // Starts an animation state from frame 0; its frame count.
    int StartAnimation(CBuilding& building, int state);
    void FarmFull(CBuilding& building);
};
