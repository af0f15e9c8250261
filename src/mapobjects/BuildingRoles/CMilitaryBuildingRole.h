#pragma once
// The guard towers (role kind 10) and, through the castle role, the castle.
// Soldiers sit on the numbered places of the building record, melee places
// (kind byte 0) and ranged places (kind byte not 0). The owner sets how many
// of each kind the tower wishes; it orders free soldiers, throws out those
// beyond the wish and keeps at least one. A door unit stands for the door;
// when it is killed a soldier comes down as tower guard, and an enemy soldier
// entering the empty tower captures it with the land around it. The tower
// regains hit points, smokes by damage level and fills the military dialog.
// Hit while a soldier guards the door, it sends that guard entity event 15
// (fight at the door position).
//
// Stored form (after the role base): version 3 (u32); present ranged,
// present melee, coming ranged, coming melee, wished ranged, wished melee
// (u8 each); door unit, tower guard (u16); reserved (i32, from version 2);
// smoke shown (u8), smoke frame count, damage level (i32 each, from
// version 3); the throw-out ids and the place occupants (u32 count, u16 each).
#include <cstdint>
#include <vector>

#include "mapobjects/building/IBuildingRole.h"

class CMilitaryBuildingInfo;

class CMilitaryBuildingRole : public IBuildingRole {
public:
    static constexpr uint32_t kVersion = 3;
    static constexpr int kKind = 10;
    static constexpr int kInfoKind = 4;
    static constexpr int kUpdateDelay = 15;
    static constexpr int kFirstUpdate = 16;
    static constexpr int kDialogEntries = 10;
    static constexpr int kDamageLevels = 5;
    static constexpr int kSmokeEffect = 79;  // the first small smoke
    static constexpr int kAttackerRadius = 10;
    static constexpr int kMeleeKind = 2;
    static constexpr int kRangedKind = 3;
    // Soldier types, highest level first.
    static constexpr int kMeleeTypes[3] = {31, 30, 29};
    static constexpr int kRangedTypes[3] = {34, 33, 32};
    static constexpr int kOrderLimits[3] = {20, 40, 80};
    // SetTowerInfo's position kinds.
    enum EPosition : int { POSITION_MELEE = 0, POSITION_ABOVE_DOOR = 1, POSITION_RANGED = 2, POSITION_GUARD = 3 };
    // Warnings to the local owner.
    static constexpr int kTextNoSoldier = 1555;
    static constexpr int kTextCaptured = 1543;
    static constexpr int kTextNoCrush = 1569;

    struct SSmoke {
        int32_t m_iEffect;
        int32_t m_iX;
        int32_t m_iY;
    };
    // Per race and tower kind (0 another type, 1 the big tower, 2 the castle).
    static const SSmoke s_aSmoke[4][3][kDamageLevels];

    CMilitaryBuildingRole() = default;
    // Raises CJ6InvalidMapException on version 0 or above 3 and on more
    // ids than a record has places.
    explicit CMilitaryBuildingRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate(CBuilding* building) override;
    void Update(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    // The record of race and type; CJ6InvalidMapException when the stored
    // places are not the record's count.
    void PostLoadInit(CBuilding* building) override;
    bool TryCrushBuilding() override;
    void CrushBuilding() override;
    int GetBuildingNeed(int) const override { return 0; }
    int GetPileIdWithGood(int) const override { return 0; }
    void GoodArrive(int) override {}
    int HomlingEnter(CBuilding* building, int id) override;
    void InhabitantFlee(int id) override;
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding* building, CEntityEvent* event) override;
    void RemoveInhabitant(CBuilding* building) override;
    int Decrease(int damage) override;
    int GetBuildingRole() override { return kKind; }
    void KillInhabitant(CBuilding* building) override;
    void NotifyDetach(CBuilding* building, int id) override;

    // A soldier of the kind is sent: true (and one more coming and wished)
    // when a place of that kind is still free of wishes and soldiers.
    bool HaveFreeSlots(int kind);
    // The same test; test only leaves the counts.
    bool IncWishAndOrder(int kind, bool testOnly);
    int GetWish(int kind) const;
    void FillAllSlots();
    int GetFirstFreeSlot(int ranged) const;
    int GetLastUsedSlot(int ranged, bool skipGuard) const;
    int GetSlot(int unit) const;
    bool SearchAttacker(const CBuilding* building) const;

    void OnDoorKilled();
    void OnTowerGuardKilled();
    void InsertDoor(CBuilding* building, bool hidden);
    void RemoveDoorIfNecessary(CBuilding* building);
    void MakeInvisibleDoorVisible(CBuilding* building);
    void CancelAllOrders(CBuilding* building);
    void OrderWarrior(CBuilding* building);
    void ThrowOut(CBuilding* building);
    void ThrowOutId(CBuilding* building);
    void ThrowOutHomling(CBuilding* building, int place);
    void MoveAfterWindow();
    void MoveAfterAboveDoor();
    void InsertTowerGuard();
    void TowerGuardEnter(bool withDoor);
    int FirstHomlingEnter(CBuilding* building, int unit);
    void SetHomlingTowerInfo(int unit, int place, int direction, bool guard);
    void SetEffectDisplay(int hitPoints);

    // The occupied places' soldiers, up to max ids; the number written.
    int Soldiers(uint16_t* ids, int max) const;
    // The door position the scanners and walkers use.
    int DoorPosition(const CBuilding& building) const;
    // The tower kind of the smoke table for a building type.
    static int SmokeKind(int type);

    uint8_t m_uPresentRanged = 0;
    uint8_t m_uPresentMelee = 0;
    uint8_t m_uComingRanged = 0;
    uint8_t m_uComingMelee = 0;
    uint8_t m_uWishedRanged = 0;
    uint8_t m_uWishedMelee = 0;
    uint16_t m_uDoorUnit = 0;
    uint16_t m_uTowerGuard = 0;
    int32_t m_iReserved = 0;
    int32_t m_iDamageLevel = 0;
    uint8_t m_bSmokeShown = 0;
    int32_t m_iSmokeFrameCount = 0;
    std::vector<uint16_t> m_vThrowOut;
    std::vector<uint16_t> m_vPlaces;

    static uint32_t m_iClassID;

protected:
    // The military drawing after the image of the variant is taken.
    void FillMilitaryGfx(CBuilding* building, SGfxObjectInfo& info);

private:
    bool RangedPlace(int place) const;
    int PlaceKind(int place) const;
    void ShowDoor(bool show);
    // The common steps of ThrowOutHomling after the place is emptied.
    void LetOut(CBuilding* building, int unit);
    void FillList(CMilitaryBuildingInfo& record, bool ranged) const;
};
