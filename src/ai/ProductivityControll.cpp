/*
 * Watches one production building and decides when it needs help or has to go. IsShooting does the
 * regular upkeep (supply, potential output, working area) and returns 1 when the building type
 * calls for a response, which action then carries out for the same type. A response either tears
 * the building down or goes through Plan, which posts a problem event for a follow-up building and
 * puts the entry into the waiting state. WaitFor holds it there until the problem is answered and
 * a countdown has run. m_bActed links these steps by keeping the same request from being made
 * twice.
 */
#include "ai/ProductivityControll.h"

#include "ai/BuildingManagerTask.h"
#include "ai/DebitLevelManager.h"
#include "ai/IAIEcoManager.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/QuorrelAI.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "world/Y16X16.h"

// The working area starts at the building itself, and the food good is fixed here from the type,
// so the type must not change later without it.
CProductivityControll::CProductivityControll(int id, T_BUILD_LEVEL level, BUILDING_TYPES type, int position, int a)
    : IScheduleEntry(KIND_PRODUCTIVITY_CONTROL), m_iBuildingId(id), m_eLevel(level), m_iArgument(a),
      m_iPosition(position), m_iWorkingAreaPosition(position), m_eFoodGood(FoodGoodOf(type)), m_eBuildingType(type)
{
}

PILE_TYPES CProductivityControll::FoodGoodOf(BUILDING_TYPES type)
{
    switch (type) {
    case BUILDING_STONEMINE:
    case BUILDING_IRONMINE: return GOOD_MEAT;
    case BUILDING_GOLDMINE:
    case BUILDING_SULFURMINE: return GOOD_FISH;
    case BUILDING_COALMINE: return GOOD_BREAD;
    default: return GOOD_NO_GOOD;
    }
}

int CProductivityControll::CalcPotentialOutput() const
{
    // Without a schedule the lookup falls back to race 0.
    const SProductionDataEntry& data = CProductionDataTab::EntryOf(m_pSchedule ? m_pSchedule->Race() : 0, m_eBuildingType);
    switch (m_eBuildingType) {
    case BUILDING_WOODCUTTERHUT:
    case BUILDING_STONECUTTERHUT:
    case BUILDING_WATERWORKHUT:
    case BUILDING_FISHERHUT:
        // The distance counts twice. With distance 6, 3 per distance and a base of 10 the result
        // is 6 * 3 * 2 + 10 = 46.
        return Y16X16::DistanceFast(m_iWorkingAreaPosition, m_iPosition) * data.m_iOutputPerDistance * 2 +
               data.m_iOutputBase;
    default: return data.m_iOutputBase;
    }
}

namespace {

// Going through unsigned keeps the low half free of sign effects: 196648 splits into x 40 and y 3.
int PackedX(int p) { return static_cast<int>(static_cast<unsigned int>(p) & 0xFFFFu); }
int PackedY(int p) { return p >> 16; }

// Piles at or below this count ask for supply.
constexpr int kLowPile = 2;
// The toolsmith re-counts tools only with enough of both to make one.
constexpr int kToolStock = 3;
constexpr int kForesterReach = 50;
constexpr int kWaterworksReach = 150;
constexpr int kSupplyRaise = 5;
// The precondition of the debit levels: the race's drink building works.
constexpr int kDrinkAtWork = 9;

} // namespace

BUILDING_TYPES CProductivityControll::GetFoodBuilding(BUILDING_TYPES type)
{
    switch (type) {
    case BUILDING_STONEMINE: return BUILDING_HUNTERHUT;
    case BUILDING_IRONMINE: return BUILDING_SLAUGHTERHOUSE;
    case BUILDING_GOLDMINE: return BUILDING_FISHERHUT;
    case BUILDING_COALMINE:
    case BUILDING_SULFURMINE: return BUILDING_BAKERY;
    default: return BUILDING_NO_BUILDING;
    }
}

