#pragma once
// The one watch over all construction of a schedule (kind 3): what the
// plans and sites still need, the alert that lets only the relief of a
// board or stone shortage build, the toolsmith that takes tool orders, and
// the building types that failed to be placed or are being planned.
// Its steps are not taken yet: the entry never acts.
#include "ai/IScheduleEntry.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"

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

    int IsShooting() override { return 0; }
    int action() override { return 0; }
    int IsAlive() override { return 0; }
    int WaitFor() override { return 0; }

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
