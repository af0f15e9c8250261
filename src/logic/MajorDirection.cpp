/*
 * Turns a screen vector into one of 16 sprite directions by comparing two skewed axes, without
 * trigonometry.
 */
#include "logic/MajorDirection.h"

namespace MajorDirection {

int MajorDirection16(float dx, float dy)
{
    // Turned axes of the isometric view; tan(22.5 degrees) splits each quarter.
    const float p = -0.6681786f * dy - dx;
    const float q = dy - 0.6681786f * dx;
    float a, b;
    int base, alternative;
    if (p >= 0 && q >= 0) {
        a = q, b = p, base = 0, alternative = 2;
    } else if (p >= 0) {
        a = p, b = -q, base = 4, alternative = 6;
    } else if (q <= 0) {
        a = -q, b = -p, base = 8, alternative = 10;
    } else {
        a = -p, b = q, base = 12, alternative = 14;
    }
    // A zero vector gets here with a and b both 0 and gives 1; dx 0, dy 1 gives 14.
    if (a >= b)
        return b >= 0.41421357f * a ? base + 1 : base;
    return 0.41421357f * b >= a ? alternative + 1 : alternative;
}

} // namespace MajorDirection
