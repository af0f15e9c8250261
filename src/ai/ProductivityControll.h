#pragma once
// The watch over one planned, unfinished or standing production building
// of the eco-sector (kind 2): it follows the building's id and level
// through the schedule's event handling and keeps what its upkeep needs
// (supply, working area, follow-up buildings, potential output).
#include <cstdint>

#include "ai/IScheduleEntry.h"
#include "ai/ScheduleTypes.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"

class CProductivityControll : public IScheduleEntry {
public:
    // The last argument is kept and never read.
    CProductivityControll(int id, T_BUILD_LEVEL level, BUILDING_TYPES type, int position, int a);

    static constexpr int kWakeCalls = 5;
    static constexpr int kToolRecheck = 60;

    int IsShooting() override;
    int action() override;
    int IsAlive() override;
    int WaitFor() override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    // Raises the supply of a shared input or the food that runs short; 0
    // when it ordered an input pile, else 1.
    int PileDistribution();
    // A standing mine with 2 or less in reach is torn down; 1 if it stays.
    int CheckProductivity();
    // The building that feeds a mine of the type, 0 for other types.
    static BUILDING_TYPES GetFoodBuilding(BUILDING_TYPES type);

    // The food a mine of the type eats, GOOD_NO_GOOD for other types.
    static PILE_TYPES FoodGoodOf(BUILDING_TYPES type);
    // What the building could produce by its race's table: the huts that
    // walk to their working area gain by its distance.
    int CalcPotentialOutput() const;

private:
    // Asks the planner for one building of the type near this one and
    // waits for the answer.
    void Plan(BUILDING_TYPES type);

public:
    int m_iBuildingId;  // the building event's key while planned
    T_BUILD_LEVEL m_eLevel;
    int m_iRunCountdown = 1;
    int m_iArgument;
    int m_iPotentialOutput = 0;
    int m_iPosition;  // packed x + y * 65536
    int m_iWorkingAreaPosition;
    PILE_TYPES m_eFoodGood;
    BUILDING_TYPES m_eBuildingType;
    uint8_t m_bActed = 0;
    int m_iProblemStatus = PROBLEM_OPEN;
    int m_iEmptyMark = 0;
    uint8_t m_bWeakMark = 0;
    uint8_t m_bToolCounted = 0;
    int m_iWakeCountdown = 0;
    // Starts at 0: the first re-check of the tool counting has a fixed time.
    int m_iToolCountdown = 0;
};
