#pragma once
// The barracks (role kind 11): no worker of its own. It keeps piles of
// weapons, armour and gold bars; every 13 or 15 ticks it picks the soldier
// type to train from its economic sector's soldier orders and the goods at
// hand, reserves them and sends the nearest idle carrier, who collects them
// and becomes that soldier. It fills the barracks dialog and the soldier
// order side bar.
//
// Stored form (after the role base): version 3 (u32), last class (u8),
// pile count (u8, at most 6) and the pile ids (u16 each).
#include <array>
#include <cstdint>
#include <vector>

#include "mapobjects/building/IBarrackRole.h"
#include "mapobjects/building/IBuildingRole.h"

class CEcoSector;

class CBarrackRole : public IBuildingRole, public IBarrackRole {
public:
    static constexpr uint32_t kVersion = 3;
    static constexpr int kKind = 11;
    static constexpr int kInfoKind = 7;
    static constexpr int kSideBarInfoKind = 16;
    static constexpr int kMaxPiles = 6;  // the dialog's slots
    static constexpr int kEntries = 10;
    static constexpr int kEndless = 100;
    static constexpr int kTextNoCarrier = 1547;

    // One way to train a soldier: the type and the goods it takes.
    struct SRecruitNeed {
        uint8_t m_uType;
        uint8_t m_uWeapon;
        uint8_t m_uSecondGood;  // 0 none
        uint8_t m_uGoldBars;
    };
    // Per race 0 to 2; the Zovi Vurud train nobody.
    static const std::array<std::array<SRecruitNeed, kEntries>, 3> sRecruiteNeedDesc;
    // The first special soldier type of races 0 to 2.
    static constexpr std::array<int, 3> SPEC_SOLDIER_TYPES = {35, 38, 41};

    CBarrackRole() = default;
    // Raises CJ6InvalidMapException on another version or more than 6 piles.
    explicit CBarrackRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    // Raises CJ6InvalidMapException when the stored piles are not the record's.
    void PostLoadInit(CBuilding* building) override;
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override {}
    int GetBuildingNeed(int good) const override { return GetPileIdWithGood(good); }
    int GetPileIdWithGood(int good) const override;
    void GoodArrive(int) override {}
    int HomlingEnter(CBuilding*, int) override { return 1; }
    void InhabitantFlee(int) override {}
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    void FillAddSoldierSideBar(CAddSoldierSideBarInfo* record, bool refresh) override;

    // 1, 2 or 3 by the soldier's level, 4 the squad leader, 0 no soldier.
    static int HomlingTypePrioLevel(int type);
    // 0 melee, 1 ranged, 2 special by the type's selection kind; -1 other.
    static int HomlingTypePrioClass(int type);
    // The sector's order slot of a soldier type, -1 none.
    static int SoldierSlot(int type);

    // The entry of the owner's race to train next, -1 none; resets the last
    // class when the sector has no soldier order at all.
    int ChooseEntry(const CBuilding& building, const CEcoSector& sector);
    // Reserves the entry's goods and sends the nearest idle carrier.
    void SendCarrier(CBuilding& building, CEcoSector& sector, int entry);
    int FreeGoods(int good) const;

    uint8_t m_uLastClass = 2;
    std::vector<uint16_t> m_vPiles;

    static uint32_t m_iClassID;
};
