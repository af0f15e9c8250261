/*
 * Builds the team table in two phases. AddPlayer records the requested teams and counts while the
 * table is initialised and unlocked; Lock then resolves team 9 and derives member lists and masks,
 * each pass using results of the earlier ones. All of it shares one static array, so after Lock
 * only another Init lets players be added again.
 */
#include "world/Alliances.h"

#include <cstring>

int32_t CAlliances::m_iInitialized = 0;
int32_t CAlliances::m_iLocked = 0;
int32_t CAlliances::m_sData[CAlliances::kDataCount] = {};

void CAlliances::Init()
{
    std::memset(m_sData, 0, sizeof m_sData);
    m_iInitialized = 1;
    m_iLocked = 0;
}

void CAlliances::Done()
{
    std::memset(m_sData, 0, sizeof m_sData);
    m_iInitialized = 0;
    m_iLocked = 0;
}

int CAlliances::AddPlayer(int player, int team)
{
    if (!m_iInitialized || m_iLocked || player < 1 || player > 8 || team < 1 || team > kAnyFreeTeam)
        return 0;
    if (m_sData[Team(player)] != 0)
        return 0;
    ++m_sData[kPlayers];
    if (player > m_sData[kHighestPlayer])
        m_sData[kHighestPlayer] = player;
    m_sData[Team(player)] = team;
    // Team 9 is a request, not a team, so it gets no member count until Lock assigns a real one.
    if (team <= 8)
        ++m_sData[Members(team)];
    return 1;
}

int CAlliances::Lock()
{
    if (!m_iInitialized || m_iLocked)
        return 0;
    m_iLocked = 1;
    // Free teams: the running number is not reset between players.
    int next = 1;
    for (int p = 1; p <= m_sData[kHighestPlayer]; ++p) {
        if (m_sData[Team(p)] != kAnyFreeTeam)
            continue;
        // With player 1 in team 2 and players 2 and 3 free, player 2 gets team 1 and player 3 gets
        // team 3.
        while (next < 8 && m_sData[Members(next)] != 0)
            ++next;
        m_sData[Team(p)] = next;
        m_sData[Members(next)] = 1;
    }
    for (int t = 1; t <= 8; ++t) {
        if (m_sData[Members(t)] == 0)
            continue;
        m_sData[NonMembers(t)] = m_sData[kPlayers] - m_sData[Members(t)];
        int members = 0, others = 0;
        for (int p = 1; p <= 8; ++p) {
            if (m_sData[Team(p)] == 0)
                continue;
            if (m_sData[Team(p)] == t) {
                if (members < 8)
                    m_sData[Member(t, members++)] = p;
            } else if (others < 8) {
                m_sData[NonMember(t, others++)] = p;
            }
        }
        ++m_sData[kTeams];
        m_sData[kHighestTeam] = t;
    }
    int32_t teamMask[9] = {};
    for (int p = 1; p <= 8; ++p) {
        const int t = m_sData[Team(p)];
        if (t < 1 || t > 8)
            continue;
        teamMask[t] |= 1 << (p - 1);
        m_sData[kAllPlayersMask] |= 1 << (p - 1);
    }
    // Needs the finished masks of the loop above. Players 1 and 3 against 2 give team mask 5, all
    // 7 and enemy mask 2; the ally mask includes the player himself.
    for (int p = 1; p <= 8; ++p) {
        const int t = m_sData[Team(p)];
        if (t < 1 || t > 8)
            continue;
        m_sData[AllyMask(p)] = teamMask[t];
        m_sData[EnemyMask(p)] = m_sData[kAllPlayersMask] & ~teamMask[t];
    }
    return 1;
}
