/*
 * Collects destruction records and runs them by priority on request. A record registers itself
 * while being constructed and is deleted by the manager's destructor, so it must be created with
 * new.
 */
#include "baselib/DestructionManager.h"

#include <algorithm>

CDestructor::CDestructor(int priority) : m_iPriority(priority)
{
    CDestructionManager::GetInstance()->Register(this);
}

CDestructionManager::Holder& CDestructionManager::GetInstance()
{
    static Holder the_destruction_manager;
    if (!the_destruction_manager)
        the_destruction_manager.reset(new CDestructionManager);
    return the_destruction_manager;
}

CDestructionManager::~CDestructionManager()
{
    for (CDestructor* record : m_vDestructors)
        delete record;
}

void CDestructionManager::Register(CDestructor* record)
{
    m_vDestructors.push_back(record);
}

void CDestructionManager::DestroyObjects()
{
    // Sorting happens once, before the loop, so a record added by a Destroy() runs last whatever
    // its priority.
    if (!m_vDestructors.empty())
        std::sort(m_vDestructors.begin(), m_vDestructors.end(), greater_ptr<CDestructor>());
    // By index, with the length read again each step: a Destroy() may
    // register another record.
    for (std::size_t i = 0; i < m_vDestructors.size(); ++i)
        m_vDestructors[i]->Destroy();
}
