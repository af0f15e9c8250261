/*
 * Watches one good and, when its potential capacity falls below the debit level, poses ever
 * stronger remedies to the schedule. IsShooting decides whether to act, action creates the entry
 * for the current phase, and WaitFor reads the answer left in m_iProblemStatus and picks the next
 * phase. The phases run from strengthening through a chain problem to two kinds of expansion; a
 * solved problem leads back to the first.
 */
#include "ai/MaterialManagerTask.h"

#include "ai/BuildingManagerTask.h"
#include "ai/DebitLevelManager.h"
#include "ai/ExpandationEvent.h"
#include "ai/IAIEcoManager.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/QuorrelAI.h"
#include "ai/Schedule.h"

CMaterialManagerTask::CMaterialManagerTask(PILE_TYPES good, int a)
    : IScheduleEntry(KIND_MATERIAL_MANAGER), m_eGood(good), m_iArgument(a)
{
}

int CMaterialManagerTask::IsSingleChainProduction(PILE_TYPES good)
{
    return good == GOOD_FISH || good == GOOD_STONE || good == GOOD_WINE ? 1 : 0;
}

int CMaterialManagerTask::MinDebitOutput(PILE_TYPES good) const
{
    return m_pSchedule->DebitLevels().GetDebitValue(m_pSchedule->Race(), good, false,
                                                    m_pSchedule->EcoManager()->timeGetTime());
}

int CMaterialManagerTask::MinCreditOutput(PILE_TYPES good)
{
    m_iCapacity = m_pSchedule->GetPotentialGoodCapacity(good);
    return m_iCapacity;
}

int CMaterialManagerTask::ResourceCodeOf(PILE_TYPES good)
{
    switch (good) {
    case GOOD_BOARD: return ECO_RESOURCE_TREES;
    case GOOD_FISH: return ECO_RESOURCE_FISH;
    case GOOD_GOLDBAR: return ECO_RESOURCE_GOLDORE;
    // Iron bars and swords share coal, which both the iron smelter and the weaponsmith take as
    // input.
    case GOOD_IRONBAR:
    case GOOD_SWORD: return ECO_RESOURCE_COAL;
    case GOOD_STONE: return ECO_RESOURCE_STONES;
    case GOOD_SULFUR: return ECO_RESOURCE_SULFUR;
    case GOOD_TEQUILA: return ECO_RESOURCE_AGAVE_LAND;
    default: return ECO_RESOURCE_BEEKEEPER_LAND;
    }
}

int CMaterialManagerTask::IsShooting()
{
    // The countdown starts at 0, so the first call checks at once; after that four calls return 0
    // and the fifth checks again.
    if (--m_iCountdown >= 1)
        return 0;
    m_iCountdown = kCheckCalls;
    const int debit = MinDebitOutput(m_eGood);
    return MinCreditOutput(m_eGood) < debit ? 1 : 0;
}

int CMaterialManagerTask::action()
{
    m_iProblemStatus = PROBLEM_OPEN;
    IScheduleEntry* entry = nullptr;
    switch (m_iPhase) {
    case 1:
        // One building type makes the good: nothing to strengthen.
        if (IsSingleChainProduction(m_eGood)) {
            // Nothing is posed here: the state stays as it is, and the next action starts from the
            // chain problem.
            m_iPhase = 2;
            return 1;
        }
        entry = new CMainProblemSolveEvent(m_iKey, CQuorrelAI::PROBLEM_WEAK, m_eGood, 0, 0, 0);
        break;
    case 2:
        // The target position goes in as the third parameter, which the event also keeps as its
        // invoke reference.
        entry = new CMainProblemSolveEvent(m_iKey, CQuorrelAI::PROBLEM_CHAIN, m_eGood, 0,
                                           m_pSchedule->GetTargetPosition(m_eGood), 0);
        break;
    case 3:
    case 4:
        // An expansion already under way rules out a second one, so the escalation starts over.
        if (m_pSchedule->IsAnyExpandation()) {
            m_iPhase = 1;
            return 0;
        }
        if (m_iPhase == 3)
            entry = new CExpandationEvent(m_iKey, 0, ResourceCodeOf(m_eGood));
        else
            entry = new CExpandationEvent(ECO_RESOURCE_ANY_LAND, m_pSchedule);
        break;
    default: m_iPhase = 1; return 0;
    }
    m_iLinkKey = m_pSchedule->NewSchedEntry(entry);
    m_iState = STATE_WAITING;
    return 1;
}

int CMaterialManagerTask::WaitFor()
{
    // A local copy lets a rejected small guard tower count as a failed expansion without changing
    // the stored answer.
    int status = m_iProblemStatus;
    if (m_iPhase >= 3) {
        auto* tasks = static_cast<CBuildingManagerTask*>(m_pSchedule->GetSpecialTask(KIND_BUILDING_MANAGER));
        if (tasks && tasks->IsRejectedBuilding(BUILDING_GUARDTOWERSMALL, true))
            status = PROBLEM_NOT_SOLVED;
    }
    if (status == PROBLEM_OPEN) {
        // The entry vanished without an answer: a failure, read next call.
        if (m_iLinkKey != 0 && !m_pSchedule->GetSchedEntry(m_iLinkKey))
            m_iProblemStatus = PROBLEM_NOT_SOLVED;
        return 0;
    }
    // Failure moves one phase on and wraps: 3 gives 3 % 4 + 1 = 4, and 4 gives 1.
    m_iPhase = status == PROBLEM_SOLVED ? 1 : m_iPhase % 4 + 1;
    m_iLinkKey = 0;
    return 1;
}
