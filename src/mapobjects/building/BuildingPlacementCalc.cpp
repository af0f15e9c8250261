// The levelling plan of a site: the 31 x 31 window around the position,
// the levelled elements set to the mean height, and one pass of the slope
// rule that moves their neighbours into the slope window or gives up.
#include <cstdlib>

#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/PlacementGround.h"

using namespace placement;

namespace {

// The slope window: the row above may lie 5 lower and 7 higher than an
// element, the row below 7 lower and 5 higher.
constexpr int kShort = 5;
constexpr int kLong = 7;
constexpr int kGrid = CBuildingMgr::kGridSide;

// Moves the neighbour at g into [lo, hi], noting it among the changed
// elements; false when it would have to move but was changed or fixed
// already.
struct SChanges {
    uint16_t m_aIndex[kGrid * kGrid];  // each element at most once
    int m_iCount = 0;
    uint32_t m_aPending[kGrid] = {};  // per row the columns still to pass on
    void Add(int g)
    {
        m_aIndex[m_iCount++] = static_cast<uint16_t>(g);
        m_aPending[g % kGrid] |= 1u << (g / kGrid);
    }
};

inline bool Hold(uint8_t* target, uint8_t* state, int g, int lo, int hi, SChanges& changes)
{
    const int t = target[g];
    if (t >= lo && t <= hi)
        return true;
    if (state[g] != kFree)
        return false;
    target[g] = static_cast<uint8_t>(t < lo ? lo : hi);
    state[g] = kChanged;
    changes.Add(g);
    return true;
}

} // namespace

int CBuildingMgr::CheckForBuildCalc(int x, int y, int player, int owner, int type, int mean)
{
    const SBuildingInfos* info = Record(RaceOf(player), type);
    if (!info || !g_cWorld.HasLayers() || x < kHalf || y < kHalf || x + kHalf >= Width() || y + kHalf >= Height())
        return 0;
    if (mean < 0 || mean > 255)
        return 0;
    uint8_t* target = m_aTargetHeights;
    uint8_t* state = m_aLevelState;
    // The layers once: the grids are bytes, which the compiler must assume
    // could alias the world's layer pointers.
    const uint8_t* flags = g_cWorld.m_pFlags->m_pData;
    const T_GFX_MAP_ELEMENT* land = g_cWorld.m_pLandscape->m_pData;
    const int w = Width();
    const int left = x - kHalf;
    const int top = y - kHalf;
    auto worldIdx = [&](int g) { return left + (g / kGrid) + (top + g % kGrid) * w; };

    // Window set-up: targets are the heights; the border and every element
    // that may not change is fixed.
    bool marked = false;
    // The owner is the tile's: neighbouring elements mostly share a tile.
    int lastTile = -1, lastOwner = 0;
    const uint16_t* tiles = g_cWorld.m_pTileIds->m_pData;
    for (int r = 0; r < kWindow; ++r) {
        const int row = left + (top + r) * w;
        const bool borderRow = r == 0 || r == kWindow - 1;
        for (int c = 0; c < kWindow; ++c) {
            const int idx = row + c;
            const int g = c * kGrid + r;
            const uint8_t f = flags[idx];
            const T_GFX_MAP_ELEMENT& e = land[idx];
            target[g] = e.m_uGfx0;
            bool fixed = borderRow || c == 0 || c == kWindow - 1 || (f & kFixedMask) || (e.m_uLandscapeType >> 4) == 3;
            if (!fixed) {
                if (tiles[idx] != lastTile) {
                    lastTile = tiles[idx];
                    lastOwner = g_cWorld.OwnerId(idx);
                }
                fixed = lastOwner != owner;
            }
            state[g] = fixed ? kFixed : kFree;
            marked |= (f & kLevelMark) != 0;
        }
    }
    // Another site's plan: fixed with its six neighbours, whatever they are.
    if (marked)
        for (int r = 0; r < kWindow; ++r)
            for (int c = 0; c < kWindow; ++c) {
                if (!(flags[left + c + (top + r) * w] & kLevelMark))
                    continue;
                state[c * kGrid + r] = kFixed;
                for (const SNeighborPoint& d : g_sNeighborPoints) {
                    const int nc = c + d.dx, nr = r + d.dy;
                    if (nc >= 0 && nr >= 0 && nc < kWindow && nr < kWindow)
                        state[nc * kGrid + nr] = kFixed;
                }
            }

    // Every element whose target may differ from its height, for the work
    // and the clean-up: the levelled ones and the neighbours moved.
    SChanges changes;
    CBuildingFlagsWalk walk(x, y, info->m_iAnchorX, info->m_iAnchorY, info->m_vLevelRows);
    int ex, ey;
    while (walk.NextPosition(ex, ey)) {
        if (!InWindow(x, y, ex, ey))
            return 0;
        const int g = (ex - left) * kGrid + (ey - top);
        target[g] = static_cast<uint8_t>(mean);
        state[g] = kChanged;
        changes.Add(g);
    }

    // The slope rule in one pass; neighbours below are met later in it.
    // Rows 1 to 29 and columns 1 to 29 in order; a row gains no new pending
    // columns while it is passed, only the rows above and below do.
    constexpr uint32_t kInner = ((1u << (kWindow - 1)) - 1) & ~1u;
    for (int r = 1; r < kWindow - 1; ++r)
        for (uint32_t cols = changes.m_aPending[r] & kInner; cols; cols &= cols - 1) {
            const int g = __builtin_ctz(cols) * kGrid + r;
            state[g] = kFixed;
            const int h = target[g];
            if (!Hold(target, state, g - kGrid - 1, h - kShort, h + kLong, changes) ||
                !Hold(target, state, g - 1, h - kShort, h + kLong, changes) ||
                !Hold(target, state, g + 1, h - kLong, h + kShort, changes) ||
                !Hold(target, state, g + kGrid + 1, h - kLong, h + kShort, changes))
                return 0;
        }
    int work = 0;
    for (int i = 0; i < changes.m_iCount; ++i) {
        const int g = changes.m_aIndex[i];
        if (state[g] == kChanged)
            state[g] = kFree;
        const int c = g / kGrid, r = g % kGrid;
        if (r > 0 && r < kWindow - 1 && c > 0 && c < kWindow - 1)
            work += std::abs(target[g] - land[worldIdx(g)].m_uGfx0);
    }
    return work ? work : 1;
}
