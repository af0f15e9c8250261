#pragma once
// A unit the Zovi Vurud enslaved (type 55, role 17): bound to one of their
// mushroom farms, it tends the mushrooms within the farm's working radius:
// it picks one, stands below it facing up, works on it for 31 ticks and
// moves on to the next. Its work place carries the reservation bit, so two
// servants never share one. When its farm is gone it is bound to another
// or, with a positive value, idles until a free-servant event 4 ticks later
// sets it free. It never joins an eco sector's idle list.
//
// Record (behind the base role's): version 1 (u32), work x, work y, search
// index (i32 each).
#include <cstdint>
#include <list>

#include "logic/IHomlingRole.h"

class CSlaveRole : public IHomlingRole {
public:
    static constexpr uint32_t kVersion = 1;
    // Elements of the type's job-list vector.
    static constexpr int kCheckInList = 0, kFarmList = 1, kEntityList = 2;
    static constexpr int kMaxTries = 35;
    static constexpr int kWorkTicks = 31;
    static constexpr int kFreeDelay = 4;
    static constexpr uint32_t kSkipBelow = 0x1FFF;  // a draw up to it skips the place
    static constexpr int kIdleJob = 301;            // SS_WALK
    static constexpr uint8_t kFaceUp = 5;

    CSlaveRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CSlaveRole(IJ6Chunk& chunk);
    ~CSlaveRole() override;
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit(CHomling* unit) override;
    CWalking* InitWalking(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    void TakeJob(CHomling* unit) override;
    void LogicUpdateJob(CHomling* unit) override;
    void UpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    int ESChanged(CHomling*) override { return 0; }
    // Gives the work place back and leaves its building; no idle offer.
    int SetFree(CHomling* unit, int ecoSector) override;
    bool IsUnEmployed() const override;
    int GetHomlingRole() const override { return SLAVE_ROLE; }

    // The next mushroom of the farm's radius: the element below it is
    // reserved and made the destination; false after 35 tries or at the
    // end of the radius (the next search starts at the slave again).
    virtual bool SearchPosition(CHomling* unit);
    void InitFlee(CHomling*, int) {}
    void SetWorkPositionAndFlag(int x, int y);
    void ClearWorkPositionAndFlagIfNecessary();
    bool HasWorkPlace() const { return m_iWorkX >= 0; }

    // The one-task list of the servants waiting to be set free (IDLE, job
    // 301), filled on first use.
    static std::list<CEntityTask>& IdleList();

    int32_t m_iWorkX = -1;
    int32_t m_iWorkY = -1;
    int32_t m_iSearchIndex = 0;

    static uint32_t m_iClassID;
};
