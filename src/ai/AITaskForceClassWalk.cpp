/*
 * Steps along a group's list of one class; emptiness is tested at each call, not beforehand, so a
 * task force emptied during the walk is skipped.
 */
#include "ai/AITaskForceClassWalk.h"

#include "ai/AITaskForce.h"
#include "ai/AITaskForceGroup.h"

CAITaskForceClassWalk::CAITaskForceClassWalk(const CAITaskForceGroup& group, int taskForceClass)
    : m_pNext(group.FirstTaskForce(taskForceClass))
{
}

int CAITaskForceClassWalk::NextTaskForce()
{
    while (m_pNext && m_pNext->IsEmpty())
        m_pNext = m_pNext->m_pNextInGroup;
    m_pCurrent = m_pNext;
    if (!m_pCurrent)
        return 0;
    m_pNext = m_pCurrent->m_pNextInGroup;
    return 1;
}
