/*
 * Paces the expansions with a countdown that drops by one on each waiting call. IsShooting
 * refreshes the border, judges the last expansion by m_iProblemStatus and creates the next event,
 * which in turn asks GetExpandationPermission before it acts. Either new land or a failure has to
 * set m_bNewLand before another start.
 */
#include "ai/ExpandationManagerTask.h"

#include <algorithm>

#include "ai/BuildingEvent.h"
#include "ai/ExpandationEvent.h"
#include "ai/IAIEcoManager.h"
#include "ai/Schedule.h"

CExpandationManagerTask::CExpandationManagerTask() : IScheduleEntry(KIND_EXPANSION_MANAGER)
{
    for (int i = 0; i < kResources; ++i)
        m_aResources[i] = kResourceList[i];
}

int CExpandationManagerTask::IsBorderElement(int sx, int sy) const
{
    // Square (3, 2) is looked up as 3 + 2 * 65536 = 131075.
    return std::find(m_vBorder.begin(), m_vBorder.end(), sx + sy * 65536) != m_vBorder.end() ? 1 : 0;
}

void CExpandationManagerTask::RefreshBorder()
{
    // Cleared before the schedule test, so without a schedule the list is empty rather than stale.
    m_vBorder.clear();
    if (m_pSchedule)
        m_pSchedule->EcoManager()->GetBorderElements(m_vBorder);
}

int CExpandationManagerTask::IsShooting()
{
    RefreshBorder();
    // The index wraps wherever it advances, so it never leaves the chosen five.
    const auto next = [this] { m_iResourceIndex = (m_iResourceIndex + 1) % kChosen; };
    switch (m_iProblemStatus) {
    case PROBLEM_OPEN:
        // From 499 it takes 490 calls to reach 9; the call after that gives up, records the
        // failure and restarts the countdown.
        if (m_iCountdown > kGiveUpAt) {
            --m_iCountdown;
            return 0;
        }
        next();
        m_bNewLand = 1;
        m_iProblemStatus = PROBLEM_NOT_SOLVED;
        m_iCountdown = kRestart;
        return 0;
    case PROBLEM_NOT_SOLVED:
        m_bNewLand = 1;
        next();
        break;
    default: break;
    }
    // After a restart at 499 the countdown must first fall to 489, so at least ten calls pass
    // between two starts even when the answer comes at once.
    if (!m_bNewLand || m_iCountdown > kNextAfter || m_pSchedule->IsAnyExpandation()) {
        --m_iCountdown;
        return 0;
    }
    m_iLinkKey = m_pSchedule->NewSchedEntry(new CExpandationEvent(m_iKey, 0, m_aResources[m_iResourceIndex]));
    m_iCountdown = kRestart;
    m_bNewLand = 0;
    m_iProblemStatus = PROBLEM_OPEN;
    return 0;
}

int CExpandationManagerTask::GetExpandationPermission(const CExpandationEvent* event) const
{
    for (CDynListEntry* d = m_pSchedule->Entries().Head(); d; d = d->m_pNext) {
        const auto* e = static_cast<const IScheduleEntry*>(d);
        // The asking event stands in the same list, so its key is compared to keep it from
        // blocking itself.
        if (e->m_iKind == KIND_EXPANSION_EVENT && e->m_iKey != event->m_iKey)
            return 0;
        if (e->m_iKind == KIND_BUILDING_EVENT) {
            const BUILDING_TYPES type = static_cast<const CBuildingEvent*>(e)->m_eBuildingType;
            if (type == BUILDING_GUARDTOWERSMALL || type == BUILDING_GUARDTOWERBIG)
                return 0;
        }
    }
    return 1;
}
