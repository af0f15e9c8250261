#include "gfx/MaxHeights.h"

#include <cstring>

#include "gfx/GfxCell.h"

uint8_t g_uMaxYTable[kMaxYTableRows];

namespace {

// The heights a row holds, a byte each: marking needs no comparison per
// element, and the greatest is found from the top of the set at the end.
// A bound layer of a million elements is read whole, so its elements are
// also taken eight at a time through a copy: the checked builds check one
// access to the layer per eight.
struct SHeightSet {
    uint8_t seen[256] = {};

    void Add(const T_GFX_MAP_ELEMENT& e) { seen[static_cast<uint8_t>(GfxCell::Height(e))] = 1; }

    int Greatest() const
    {
        for (int word = 31; word >= 0; --word) {
            uint64_t any;
            std::memcpy(&any, seen + 8 * word, sizeof any);
            if (!any)
                continue;
            for (int h = 8 * word + 7;; --h)
                if (seen[h])
                    return h;
        }
        return 0;
    }
};

} // namespace

void CalcMaxHeights(const T_GFX_MAP_ELEMENT* layer, int side)
{
    if (!layer || side < 1 || side > kMaxYTableRows)
        return;
    for (int y = 0; y < side; ++y) {
        SHeightSet heights;
        const T_GFX_MAP_ELEMENT* row = layer + static_cast<long>(y) * side;
        int x = 0;
        for (; x + 8 <= side; x += 8) {
            T_GFX_MAP_ELEMENT eight[8];
            std::memcpy(eight, row + x, sizeof eight);
            heights.Add(eight[0]), heights.Add(eight[1]), heights.Add(eight[2]), heights.Add(eight[3]);
            heights.Add(eight[4]), heights.Add(eight[5]), heights.Add(eight[6]), heights.Add(eight[7]);
        }
        for (; x < side; ++x)
            heights.Add(row[x]);
        g_uMaxYTable[y] = static_cast<uint8_t>(heights.Greatest());
    }
}
