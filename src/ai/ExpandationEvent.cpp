/*
 * Drives one expansion through repeated schedule calls. IsShooting first collects squares outside
 * the eco-sector, on a later call scores the near ones into a filter, and returns 1 only when
 * there are candidates and no expansion manager objects. action then poses the tower problem and
 * sets the waiting state. WaitFor reads the answer from m_iProblemStatus, reports it to the linked
 * entry and marks the event removed.
 */
#include "ai/ExpandationEvent.h"

#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/IAIEcoManager.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/QuorrelAI.h"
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
    // In these cases the filter stays null, which tells IsShooting to build it later.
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
            // Packed with x in the low 16 bits and y above them; 0 is taken as no border square
            // found.
            const int inside = schedule->GetNextPositionInside(r->m_iSX, r->m_iSY);
            if (inside == 0)
                continue;
            const int d = Grid::Distance(r->m_iSX - (inside & 0xFFFF), r->m_iSY - (inside >> 16));
            // The weight applies before the filter value subtracts three per square of distance:
            // coal of amount 20 at distance 10 scores 20 * 4 - 30 + 1000 = 1050, the same amount
            // of iron ore 1030.
            m_pFilter->AddFilterEntry(
                new CFilterResourceLandscape(r->m_iSX, r->m_iSY, r->m_iAmount * WeightOf(task->m_iResourceCode), inside, d));
            // Leaves only the inner loop; the next resource task still gets its turn.
            break;
        }
    }
}

int CExpandationEvent::IsShooting()
{
    IAIEcoManager* m = m_pSchedule->EcoManager();
    // Both lists empty means nothing is collected yet. This call only collects and returns 0, and
    // the scoring waits for the next one. If the landscape query leaves its list empty, the next
    // call asks again.
    if (m_vResources.empty() && m_vLandscape.empty()) {
        int kind = 0;
        switch (m_iTag) {
        case ECO_RESOURCE_AGAVE_LAND: kind = 2; break;
        case ECO_RESOURCE_BEEKEEPER_LAND: kind = 1; break;
        case ECO_RESOURCE_GRAIN_LAND: kind = 5; break;
        case ECO_RESOURCE_VINEYARD_LAND: kind = 6; break;
        default: break;
        }
        if (kind != 0) {
            m_bLandscape = 1;
            m->GetLandscapeConcentrationOutside(kind, m_vLandscape);
        } else {
            m_bLandscape = 0;
            // Without any such resource outside, the event ends here and makes no call to
            // MarkSolvedProblem.
            if (m->GetSingleResourceConcentrationOutside(m_iTag, m_vResources) == 0)
                m_iState = STATE_REMOVED;
        }
        return 0;
    }
    if (!m_pFilter) {
        m_pFilter = std::make_unique<CFilter>(kFilterSize);
        const auto add = [this](int sx, int sy, int amount) {
            const int inside = m_pSchedule->GetNextPositionInside(sx, sy);
            const int d = Grid::Distance(sx - (inside & 0xFFFF), sy - (inside >> 16));
            // The first build admits distances up to 40, the next up to 90, then 140.
            if (d <= m_iExtraRadius + kRadius)
                m_pFilter->AddFilterEntry(new CFilterResourceLandscape(sx, sy, amount, inside, d));
        };
        if (m_bLandscape)
            for (const SUNDERGROUNDCONCENTRATIONDATA& r : m_vLandscape)
                add(r.m_uSX, r.m_uSY, r.m_uAmount);
        else
            for (const SRESOURCECONCENTRATIONDATA& r : m_vResources)
                add(r.m_uSX, r.m_uSY, r.m_uAmount);
    }
    if (m_pFilter->Count() == 0) {
        // Nothing near: look farther on the next call.
        m_iExtraRadius += kWidening;
        // Only the filter is dropped. The collected lists stay, so the next call scores the same
        // squares against the wider radius.
        m_pFilter.reset();
        return 0;
    }
    // Without an expansion manager in the schedule nothing can object, so the event may go ahead.
    const auto* e = static_cast<const CExpandationManagerTask*>(m_pSchedule->GetSpecialTask(KIND_EXPANSION_MANAGER));
    return e ? e->GetExpandationPermission(this) : 1;
}

int CExpandationEvent::action()
{
    // The problem entry receives this event's key, and the key of the new entry is kept in
    // m_iProblemKey.
    m_iProblemKey = m_pSchedule->NewSchedEntry(
        new CMainProblemSolveEvent(m_iKey, CQuorrelAI::PROBLEM_TOWER, m_iTag, 0, 0, 0), m_iKey);
    m_iState = STATE_WAITING;
    return 1;
}

int CExpandationEvent::WaitFor()
{
    // A problem still open matches neither case, so the event goes on waiting.
    switch (m_iProblemStatus) {
    case PROBLEM_NOT_SOLVED:
        if (m_iLinkKey != 0)
            m_pSchedule->MarkSolvedProblem(m_iLinkKey, false);
        m_iLinkKey = 0;
        // Also without a link: a failed expansion left standing would
        // block every later one.
        m_iState = STATE_REMOVED;
        break;
    case PROBLEM_SOLVED:
        if (m_iLinkKey != 0)
            m_pSchedule->MarkSolvedProblem(m_iLinkKey, true);
        m_iState = STATE_REMOVED;
        break;
    default: break;
    }
    return 0;
}
