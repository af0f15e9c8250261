#pragma once
// Buildings whose worker works the working area and brings the result to
// the building's one pile: gatherer huts (role kind 6; the hunter's hut
// looks for the nearest huntable animal of its sector) and farms (kind 8:
// harvest what is ripe while the pile has room, else plant).
//
// States: 1 no worker yet, 2 pause after a job, 3 ready to send the worker.
//
// Stored form of both (after the role base): version 1 (u32), pile (u16).
#include <cstdint>

#include "mapobjects/building/IBuildingRole.h"

class CGatherBuildingRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 6;
    static constexpr int kInfoKind = 2;
    static constexpr int kFull = 8;
    static constexpr uint8_t kWorkTarget = 0x20;  // element flag: taken as a work target

    CGatherBuildingRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CGatherBuildingRole(IJ6Chunk& chunk);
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
    int GetPileIdWithGood(int) const override { return m_uPileId; }
    void GoodArrive(int) override {}
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    // The worker type's search entry (0 or 1) as the search routine.
    void TakeSearchEntry(const CBuilding& building, int entry);

    uint16_t m_uPileId = 0;

    static uint32_t m_iClassID;

protected:
    // States 1 and 2 and the selected refresh; false in state 3.
    bool CommonStates(CBuilding& building);
    void MakePile(CBuilding& building, bool extras);
    int PileAmount() const;
    bool FindTarget(CBuilding& building);
    void SendWorker(int type, int p3, int p4, bool shown);
    void FillCollector(CBuilding& building, bool refresh, int amount);
};

class CFarmBuildingRole : public CGatherBuildingRole {
public:
    static constexpr int kFarmKind = 8;

    CFarmBuildingRole() = default;
    explicit CFarmBuildingRole(IJ6Chunk& chunk) : CGatherBuildingRole(chunk) {}
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iFarmClassID; }
    void LogicUpdate(CBuilding* building) override;
    void Init(CBuilding* building) override;
    void PostLoadInit(CBuilding* building) override;
    void LockPiles(CBuilding* building, bool lock) override;
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding* building, bool refresh) override;
    int GetBuildingRole() override { return kFarmKind; }

    static uint32_t m_iFarmClassID;
};
