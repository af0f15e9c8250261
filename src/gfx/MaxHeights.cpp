#include "gfx/MaxHeights.h"

#include <cstring>

#include "gfx/GfxCell.h"

uint8_t g_uMaxYTable[kMaxYTableRows];

namespace {

// A bound layer of a million elements is read whole, so a row is read
// eight elements (four 64-bit words of two elements) per step, and the
// heights are compared lane by lane in the word without a branch: the
// checked builds check one load per word instead of every access.

// The height bytes of the two elements of a word, wherever the host's
// byte order puts them, and the shift that puts each into the low byte of
// its 32-bit lane.
struct SHeightLanes {
    SHeightLanes()
    {
        T_GFX_MAP_ELEMENT two[2] = {};
        two[0].m_uGfx0 = two[1].m_uGfx0 = 0xFF;
        std::memcpy(&mask, two, sizeof mask);
        shift = (mask & 0xFF) ? 0 : 24;
    }

    uint64_t Of(const T_GFX_MAP_ELEMENT* two) const
    {
        uint64_t word;
        std::memcpy(&word, two, sizeof word);
        return (word & mask) >> shift;
    }

    uint64_t mask;
    int shift;
};

// The greater of two lanes each, for lanes of 0 to 255: 256 + b - a keeps
// its bit 8 exactly when b >= a.
uint64_t LaneMax(uint64_t a, uint64_t b)
{
    const uint64_t difference = (b | 0x0000010000000100ull) - a;
    const uint64_t bGreater = (difference >> 8 & 0x0000000100000001ull) * 0xFF;
    return (b & bGreater) | (a & ~bGreater);
}

int RowMax(const SHeightLanes& heights, const T_GFX_MAP_ELEMENT* row, int side)
{
    uint64_t even = 0, odd = 0;
    int x = 0;
    for (; x + 8 <= side; x += 8) {
        const T_GFX_MAP_ELEMENT* eight = row + x;
        even = LaneMax(even, heights.Of(eight));
        odd = LaneMax(odd, heights.Of(eight + 2));
        even = LaneMax(even, heights.Of(eight + 4));
        odd = LaneMax(odd, heights.Of(eight + 6));
    }
    const uint64_t lanes = LaneMax(even, odd);
    const int low = static_cast<int>(lanes & 0xFF);
    const int high = static_cast<int>(lanes >> 32 & 0xFF);
    int greatest = low > high ? low : high;
    for (; x < side; ++x)
        if (GfxCell::Height(row[x]) > greatest)
            greatest = GfxCell::Height(row[x]);
    return greatest;
}

} // namespace

void CalcMaxHeights(const T_GFX_MAP_ELEMENT* layer, int side)
{
    if (!layer || side < 1 || side > kMaxYTableRows)
        return;
    const SHeightLanes heights;
    for (int y = 0; y < side; ++y)
        g_uMaxYTable[y] = static_cast<uint8_t>(RowMax(heights, layer + static_cast<long>(y) * side, side));
}
