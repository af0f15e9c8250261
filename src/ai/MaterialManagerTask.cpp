#include "ai/MaterialManagerTask.h"

CMaterialManagerTask::CMaterialManagerTask(PILE_TYPES good, int a)
    : IScheduleEntry(KIND_MATERIAL_MANAGER), m_eGood(good), m_iArgument(a)
{
}
