#pragma once
// A role's own to-do list: the routes it builds for its unit (job list id
// -1), saved with the role so that a loaded unit walks on where it was.
//
// Record: task count (i32), each task through the class registry, then the
// index (u8) of the unit's current task in the list (0 when the unit does
// not run the list). A list the unit no longer runs is stored empty: it is
// dead state and would otherwise be restored over the unit's shared list.
#include <cstdint>
#include <list>

#include "mapobjects/EntityTask.h"

class CHomling;
class IJ6Chunk;

class CPrivateTaskList {
public:
    // More tasks than any route order builds: a count above is damage.
    static constexpr int32_t kMaxTasks = 4096;

    // unit: the role's unit, null when the role is stored on its own.
    void Store(IJ6Chunk& chunk, const CHomling* unit);
    // Raises CJ6InvalidMapException on a negative or huge count, a stored
    // object that is no task, or an index past the list.
    void Load(IJ6Chunk& chunk);
    // After loading: a non-empty list becomes the unit's to-do list (id -1)
    // at the stored task; the role's task state was loaded with it.
    void Restore(CHomling& unit);
    bool IsRunBy(const CHomling& unit) const;

    std::list<CEntityTask> m_lTasks;

private:
    uint8_t m_uLoadedIndex = 0;
};
