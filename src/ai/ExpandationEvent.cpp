#include "ai/ExpandationEvent.h"

#include "ai/FilterEntries.h"
#include "ai/ProductionDataTab.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "world/Grid.h"

namespace {

// What a candidate of the resource is worth to an expansion towards any
// land; 1 for the resources without a weight of their own.
int WeightOf(int code)
{
    switch (code) {
    case ECO_RESOURCE_COAL: return 4;
    case ECO_RESOURCE_IRONORE: return 3;
    case ECO_RESOURCE_STONES:
    case ECO_RESOURCE_TREES: return 2;
    default: return 1;
    }
}

} // namespace

CExpandationEvent::CExpandationEvent(int link, int a, int tag)
    : IScheduleEntry(KIND_EXPANSION_EVENT), m_iArgument(a), m_iTag(tag)
{
    m_iLinkKey = link;
}

CExpandationEvent::CExpandationEvent(int tag, CSchedule* schedule)
    : IScheduleEntry(KIND_EXPANSION_EVENT), m_iArgument(0), m_iTag(tag)
{
    if (tag != ECO_RESOURCE_ANY_LAND || !schedule)
        return;
    m_pFilter = std::make_unique<CFilter>(kFilterSize);
    for (CDynListEntry* e = schedule->Entries().Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind != KIND_RESOURCE_MANAGER)
            continue;
        const auto* task = static_cast<const CResourceManagerTask*>(s);
        if (!task->m_pFilter)
            continue;
        // The candidates carry square and amount only: the border square
        // nearest to each and the distance to it are looked up here.
        for (CDynListEntry* c = task->m_pFilter->Entries().Head(); c; c = c->m_pNext) {
            const auto* r = static_cast<const CResourceFilter*>(c);
            const int inside = schedule->GetNextPositionInside(r->m_iSX, r->m_iSY);
            if (inside == 0)
                continue;
            const int d = Grid::Distance(r->m_iSX - (inside & 0xFFFF), r->m_iSY - (inside >> 16));
            m_pFilter->AddFilterEntry(
                new CFilterResourceLandscape(r->m_iSX, r->m_iSY, r->m_iAmount * WeightOf(task->m_iResourceCode), inside, d));
            break;
        }
    }
}
