#pragma once
// The one watch over all construction of a schedule (kind 3): what the
// plans and sites still need, the alert that lets only the relief of a
// board or stone shortage build, the toolsmith that takes tool orders, and
// the building types that failed to be placed or are being planned.
// Its steps are in BuildingManagerSteps.cpp.
#include "ai/IScheduleEntry.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"

class CBuildingEvent;

// One watched good: what the plans and sites need and what is in stock.
struct CRequire {
    CRequire() = default;
    explicit CRequire(PILE_TYPES good) : m_eGood(good) {}

    PILE_TYPES m_eGood = GOOD_NO_GOOD;
    int m_iNeed = 0;
    int m_iStock = 0;
    BUILDING_TYPES m_eBuildingType = BUILDING_TYPE_COUNT;  // none
};

class CBuildingManagerTask : public IScheduleEntry {
public:
    static constexpr int kRequired = 11;
    static constexpr int kRejectedSlots = 5;
    static constexpr int kPlanningSlots = 10;
    static constexpr int kAlertLevelAlert = 0;
    static constexpr int kAlertLevelNone = 2;
    // The watched goods in require-index order.
    static constexpr PILE_TYPES kRequiredGoods[kRequired] = {GOOD_BOARD,   GOOD_STONE, GOOD_GOLDBAR, GOOD_AXE,
                                                             GOOD_HAMMER,  GOOD_PICKAXE, GOOD_SHOVEL, GOOD_SAW,
                                                             GOOD_SCYTHE, GOOD_ROD,   GOOD_BOW};

    CBuildingManagerTask();

    static constexpr int kMaxSites = 15;

    // Counts and orders; true when a toolsmith's workshop should be planned.
    int IsShooting() override;
    // Plans a toolsmith's workshop and waits for the answer; 0.
    int action() override;
    int IsAlive() override { return 1; }
    int WaitFor() override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    // The good's index among the watched ones, kRequired when not watched.
    static int GetToolRequireIndex(PILE_TYPES good);
    // Needs, stocks, worker targets and tool orders anew; with commit the
    // counted tools are marked. Then the alert step unless an answered
    // alert still holds.
    void UpdateRequireGoods(bool commit);
    // Raises the alert on a board or stone shortage nobody works on; 1
    // when it raised one.
    int AlertLevelZero();
    int AlertLevelOne() { return 0; }
    // 1 when the building event may go on.
    int GetBuildingPermission(CBuildingEvent* event);
    // 1 when the buildings the type depends on are far enough.
    int GetSeperateBuildingPermission(const CBuildingEvent* event) const;

    int m_iDiggerTarget = 0;
    int m_iBuilderTarget = 0;

    // Types that failed to be placed: a full list drops a new one.
    void SetRejectedBuilding(BUILDING_TYPES type);
    // 1 when listed; with clear the first match's slot is freed.
    int IsRejectedBuilding(BUILDING_TYPES type, bool clear);
    // Types a control has just asked the planner for: 0 when full.
    int SetBuildingAtPlanning(BUILDING_TYPES type);
    int IsBuildingAtPlanning(BUILDING_TYPES type) const;
    // Frees the first slot of the type; 0 when none holds it.
    int RemoveBuildingAtPlanning(BUILDING_TYPES type);

    int m_iConstructionSites = 0;
    int m_iAlertLevel = kAlertLevelNone;
    int m_iAlertBuildingType = 0;
    int m_iAlertBuildingId = 0;
    int m_iBuilders = 0;
    int m_iDiggers = 0;
    int m_iProblemStatus = PROBLEM_OPEN;
    int m_iToolsmith = 0;
    CRequire m_aRequired[kRequired];
    BUILDING_TYPES m_aRejected[kRejectedSlots] = {};
    BUILDING_TYPES m_aAtPlanning[kPlanningSlots] = {};
};
