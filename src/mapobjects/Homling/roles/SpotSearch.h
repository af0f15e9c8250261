#pragma once
// The specialists' spot searches: a window of the spiral table around the
// unit (a run of offsets from a start index, moved outwards after every
// failed search), the valid candidates scored in screen proportions, the
// lowest unsigned 32-bit score winning and the earlier candidate on a tie.
// A window is never scanned past its length, nor past a count of valid
// candidates, and never beyond the table.
#include <algorithm>
#include <cstdint>

#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace SpotSearch {

// The squared screen distance of a step of (dx, dy) elements: a column is
// 100 units wide, a row 87 high and shifted by half a column. Unsigned, so
// that long distances wrap as the scores always have.
constexpr uint32_t Distance2(int dx, int dy)
{
    const uint32_t a = static_cast<uint32_t>(100 * dx - 50 * dy);
    const uint32_t b = static_cast<uint32_t>(87 * dy);
    return a * a + b * b;
}

// wa x d(c, a) + wb x d(c, b), wrapping.
constexpr uint32_t Score(int cx, int cy, int ax, int ay, uint32_t wa, int bx, int by, uint32_t wb)
{
    return wa * Distance2(cx - ax, cy - ay) + wb * Distance2(cx - bx, cy - by);
}

// What a candidate off the map does to the search.
enum class EOffMap { kSkip, kEnds };

struct SWinner {
    int x = -1;
    int y = -1;
    bool Found() const { return x >= 0; }
};

// The offsets [start, start + length) of the table, clipped to it.
inline int WindowEnd(int start, int length)
{
    return std::min(std::max(start, 0) + length, CSpiralOffsets::kOffsetCount);
}

// The best candidate of the window around (ux, uy): valid(x, y) is asked
// for elements on the map only, score(x, y) for the valid ones.
template <class Valid, class Scorer>
SWinner Best(int ux, int uy, int start, int length, int maxValid, EOffMap offMap, Valid&& valid, Scorer&& score)
{
    SWinner w;
    if (!g_cWorld.HasLayers())
        return w;
    uint32_t best = 0;
    int found = 0;
    const int end = WindowEnd(start, length);
    for (int i = std::max(start, 0); i < end && found < maxValid; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = ux + o.dx, y = uy + o.dy;
        if (!g_cWorld.IsOnMap(x, y)) {
            if (offMap == EOffMap::kEnds)
                return SWinner();
            continue;
        }
        if (!valid(x, y))
            continue;
        ++found;
        const uint32_t s = score(x, y);
        if (!w.Found() || s < best) {
            best = s;
            w.x = x;
            w.y = y;
        }
    }
    return w;
}

} // namespace SpotSearch
