// How many buildings of a type the schedule has and wants.
#include "ai/IAIEcoManager.h"
#include "ai/ProductionDataTab.h"
#include "ai/Schedule.h"
#include "ai/ScheduleBuildings.h"
#include "mapobjects/RaceTypes.h"

// Counts sites and standing buildings alike, as the level is not looked at.
int CSchedule::GetNumberOfBuildingType(BUILDING_TYPES type) const
{
    int n = 0;
    ForEachScheduleBuilding(*m_pEntries, [&](const CProductivityControll& c) { n += c.m_eBuildingType == type; });
    return n;
}

int CSchedule::GetNumberOfBuildingTypeAtWork(BUILDING_TYPES type) const
{
    int n = 0;
    ForEachScheduleBuilding(*m_pEntries, [&](const CProductivityControll& c) {
        n += c.m_eBuildingType == type && c.m_eLevel == BUILD_LEVEL_STANDING;
    });
    return n;
}

// Adds up two separate groups: standing buildings if standing is not 0, and sites further along
// than progress. The comparison is strict, so with progress 50 a site at 50 is left out and one at
// 51 counts. A progress of 0 switches the site part off instead of counting every site.
int CSchedule::GetNumberOfBuildingTypeAtBuilding(BUILDING_TYPES type, int progress, int standing) const
{
    int n = standing != 0 ? GetNumberOfBuildingTypeAtWork(type) : 0;
    if (progress == 0)
        return n;
    IAIEcoManager* m = EcoManager();
    ForEachBuildingEvent(*m_pEntries, [&](const CBuildingEvent& e) {
        // The phase and level tests come first, so the manager is asked for progress only about
        // events that are past planning.
        if (e.m_eBuildingType == type && e.m_iPhase > CBuildingEvent::kPhasePlanned &&
            e.m_eLevel != BUILD_LEVEL_PLANNED && m->BuildingProgress(e.m_iBuildingId) > progress)
            ++n;
    });
    return n;
}

int CSchedule::GetTmpMaxNumberOfBuildingType(BUILDING_TYPES type) const
{
    const auto count = [this](BUILDING_TYPES t) { return GetNumberOfBuildingType(t); };
    switch (type) {
    // Integer division: 5 woodcutters allow 5 / 2 + 1 = 3 foresters, and none still allow 1.
    case BUILDING_FORESTERHUT: return count(BUILDING_WOODCUTTERHUT) / 2 + 1;
    case BUILDING_WATERWORKHUT:
        // Two bakeries and one ranch make 3 / 2 + 1 = 2 waterworks; the four users share one sum
        // before it is halved.
        return (count(BUILDING_BAKERY) + count(BUILDING_ANIMALRANCH) + count(BUILDING_MEADMAKERHUT) +
                count(BUILDING_TEQUILAMAKERHUT)) /
                   2 +
               1;
    case BUILDING_GRAINFARM: return count(BUILDING_MILL) + count(BUILDING_ANIMALRANCH) + 1;
    case BUILDING_STONEMINE: return m_iRace == RACE_ROMAN ? 1 : m_iRace == RACE_MAYA ? 2 : 0;
    case BUILDING_HUNTERHUT: return 2;
    case BUILDING_CHARCOALMAKER: return m_iRace == RACE_VIKING ? 2 : 0;
    default: return 0;
    }
}

// A type whose limit is 0, such as the charcoal maker for a race other than the Vikings or any
// type that falls to the default, is always enough, because a count of 0 already reaches it.
int CSchedule::EnoughNumberOfBuildingType(BUILDING_TYPES type) const
{
    return GetNumberOfBuildingType(type) >= GetTmpMaxNumberOfBuildingType(type) ? 1 : 0;
}

int CSchedule::SharedPileType(PILE_TYPES good)
{
    switch (good) {
    case GOOD_BOARD:
    case GOOD_BREAD:
    case GOOD_COAL:
    case GOOD_FISH:
    case GOOD_GRAIN:
    case GOOD_IRONBAR:
    case GOOD_MEAT:
    case GOOD_WATER: return 1;
    default: return 0;
    }
}

// Each repeat of the square in the list counts as one more user. A square listed three times gives
// 60 for stones, 15 for trees and 3 for any other code.
int CSchedule::GetResourceConsumption(int code, int square, const std::vector<int>& squares)
{
    int n = 0;
    for (int s : squares)
        n += s == square;
    return n * (code == ECO_RESOURCE_STONES ? 20 : code == ECO_RESOURCE_TREES ? 5 : 1);
}
