#pragma once
// The geologist (role 12): sent to a place in the mountains it searches
// the mountain ground around it for free spots, walks from spot to spot and
// plants a resource sign at each, telling the kind of resource under the
// element above it and how rich it is (signs 193 to 208). Five signs of one
// resource close together give the local player a mine message.
//
// Each search scores the 64 spiral offsets of a window around the
// geologist; a failed search moves the window 64 offsets outwards, and
// after 57 failures in a row the geologist stops (WAIT). A held spot, the
// destination and the element above it, carries the reservation bit; the
// base's spare byte tells that a spot is held (the destination alone is
// also the ordered place).
//
// Record (behind the selectable base's): version 1 (u32), the private task
// list (CPrivateTaskList), search centre x, y, failed searches, spiral
// start, search step (i32 each).
#include <cstdint>

#include "mapobjects/Homling/SelectableHomlingRole.h"
#include "mapobjects/Homling/roles/PrivateTaskList.h"
#include "mapobjects/Homling/roles/SpotSearch.h"

class CGeologistRole : public ISelectableHomlingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kWorkList = 165;
    static constexpr int kWalkList = 166;
    static constexpr int kWindow = 64;
    static constexpr int kMaxValid = 32;
    static constexpr int kMaxFailures = 56;
    static constexpr int kEmptySign = 193;
    static constexpr int kMessageCount = 4;  // more signs than this give the message

    CGeologistRole() = default;
    // Raises CJ6InvalidMapException on another version or a damaged list.
    explicit CGeologistRole(IJ6Chunk& chunk);
    ~CGeologistRole() override;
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
    // Gives the held spot back first.
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return GEOLOGIST_ROLE; }

    // The best free mountain spot of the window: reserved and made the
    // destination; false when the window has none.
    bool SearchPosition(CHomling* unit);
    // The search without its effects.
    SpotSearch::SWinner FindSpot(const CHomling& unit) const;
    // Whether (x, y) is a free mountain spot; reserved: one this geologist
    // holds (the reservation bit set, its unit standing there).
    static bool CheckPosition(int x, int y, bool above, bool reserved);
    // Whether (x, y) may become a spot: mountain ground there and above,
    // nothing around it, no marks, no unit or building.
    static bool IsFreeSpot(int x, int y);
    // Plants the sign of the resource under the element above the unit.
    void SetSign(CHomling* unit);
    void WorkIsDone(CHomling* unit);
    // Tests the element above the unit, else searches (nothing calls it).
    bool CheckResource(CHomling* unit);
    // The sign type for a resource byte (193 for no resource).
    static int SignType(uint8_t resource);
    bool HoldsSpot() const { return m_uSpare != 0; }
    void ReleaseSpot();

    CPrivateTaskList m_cPrivate;
    int32_t m_iSearchCenterX = 0;
    int32_t m_iSearchCenterY = 0;
    int32_t m_iFailedSearches = 0;
    int32_t m_iSpiralStart = 0;
    int32_t m_iSearchStep = 0;

    static uint32_t m_iClassID;

private:
    void Reserve(int x, int y);
};
