/*
 * Rebuilds, on each run, a filter of the squares where one resource can still be had, and from
 * time to time asks the schedule for a supporting building. IsShooting looks up the building type
 * for the resource, collects the areas such buildings already work, makes the support check and
 * then fills a fresh filter from land or resource concentrations. AreaHasResource answers from the
 * filter the last run left.
 */
#include "ai/ResourceManagerTask.h"

#include "ai/FilterEntries.h"
#include "ai/IAIEcoManager.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/QuorrelAI.h"
#include "ai/Schedule.h"
#include "baselib/Profile.h"
#include "mapobjects/RaceTypes.h"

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

namespace {

// Times the land codes' filling; it does not change a result.
CProfile s_cLandProfile;

} // namespace

// The count drops on each call while more of the type are wanted, even if no condition building is
// at work, so the wait may already be over when one starts. After an event, a start value of 3
// would give 2, 1, 0 and -1, so the fourth call could post again.
void CResourceManagerTask::SupportBuilding(BUILDING_TYPES type, int targetGood, BUILDING_TYPES condition)
{
    if (m_pSchedule->EnoughNumberOfBuildingType(type))
        return;
    --m_iCountdown;
    if (m_pSchedule->GetNumberOfBuildingTypeAtWork(condition) > 0 && m_iCountdown < 0) {
        m_pSchedule->NewSchedEntry(new CMainProblemSolveEvent(m_iKey, CQuorrelAI::PROBLEM_NEAR_POSITION, type,
                                                              m_pSchedule->GetTargetPosition(targetGood), 0, 0));
        m_iCountdown = kSupportCountdown;
    }
}

// Land amounts are taken as they come: areas already worked are not deducted, unlike in
// FillFromResource.
void CResourceManagerTask::FillFromLandscape(int kind)
{
    s_cLandProfile.Begin();
    std::vector<SUNDERGROUNDCONCENTRATIONDATA> list;
    m_pSchedule->EcoManager()->GetLandscapeConcentrationInside(kind, list);
    for (const SUNDERGROUNDCONCENTRATIONDATA& r : list)
        if (r.m_uAmount > 0)
            m_pFilter->AddFilterEntry(new CResourceFilter(r.m_uSX, r.m_uSY, r.m_uAmount));
    s_cLandProfile.End();
}

void CResourceManagerTask::FillFromResource(const std::vector<int>& worked)
{
    IAIEcoManager* m = m_pSchedule->EcoManager();
    std::vector<SRESOURCECONCENTRATIONDATA> list;
    m->GetSingleResourceConcentrationInside(m_iResourceCode, list);
    const bool surface = m_iResourceCode == ECO_RESOURCE_STONES || m_iResourceCode == ECO_RESOURCE_TREES;
    for (const SRESOURCECONCENTRATIONDATA& r : list) {
        const int used = CSchedule::GetResourceConsumption(m_iResourceCode, r.m_uSX + r.m_uSY * 65536, worked);
        int amount = r.m_uAmount;
        // On the border the square's own amount counts, not its surroundings'.
        if (surface && m_pSchedule->IsBorderElement(r.m_uSX, r.m_uSY))
            amount = m->GetSingleResourceConcentrationAt(m_iResourceCode, r.m_uSX, r.m_uSY);
        // The net amount only decides whether the square is kept; the entry carries the listed
        // amount. With 12 listed and 5 used, a square enters with 12, but a border square of trees
        // holding 4 of its own is left out.
        if (amount - used > 0)
            m_pFilter->AddFilterEntry(new CResourceFilter(r.m_uSX, r.m_uSY, r.m_uAmount));
    }
}

int CResourceManagerTask::IsShooting()
{
    m_pFilter.reset();
    m_eBuildingType = CProductionDataTab::GetBuildingForResource(m_iResourceCode, m_pSchedule->Race());
    std::vector<int> worked;
    m_pSchedule->CollectWorkingArea(m_eBuildingType, worked);
    switch (m_iResourceCode) {
    case ECO_RESOURCE_TREES: SupportBuilding(BUILDING_HUNTERHUT, GOOD_MEAT, BUILDING_WEAPONSMITH); break;
    case ECO_RESOURCE_MINESTONE: SupportBuilding(BUILDING_STONEMINE, GOOD_MEAT, BUILDING_WEAPONSMITH); break;
    case ECO_RESOURCE_COAL:
        if (m_pSchedule->Race() == RACE_VIKING)
            SupportBuilding(BUILDING_CHARCOALMAKER, GOOD_LOG, BUILDING_BIGTEMPLE);
        break;
    default: break;
    }
    // The fill helpers write through the filter without testing it, so it must exist before the
    // switch below.
    m_pFilter = std::make_unique<CFilter>(kFilterSize);
    switch (m_iResourceCode) {
    case ECO_RESOURCE_AGAVE_LAND: FillFromLandscape(2); break;
    case ECO_RESOURCE_BEEKEEPER_LAND: FillFromLandscape(1); break;
    case ECO_RESOURCE_GRAIN_LAND: FillFromLandscape(5); break;
    case ECO_RESOURCE_VINEYARD_LAND: FillFromLandscape(6); break;
    default: FillFromResource(worked); break;
    }
    m_pFilter->Entries().resize();
    return 0;
}
