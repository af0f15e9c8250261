#pragma once
// The pioneer (role 11): sent to a place, it searches the elements around
// it for land its player may claim, walks from element to element and digs
// each into its player's land through the tiling. It claims unowned land
// and the border elements of players of other alliance teams, never land
// of its own team nor elements of a tower's area.
//
// Each search scores the 32 spiral offsets of a window; the first one off
// the map ends the search empty. A failed search moves the window 32
// offsets out and retries the next tick; after 29 failures in a row the
// pioneer takes its wait list. The reserved element is the destination;
// the base's spare byte tells that one is held.
//
// Warning 1082 (land taken) shows on the local player's list when a pioneer
// of another alliance team digs an element the local player owned.
//
// Record (behind the selectable base's): version 1 (u32), search centre x,
// y, failed searches, spiral start (i32 each), the private task list
// (CPrivateTaskList).
#include <cstdint>

#include "mapobjects/Homling/SelectableHomlingRole.h"
#include "mapobjects/Homling/roles/PrivateTaskList.h"
#include "mapobjects/Homling/roles/SpotSearch.h"

class CPioneerRole : public ISelectableHomlingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kWorkList = 180;
    static constexpr int kWalkList = 181;
    static constexpr int kWindow = 32;
    static constexpr int kMaxValid = 17;
    static constexpr int kMaxFailures = 28;
    static constexpr int kStartModulo = 6;
    static constexpr int kLandTakenText = 1082;  // GUI_CAPTION_LAND_TAKE

    CPioneerRole() = default;
    // Raises CJ6InvalidMapException on another version or a damaged list.
    explicit CPioneerRole(IJ6Chunk& chunk);
    ~CPioneerRole() override;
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
    // Gives the reserved element back first.
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return PIONEER_ROLE; }

    // The best claimable element of the window: reserved and made the
    // destination; false when there is none or the window leaves the map.
    bool SearchPosition(CHomling* unit);
    // The search without its effects.
    SpotSearch::SWinner FindSpot(const CHomling& unit) const;
    // Whether the unit's player may claim (x, y); strict: also free of
    // units, buildings and reservations.
    static bool CheckLand(int x, int y, const CHomling& unit, bool strict);
    // Digs the unit's element into its player's land (the work step).
    void TakeLand(CHomling* unit);
    void WorkIsDone(CHomling* unit);
    bool HoldsElement() const { return m_uSpare != 0; }
    void ReleaseElement();

    int32_t m_iSearchCenterX = -1;
    int32_t m_iSearchCenterY = -1;
    int32_t m_iFailedSearches = 0;
    int32_t m_iSpiralStart = 0;
    CPrivateTaskList m_cPrivate;

    static uint32_t m_iClassID;
};
