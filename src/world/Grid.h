#pragma once
// Hex metrics of the world grid. The square grid of elements is read as a
// sheared hexagonal lattice: every element has six neighbours, in direction
// order 0 (+1,0), 1 (+1,+1), 2 (0,+1), 3 (-1,0), 4 (-1,-1), 5 (0,-1); d + 3
// (mod 6) is the opposite of d. Every metric takes an offset (dx, dy),
// target minus origin. Path finding, scanners and the AI call these per
// element, so they are branch-light integer formulas.
#include <cmath>
#include <cstdint>

namespace Grid {

// The value that stands for "no direction" in direction bytes.
inline constexpr int kNoDirection = 8;

// Lookup tables of the fast variants, indexed by three comparison bits.
inline constexpr uint8_t s_iAreaMap[8] = {0, 1, 2, 2, 5, 5, 4, 3};
inline constexpr uint8_t s_iDirectionMap[8] = {0, 1, 2, 2, 5, 3, 4, 3};

// Hex distance: |dx| + |dy| when the signs differ, else the larger magnitude.
// That is the largest of |dx|, |dy| and |dx - dy|, which needs no branch on
// the signs (the route searches and the ship closeness call it per element,
// on signs that change from one element to the next).
constexpr int Distance(int dx, int dy)
{
    const int ax = dx < 0 ? -dx : dx;
    const int ay = dy < 0 ? -dy : dy;
    const int dz = dx - dy;
    const int az = dz < 0 ? -dz : dz;
    const int m = ax > ay ? ax : ay;
    return m > az ? m : az;
}

// A float truncated to int without overflow, for the sign tests below.
inline int TruncatedSign(float v)
{
    if (!(v > -2147483520.0f))
        return v < 0 ? -1 : 0;  // very negative, or NaN (counts as 0)
    if (!(v < 2147483520.0f))
        return 1;
    return static_cast<int>(v);
}

// The same on floats; the sign test uses the values truncated to integers,
// so components between -1 and 1 count as non-negative.
inline float Distance(float dx, float dy)
{
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    if ((TruncatedSign(dx) ^ TruncatedSign(dy)) < 0)
        return ax + ay;
    return ax > ay ? ax : ay;
}

// Nearest of the six directions; an offset on a border goes to the
// counter-clockwise one of the two; (0, 0) gives 2.
constexpr int Direction(int dx, int dy)
{
    int s = dx + dy;
    int d = dx - dy;
    const int flip = (s < 0 || (s == 0 && d < 0)) ? 1 : 0;
    if (flip) {
        s = -s;
        d = -d;
    }
    return 3 * flip + (2 * d <= -s ? 1 : 0) + (2 * d <= s ? 1 : 0);
}

inline int Direction(float dx, float dy)
{
    float s = dx + dy;
    float d = dx - dy;
    const int flip = (s < 0 || (s == 0 && d < 0)) ? 1 : 0;
    if (flip) {
        s = -s;
        d = -d;
    }
    return 3 * flip + (2 * d <= -s ? 1 : 0) + (2 * d <= s ? 1 : 0);
}

// Coarser than Direction, for callers where speed matters more than the
// exact border.
constexpr int DirectionFast(int dx, int dy)
{
    return s_iDirectionMap[(dx <= 2 * dy ? 1 : 0) + 2 * (dy >= 2 * dx ? 1 : 0) + 4 * (dx < -dy ? 1 : 0)];
}

inline int DirectionFast(float dx, float dy)
{
    return s_iDirectionMap[(dx <= 2 * dy ? 1 : 0) + 2 * (dy >= 2 * dx ? 1 : 0) + 4 * (dx < -dy ? 1 : 0)];
}

// The 60-degree sector 0 to 5 between the ray of direction k (inclusive)
// and k + 1 (exclusive); the centre counts as sector 0.
constexpr int Area(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return 0;
    const int flip = (dy < 0 || (dy == 0 && dx < 0)) ? 1 : 0;
    if (flip) {
        dx = -dx;
        dy = -dy;
    }
    return 3 * flip + (dx <= 0 ? 1 : 0) + (dx <= dy ? 1 : 0);
}

// Agrees with Area inside the sectors and differs on some rays.
constexpr int AreaFast(int dx, int dy)
{
    return s_iAreaMap[(dx <= dy ? 1 : 0) + 2 * (dx <= 0 ? 1 : 0) + 4 * (dy < 0 ? 1 : 0)];
}

} // namespace Grid