int CProductivityControll::PileDistribution()
{
    IAIEcoManager* m = m_pSchedule->EcoManager();
    const SProductionDataEntry& data = CProductionDataTab::EntryOf(m_pSchedule->Race(), m_eBuildingType);
    const bool standing = m_eLevel == BUILD_LEVEL_STANDING;
    const auto supply = [&](PILE_TYPES good) {
        // Two values share each argument: the good sits above the building type, and the sector
        // above the raise. For sector 3 the second one is 3 * 65536 + 5 = 196613.
        m->SendNetMessage(static_cast<int>(EventType::kCmdSupplyShareChange), good * 65536 + m_eBuildingType,
                          m->GetEcoSectorID() * 65536 + kSupplyRaise, m->GetPlayerId(), 0);
    };
    // The checks run in order of urgency and a short first input ends the call, so the second
    // input and the food wait for a later run.
    if (CSchedule::SharedPileType(data.m_eInput1) && standing && m->GetPileAmount(m_iBuildingId, data.m_eInput1) <= kLowPile) {
        supply(data.m_eInput1);
        return 0;
    }
    if (CSchedule::SharedPileType(data.m_eInput2)) {
        // A building that is not standing has no piles to measure, so it leaves before the second
        // input and the food are looked at.
        if (!standing)
            return 1;
        if (m->GetPileAmount(m_iBuildingId, data.m_eInput2) <= kLowPile) {
            supply(data.m_eInput2);
            return 0;
        }
    }
    // The mine's own food good decides whether it is short, but the raise goes to each of the
    // three foods that the sector has in stock. This path still returns 1.
    if (standing && m_eFoodGood != GOOD_NO_GOOD && m->GetPileAmount(m_iBuildingId, m_eFoodGood) <= kLowPile) {
        for (PILE_TYPES food : {GOOD_FISH, GOOD_MEAT, GOOD_BREAD})
            if (m->GetGoodAmount(food) > 0)
                supply(food);
    }
    return 1;
}

int CProductivityControll::CheckProductivity()
{
    if (m_pSchedule->GetSumResourceAmount(m_eBuildingType, m_iPosition, 0, 1) > kLowPile)
        return 1;
    m_pSchedule->EcoManager()->DestroyBuilding(m_iBuildingId);
    m_iState = STATE_REMOVED;
    return 0;
}

int CProductivityControll::IsAlive()
{
    // While planned, the id is an event key and not a building id, so it must not be looked up
    // among the buildings.
    if (m_eLevel != BUILD_LEVEL_PLANNED && !m_pSchedule->EcoManager()->CheckBuildingId(static_cast<unsigned int>(m_iBuildingId))) {
        m_iState = STATE_REMOVED;
        return 0;
    }
    return 1;
}

int CProductivityControll::WaitFor()
{
    // As long as the problem is unanswered, the countdown is wound back to 5. Once it is answered,
    // four calls return 0 and the fifth returns 1.
    if (m_iProblemStatus != PROBLEM_NOT_SOLVED && m_iProblemStatus != PROBLEM_SOLVED) {
        m_iWakeCountdown = kWakeCalls;
        return 0;
    }
    // Clearing the mark and the link lets the building ask again if the need persists.
    m_bActed = 0;
    m_iLinkKey = 0;
    return --m_iWakeCountdown < 1 ? 1 : 0;
}

