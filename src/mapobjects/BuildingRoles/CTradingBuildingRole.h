#pragma once
// The port and the marketplace (role kind 13). They send goods to an own
// trade target (a send order per good, 100 without end: carriers bring the
// goods into send piles, a cart, a donkey or a trade ship takes them
// there) and trade with other players (goods marked for import or export;
// the trader finds a partner building; export piles collect the goods and
// a vehicle in neutral-trader mode carries them to the partner and comes
// back with the partner's exports). The vehicles' side (ordering, loading,
// sending, arrivals, unloading, cancels) is CTradingBuildingTransport.cpp;
// the route display, dialog and side bars CTradingBuildingDisplay.cpp.
//
// Stored form (after the role base): version 4 (u32); target (u16); send
// collect and send load counters (u32 1, u32 38, 38 bytes each); the first
// eight player-one bytes; the marks (as the counters); pile count (u32) and
// ids (u16); reserved (i32); ship, donkey and cart slots (i32 loading id,
// u8 loading, u8 unloading, i32 unloading id); trader count (u32) and
// entries (i32 vehicle, i32 transport type, u8 neutral); partner (u16);
// trade collect and trade load counters; ship requests (i32). Version 1
// ends after the traders, which versions 1 and 2 store without the neutral
// byte; version 2 adds the partner, 3 the trade counters, 4 the ship
// requests.
#include <cstdint>
#include <memory>
#include <vector>

#include "Pathing/AStarCallback.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingRoles/CInternationalTrader.h"
#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/ITradingBuildingRole.h"

class CPile;
class CTradePileRole;

class CTradingBuildingRole : public IBuildingRole, public CAStarCallback, public ITradingBuildingRole {
public:
    static constexpr uint32_t kVersion = 4;
    static constexpr int kKind = 13;
    static constexpr int kGoods = 38;
    static constexpr int kUnlimited = 100;
    static constexpr int kMaxTradingGoodAmount = 16;
    static constexpr int kUpdatePeriod = 20;
    static constexpr int kDialogKind = 5;
    static constexpr int kTradeBarKind = 13;
    static constexpr int kGoodsOutBarKind = 14;
    // Mark bits of a good.
    static constexpr uint8_t kMarkSend = 2;
    static constexpr uint8_t kMarkImport = 4;
    static constexpr uint8_t kMarkExport = 8;
    static constexpr uint8_t kTradeBits = kMarkImport | kMarkExport;
    // Transport types.
    static constexpr int kShip = 1, kDonkey = 2, kCart = 3;
    // Vehicle jobs.
    enum : int { JOB_NONE = 0, JOB_DELIVER = 1, JOB_TO_LOAD = 2, JOB_UNLOADING = 3, JOB_LOADING = 4 };
    static constexpr int kPortType = 32;
    static constexpr int kMarketType = 33;

    struct STradersEx {
        int32_t m_iVehicleId = 0;
        int32_t m_iTransportType = 0;
        uint8_t m_bNeutral = 0;
    };
    struct SVehicleSlot {
        int32_t m_iLoadingId = 0;
        uint8_t m_bLoading = 0;
        uint8_t m_bUnloading = 0;
        int32_t m_iUnloadingId = 0;
    };

    CTradingBuildingRole();
    // Raises CJ6InvalidMapException on a version outside 1 to 4, more piles
    // than a record holds, an unknown transport type or a negative count.
    explicit CTradingBuildingRole(IJ6Chunk& chunk);
    ~CTradingBuildingRole() override;
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    void LogicUpdate(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    // Raises CJ6InvalidMapException when the piles are not the record's or
    // a stored vehicle is no vehicle of its transport type.
    void PostLoadInit(CBuilding* building) override;
    void Switch() override;
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override;
    void NotifySelected() override;
    int GetBuildingNeed(int) const override { return 0; }
    int GetPileIdWithGood(int good) const override;
    void GoodArrive(int good) override;
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding* building, CEntityEvent* event) override;
    int GetBuildingRole() override { return kKind; }

    // Commands and the menus (goods outside 1 to 37 and players outside 1
    // to the number of players are refused).
    bool IsPossibleTradeTarget(int target) const override;
    void SetTradeTarget(int target) override;
    void TransportGood(int good, int amount) override;
    void TradeWith(int player) override;
    void TradeGood(int good) override;
    void ChangeTradeStatus(int player, bool on) override;
    void ExecuteUnforseenGoodTypeChange(int pile, int oldGood, int newGood) override;
    void FillTradeSideBar(CPortGoodsTradeBarInfo* record, bool refresh) override;
    void FillGoodsOutSideBar(CPortGoodsOutBarInfo* record, bool refresh) override;

