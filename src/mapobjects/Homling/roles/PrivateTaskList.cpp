/*
 * Saves a role's private tasks together with the unit's place in them. Whether the unit runs the
 * list is decided by address: its to-do pointer refers to m_lTasks itself, so this object must
 * stay where it is meanwhile. Load only fills the list and keeps the index; Restore then attaches
 * both to the unit.
 */
#include "mapobjects/Homling/roles/PrivateTaskList.h"

#include <iterator>
#include <memory>

#include "baselib/IJ6Chunk.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "mapobjects/Homling/Homling.h"

bool CPrivateTaskList::IsRunBy(const CHomling& unit) const
{
    return unit.m_pToDoList == &m_lTasks;
}

void CPrivateTaskList::Store(IJ6Chunk& chunk, const CHomling* unit)
{
    const bool dead = unit && !IsRunBy(*unit);
    CPersistence::SAVE_INT32(chunk, dead ? 0 : static_cast<int32_t>(m_lTasks.size()));
    if (dead) {
        CPersistence::SAVE_UINT8(chunk, 0);
        return;
    }
    for (CEntityTask& t : m_lTasks)
        t.Store(chunk);
    int index = 0;
    if (unit && unit->HasCurrentTask())
        index = static_cast<int>(std::distance(m_lTasks.begin(), unit->m_itCurrentTask));
    // The index has one byte, so a unit at index 300 is stored at 255.
    CPersistence::SAVE_UINT8(chunk, static_cast<uint8_t>(index > 255 ? 255 : index));
}

void CPrivateTaskList::Load(IJ6Chunk& chunk)
{
    const int32_t count = CPersistence::LOAD_INT32(chunk);
    if (count < 0 || count > kMaxTasks)
        throw CJ6InvalidMapException("private task count");
    m_lTasks.clear();
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CEntityTask> t;
        try {
            t.reset(CPersistence::NewAs<CEntityTask>(chunk));
        } catch (const CPersistence::BadClassID&) {
            throw CJ6InvalidMapException("private task of no class");
        }
        m_lTasks.push_back(*t);
    }
    m_uLoadedIndex = CPersistence::LOAD_UINT8(chunk);
    if (count > 0 && m_uLoadedIndex >= count)
        throw CJ6InvalidMapException("private task index");
}

void CPrivateTaskList::Restore(CHomling& unit)
{
    if (m_lTasks.empty())
        return;
    // The qualified call goes past any override in CHomling, so the list id is set by hand. The
    // advance must follow it, as it counts from the new list's first task.
    unit.IMovingEntity::NewToDoList(&m_lTasks, CHomling::kPrivateList);
    unit.m_iJobListId = CHomling::kPrivateList;
    std::advance(unit.m_itCurrentTask, m_uLoadedIndex);
    m_uLoadedIndex = 0;
}
