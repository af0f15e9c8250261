#pragma once
// A role's own job list in its record: the count (u32), then each step
// through the class registry; and where in it the unit stands (u8).
#include <cstdint>
#include <list>

#include "mapobjects/EntityTask.h"

class CHomling;
class IJ6Chunk;

namespace TaskListRecord {

// More steps than a role ever builds: a larger count is damage.
inline constexpr uint32_t kMaxSteps = 255;

void Store(IJ6Chunk& chunk, std::list<CEntityTask>& list);
// Replaces the list; raises CJ6InvalidMapException on a count above
// kMaxSteps or a stored step of another class.
void Load(IJ6Chunk& chunk, std::list<CEntityTask>& list);
// The steps before the unit's current one while it runs the list and the
// count stays below its length; 0 otherwise.
uint8_t PositionIn(const CHomling& unit, const std::list<CEntityTask>& list);
// The unit runs the list (id -1) from the step at the position; a
// position past the end starts it at its first step.
void Resume(CHomling& unit, std::list<CEntityTask>& list, int position);

} // namespace TaskListRecord
