#pragma once
// The Zovi Vurud's dark gardener (role 14): sent to a place (by the Zovi
// Vurud's AI), it looks for green land around it, walks there, seeds a
// shadow herb (216) on the first fit neighbour and darkens its own
// element. A failed search moves its window of 64 spiral offsets
// outwards; after 57 failures in a row it takes its wait list. It is not a
// selectable unit.
//
// The reserved element is the searched spot (reservation bit set) and,
// while seeding, the neighbour that gets the herb (no bit); the base's
// spare byte tells that the bit is this unit's.
//
// Record (behind the base role's): version 1 (u32), the private task list
// (CPrivateTaskList), search centre x, y, reserved x, y, failed searches,
// spiral start (i32 each).
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/PrivateTaskList.h"
#include "mapobjects/Homling/roles/SpotSearch.h"

class CDarkGardenerRole : public IHomlingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kWorkList = 148;
    static constexpr int kWalkList = 229;
    static constexpr int kWindow = 64;
    static constexpr int kMaxValid = 32;
    static constexpr int kMaxFailures = 56;
    static constexpr int kShadowHerb = 216;

    CDarkGardenerRole() = default;
    // Raises CJ6InvalidMapException on another version or a damaged list.
    explicit CDarkGardenerRole(IJ6Chunk& chunk);
    ~CDarkGardenerRole() override;
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit(CHomling* unit) override;
    CWalking* InitWalking(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    void TakeJob(CHomling* unit) override;
    void LogicUpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    int GetHomlingRole() const override { return DARK_GARDENER_ROLE; }

    // The best green spot of the window: reserved and the destination;
    // false when there is none.
    bool SearchPosition(CHomling* unit);
    // The search without its effects.
    SpotSearch::SWinner FindSpot(const CHomling& unit) const;
    // Free green lowland: nothing on it, no marks, not mountain; reserved:
    // the reservation bit set instead and a unit may stand there (nothing
    // calls it).
    static bool CheckPosition(int x, int y, bool reserved);
    // Green lowland a search may pick or a herb may grow on.
    static bool IsGreenLowland(int x, int y);
    void WorkIsDone(CHomling* unit);
    void ReleaseReserved();

    CPrivateTaskList m_cPrivate;
    int32_t m_iSearchCenterX = 0;
    int32_t m_iSearchCenterY = 0;
    int32_t m_iReservedX = -1;
    int32_t m_iReservedY = -1;
    int32_t m_iFailedSearches = 0;
    int32_t m_iSpiralStart = 0;

    static uint32_t m_iClassID;

private:
    void ChooseHerbPlace(CHomling* unit);
};
