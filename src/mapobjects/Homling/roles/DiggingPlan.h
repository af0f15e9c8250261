#pragma once
// The digger's reading of a digging plan: the target heights of the 31 x
// 31 elements around a site (column-major, 0 for no change, as the
// building manager keeps them behind the plan's in-use byte), the search
// for the next element to level and the slope rule of one step.
#include <cstdint>

namespace DiggingPlan {

inline constexpr int kWindow = 31;
inline constexpr int kHalf = 15;
inline constexpr int kStride = 13;
inline constexpr int kTries = 962;

struct SCell {
    int m_iX = 0;  // map element
    int m_iY = 0;
    int m_iTarget = 0;
};

// The cell of (column, row) in a plan of the building manager's layout.
uint8_t* Cell(uint8_t* plan, int column, int row);

// Lowering (raise false) or raising the element at (x, y) by one: refused
// when an upper neighbour, (x-1, y-1) or (x, y-1), is exactly 7 above
// (lowering) or 5 below (raising), or a lower neighbour, (x, y+1) or
// (x+1, y+1), exactly 5 above or 7 below. Neighbours off the map never
// refuse.
bool MayStep(int x, int y, bool raise);

// From the start cell, 13 columns on per try with a row advance on wrap,
// the first cell off its target whose element is on the map, not reserved
// (flag 0x20) and may take the step; false after the tries.
bool FindCell(uint8_t* plan, int siteX, int siteY, int column, int row, SCell& found);

} // namespace DiggingPlan
