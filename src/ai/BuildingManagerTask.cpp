/*
 * Makes the entry and gives each watch slot its good.
 */
#include "ai/BuildingManagerTask.h"

CBuildingManagerTask::CBuildingManagerTask() : IScheduleEntry(KIND_BUILDING_MANAGER)
{
    for (int i = 0; i < kRequired; ++i)
        m_aRequired[i] = CRequire(kRequiredGoods[i]);
}
