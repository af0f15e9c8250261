/*
 * Saves and restores a role's job steps together with the unit's place among them. An iterator
 * cannot be stored, so PositionIn turns it into an index, and Resume turns that back into an
 * iterator once Load has rebuilt the list.
 */
#include "mapobjects/Homling/roles/TaskListRecord.h"

#include <iterator>
#include <memory>

#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "mapobjects/Homling/Homling.h"

namespace TaskListRecord {

void Store(IJ6Chunk& chunk, std::list<CEntityTask>& list)
{
    CPersistence::SAVE_UINT32(chunk, static_cast<uint32_t>(list.size()));
    for (CEntityTask& t : list)
        t.Store(chunk);
}

void Load(IJ6Chunk& chunk, std::list<CEntityTask>& list)
{
    list.clear();
    const uint32_t n = CPersistence::LOAD_UINT32(chunk);
    if (n > kMaxSteps)
        throw CJ6InvalidMapException("own job list length");
    for (uint32_t i = 0; i < n; ++i) {
        // The list receives a copy; the loaded object is freed on each turn.
        std::unique_ptr<CEntityTask> t(CPersistence::NewAs<CEntityTask>(chunk));
        list.push_back(*t);
    }
}

uint8_t PositionIn(const CHomling& unit, const std::list<CEntityTask>& list)
{
    if (unit.m_pToDoList != &list || list.empty() || !unit.HasCurrentTask())
        return 0;
    const auto n = std::distance(list.begin(), std::list<CEntityTask>::const_iterator(unit.m_itCurrentTask));
    // The result must fit one byte and name an existing step, so an end iterator or an index of
    // 256 gives 0.
    return n < static_cast<long>(list.size()) && n < 256 ? static_cast<uint8_t>(n) : 0;
}

void Resume(CHomling& unit, std::list<CEntityTask>& list, int position)
{
    unit.m_pToDoList = &list;
    unit.m_iJobListId = CHomling::kPrivateList;
    unit.m_itCurrentTask = list.begin();
    if (position > 0 && position < static_cast<int>(list.size()))
        std::advance(unit.m_itCurrentTask, position);
}

} // namespace TaskListRecord
