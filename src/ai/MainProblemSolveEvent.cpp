#include "ai/MainProblemSolveEvent.h"

#include "ai/BuildingManagerTask.h"
#include "ai/InvokeEvent.h"
#include "ai/QuorrelAI.h"
#include "ai/ReserveDatabase.h"
#include "ai/Schedule.h"

CMainProblemSolveEvent::CMainProblemSolveEvent(int link, int problem, int p1, int p2, int p3, int p4)
    : CProblemSolveEvent(KIND_MAIN_PROBLEM, problem, p1, p2, p3, p4), m_iInvokeReference(p3)
{
    m_iLinkKey = link;
}

CMainProblemSolveEvent::~CMainProblemSolveEvent() = default;

int CMainProblemSolveEvent::IsShooting()
{
    // One main problem of the eco-sector plans at a time: the holder of
    // the reserve database.
    CReserveDatabase* db = m_pSchedule->ReserveDatabase();
    if (db->GetLockedSchedNr() == 0)
        db->LockReserveDatabase(m_iKey);
    else if (db->GetLockedSchedNr() != m_iKey) {
        m_iPassFlag = 1;
        return 0;
    }
    if (m_pSolution || !m_pSchedule->AllSubProblemsSolved(m_iKey)) {
        m_iPassFlag = 1;
        return 0;
    }
    return 1;
}

int CMainProblemSolveEvent::action()
{
    if (!m_bPlannerCreated) {
        m_pPlanner = std::make_unique<CQuorrelAI>(m_pSchedule->Frame(), m_iKey);
        m_bPlannerCreated = 1;
    } else {
        m_pPlanner->m_iEventKey = m_iKey;
    }
    m_pPlanner->GetInvokeBuildingType(this, m_aInvokeTypes.data());

    // The planning needs the type's build-place search to have ended.
    CInvokeEvent* invoke = nullptr;
    bool searchGone = false;
    if (m_aInvokeTypes[0] != BUILDING_NO_BUILDING) {
        invoke = m_pSchedule->GetInvokeEvent(m_aInvokeTypes[0]);
        // The search this event asked for failed and was thrown away before
        // this run. A new one would never be asked for its seeds, so it
        // would never search and the lock would stay held for good: plan
        // now instead, and the planner fails for want of a search.
        searchGone = !invoke && m_bPositionsAdded;
        if (!invoke && !searchGone) {
            m_pSchedule->NewSchedEntry(new CInvokeEvent(m_aInvokeTypes[0]));
            m_iPassFlag = 1;
            return 0;
        }
        if (invoke && invoke->m_iStatus == CInvokeEvent::SEARCH_RUNNING) {
            if (!m_bPositionsAdded) {
                invoke->AddInvokePositionAroundResource(m_aInvokeTypes[0], m_iInvokeReference);
                m_bPositionsAdded = 1;
            }
            m_iPassFlag = 1;
            return 0;
        }
    }
    if (!m_pSchedule->AllSubProblemsSolved(m_iKey)) {
        m_iPassFlag = 1;
        return 0;
    }

    m_pPlanner->m_iResultCode = CQuorrelAI::RESULT_NONE;
    m_pSolution.reset(m_pPlanner->Problem(m_iProblem, m_aParam[0], m_aParam[1], m_aParam[2], m_aParam[3]));
    CReserveDatabase* db = m_pSchedule->ReserveDatabase();
    if (m_pSolution) {
        m_pPlanner->Execute(m_pSolution.get());
        db->UnLockReserveDatabase(m_iKey);
        m_pSchedule->MarkSolvedProblem(m_iLinkKey, true);
        m_iState = STATE_REMOVED;
        if (invoke)
            invoke->m_iState = STATE_REMOVED;
        return 0;
    }
    m_iState = STATE_WAITING;
    switch (m_pPlanner->m_iResultCode) {
    case CQuorrelAI::RESULT_NO_SEARCH:
    case CQuorrelAI::RESULT_NOTHING:
        m_iFinished = FINISHED_FAILED;
        m_pSchedule->MarkSolvedProblem(m_iLinkKey, false);
        db->UnLockReserveDatabase(m_iKey);
        m_iState = STATE_REMOVED;
        if (invoke)
            invoke->m_iState = STATE_REMOVED;
        if (invoke || searchGone) {
            // The type found no place: the building manager stops planning it.
            if (auto* manager =
                    static_cast<CBuildingManagerTask*>(m_pSchedule->GetSpecialTask(KIND_BUILDING_MANAGER)))
                manager->RemoveBuildingAtPlanning(m_aInvokeTypes[0]);
        }
        break;
    case CQuorrelAI::RESULT_WAIT:
        // Plans again once its sub-problems are finished.
        break;
    default:
        // Finished without a plan: told as not solved now, as solved at
        // the next run, which removes the event.
        m_iFinished = FINISHED_DONE;
        db->UnLockReserveDatabase(m_iKey);
        m_pSchedule->MarkSolvedProblem(m_iLinkKey, false);
        break;
    }
    return 0;
}

int CMainProblemSolveEvent::IsAlive()
{
    CReserveDatabase* db = m_pSchedule->ReserveDatabase();
    switch (m_iFinished) {
    case FINISHED_FAILED:
        m_iState = STATE_REMOVED;
        db->UnLockReserveDatabase(m_iKey);
        m_pSchedule->MarkSolvedProblem(m_iLinkKey, false);
        return 0;
    case FINISHED_DONE:
        m_pSchedule->MarkSolvedProblem(m_iLinkKey, true);
        db->UnLockReserveDatabase(m_iKey);
        m_iState = STATE_REMOVED;
        return 0;
    default: return 1;
    }
}

int CMainProblemSolveEvent::WaitFor()
{
    return m_pSchedule->AllSubProblemsSolved(m_iKey);
}
