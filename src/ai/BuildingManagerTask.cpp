#include "ai/BuildingManagerTask.h"

#include <algorithm>
#include <iterator>

CBuildingManagerTask::CBuildingManagerTask() : IScheduleEntry(KIND_BUILDING_MANAGER)
{
    for (int i = 0; i < kRequired; ++i)
        m_aRequired[i] = CRequire(kRequiredGoods[i]);
}

namespace {

// The first slot holding the type (0 for a free one), or null.
template <size_t N>
BUILDING_TYPES* Slot(BUILDING_TYPES (&slots)[N], BUILDING_TYPES type)
{
    BUILDING_TYPES* s = std::find(std::begin(slots), std::end(slots), type);
    return s == std::end(slots) ? nullptr : s;
}

} // namespace

void CBuildingManagerTask::SetRejectedBuilding(BUILDING_TYPES type)
{
    if (BUILDING_TYPES* free = Slot(m_aRejected, BUILDING_NO_BUILDING))
        *free = type;
}

int CBuildingManagerTask::IsRejectedBuilding(BUILDING_TYPES type, bool clear)
{
    BUILDING_TYPES* s = type != BUILDING_NO_BUILDING ? Slot(m_aRejected, type) : nullptr;
    if (!s)
        return 0;
    if (clear)
        *s = BUILDING_NO_BUILDING;
    return 1;
}

int CBuildingManagerTask::SetBuildingAtPlanning(BUILDING_TYPES type)
{
    BUILDING_TYPES* free = Slot(m_aAtPlanning, BUILDING_NO_BUILDING);
    if (!free)
        return 0;
    *free = type;
    return 1;
}

int CBuildingManagerTask::IsBuildingAtPlanning(BUILDING_TYPES type) const
{
    return type != BUILDING_NO_BUILDING &&
                   std::find(std::begin(m_aAtPlanning), std::end(m_aAtPlanning), type) != std::end(m_aAtPlanning)
               ? 1
               : 0;
}

int CBuildingManagerTask::RemoveBuildingAtPlanning(BUILDING_TYPES type)
{
    BUILDING_TYPES* s = type != BUILDING_NO_BUILDING ? Slot(m_aAtPlanning, type) : nullptr;
    if (!s)
        return 0;
    *s = BUILDING_NO_BUILDING;
    return 1;
}
