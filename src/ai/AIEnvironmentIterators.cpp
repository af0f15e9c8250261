// The AI environment's two iterators.
#include "ai/IAIEnvironment.h"

#include "world/Alliances.h"
#include "world/Y16X16.h"

// m_iCurrent holds the building to be reported next, not the one reported last.
CAIBuildingEnsignPositionIterator::CAIBuildingEnsignPositionIterator(int player, int type)
    : m_iCurrent(IAIEnvironment::BuildingGetFirstBuildingId(player, type))
{
}

int CAIBuildingEnsignPositionIterator::NextXY(int& x, int& y)
{
    // A position of -1 ends the iteration just as id 0 does. The id is then cleared, so further
    // calls also return 0, and x and y stay untouched.
    const int packed = m_iCurrent != 0 ? IAIEnvironment::BuildingPackedEnsignPosition(m_iCurrent) : -1;
    if (m_iCurrent == 0 || packed == -1) {
        m_iCurrent = 0;
        return 0;
    }
    x = Y16X16::X(packed);
    y = Y16X16::Y(packed);
    // Fetching the successor now means the next call does not need the building just reported.
    m_iCurrent = IAIEnvironment::BuildingGetNextBuildingOfSameType(m_iCurrent);
    return 1;
}

// Shares m_iCurrent with NextXY, so mixed calls continue one walk and do not restart it.
int CAIBuildingEnsignPositionIterator::NextWorldIdx(int& idx)
{
    const int ensign = m_iCurrent != 0 ? IAIEnvironment::BuildingEnsignWorldIdx(m_iCurrent) : -1;
    if (m_iCurrent == 0 || ensign == -1) {
        m_iCurrent = 0;
        return 0;
    }
    idx = ensign;
    m_iCurrent = IAIEnvironment::BuildingGetNextBuildingOfSameType(m_iCurrent);
    return 1;
}

CAIEnemyHomlingInSectorIterator::CAIEnemyHomlingInSectorIterator(int player, int type, int sector)
    : m_iTeam(CAlliances::TeamOf(player)), m_iType(type), m_iSector(sector)
{
    if (m_iTeam >= 1 && m_iTeam <= 8) {
        // The stored count is limited to 0 to 8: -3 becomes 0 and 12 becomes 8.
        const int n = CAlliances::m_sData[CAlliances::NonMembers(m_iTeam)];
        m_iEnemies = n < 0 ? 0 : n > 8 ? 8 : n;
    }
}

// Walks the homling list of one enemy player after another. The reported id stays in m_iCurrent
// and the next call steps on from it, so that homling's link must still be usable then.
int CAIEnemyHomlingInSectorIterator::NextEnemyHomling(int& id)
{
    while (m_iEnemy < m_iEnemies) {
        const int enemy = CAlliances::m_sData[CAlliances::NonMember(m_iTeam, m_iEnemy)];
        m_iCurrent = m_bInList ? IAIEnvironment::HomlingGetNextHomlingId(m_iCurrent)
                               : IAIEnvironment::HomlingGetFirstHomlingId(enemy, m_iType);
        m_bInList = true;
        // The end of a list moves on to the next enemy, whose list is then started from its first
        // homling.
        if (m_iCurrent == 0) {
            m_bInList = false;
            ++m_iEnemy;
            continue;
        }
        if (IAIEnvironment::EntityIsAlive(m_iCurrent) &&
            !(IAIEnvironment::EntityFlags(m_iCurrent) & IAIEnvironment::kFlagInside) &&
            IAIEnvironment::EntitySectorId(m_iCurrent) == m_iSector) {
            id = m_iCurrent;
            return 1;
        }
    }
    id = 0;
    return 0;
}
