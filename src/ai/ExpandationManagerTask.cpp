#include "ai/ExpandationManagerTask.h"

#include <algorithm>

#include "ai/IAIEcoManager.h"
#include "ai/Schedule.h"

CExpandationManagerTask::CExpandationManagerTask() : IScheduleEntry(KIND_EXPANSION_MANAGER)
{
    for (int i = 0; i < kResources; ++i)
        m_aResources[i] = kResourceList[i];
}

int CExpandationManagerTask::IsBorderElement(int sx, int sy) const
{
    return std::find(m_vBorder.begin(), m_vBorder.end(), sx + sy * 65536) != m_vBorder.end() ? 1 : 0;
}

void CExpandationManagerTask::RefreshBorder()
{
    m_vBorder.clear();
    if (m_pSchedule)
        m_pSchedule->EcoManager()->GetBorderElements(m_vBorder);
}