int CProductivityControll::IsShooting()
{
    IAIEcoManager* m = m_pSchedule->EcoManager();
    const bool planned = m_eLevel == BUILD_LEVEL_PLANNED;
    const bool standing = m_eLevel == BUILD_LEVEL_STANDING;
    if (!planned && !m->CheckBuildingId(static_cast<unsigned int>(m_iBuildingId))) {
        m_iState = STATE_REMOVED;
        return 0;
    }
    auto* tasks = static_cast<CBuildingManagerTask*>(m_pSchedule->GetSpecialTask(KIND_BUILDING_MANAGER));
    // The countdown drops on each call, whatever the other conditions say, so once below 0 it
    // stays due until they all hold. After a reset to 60 the 61st call is the next that can pass.
    // The null test on tasks must precede the reads through it.
    if (--m_iToolCountdown < 0 && tasks && tasks->m_iToolsmith != 0 && !planned && m->HaveInhabitant(m_iBuildingId) == 0 &&
        m->GetPileAmount(tasks->m_iToolsmith, GOOD_COAL) > kToolStock &&
        m->GetPileAmount(tasks->m_iToolsmith, GOOD_IRONBAR) > kToolStock) {
        m_bToolCounted = 0;
        m_iToolCountdown = kToolRecheck;
    }
    if (--m_iRunCountdown > 0)
        return 0;
    // With 1 the next call passes again, unless a larger value has been set in between.
    m_iRunCountdown = 1;
    PileDistribution();
    m_iPotentialOutput = CalcPotentialOutput();

    const SProductionDataEntry& data = CProductionDataTab::EntryOf(m_pSchedule->Race(), m_eBuildingType);
    // Reference arguments of the working-area steps, which leave them as they are.
    int x = PackedX(m_iPosition), y = PackedY(m_iPosition);
    const auto atPlanning = [tasks](BUILDING_TYPES t) { return tasks && tasks->IsBuildingAtPlanning(t); };
    switch (m_eBuildingType) {
    case BUILDING_WOODCUTTERHUT:
    case BUILDING_HUNTERHUT: {
        // A planned hut has no building whose area could be moved.
        if (planned)
            return 0;
        // The area may move; the trees are counted at the hut's own place.
        m_pSchedule->SetBestWorkingAreaPosition(m_iBuildingId, m_eBuildingType, x, y);
        const int content = m_pSchedule->GetContentOfWorkingArea(m_eBuildingType, x, y);
        // Hunter huts stop here, so just the woodcutter goes on to ask for a forester, and not
        // again while m_bActed is set.
        if (m_eBuildingType == BUILDING_HUNTERHUT || m_bActed)
            return 0;
        if (m_pSchedule->ResourceNearAtWork(m_eBuildingType, BUILDING_FORESTERHUT, x, y, kForesterReach) != 0)
            return 0;
        return content <= data.m_iLowThreshold ? 1 : 0;
    }
    case BUILDING_FORESTERHUT: {
        if (!standing)
            return 0;
        const int n = m_pSchedule->GetContentOfWorkingArea(BUILDING_WOODCUTTERHUT, x, y);
        // Here m_bActed remembers that the forester was switched. The gap between the thresholds
        // prevents flapping: with 10 and 30 it switches at 31 trees and back at 9, and does
        // nothing in between.
        if (n > data.m_iHighThreshold && !m_bActed) {
            m_bActed = 1;
            m->SwitchBuildingStatus(m_iBuildingId);
        }
        if (n < data.m_iLowThreshold && m_bActed) {
            m_bActed = 0;
            m->SwitchBuildingStatus(m_iBuildingId);
        }
        return 0;
    }
    case BUILDING_STONECUTTERHUT:
    case BUILDING_WATERWORKHUT:
    case BUILDING_FISHERHUT:
        // The content is measured only when the area search returned 0, and a result of 1 makes
        // action tear down a stonecutter or fisher hut. For waterworks action does nothing.
        if (!planned && m_pSchedule->SetBestWorkingAreaPosition(m_iBuildingId, m_eBuildingType, x, y) == 0 && standing)
            return m_pSchedule->GetContentOfWorkingArea(m_iBuildingId, m_eBuildingType) <= data.m_iLowThreshold ? 1 : 0;
        return 0;
    case BUILDING_BAKERY:
    case BUILDING_ANIMALRANCH:
        if (m_pSchedule->EnoughNumberOfBuildingType(BUILDING_WATERWORKHUT) == 0 && !m_bActed)
            return m_pSchedule->ResourceNearAtWork(m_eBuildingType, BUILDING_WATERWORKHUT, x, y, kWaterworksReach) == 0 ? 1 : 0;
        return 0;
    case BUILDING_GRAINFARM:
    case BUILDING_AGAVEFARMERHUT:
        if (standing)
            m_pSchedule->SetSpecialWorkingAreaPosition(m_iBuildingId, m_eBuildingType, x, y, 0);
        return 0;
    case BUILDING_STONEMINE:
    case BUILDING_IRONMINE:
    case BUILDING_GOLDMINE:
    case BUILDING_COALMINE:
    case BUILDING_SULFURMINE:
        // The mark is reset on each run so that action never sees one left from an earlier run.
        m_iEmptyMark = 0;
        // This must come before the content query, because CheckProductivity may have destroyed
        // the mine.
        if (standing && CheckProductivity() == 0)
            return 0;
        if (!planned && m_pSchedule->GetContentOfWorkingArea(m_iBuildingId, m_eBuildingType) == 0) {
            m_iEmptyMark = 2;
            return 1;
        }
        return 0;
    case BUILDING_WEAPONSMITH:
        // A barracks already being planned counts like an existing one, which stops several
        // weaponsmiths from each asking for their own.
        if (atPlanning(BUILDING_BARRACKS) || m_bActed)
            return 0;
        return m_pSchedule->GetNumberOfBuildingType(BUILDING_BARRACKS) < 1 ? 1 : 0;
    case BUILDING_BARRACKS:
        // Recruiting happens once in the life of this watch as far as this code goes: nothing in
        // this branch clears the mark.
        if (standing && !m_bActed) {
            m->RecruteSpecialist(m_iBuildingId, HOMLING_SWORDSMAN_01, 2);
            m_bActed = 1;
        }
        return 0;
    case BUILDING_VINYARD:
    case BUILDING_TEQUILAMAKERHUT:
    case BUILDING_MEADMAKERHUT:
        if (m_eBuildingType == BUILDING_VINYARD && standing)
            m_pSchedule->SetSpecialWorkingAreaPosition(m_iBuildingId, m_eBuildingType, x, y, 0);
        if (atPlanning(BUILDING_SMALLTEMPLE) || planned || m_bActed)
            return 0;
        return m_pSchedule->GetNumberOfBuildingType(BUILDING_SMALLTEMPLE) < 1 ? 1 : 0;
    case BUILDING_SMALLTEMPLE: {
        // The big temple waits for the drink precondition, any non-zero answer blocking it.
        if (atPlanning(BUILDING_BIGTEMPLE) || m_pSchedule->DebitLevels().DebitPreCondition(kDrinkAtWork) != 0 ||
            planned || m_bActed)
            return 0;
        return m_pSchedule->GetNumberOfBuildingType(BUILDING_BIGTEMPLE) < 1 ? 1 : 0;
    }
    default: return 0;
    }
}

