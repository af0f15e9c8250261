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

// Moves the neighbour at g into [lo, hi]; false when it would have to move
// but was changed or fixed already.
inline bool Hold(uint8_t* target, uint8_t* state, int g, int lo, int hi)
{
    const int t = target[g];
    if (t >= lo && t <= hi)
        return true;
    if (state[g] != kFree)
        return false;
    target[g] = static_cast<uint8_t>(t < lo ? lo : hi);
    state[g] = kChanged;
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
    uint8_t height[kGrid * kGrid];
    const int w = Width();
    const int left = x - kHalf;
    const int top = y - kHalf;

    // Window set-up: targets are the heights; the border and every element
    // that may not change is fixed.
    bool marked = false;
    for (int r = 0; r < kWindow; ++r) {
        const int row = left + (top + r) * w;
        const bool borderRow = r == 0 || r == kWindow - 1;
        for (int c = 0; c < kWindow; ++c) {
            const int idx = row + c;
            const int g = c * kGrid + r;
            const uint8_t f = Flags(idx);
            height[g] = target[g] = static_cast<uint8_t>(GroundHeight(idx));
            const bool fixed = borderRow || c == 0 || c == kWindow - 1 || (f & kFixedMask) || Group(idx) == 3 ||
                               Owner(idx) != owner;
            state[g] = fixed ? kFixed : kFree;
            marked |= (f & kLevelMark) != 0;
        }
    }
    // Another site's plan: fixed with its six neighbours, whatever they are.
    if (marked)
        for (int r = 0; r < kWindow; ++r)
            for (int c = 0; c < kWindow; ++c) {
                if (!(Flags(left + c + (top + r) * w) & kLevelMark))
                    continue;
                state[c * kGrid + r] = kFixed;
                for (const SNeighborPoint& d : g_sNeighborPoints) {
                    const int nc = c + d.dx, nr = r + d.dy;
                    if (nc >= 0 && nr >= 0 && nc < kWindow && nr < kWindow)
                        state[nc * kGrid + nr] = kFixed;
                }
            }

    CBuildingFlagsWalk walk(x, y, info->m_iAnchorX, info->m_iAnchorY, info->m_vLevelRows);
    int ex, ey;
    while (walk.NextPosition(ex, ey)) {
        if (!InWindow(x, y, ex, ey))
            return 0;
        const int g = (ex - left) * kGrid + (ey - top);
        target[g] = static_cast<uint8_t>(mean);
        state[g] = kChanged;
    }

    // The slope rule in one pass; neighbours below are met later in it.
    for (int r = 1; r < kWindow - 1; ++r)
        for (int c = 1; c < kWindow - 1; ++c) {
            const int g = c * kGrid + r;
            if (state[g] != kChanged)
                continue;
            state[g] = kFixed;
            const int h = target[g];
            if (!Hold(target, state, g - kGrid - 1, h - kShort, h + kLong) ||
                !Hold(target, state, g - 1, h - kShort, h + kLong) ||
                !Hold(target, state, g + 1, h - kLong, h + kShort) ||
                !Hold(target, state, g + kGrid + 1, h - kLong, h + kShort))
                return 0;
        }
    int work = 0;
    for (int c = 0; c < kWindow; ++c)
        for (int r = 0; r < kWindow; ++r) {
            const int g = c * kGrid + r;
            if (state[g] == kChanged)
                state[g] = kFree;
            if (r > 0 && r < kWindow - 1 && c > 0 && c < kWindow - 1)
                work += std::abs(target[g] - height[g]);
        }
    return work ? work : 1;
}
