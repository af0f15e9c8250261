#pragma once
// Buildings that turn input goods into one product with a fixed job (role
// kind 2), and on top of them the animal and donkey ranches (kind 3), whose
// worker feeds a herd that grows at random: the animal ranch turns its
// sixth animal into a good, the donkey ranch lets its third donkey go.
//
// States: 1 no worker yet, 2 pause after a job, 3 ready.
//
// Stored form (after the role base): version 2 (u32), job counter (u8),
// output pile (u16), input pile count and ids (u32, u16 each); a ranch then
// writes version 1 (u32) and the herd size (u8).
#include <cstdint>
#include <vector>

#include "mapobjects/building/IBuildingRole.h"

class CWorkUpBuildingRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr int kKind = 2;
    static constexpr int kInfoKind = 3;
    static constexpr int kNoProductivity = 255;
    static constexpr int kRoomBelow = 8;  // the output pile works up to 7 goods
    static constexpr int kCharcoalMaker = 21;
    static constexpr int kCharcoalRuns = 5;  // jobs of the second list before one of the first

    CWorkUpBuildingRole() = default;
    // Raises CJ6InvalidMapException on another version or more input piles
    // than a record holds.
    explicit CWorkUpBuildingRole(IJ6Chunk& chunk);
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

    // Every input pile holds more goods than leave it.
    bool HaveMaterial(CBuilding* building) const;
    // The job list index of the next job (the charcoal counter moves).
    int NextJobIndex();

    uint8_t m_uJobCounter = 0;
    uint16_t m_uOutputPile = 0;
    std::vector<uint16_t> m_vInputPiles;

    static uint32_t m_iClassID;

protected:
    // States 1 and 2; false in state 3, which the role handles.
    bool CommonStates(CBuilding& building);
    int OutputAmount() const;
    bool Ready(const CBuilding& building) const;
};

class CAnimalRanchRole : public CWorkUpBuildingRole {
public:
    static constexpr uint32_t kRanchVersion = 1;
    static constexpr int kRanchKind = 3;
    static constexpr int kAnimalsForAGood = 6;
    static constexpr int kDonkeys = 3;
    static constexpr int kDonkey = 60;
    static constexpr int kBreedAbove = 15073;
    static constexpr int kDonkeyAbove = 16383;

    CAnimalRanchRole() = default;
    explicit CAnimalRanchRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iRanchClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate(CBuilding* building) override;
    void Init(CBuilding* building) override;
    int GetBuildingRole() override { return kRanchKind; }

    uint8_t m_uHerd = 0;

    static uint32_t m_iRanchClassID;

private:
    void ShowHerd(CBuilding& building);
    void AnimalRanch(CBuilding& building);
    void DonkeyRanch(CBuilding& building);
};
