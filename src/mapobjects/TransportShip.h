#pragma once
// The transport ship (vehicle type 3): carries goods between two harbours
// in eight slots of up to 8 goods each. The trading role of the ports
// drives the trade: it names the depart and target harbours, loads and
// unloads the ship and sets its job type; the ship sails where it is told,
// reports its arrivals to both harbours, and turns back or goes home when
// a harbour is destroyed or the way is lost (the cargo is then lost). The
// cargo side bar is the information record of handle 22.
//
// Record (behind the ship's): version 4; target harbour, depart harbour,
// home position (i32); go to source, go to target (u8); job type (i32);
// last job kind (u8); eight slots of amount, spare, good (i32); neutral
// trader (u8); trade state (i32); going home (u8).
#include <cstdint>

#include "baselib/ConfigStaticVarInt.h"
#include "mapobjects/Ship.h"
#include "mapobjects/VehicleMgr.h"

class CTransportShip : public CShip {
public:
    static constexpr uint32_t kTransportRecordVersion = 4;
    static constexpr int kSlots = 8;
    static constexpr int kSlotCapacity = 8;
    static constexpr int kGoods = 38;
    static constexpr int kTransportByShip = 1;
    static constexpr int kVehicleLoadInfoKind = 22;

    enum EJobType : int { JOB_TYPE_FREE = 0, JOB_TYPE_CARRYING = 1, JOB_TYPE_TO_LOAD = 2, JOB_TYPE_UNLOADING = 3,
                          JOB_TYPE_LOADING = 4 };

    struct SSlot {
        int32_t m_iGood = 0;
        int32_t m_iAmount = 0;
        int32_t m_iSpare = 0;
    };

    static void* operator new(std::size_t size) { return g_cVehicleMgr.alloc(size); }
    static void operator delete(void* p) noexcept { g_cVehicleMgr.release_nothrow(p); }

    CTransportShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version.
    explicit CTransportShip(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CTransportShip(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    SGfxObjectInfo* GetGfxInfos() override;
    void ConvertEventIntoGoal(CEntityEvent* event) override;
    void VehicleLogicUpdate() override;
    void FillDialog(bool refresh) override;
    void TakeJob() override;

    // Cargo; both return what did not fit or was not there.
    int AddGood(int good, int n);
    int RemoveGood(int good, int n);
    int GetGoodAmount(int good) const;
    bool HasLoadGood(int good) const;
    bool IsSpaceAvailable(int good) const;
    int GetAvailableSpace(int good) const;
    int GetAvailableSpace() const;
    bool IsFull() const;

    // Trip control.
    void SetTargetHarbourID(int id) { m_iTargetHarbour = id; }
    void SetDepartHarbourID(int id) { m_iDepartHarbour = id; }
    int GetDepartHarbourID() const { return m_iDepartHarbour; }
    int GetTargetHarbourID() const { return m_iTargetHarbour; }
    void SetJobType(int type) { m_iJobType = type; }
    int GetJobType() const { return m_iJobType; }
    void SetGoToSource(bool on) { m_bGoToSource = on; }
    void SetGoToTarget(bool on) { m_bGoToTarget = on; }
    void SetHomeID(int building);
    void SetNeutralTraderStatus(bool on);
    void MoveToTarget();
    void TryToGoHome();
    void DepartHarbourDestroyed();
    void TargetHarbourDestroyed();
    void ShipArrived();
    // Every good is taken off and lost.
    void DropCargo();

    // "Vehicle" / "TransportShipMaxPiles", default 8; registered only.
    static CStaticConfigVarInt s_iTransportShipMaxPiles;

    int32_t m_iTargetHarbour = 0;
    int32_t m_iDepartHarbour = 0;
    int32_t m_iHomePosition = 0;
    uint8_t m_bGoToSource = 0;
    uint8_t m_bGoToTarget = 0;
    int32_t m_iJobType = JOB_TYPE_FREE;
    int8_t m_iLastJobKind = 0;
    uint8_t m_bNeutralTrader = 0;
    SSlot m_aSlots[kSlots];
    int32_t m_iTradeState = 0;
    uint8_t m_bGoingHome = 0;

    static uint32_t m_iClassID;

private:
    void RefreshIfMarked();
    void MoveToPosition(int position);
};
