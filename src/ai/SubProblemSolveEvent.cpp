/*
 * Takes one sub-problem from waiting to a finished plan over several runs of action. IsShooting
 * holds it back until its main problem has the database lock and its own sub-problems are solved;
 * action then sees to the invoke event's search before it asks the planner for a solution. The
 * planner is shared with the main event, so the event key and result code are set on it anew in
 * each run that needs them.
 */
#include "ai/SubProblemSolveEvent.h"

#include "ai/InvokeEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/QuorrelAI.h"
#include "ai/ReserveDatabase.h"
#include "ai/Schedule.h"

CSubProblemSolveEvent::CSubProblemSolveEvent(CQuorrelAI* planner, int link, int problem, int p1, int p2, int p3,
                                             int p4, COptimizeOptions* options)
    : CProblemSolveEvent(KIND_SUB_PROBLEM, problem, p1, p2, p3, p4), m_pPlanner(planner), m_pOptions(options)
{
    m_iLinkKey = link;
    // The link key is set first, as the planner is handed this event while it is still being
    // built. Without a planner the invoke types are not filled in here.
    if (planner)
        planner->GetInvokeBuildingType(this, m_aInvokeTypes.data());
}

int CSubProblemSolveEvent::IsShooting()
{
    // An active event whose chain is gone would otherwise stay for good:
    // only waiting entries are asked whether they live.
    if (m_pSchedule->GetMainProblemSolve(m_iLinkKey) == 0) {
        // This test goes by the link key, the event that made this one; the lock test below goes
        // by the event's own key.
        m_iState = STATE_REMOVED;
        return 0;
    }
    // It plans only under its main problem's lock, with the main planner.
    if (m_pPlanner && m_pSchedule->ReserveDatabase()->GetLockedSchedNr() == m_pSchedule->GetMainProblemSolve(m_iKey) &&
        !m_pSolution && m_pSchedule->AllSubProblemsSolved(m_iKey))
        return 1;
    m_iPassFlag = 1;
    return 0;
}

// Each run goes as far as it can and returns 0; a later run starts again from the top and passes
// the steps already done.
int CSubProblemSolveEvent::action()
{
    m_pPlanner->m_iEventKey = m_iKey;
    const BUILDING_TYPES type = m_aInvokeTypes[0];
    if (type != BUILDING_NO_BUILDING) {
        CInvokeEvent* invoke = m_pSchedule->GetInvokeEvent(type);
        // The new invoke event is not used in this run; a later one finds it by its type.
        if (!invoke) {
            m_pSchedule->NewSchedEntry(new CInvokeEvent(type));
            return 0;
        }
        // The flag makes this happen once. With the positions added, a search still running no
        // longer stops the planning below.
        if (invoke->m_iStatus == CInvokeEvent::SEARCH_RUNNING && !m_bPositionsAdded) {
            // The planner names the square to search around; the search
            // takes its element centre.
            const int square =
                m_pPlanner->GetInvokePosition(m_iProblem, m_aParam[0], m_aParam[1], m_aParam[2], m_aParam[3]);
            // Square 3, 2 becomes element 56, 40, packed again below with y in the high half.
            const int cx = static_cast<int>(static_cast<unsigned int>(square) & 0xFFFFu) * 16 + 8;
            const int cy = (square >> 16) * 16 + 8;
            invoke->AddInvokePositionAroundResource(type, cx + cy * 65536);
            m_iPassFlag = 1;
            m_bPositionsAdded = 1;
            return 0;
        }
        // A failed search fails the whole main problem, not just this part. The kind is checked
        // before the cast because the key may lead to another sort of entry.
        if (invoke->m_iStatus == CInvokeEvent::SEARCH_FAILED) {
            IScheduleEntry* main = m_pSchedule->GetSchedEntry(m_pSchedule->GetMainProblemSolve(m_iKey));
            if (main && main->m_iKind == KIND_MAIN_PROBLEM)
                static_cast<CMainProblemSolveEvent*>(main)->m_iFinished = FINISHED_FAILED;
            return 0;
        }
    }
    if (!m_pSchedule->AllSubProblemsSolved(m_iKey)) {
        m_iPassFlag = 1;
        return 0;
    }

    // Cleared so that the code read after a null plan comes from this call.
    m_pPlanner->m_iResultCode = CQuorrelAI::RESULT_NONE;
    m_pSolution.reset(m_pPlanner->Problem(m_iProblem, m_aParam[0], m_aParam[1], m_aParam[2], m_aParam[3]));
    if (m_pSolution) {
        // Its own sub-problems' trees are inside the new one.
        m_iState = STATE_WAITING;
        m_iFinished = FINISHED_DONE;
        m_pSchedule->TerminateSubProblems(m_iKey);
        return 0;
    }
    // No plan was made. RESULT_WAIT changes nothing, so the event can try again; the default ends
    // it as done with no solution stored.
    switch (m_pPlanner->m_iResultCode) {
    case CQuorrelAI::RESULT_NO_SEARCH:
    case CQuorrelAI::RESULT_NOTHING:
        // The main planner solves it itself when it imports nothing.
        m_iFinished = FINISHED_FAILED;
        m_pSchedule->TerminateSubProblems(m_iKey);
        break;
    case CQuorrelAI::RESULT_WAIT: break;
    default:
        m_iFinished = FINISHED_DONE;
        m_iState = STATE_WAITING;
        break;
    }
    return 0;
}

int CSubProblemSolveEvent::IsAlive()
{
    if (m_pSchedule->GetMainProblemSolve(m_iLinkKey) != 0)
        return 1;
    m_iState = STATE_REMOVED;
    return 0;
}

// True while no sub-problem is open and no plan is held yet.
int CSubProblemSolveEvent::WaitFor()
{
    return m_pSchedule->AllSubProblemsSolved(m_iKey) && !m_pSolution;
}
