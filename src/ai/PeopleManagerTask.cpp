/*
 * Keeps the carrier supply in step with the economy: it sets the minimum, tears down spare
 * residences and asks for a new one when carriers run short. IsShooting does the upkeep on every
 * call, even when it returns 0, and action then poses the residence problem. WaitFor holds the
 * task until that problem fails, or until it is solved and the residence flag is set.
 */
#include "ai/PeopleManagerTask.h"

#include <algorithm>
#include <vector>

#include "ai/BuildingManagerTask.h"
#include "ai/IAIEcoManager.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/QuorrelAI.h"
#include "ai/Schedule.h"
#include "mapobjects/Homling/HomlingTypes.h"

namespace {

constexpr BUILDING_TYPES kResidences[] = {BUILDING_RESIDENCESMALL, BUILDING_RESIDENCEMEDIUM, BUILDING_RESIDENCEBIG};
// Room beyond the need that is kept before a residence goes.
constexpr int kSpareRoom = 50;
constexpr int kRecruitmentCarriers = 12;
// Diggers and builders come out of the carriers, at most this many at once.
constexpr int kMaxMissingWorkers = 10;

} // namespace

void CPeopleManagerTask::SetMinimumCarrier()
{
    const CSchedule& s = *m_pSchedule;
    IAIEcoManager* m = s.EcoManager();
    const int w = s.GetNumberOfBuildingTypeAtWork(BUILDING_COALMINE) +
                  s.GetNumberOfBuildingTypeAtWork(BUILDING_STONECUTTERHUT) +
                  s.GetNumberOfBuildingTypeAtWork(BUILDING_WOODCUTTERHUT);
    const int q = m->GetHomlingAmount(HOMLING_CARRIER);
    // With 3 buildings at work the minimum is 31; if there are only 35 carriers, fewer than 10
    // would be left over, so it drops to 25. The clamp comes last, so 8 carriers still give 5, not
    // -2.
    int minimum = 7 * w + 10;
    if (q - minimum < 10)
        minimum = q - 10;
    minimum = std::clamp(minimum, 5, 80);
    m->SetMinimumCarrierForRecruitment(kRecruitmentCarriers);
    m->SetMinimumCarrier(minimum);
}

int CPeopleManagerTask::GetNeededCarierHomling() const
{
    const CSchedule& s = *m_pSchedule;
    IAIEcoManager* m = s.EcoManager();
    return m->GetGoodAmount(GOOD_SWORD) + m->GetGoodAmount(GOOD_BOW) + 20 +
           10 * (s.GetNumberOfBuildingType(BUILDING_COALMINE) + s.GetNumberOfBuildingType(BUILDING_STONECUTTERHUT) +
                 s.GetNumberOfBuildingType(BUILDING_WOODCUTTERHUT));
}

int CPeopleManagerTask::GetNeededBuildingHomling(int carriers)
{
    // For 65 carriers this is 45 / 6 + 5 = 12; the upper limit is reached at 80.
    return std::clamp((carriers - 20) / 6 + 5, 5, 15);
}

int CPeopleManagerTask::ExistNotEmptyResidence()
{
    IAIEcoManager* m = m_pSchedule->EcoManager();
    std::vector<int> ids;
    for (BUILDING_TYPES type : kResidences) {
        m->GetBuildingIDs(type, ids);
        // One unfinished or still releasing residence of any size is enough. The flag is only
        // cleared here, never set.
        for (int id : ids)
            if (m->BuildingProgress(id) < 100 || m->GetRemainingNrOfHomlingsComingOutOfResidence(id) > 0)
                m_bResidenceFlag = 0;
    }
    return m_bResidenceFlag;
}

int CPeopleManagerTask::DestroyResidenceBuildings()
{
    IAIEcoManager* m = m_pSchedule->EcoManager();
    // With room for 200 and a need of 100, spare is 50, so a type goes only if fewer than 50
    // Homlings come out of it. Small residences are tried first.
    const int spare = m->GetResidenceSpace() - m->GetResidenceNeed() - kSpareRoom;
    std::vector<int> ids;
    for (BUILDING_TYPES type : kResidences) {
        if (spare <= m->GetNrOfHomlingComingOutOfResidence(type) || m->GetBuildingAmount(type) <= 0)
            continue;
        m->GetBuildingIDs(type, ids);
        // Only the first id of a type is looked at; if it is not active, the next larger type gets
        // its turn.
        if (!ids.empty() && m->IsActive(ids.front())) {
            m->DestroyBuilding(ids.front());
            return 1;
        }
    }
    return 0;
}

int CPeopleManagerTask::IsShooting()
{
    IAIEcoManager* m = m_pSchedule->EcoManager();
    const int diggers = m->GetHomlingAmount(HOMLING_DIGGER);
    const int builders = m->GetHomlingAmount(HOMLING_BUILDER);
    const int carriers = m->GetHomlingAmount(HOMLING_CARRIER);
    const int needed = GetNeededCarierHomling();
    const int workers = GetNeededBuildingHomling(needed);
    DestroyResidenceBuildings();
    SetMinimumCarrier();
    m_bResidenceWanted = 0;
    m_iProblemStatus = PROBLEM_OPEN;
    // Each shortage is floored at 0, so surplus diggers cannot hide missing builders. With 12
    // wanted and 5 of each present, 14 are missing, of which 10 count.
    const int missing = std::max(0, workers - diggers) + std::max(0, workers - builders);
    const int target = needed + std::min(missing, kMaxMissingWorkers);
    // A link key still held blocks a second request.
    if (carriers < target && m_iLinkKey == 0) {
        m_bResidenceWanted = 1;
        return 1;
    }
    return 0;
}

int CPeopleManagerTask::action()
{
    if (!m_bResidenceWanted)
        return 1;
    // The position is looked up for the small residence, whichever level is then planned.
    const int position = m_pSchedule->GetGoodPositionForBuilding(BUILDING_RESIDENCESMALL);
    m_eResidenceType = m_pSchedule->GetResidenceBuildingLevel();
    const int key = m_pSchedule->NewSchedEntry(
        new CMainProblemSolveEvent(m_iKey, CQuorrelAI::PROBLEM_NEAR_POSITION, m_eResidenceType, position, 0, 0));
    // Cleared so that a solved problem alone does not end the wait in WaitFor.
    m_bResidenceFlag = 0;
    m_iState = STATE_WAITING;
    m_iProblemStatus = PROBLEM_OPEN;
    m_iLinkKey = key;
    return 1;
}

int CPeopleManagerTask::WaitFor()
{
    SetMinimumCarrier();
    ExistNotEmptyResidence();
    switch (m_iProblemStatus) {
    case PROBLEM_NOT_SOLVED: return 1;
    case PROBLEM_SOLVED: {
        auto* tasks = static_cast<CBuildingManagerTask*>(m_pSchedule->GetSpecialTask(KIND_BUILDING_MANAGER));
        // Checked after ExistNotEmptyResidence, so a rejected larger residence ends the wait even
        // if the flag was cleared in this same call.
        if (tasks && (tasks->IsRejectedBuilding(BUILDING_RESIDENCEMEDIUM, true) ||
                      tasks->IsRejectedBuilding(BUILDING_RESIDENCEBIG, true)))
            m_bResidenceFlag = 1;
        if (m_bResidenceFlag) {
            m_iLinkKey = 0;
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}
