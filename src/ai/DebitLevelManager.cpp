#include "ai/DebitLevelManager.h"

void CDebitLevelManager::AddDebitLevel(int race, PILE_TYPES good, bool flag, int level, int amount, int threshold,
                                       int precondition, int a, int b)
{
    const SDebitLevel record{race, good, flag, level, amount, threshold, precondition, a, b};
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
