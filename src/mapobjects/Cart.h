#pragma once
// The goods cart (vehicle type 5): six cargo slots of up to 8 goods, the
// trip the trading building roles drive (load at the departure building,
// deliver to the target, go home), and the foundation cart that gathers
// pioneers, carriers, boards, stones and hammers and founds a settlement.
// A new cart is completed by a donkey that comes to pull it.
//
// Record (behind the wheeler's): version 2; pioneers aboard, carriers
// aboard, pioneers to order, carriers to order, foundation, may found,
// goods arrived, goods needed (u8); reserved (u32); the construction fields
// of the vehicle once more; heading for departure, reserved trip flag,
// heading for target, waiting for donkey (u8); home position, target
// building, departure building, trade job (i32); last job kind (u8); the
// riding units (u8 count, 13 bytes each); the foundation cargo (u8 count,
// 16 bytes each); slot size 12, slot count 6 (u32), the slots; neutral
// trader (u8, version 2 only).
#include <cstdint>
#include <vector>

#include "baselib/ConfigStaticVarInt.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/Wheeler.h"

class CCart : public CWheeler {
public:
    static constexpr uint32_t kCartRecordVersion = 2;
    static constexpr int kSlots = 6;
    static constexpr int kSlotCapacity = 8;
    static constexpr int kGoods = 38;
    static constexpr int kGoodStone = 32;
    static constexpr int kGoodHammer = 18;
    static constexpr int kCarrier = 1;
    static constexpr int kPioneer = 47;
    static constexpr int kDonkey = 60;
    static constexpr int kTransportByCart = 3;
    static constexpr int kBuildJob = 46;
    static constexpr int kFoundingArea = 37;   // spiral rings 0 to 3
    static constexpr int kFreeToFound = 28;

    struct CHomlingStatus {
        uint32_t m_uOrdered = 1;
        uint8_t m_bAboard = 0;
        int32_t m_iId = 0;
        int32_t m_iType = 0;
    };
    struct CFoundationCardCargo {
        int32_t m_iNeeded = 0;
        int32_t m_iGood = 0;
        int32_t m_iArrived = 0;
        int32_t m_iComing = 0;
    };
    struct SSlot {
        int32_t m_iGood = 0;
        int32_t m_iAmount = 0;
        int32_t m_iReserved = 0;
    };

    static void* operator new(std::size_t size) { return g_cVehicleMgr.alloc(size); }
    static void operator delete(void* p) noexcept { g_cVehicleMgr.release_nothrow(p); }

    CCart(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version or counts the
    // record cannot hold.
    explicit CCart(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CCart(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Delete() override;
    SGfxObjectInfo* GetGfxInfos() override;
    int Decrease(int n) override;
    using IEntity::Decrease;
    void Detach(int id) override;
    void ConvertEventIntoGoal(CEntityEvent* event) override;
    bool IsUnEmployed() override;
    void GoodIsComming(int good, int n) override;
    void EntityOrderCanceled(int id) override;
    void EntityEnter(int id) override;
    void GoodArrived(int good, int n) override;
    void SupplyCanceled(int good, int n) override;
    int GetMeetingPointXY(int kind, int id) override;
    void VehicleLogicUpdate() override;
    void FillDialog(bool refresh) override;
    void OnBuildReady() override;
    void SetSelectable() override;
    void DeleteSelectable() override;
    void GetTurnGfxInfo() override;
    void TakeJob() override;
    void UnloadToPosition(int position) override;
    virtual int GetFrontMeetingPointXY(int kind, int id);

    // Cargo.
    int GetGoodAmount(int good) const;
    bool IsSpaceAvailable(int good) const;
    int GetAvailableSpace(int good) const;
    int GetAvailableSpace() const;
    bool IsFull() const;
    int AddGood(int good, int n);
    int RemoveGood(int good, int n);
    void DropGoods();
    void SetFree();

    // Trade.
    void SetTargetBuildingID(int id) { m_iTargetBuilding = id; }
    int GetTargetBuildingID() const { return m_iTargetBuilding; }
    void SetDepartBuildingID(int id) { m_iDepartBuilding = id; }
    int GetDepartBuildingID() const { return m_iDepartBuilding; }
    void SetJobType(int job);
    int GetJobType() const { return m_iTradeJob; }
    void SetGoToSource(bool b) { m_bHeadingForDeparture = b; }
    void SetGoToTarget(bool b) { m_bHeadingForTarget = b; }
    void SetNeutralTraderStatus(bool b) { m_bNeutralTrader = b; }
    void ClearNeutralTraderStatus() { m_bNeutralTrader = 0; }
    void MoveToTarget();
    void CartArrived();
    void TryToGoHome();
    void DepartBuildingDestroyed();
    void TargetBuildingDestroyed();

    // Foundation.
    bool HasEnoughGoodToCreateFoundationCart() const;
    int CreateFoundationCart();
    int CreateNormalCart();
    bool CanTakeLand() const;
    void TakeLand();
    int CreateSettlement();
    int OnDestroyFoundationCart();
    int OnRequestHomlings();
    void OnRequestCargo();
    void UnLoadHomling();
    void KillAllLoadedHomlings();
    void UnLoadCargo();
    void OnUnload();
    bool IsPioner(int id) const;
    bool IsCarrier(int id) const;
    bool WeAreWaitFor(int id) const;
    bool CanWalk() const;
    bool HasLoadedSomething() const;
    void DonkeyArrived(int donkey);
    // Free elements of the founding area, as the founding test counts them.
    int FreeFoundingElements() const;
    // The packed position where the riders leave the cart.
    int UnloadPosition() const;

    static CStaticConfigVarInt m_iAmountOfPioneers;
    static CStaticConfigVarInt m_iAmountOfCarrier;
    static CStaticConfigVarInt m_iAmountOfBoard;
    static CStaticConfigVarInt m_iAmountOfStone;
    static CStaticConfigVarInt m_iAmountOfHammer;
    static CStaticConfigVarInt m_iAmountOfRecycledBoard;
    static uint32_t m_iClassID;

    std::vector<CHomlingStatus> m_vRidingUnits;
    std::vector<CFoundationCardCargo> m_vFoundationCargo;
    uint8_t m_uPioneersAboard = 0;
    uint8_t m_uCarriersAboard = 0;
    uint8_t m_uPioneersToOrder = 0;
    uint8_t m_uCarriersToOrder = 0;
    uint8_t m_bFoundation = 0;
    uint8_t m_bMayFound = 0;
    uint8_t m_uGoodsArrived = 0;
    uint8_t m_uGoodsNeeded = 0;
    uint32_t m_uCartReserved = 0;
    SSlot m_aSlots[kSlots];
    uint8_t m_bHeadingForDeparture = 0;
    uint8_t m_uReservedTrip = 0;
    uint8_t m_bHeadingForTarget = 0;
    uint8_t m_bWaitingForDonkey = 1;
    int32_t m_iHomePosition = -1;
    int32_t m_iTargetBuilding = 0;
    int32_t m_iDepartBuilding = 0;
    int32_t m_iTradeJob = 0;
    int8_t m_iLastJobKind = 0;
    uint8_t m_bNeutralTrader = 0;

private:
    void UpdateCargoFlags();
    void RefreshDialogIfSelected(uint32_t mask);
    int OwnEcoSector() const;
    void WaitForCrewAndGoods();
    CFoundationCardCargo* CargoOf(int good);
};
