#include "ai/ExpandationManagerTask.h"

CExpandationManagerTask::CExpandationManagerTask() : IScheduleEntry(KIND_EXPANSION_MANAGER)
{
    for (int i = 0; i < kResources; ++i)
        m_aResources[i] = kResourceList[i];
}
