#pragma once
// The pack donkey: carries goods in two slots between trading buildings
// (whose role drives the trip), brings ammunition from a pile to a war
// machine and follows it when it moves, and walks to a newly built cart,
// which takes it off the map. It takes no damage: a hit makes a loaded
// donkey drop its cargo and turn back. Selected, it shows its cargo.
//
// Record (behind the base role's): version 5 (u32; 1 to 5 read); previous
// task kind, vehicle run, going to source, going to target (u8); own id,
// target building, departure building, cart, job type, vehicle amount
// (i32); vehicle good (u8); pile, vehicle (u16); per slot amount, reserved,
// good (i32); from version 2 the neutral flag (u8), 3 the goods unloaded
// since the last arrival (i32), 4 the neutral state (i32), 5 the going-home
// flag (u8). Fields an older record lacks load as 0.
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/BuildingRoles/ITradeDonkey.h"

class CDonkeyRole : public IHomlingRole, public ITradeDonkey {
public:
    static constexpr uint32_t kVersion = 5;
    static constexpr int kSlots = 2;
    static constexpr int kSlotCapacity = 8;
    static constexpr int kGoods = 38;
    static constexpr int kDialogKind = 24;
    static constexpr int kAttackReactionList = 150;
    static constexpr int kTransportList = 151;
    static constexpr int kVehicleList = 152;
    static constexpr int kComeToCartList = 225;
    // Job types.
    enum : int { JOB_IDLE = 0, JOB_TRAVEL = 1, JOB_REQUESTED = 2, JOB_UNLOADING = 3, JOB_LOADING = 4, JOB_TO_CART = 5 };

    struct SSlot {
        int32_t m_iGood = 0;  // 0 empty
        int32_t m_iAmount = 0;
        int32_t m_iReserved = 0;
    };

    CDonkeyRole() = default;
    // Raises CJ6InvalidMapException on a version outside 1 to 5 and on
    // goods, job types or states out of their ranges.
    explicit CDonkeyRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit(CHomling* unit) override;
    CWalking* InitWalking(CHomling* unit) override;
    void LogicUpdateJob(CHomling* unit) override;
    void UpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int Decrease(int damage) override;
    int GetHomlingRole() const override { return DONKEY_ROLE; }
    bool IsUnEmployed() const override { return m_iJobType == JOB_IDLE; }
    void UpdateCatapultPosition(int position) override;
    void FillDialog(bool refresh) override;
    using IHomlingRole::SetFree;

    // The trip, as the trading buildings see it.
    int GetJobType() const override { return m_iJobType; }
    void SetJobType(int job) override;
    int GetTargetBuildingID() const override { return m_iTargetBuilding; }
    void SetTargetBuildingID(int id) override { m_iTargetBuilding = id; }
    int GetDepartBuildingID() const override { return m_iDepartBuilding; }
    void SetDepartBuildingID(int id) override { m_iDepartBuilding = id; }
    void SetHomePlace() override;
    void SetNeutralTraderStatus(bool on) override;
    void ClearNeutralTraderStatus();
    bool IsNeutralTrader() const override { return m_bNeutral != 0; }
    int TradeLeg() const override { return m_iNeutralState; }
    void NextStep() override;
    void TryToGoHome() override;
    void GoToHomeTradingBuilding() override;
    void DepartBuildingDestroyed() override;
    void TargetBuildingDestroyed() override;
    // Drops the cargo near the donkey and gives it its type's own list.
    void SetFree() override;
    void SetGoToSource(bool on) { m_bGoToSource = on ? 1 : 0; }
    void SetGoToTarget(bool on) { m_bGoToTarget = on ? 1 : 0; }
    int OwnerId() const;
    // Walks there (nothing for 0).
    void MoveToTarget(int position, int flags);
    void DonkeyArrived();
    // Walks to the built cart, which takes the donkey when it arrives.
    void ComeToBuildUpCart(int position, int cart);

    // The cargo: AddGood and RemoveGood answer what did not fit or was missing.
    int AddGood(int good, int n) override;
    int RemoveGood(int good, int n) override;
    int GetGoodAmount(int good) const override;
    bool IsSpaceAvailable(int good) const override;
    bool IsFull() const override;
    int GetAvailableSpace(int good) const;
    int GetAvailableSpace() const;
    bool HasLoadedSomething() const;
    // Drops the whole cargo where the unit stands.
    void DropGoods(CHomling* unit);

    uint8_t m_uPrevTaskKind = 0;
    uint8_t m_bVehicleRun = 0;
    uint8_t m_bGoToSource = 0;
    uint8_t m_bGoToTarget = 0;
    int32_t m_iOwnId = 0;
    int32_t m_iTargetBuilding = 0;
    int32_t m_iDepartBuilding = 0;
    int32_t m_iCart = 0;
    int32_t m_iJobType = JOB_IDLE;
    int32_t m_iVehicleAmount = 0;
    uint8_t m_uVehicleGood = 0;
    uint16_t m_uPile = 0;
    uint16_t m_uVehicle = 0;
    SSlot m_aSlots[kSlots];
    uint8_t m_bNeutral = 0;
    int32_t m_iNeutralState = 0;
    int32_t m_iUnloaded = 0;
    uint8_t m_bGoingHome = 0;

    static uint32_t m_iClassID;

private:
    CHomling* Unit() const;
    void RefreshIfSelected();
    // Walks to the ensign of the building; false when it is none.
    bool WalkToEnsign(CHomling* unit, int building);
    void VehicleRunDropped(CHomling* unit, int sender);
};
