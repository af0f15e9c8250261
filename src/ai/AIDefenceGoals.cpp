/*
 * Keeps the goals in an array that is filled from the front and never reordered or thinned out
 * here, so an index from Search stays valid while later ids are appended.
 */
#include "ai/AIDefenceGoals.h"

#include <algorithm>

void CAIDefenceGoals::Insert(int id, int strength, int defence, int threat)
{
    const int at = Search(id);
    if (at >= 0) {
        SGoal& g = m_aGoals[at];
        g.m_iStrength = std::max(g.m_iStrength, static_cast<int32_t>(strength));
        g.m_iDefence = std::max(g.m_iDefence, static_cast<int32_t>(defence));
        g.m_iThreat = std::max(g.m_iThreat, static_cast<int32_t>(threat));
        return;
    }
    if (m_iCount >= kMaxGoals)
        return;
    // A new goal starts without flags, hence unprotected, and without a squad.
    m_aGoals[m_iCount++] = {static_cast<uint16_t>(id), 0, strength, defence, threat, nullptr};
}

int CAIDefenceGoals::SetFlagBitsId(int id, uint8_t bits)
{
    const int at = Search(id);
    if (at >= 0)
        m_aGoals[at].m_uFlags |= bits;
    return at;
}

int CAIDefenceGoals::NextUnprotectedGoalIdx(int start) const
{
    for (int i = std::max(start, 0); i < m_iCount; ++i)
        if (!(m_aGoals[i].m_uFlags & kProtected))
            return i;
    return -1;
}

int CAIDefenceGoals::Search(int id) const
{
    // Ids are compared in their stored 16 bits, so 65537 would match 1.
    for (int i = 0; i < m_iCount; ++i)
        if (m_aGoals[i].m_uBuilding == static_cast<uint16_t>(id))
            return i;
    return -1;
}
