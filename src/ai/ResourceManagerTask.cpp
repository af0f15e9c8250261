#include "ai/ResourceManagerTask.h"

#include "ai/FilterEntries.h"

CResourceManagerTask::CResourceManagerTask(int code) : IScheduleEntry(KIND_RESOURCE_MANAGER), m_iResourceCode(code)
{
}

int CResourceManagerTask::AreaHasResource(int sx, int sy) const
{
    if (!m_pFilter)
        return 0;
    for (CDynListEntry* e = m_pFilter->Entries().Head(); e; e = e->m_pNext) {
        const auto* r = static_cast<const CResourceFilter*>(e);
        if (r->m_iSX >= sx && r->m_iSY >= sy)
            return 1;
    }
    return 0;
}
