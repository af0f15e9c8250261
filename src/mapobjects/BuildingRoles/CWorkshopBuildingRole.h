#pragma once
// The vehicle hall and the shipyards (role kind 5): the player orders
// vehicles per type; the workshop places the next ordered one, under
// construction, at its vehicle exit, and its worker brings boards and iron
// bars from the piles until the vehicle is complete.
//
// States: 1 no worker yet, 2 pause after a job, 3 ready.
//
// Stored form (after the role base): version 1 (u32), next order slot (u8),
// current vehicle type (u8), vehicle under construction (u16), reserved
// (s32), pile count and ids (u32, u16 each), order count 5 (u32) and the
// orders (u8 each).
#include <cstdint>
#include <vector>

#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/IWorkshopBuildingRole.h"

class CAddVehicleBarInfo;
class CVehicle;

class CWorkshopBuildingRole : public IBuildingRole, public IWorkshopBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 5;
    static constexpr int kSlots = 5;
    static constexpr int kEndless = 100;
    static constexpr int kPileRoom = 7;  // a pile asks for goods up to 7
    static constexpr uint32_t kVehicleUnderConstruction = 0x1000000;

    CWorkshopBuildingRole() = default;
    // Raises CJ6InvalidMapException on another version, more piles than a
    // record holds or another order count.
    explicit CWorkshopBuildingRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    void LogicUpdate(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    // Raises CJ6InvalidMapException when the stored piles are not as many
    // as the record's.
    void PostLoadInit(CBuilding* building) override;
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override;
    int GetBuildingNeed(int good) const override { return GetPileIdWithGood(good); }
    int GetPileIdWithGood(int good) const override;
    bool HasShipAmmo(int good) const override { return GetPileIdWithGood(good) != 0; }
    int GetPileIdWithNeedForGood(int good) const override;
    void GoodArrive(int) override {}
    void LockPiles(CBuilding* building, bool lock) override;
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    // The slot of the type (others are ignored): 0 clears, 100 is endless,
    // other values are added and the sum kept within 0..100.
    void TakeOrder(int vehicleType, int value) override;
    int CancelCurrentProduction() override;

    // The next slot with orders from the next order slot on, cyclically:
    // its type becomes the current one. The count is not changed.
    bool HaveProductionOrder();
    bool HaveStillOrders() const;
    bool HaveSpecialOrder(int vehicleType) const;
    bool HaveMaterial(CBuilding* building) const;
    void GetPositionForNewVehicle(const CBuilding* building, int& x, int& y) const;
    // -1: a random direction.
    static int GetDirectionForNewVehicle(const CBuilding* building);
    bool IsSpaceForVehicleAvailable(CBuilding* building, int vehicleType) const;
    void Clear();
    void FillAddVehicleSideBar(CAddVehicleBarInfo* record, bool refresh) const override;

    // The order slot of a vehicle type, -1 outside the production map.
    static int SlotOf(int vehicleType);

    uint8_t m_uVehicleType = 0;
    uint8_t m_uNextSlot = 0;
    uint16_t m_uVehicle = 0;
    int32_t m_iReserved = 0;
    std::vector<uint16_t> m_vPiles;
    uint8_t m_aOrders[kSlots] = {};
    // The building that owns the role (set by Init and PostLoadInit).
    uint16_t m_uBuilding = 0;
    // The unique id of the vehicle under construction, taken when it is
    // placed or, after a load (vehicles load after buildings), when it is
    // first looked at; 0 not yet seen. Not stored.
    uint32_t m_uVehicleUniqueId = 0;

    static uint32_t m_iClassID;

private:
    // The vehicle under construction while its id still names it (a ship
    // or a wheeled vehicle of the unique id seen), else null.
    CVehicle* Vehicle();
    void CrushVehicle();
    bool SendMaterial(CBuilding& building);
};