    int GetTradeTargetID() const { return m_uTradeTargetId; }
    int GetTradingBuildingID() const { return m_uTradingBuildingId; }
    // Kept while a partner is set.
    void SetTradingBuildingID(int id);
    void RequestTradingGood(int good);
    void DisableTrading();
    void CheckPiles();
    // The goods that did not fit.
    int AddGood(int good, int amount, bool neutral);
    void ClearExpectedAmounts();
    void ClearTradingPiles(int good, int oldBits);

    // Pile queries.
    int GetCurrentAmount(int good) const;
    int GetNumberOfFreePiles() const;
    int GetNrDeliveryPilesOfGood(int good) const;
    int GetGoodSpaceAmount(int good) const;
    int GetTotalExportedGoodAmount(const CBuilding* building) const;
    int CalcNrExportGoods(bool neutral) const;
    // Reservations the partner's vehicle asks for (partner side).
    void ReserveExportPile(int building, int good, int n);
    void ReserveImportPile(int n);

    // Trade transport.
    void TransportHandling(CBuilding* building);
    int CheckTransport(CBuilding* building, int good);
    int CheckTradingTransport(CBuilding* building, int good);
    int RequestVehicle(CBuilding* building, bool neutral);
    int RequestCart(CBuilding* building, CBuilding* destination, bool neutral);
    int RequestDonkey(CBuilding* building, CBuilding* destination, bool neutral);
    int RequestTradeShip(CBuilding* building, CBuilding* destination, bool neutral);
    bool IsVehicleRequested(CBuilding* building, bool neutral) const;
    void VehicleArrived(int vehicle, int type);
    void VehicleArrivedAtTarget(int, int) {}
    void VehicleArriveCancel(int vehicle, int type);
    int RegisterIncomingTrader(int vehicle, int type, bool neutral);
    int UnregisterIncomingTrader(int vehicle, int type);
    void LoadVehicle();
    void LoadCart();
    void LoadDonkey();
    void LoadShip();
    bool IsLoadingFinished();
    void SendVehicle();
    void SendShip();
    void SendDonkey();
    void SendCart();
    void CancelLoadingVehicle();
    void UnloadShip();
    void UnloadDonkey();
    void UnloadCart();
    void StartLoadIntTraderShip(int ship);
    void StartLoadIntTraderDonkey(int donkey);
    void CancelIncomingChargeTraders();
    void CancelIncomingDeliverTraders();
    void SetNewTraderTarget(int target);
    // The ship in the harbour square, else the unloading ship, else the
    // loading one; 0 none.
    int GetShipIDInHarbour() const;

    // Route display.
    void ShowTradeRoute();
    void HideTradeRoute();
    static void PathCallback(int x, int y);

    // The trade pile role of one of the piles, or null.
    CTradePileRole* TradeRoleOf(int pile) const;
    int PileCount() const;
    bool IsPort() const;

    uint16_t m_uTradeTargetId = 0;
    uint16_t m_uTradingBuildingId = 0;
    int8_t m_acSendCollect[kGoods] = {};
    int8_t m_acSendLoad[kGoods] = {};
    uint8_t m_auGoodState[kGoods] = {};
    int8_t m_acTradeCollect[kGoods] = {};
    int8_t m_acTradeLoad[kGoods] = {};
    uint8_t m_abOwnerIsPlayerOne[9] = {};
    std::vector<uint16_t> m_vPiles;
    uint8_t m_bRouteShown = 0;
    int32_t m_iReserved = 0;
    SVehicleSlot m_sShip;
    SVehicleSlot m_sDonkey;
    SVehicleSlot m_sCart;
    std::vector<STradersEx> m_vIncomingTraders;
    std::unique_ptr<CInternationalTrader> m_pInternationalTrader;
    int32_t m_iShipRequests = 0;

    static int32_t m_iLastX;
    static int32_t m_iLastY;
    static uint32_t m_iClassID;

private:
    static bool ValidGood(int good) { return good >= 1 && good < kGoods; }
    void ShowRouteTo(const CBuilding& own, const CBuilding& other);
    void UnloadDonkeyOrShipGoods(int vehicle, int type);
};
