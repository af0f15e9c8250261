#pragma once
// The five mines' role (role kind 7): the miner eats from the food piles,
// each portion paying for a number of work attempts; each attempt draws an
// element within four rings of the mine from the resource layer, and one
// that holds the mine's resource loses a unit and gives the miner a job
// that puts a good onto the output pile. The last 15 attempts make the
// productivity. Computer players get easier rules by their difficulty.
//
// States: 1 no worker yet, 2 pause after an attempt, 3 ready.
//
// Stored form (after the role base): version 1 (u32); resource kind, food
// credit (u8); output pile, three reserved values (u16); food pile count
// and ids (u32, u16 each); food order count and ids (u32, u16 each); the
// 15 history bytes, oldest first.
#include <cstdint>
#include <vector>

#include "mapobjects/building/IBuildingRole.h"

class CMineRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 7;
    static constexpr int kInfoKind = 3;
    static constexpr int kHistory = 15;
    static constexpr int kFirstCredit = 10;
    static constexpr int kLaterCredit = 2;
    static constexpr int kMinPause = 4;
    static constexpr int kFull = 8;
    static constexpr int kFoods = 3;
    static constexpr int kGoodArriveDelay = 16;

    CMineRole() = default;
    // Raises CJ6InvalidMapException on another version or more piles than
    // a record holds.
    explicit CMineRole(IJ6Chunk& chunk);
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
    int GetPileIdWithGood(int good) const override;
    void GoodArrive(int good) override;
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    void InitMine(CBuilding* building);
    void Work(CBuilding* building);
    void TakeNextFood(CBuilding* building);
    // One attempt's draws; true when the miner got a job.
    bool SearchResource(CBuilding* building);
    void RememberProductivity(CBuilding* building, bool success);
    int GetProductivity(CBuilding* building) const;

    uint8_t m_uResourceKind = 0;
    uint8_t m_uFoodCredit = 0;
    uint16_t m_uOutputPile = 0;
    uint16_t m_aReserved[3] = {};
    std::vector<uint16_t> m_vFoodPiles;
    std::vector<uint16_t> m_vFoodOrder;
    uint8_t m_aHistory[kHistory] = {};

    static uint32_t m_iClassID;

private:
    int Level(const CBuilding& building) const;
    int OutputAmount() const;
};
