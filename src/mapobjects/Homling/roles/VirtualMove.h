#pragma once
// A house worker's walk inside its building: only the screen offset at
// which it is drawn moves, from where it is towards the task's target given
// in map elements from the door.
namespace VirtualMove {

inline constexpr int kStepTicks = 9;

struct SMove {
    int m_iTicks = 0;  // 9 per element, at least 0
    float m_fStepX = 0.0f;  // offset change per tick
    float m_fStepY = 0.0f;
};

// The move from the offset (x, y) to the element offset (dx, dy).
SMove Plan(int dx, int dy, float x, float y);
// A free worker's move: offsets in 1/255 of an element, measured from the
// element's corner (half an element left, one up).
SMove PlanFromCorner(int dx, int dy, float x, float y);

} // namespace VirtualMove
