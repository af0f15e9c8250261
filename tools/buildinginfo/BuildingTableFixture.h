#pragma once
// An in-memory building table for tests, fuzz targets and benchmarks: every
// race's records and triggers as plain arrays that the fixture fills.
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/IBuildingInfoTable.h"

class CBuildingTableFixture : public IBuildingInfoTable {
public:
    const SBuildingInfos* GetBuildingInfo(int race, int type) const override
    {
        return race >= 0 && race < kRaces && type >= 0 && type < kBuildingTypes ? &m_aInfos[race][type] : nullptr;
    }
    const STriggerInfo* GetTriggerInfo(int race, int id) const override
    {
        return race >= 0 && race < kRaces && id >= 0 && id < kTriggers ? &m_aTriggers[race][id] : nullptr;
    }
    SBuildingInfos m_aInfos[kRaces][kBuildingTypes];
    STriggerInfo m_aTriggers[kRaces][kTriggers];
};
