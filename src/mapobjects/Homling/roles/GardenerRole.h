#pragma once
// The gardener (role 13): the other races' answer to the Zovi Vurud. Sent
// to a place it beats down the dark mushrooms around it and, where none
// are left, turns dark land green, element by element. A mushroom always
// goes first: each search looks for mushrooms (kind 0), then for dark land
// (kind 1), in a window of 48 spiral offsets that a failed search moves
// outwards; after 57 failures in a row the gardener takes its wait list.
// It beats a mushroom standing below left of it: from (x, y) the mushroom
// at (x + 1, y - 1), which it revives as a live object while beating and
// gives back as a static one when it is interrupted.
//
// Record (behind the selectable base's): version 1 (u32), the private task
// list (CPrivateTaskList), search centre x, y, reserved x, y, failed
// searches, spiral start (i32 each).
#include <cstdint>

#include "mapobjects/Homling/SelectableHomlingRole.h"
#include "mapobjects/Homling/roles/PrivateTaskList.h"
#include "mapobjects/Homling/roles/SpotSearch.h"

class IEntity;

class CGardenerRole : public ISelectableHomlingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kBeatList = 162;
    static constexpr int kWorkList = 163;
    static constexpr int kWalkList = 164;
    static constexpr int kWindow = 48;
    static constexpr int kMaxValid = 32;
    static constexpr int kMaxFailures = 56;
    enum ESearch : int { kMushrooms = 0, kDarkLand = 1 };

    CGardenerRole() = default;
    // Raises CJ6InvalidMapException on another version or a damaged list.
    explicit CGardenerRole(IJ6Chunk& chunk);
    ~CGardenerRole() override;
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
    // Gives back a revived mushroom and the reserved element, then the base's.
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return GARDENER_ROLE; }

    // The best spot of the kind in the window: reserved, the destination,
    // and its list (162 or 163) started; false when there is none.
    bool SearchPosition(CHomling* unit, int kind);
    // The search without its effects.
    SpotSearch::SWinner FindSpot(const CHomling& unit, int kind) const;
    static bool CheckPosition(int x, int y, int kind, bool reserved);
    void WorkIsDone(CHomling* unit);
    // The static mushroom (212 to 214) standing below left of (x, y), 0 when none.
    static int StaticMushroomAbove(int x, int y);
    // The target while it is a live mushroom; null otherwise.
    IEntity* LiveMushroom() const;
    // A revived mushroom becomes a static one again with what it has left.
    void GiveBackMushroom();
    void ReleaseReserved();

    CPrivateTaskList m_cPrivate;
    int32_t m_iSearchCenterX = 0;
    int32_t m_iSearchCenterY = 0;
    int32_t m_iReservedX = -1;
    int32_t m_iReservedY = -1;
    int32_t m_iFailedSearches = 0;
    int32_t m_iSpiralStart = 0;

    static uint32_t m_iClassID;
};
