/*
 * Holds a table of debit records and picks from it the amount that applies at a given time.
 * Records are added first; GetDebitValue then filters them by race, good, flag and time, and asks
 * DebitPreCondition about the schedule's buildings.
 */
#include "ai/DebitLevelManager.h"

#include "ai/IAIEcoManager.h"
#include "ai/Schedule.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/RaceTypes.h"

namespace {

// The race's drink building; the fourth race has none.
BUILDING_TYPES DrinkBuildingOf(int race)
{
    switch (race) {
    case RACE_ROMAN: return BUILDING_VINYARD;
    case RACE_VIKING: return BUILDING_MEADMAKERHUT;
    case RACE_MAYA: return BUILDING_TEQUILAMAKERHUT;
    default: return BUILDING_NO_BUILDING;
    }
}

} // namespace

void CDebitLevelManager::AddDebitLevel(int race, PILE_TYPES good, bool flag, int level, int amount, int threshold,
                                       int precondition, int a, int b)
{
    const SDebitLevel record{race, good, flag, level, amount, threshold, precondition, a, b};
    // A replaced record keeps its slot, and with it its rank in GetDebitValue.
    for (int i = 0; i < m_iCount; ++i) {
        SDebitLevel& l = m_aLevels[i];
        if (l.m_iRace == race && l.m_eGood == good && l.m_bFlag == flag && l.m_iLevel == level) {
            l = record;
            return;
        }
    }
    if (m_iCount < kMaxLevels)
        m_aLevels[m_iCount++] = record;
}

int CDebitLevelManager::GetDebitValue(int race, PILE_TYPES good, bool flag, int time) const
{
    int value = 0;
    // A later match overwrites an earlier one, so table order decides, not m_iLevel. With amount 5
    // after 0 and amount 10 after 100, time 100 gives 5 and time 101 gives 10, if both
    // preconditions hold.
    for (int i = 0; i < m_iCount; ++i) {
        const SDebitLevel& l = m_aLevels[i];
        if (l.m_iRace == race && l.m_eGood == good && l.m_bFlag == flag && l.m_iThreshold < time &&
            DebitPreCondition(l.m_iPrecondition) == 0)
            value = l.m_iAmount;
    }
    return value;
}

int CDebitLevelManager::DebitPreCondition(int precondition) const
{
    const CSchedule& s = *m_pSchedule;
    const auto atWork = [&s](BUILDING_TYPES t) { return s.GetNumberOfBuildingTypeAtWork(t); };
    const auto any = [&s](BUILDING_TYPES t) { return s.GetNumberOfBuildingType(t); };
    // Codes without a case, 1 among them, leave this false, so their records do not apply.
    bool holds = false;
    switch (precondition) {
    case 0: holds = true; break;
    case 2: holds = atWork(BUILDING_SAWMILL) >= 2 && atWork(BUILDING_STONECUTTERHUT) >= 2; break;
    case 3: holds = atWork(BUILDING_BARRACKS) > 0; break;
    case 4: holds = atWork(BUILDING_SMELTGOLD) > 0; break;
    case 5: holds = any(BUILDING_COALMINE) > 0; break;
    case 6: holds = any(BUILDING_IRONMINE) > 0; break;
    case 7: holds = any(BUILDING_GOLDMINE) > 0; break;
    case 8: holds = s.EcoManager()->GetHomlingAmount(HOMLING_PRIEST) > 0 || atWork(BUILDING_BIGTEMPLE) > 0; break;
    case 9: {
        const BUILDING_TYPES drink = DrinkBuildingOf(s.Race());
        // A race without a drink building fails here before its count is asked for.
        holds = drink != BUILDING_NO_BUILDING && atWork(drink) > 0;
        break;
    }
    case 10: holds = any(BUILDING_BIGTEMPLE) > 0 && any(BUILDING_SMALLTEMPLE) > 0; break;
    default: break;
    }
    return holds ? 0 : 1;
}
