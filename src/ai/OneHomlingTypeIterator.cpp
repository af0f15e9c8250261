/*
 * Walks one player's units of one type by id and passes over the dead ones; Init sets the filter,
 * and a cursor of 0 means not started or at the end.
 */
#include "ai/OneHomlingTypeIterator.h"

#include "ai/IAIEnvironment.h"

void COneHomlingTypeIterator::Init(int player, int type)
{
    m_iPlayer = player;
    m_iType = type;
    m_iCurrentId = 0;
}

int COneHomlingTypeIterator::FirstHomling()
{
    m_iCurrentId = IAIEnvironment::HomlingGetFirstHomlingId(m_iPlayer, m_iType);
    if (m_iCurrentId == 0 || IAIEnvironment::EntityIsAlive(m_iCurrentId))
        return m_iCurrentId;
    return NextHomling();
}

int COneHomlingTypeIterator::NextHomling()
{
    int id = m_iCurrentId;
    while (id != 0) {
        id = IAIEnvironment::HomlingGetNextHomlingId(id);
        if (id == 0 || IAIEnvironment::EntityIsAlive(id))
            break;
    }
    return m_iCurrentId = id;
}

// Moves on only when the current unit has died, so repeated calls skip no living one.
int COneHomlingTypeIterator::NextHomlingIfCurrentIsNotValid()
{
    if (m_iCurrentId == 0 || IAIEnvironment::EntityIsAlive(m_iCurrentId))
        return m_iCurrentId;
    return NextHomling();
}
