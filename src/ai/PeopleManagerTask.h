#pragma once
// The one watch over the eco-sector's carriers (kind 8): minimum carriers,
// residences to plan and spare ones to tear down.
#include <cstdint>

#include "ai/IScheduleEntry.h"
#include "mapobjects/BuildingTypes.h"

class CPeopleManagerTask : public IScheduleEntry {
public:
    CPeopleManagerTask() : IScheduleEntry(KIND_PEOPLE_MANAGER) {}

    int IsShooting() override;
    int action() override;
    int IsAlive() override { return 1; }
    int WaitFor() override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    // The eco-sector's minimum carriers by the buildings at work.
    void SetMinimumCarrier();
    // Carriers wanted: the weapons in stock, 20 and 10 per woodcutter's hut,
    // stonecutter's hut and coal mine.
    int GetNeededCarierHomling() const;
    // Diggers, and builders, wanted for that many carriers: 5 to 15.
    static int GetNeededBuildingHomling(int carriers);
    // Clears the residence flag while a residence is unfinished or still
    // releasing Homlings; the flag.
    int ExistNotEmptyResidence();
    // Tears down one residence when room far exceeds need; 1 if it did.
    int DestroyResidenceBuildings();

    uint8_t m_bResidenceWanted = 0;
    int m_iProblemStatus = PROBLEM_OPEN;
    BUILDING_TYPES m_eResidenceType = BUILDING_NO_BUILDING;
    // 1 while the residences give no reason to wait: set when a residence
    // has released all it holds, cleared while one is unfinished or still
    // releasing.
    uint8_t m_bResidenceFlag = 1;
};
