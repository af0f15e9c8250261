// The Zovi Vurud build on their dark land only, and their ground is
// levelled at once when the site is placed: there are no diggers.
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/PlacementGround.h"
#include "world/WorldServices.h"

using namespace placement;

namespace {

constexpr int kDarkMargin = 15;
constexpr int kDarkGround = 48;
constexpr int kShort = 5;
constexpr int kLong = 7;
// Every height can change at most 255 times; more passes would be a loop.
constexpr int kMaxLevelPasses = 256;

bool DarkGround(int idx)
{
    if ((Flags(idx) & kCheckMask) != kDarkLand)
        return false;
    const int group = Group(idx);
    return group == 1 || group == 4 || group == 9 || GroundType(idx) == kDarkGround;
}

// The height of (x, y) is exactly h; off the map never.
bool HeightIs(int x, int y, int h)
{
    return OnMap(x, y) && GroundHeight(g_cWorld.WorldIdx(x, y)) == h;
}

// Steps every planned element of the window one unit towards the mean
// while the slope to its upper and lower neighbours allows it, until no
// height changes.
void LevelAtOnce(int x, int y, int mean, const uint8_t* target)
{
    const auto update = WorldServices().UpdateWorldPosition;
    for (int pass = 0; pass < kMaxLevelPasses; ++pass) {
        bool changed = false;
        for (int c = 0; c < kWindow; ++c)
            for (int r = 0; r < kWindow; ++r) {
                const int t = target[c * CBuildingMgr::kGridSide + r];
                const int ex = x - kHalf + c, ey = y - kHalf + r;
                const int idx = g_cWorld.WorldIdx(ex, ey);
                const int h = GroundHeight(idx);
                if (t == 0 || t == h)
                    continue;
                int next;
                if (h > mean) {
                    if (HeightIs(ex - 1, ey - 1, h + kLong) || HeightIs(ex, ey - 1, h + kLong) ||
                        HeightIs(ex, ey + 1, h + kShort) || HeightIs(ex + 1, ey + 1, h + kShort))
                        continue;
                    next = h - 1;
                } else {
                    if (h >= 255 || HeightIs(ex - 1, ey - 1, h - kShort) || HeightIs(ex, ey - 1, h - kShort) ||
                        HeightIs(ex, ey + 1, h - kLong) || HeightIs(ex + 1, ey + 1, h - kLong))
                        continue;
                    next = h + 1;
                }
                g_cWorld.m_pLandscape->m_pData[idx].m_uGfx0 = static_cast<uint8_t>(next);
                changed = true;
                if (update)
                    update(idx);
            }
        if (!changed)
            return;
    }
}

} // namespace

int CBuildingMgr::CheckForBuildDarkTribe(int x, int y, int player, int type, int mode)
{
    if (type < 1 || type >= kTypes || player < 0 || player >= kPlayers || !g_cWorld.HasLayers())
        return -1;
    if (x < kDarkMargin || y < kDarkMargin || x >= Width() - kDarkMargin || y >= Height() - kDarkMargin)
        return 0;
    const SBuildingInfos* info = Record(kRaceDark, type);
    if (!info)
        return -1;
    CBuildingFlagsWalk walk(x, y, info->m_iAnchorX, info->m_iAnchorY, info->m_vBuildingRows);
    int ex, ey;
    while (walk.NextPosition(ex, ey))
        if (!OnMap(ex, ey) || !DarkGround(g_cWorld.WorldIdx(ex, ey)))
            return -1;
    int count = 0;
    const int mean = MeanHeight(x, y, *info, count);
    if (count < 0 || (count > 0 && !CheckForBuildCalc(x, y, player, player, type, mean)))
        return 0;
    if (mode != 1)
        return 1;
    if (count > 0)
        LevelAtOnce(x, y, mean, m_aTargetHeights);
    return AddBuilding(x, y, player, type, true) ? 1 : 0;
}
