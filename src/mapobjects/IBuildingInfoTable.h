#pragma once
// Read access to the building records and job triggers of every race. The
// building library owns the tables and installs itself here at start-up;
// the libraries below it (logic, economy) read the records through this.
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/TriggerInfo.h"

class IBuildingInfoTable {
public:
    static constexpr int kRaces = 4;
    static constexpr int kBuildingTypes = 80;
    static constexpr int kTriggers = 47;

    virtual ~IBuildingInfoTable() = default;
    // The record of a race and building type as placed; null outside the table.
    virtual const SBuildingInfos* GetBuildingInfo(int race, int type) const = 0;
    // The trigger of a race and id; null outside the table.
    virtual const STriggerInfo* GetTriggerInfo(int race, int id) const = 0;
};

// Null until the building library is installed.
inline IBuildingInfoTable* g_pBuildingInfoTable = nullptr;
