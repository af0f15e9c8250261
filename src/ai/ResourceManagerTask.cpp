#include "ai/ResourceManagerTask.h"

CResourceManagerTask::CResourceManagerTask(int code) : IScheduleEntry(KIND_RESOURCE_MANAGER), m_iResourceCode(code)
{
}