void CProductivityControll::Plan(BUILDING_TYPES type)
{
    // The status is reopened first, otherwise an answer to an earlier request would let WaitFor
    // finish at once.
    m_iProblemStatus = PROBLEM_OPEN;
    m_iLinkKey = m_pSchedule->NewSchedEntry(new CMainProblemSolveEvent(m_iKey, CQuorrelAI::PROBLEM_NEAR_POSITION, type, m_iPosition, 0, 0));
    // The planning mark is what IsShooting reads through atPlanning in other watches, so without
    // it they could request the same building.
    if (auto* tasks = static_cast<CBuildingManagerTask*>(m_pSchedule->GetSpecialTask(KIND_BUILDING_MANAGER)))
        tasks->SetBuildingAtPlanning(type);
    m_iState = STATE_WAITING;
    m_bActed = 1;
}

int CProductivityControll::action()
{
    switch (m_eBuildingType) {
    case BUILDING_WOODCUTTERHUT:
    case BUILDING_HUNTERHUT: Plan(BUILDING_FORESTERHUT); break;
    case BUILDING_STONECUTTERHUT:
    case BUILDING_FISHERHUT:
        m_pSchedule->EcoManager()->DestroyBuilding(m_iBuildingId);
        m_iState = STATE_REMOVED;
        break;
    case BUILDING_BAKERY:
    case BUILDING_ANIMALRANCH: Plan(BUILDING_WATERWORKHUT); break;
    case BUILDING_WEAPONSMITH: Plan(BUILDING_BARRACKS); break;
    case BUILDING_VINYARD:
    case BUILDING_TEQUILAMAKERHUT:
    case BUILDING_MEADMAKERHUT: Plan(BUILDING_SMALLTEMPLE); break;
    case BUILDING_SMALLTEMPLE: Plan(BUILDING_BIGTEMPLE); break;
    case BUILDING_STONEMINE:
    case BUILDING_IRONMINE:
    case BUILDING_GOLDMINE:
    case BUILDING_COALMINE:
    // Mines order nothing here. An empty one, marked 2 by IsShooting, yields 0 and any other
    // yields 1.
    case BUILDING_SULFURMINE: return m_iEmptyMark != 2 ? 1 : 0;
    default: break;
    }
    return 1;
}
