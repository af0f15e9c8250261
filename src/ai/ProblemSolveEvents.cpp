/*
 * Sets up and tears down the problem and search events: both problem events store the poser's key
 * as their link, and a dying search event has the eco manager discard the search for its building
 * type.
 */
#include "ai/IAIEcoManager.h"
#include "ai/InvokeEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/QuorrelAI.h"
#include "ai/Schedule.h"
#include "ai/SubProblemSolveEvent.h"

CMainProblemSolveEvent::CMainProblemSolveEvent(int link, int problem, int p1, int p2, int p3, int p4)
    : CProblemSolveEvent(KIND_MAIN_PROBLEM, problem, p1, p2, p3, p4), m_iInvokeReference(p3)
{
    m_iLinkKey = link;
}

CMainProblemSolveEvent::~CMainProblemSolveEvent() = default;

CSubProblemSolveEvent::CSubProblemSolveEvent(CQuorrelAI* planner, int link, int problem, int p1, int p2, int p3,
                                             int p4, COptimizeOptions* options)
    : CProblemSolveEvent(KIND_SUB_PROBLEM, problem, p1, p2, p3, p4), m_pPlanner(planner), m_pOptions(options)
{
    m_iLinkKey = link;
    // A sub-problem learns its search types at once, whereas the main event asks in action.
    // Without a planner the list stays empty and NeedsInvoke answers false.
    if (planner)
        planner->GetInvokeBuildingType(this, m_aInvokeTypes.data());
}

CInvokeEvent::CInvokeEvent(BUILDING_TYPES type) : IScheduleEntry(KIND_INVOKE), m_eBuildingType(type) {}

CInvokeEvent::~CInvokeEvent()
{
    // The search and its tree go with the event.
    if (m_pSchedule)
        m_pSchedule->EcoManager()->Discard(m_eBuildingType);
}
