// Which residence the schedule builds next and which spare one it tears
// down.
#include <vector>

#include "ai/IAIEcoManager.h"
#include "ai/Schedule.h"

namespace {

// Both limits are exclusive: 15 spare places destroy nothing, 16 allow a medium residence, and
// from 41 a big one is tried first.
constexpr int kSpareToTearDown = 15;
constexpr int kSpareForBig = 40;

} // namespace

BUILDING_TYPES CSchedule::GetResidenceBuildingLevel() const
{
    if (EcoManager()->GetBuildingAmount(BUILDING_RESIDENCEMEDIUM) > 2 ||
        (GetNumberOfBuildingType(BUILDING_SAWMILL) >= 2 && GetNumberOfBuildingType(BUILDING_STONECUTTERHUT) >= 2))
        return BUILDING_RESIDENCEBIG;
    return BUILDING_RESIDENCEMEDIUM;
}

// Destroys at most one building per call and returns 1 if it did.
int CSchedule::DestroySeveralBuildings()
{
    IAIEcoManager* m = EcoManager();
    const int spare = m->GetResidenceSpace() - m->GetResidenceNeed();
    if (spare <= kSpareToTearDown)
        return 0;
    std::vector<BUILDING_TYPES> candidates;
    if (spare > kSpareForBig)
        candidates.push_back(BUILDING_RESIDENCEBIG);
    candidates.push_back(BUILDING_RESIDENCEMEDIUM);
    std::vector<int> ids;
    for (BUILDING_TYPES type : candidates) {
        m->GetBuildingIDs(type, ids);
        // Only the first id of each type is considered; if that residence is inactive, the next
        // type gets its turn. The empty test must precede front().
        if (!ids.empty() && m->IsActive(ids.front())) {
            m->DestroyBuilding(ids.front());
            return 1;
        }
    }
    return 0;
}
