// Ports and shipyards on the coast: which of the eight variants fits at a
// position (the one with the most water elements), and whether it would
// also fit one element further out, where it belongs instead.
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/PlacementDebugSwitch.h"
#include "mapobjects/building/PlacementGround.h"
#include "world/WaterFlags.h"

using namespace placement;

uint8_t g_bDbgDisableAdditionalWaterBuildingCheck = 0;

namespace {

constexpr int kVariants = 8;
constexpr int kSinglePass = 10;  // pass 10 + i checks variant i alone
constexpr int kPortVariants[kVariants] = {52, 53, 54, 55, 56, 57, 78, 79};
constexpr int kShipyardVariants[kVariants] = {58, 59, 60, 61, 62, 63, 76, 77};
// Per variant the direction in which it is checked one element further out
// (and the next direction).
constexpr int s_iWaterAdditionalCheckDirs[kVariants] = {2, 3, 3, 5, 5, 0, 4, 1};
constexpr uint16_t kWaterBits = 0xC000;
constexpr uint16_t kObstacle = 0x0200;
constexpr uint16_t kBerthClear = 0x0300;  // obstacle, coastal
constexpr uint16_t kOpenClear = 0x0B00;   // ship, obstacle, coastal

uint16_t WaterAt(int idx)
{
    return CWaterFlags::m_pWaterFlagsLayer ? CWaterFlags::m_pWaterFlagsLayer[idx] : 0;
}

bool IsWaterWith(uint16_t w, uint16_t clear)
{
    return (w & kWaterBits) == kWaterBits && !(w & clear);
}

// Land that a port stands on: group 1, or group 3 with free neighbours.
bool CoastLand(int x, int y, int idx)
{
    const int group = Group(idx);
    return group == 1 || (group == 3 && NeighboursFree(x, y, kCheckMask));
}

// Calls test(x, y, idx) for every element of the rows; false at the first
// element off the map or failing the test.
template <class F>
bool AllElements(int x, int y, const SBuildingInfos& info, const std::vector<uint32_t>& rows, F test)
{
    CBuildingFlagsWalk walk(x, y, info.m_iAnchorX, info.m_iAnchorY, rows);
    int ex, ey;
    while (walk.NextPosition(ex, ey))
        if (!OnMap(ex, ey) || !test(ex, ey, g_cWorld.WorldIdx(ex, ey)))
            return false;
    return true;
}

// Whether the variant fits with more water elements than best; count is
// its number of water elements.
bool VariantFits(int x, int y, int player, const SBuildingInfos& info, int best, int& count)
{
    if (!(x + info.m_aBox[0] > 0 && x + info.m_aBox[1] < Width() - 1 && y + info.m_aBox[2] > 0 &&
          y + info.m_aBox[3] < Height() - 1))
        return false;
    const int bx = x + info.m_iVehicleDX, by = y + info.m_iVehicleDY;
    if (!OnMap(bx, by) || !IsWaterWith(WaterAt(g_cWorld.WorldIdx(bx, by)), kBerthClear))
        return false;
    if (!RowsFree(x, y, info, info.m_vBuildingRows, kCheckMask))
        return false;
    count = 0;
    const bool rowsA = AllElements(x, y, info, info.m_vWaterRowsA, [&](int, int, int e) {
        const uint8_t f = Flags(e);
        const int group = Group(e);
        if (group == 0) {
            if ((f & kBuildingGround) || (WaterAt(e) & kObstacle))
                return false;
            ++count;
            return true;
        }
        return (group == 1 || group == 3) && !(f & kCheckMask);
    });
    if (!rowsA || count <= best)
        return false;
    if (!AllElements(x, y, info, info.m_vWaterRowsB, [](int, int, int e) {
            return !(Flags(e) & kBuildingGround) && IsWaterWith(WaterAt(e), kObstacle);
        }))
        return false;
    if (!AllElements(x, y, info, info.m_vWaterRowsC, [](int, int, int e) {
            return !(Flags(e) & kBuildingGround) && IsWaterWith(WaterAt(e), kOpenClear);
        }))
        return false;
    return AllElements(x, y, info, info.m_vBuildingRows,
                       [&](int ex, int ey, int e) { return Owner(e) == player && CoastLand(ex, ey, e); });
}

} // namespace

int CBuildingMgr::CheckForBuildInWater(int x, int y, int player, int type)
{
    const int kind = type == BUILDING_PORTA ? BUILDING_PORT : type == BUILDING_SHIPYARDA ? BUILDING_SHIPYARD : 0;
    if (!kind)
        return 0;
    return CheckForBuildWater(x, y, player, kind, 0) == 1 ? s_iTempType : 0;
}

int CBuildingMgr::CheckForBuildWater(int x, int y, int player, int kind, int pass)
{
    s_iTempType = 0;
    const int* variants = kind == BUILDING_PORT ? kPortVariants : kind == BUILDING_SHIPYARD ? kShipyardVariants : nullptr;
    if (!variants || !g_cWorld.HasLayers() || !OnMap(x, y))
        return -1;
    const int idx = g_cWorld.WorldIdx(x, y);
    if ((Flags(idx) & kCheckMask) || Owner(idx) != player || !CoastLand(x, y, idx))
        return -1;
    int first = 0, last = kVariants - 1;
    if (pass >= kSinglePass) {
        first = last = pass - kSinglePass;
        if (first >= kVariants)
            return -1;
    }
    const int race = RaceOf(player);
    int winner = -1, best = 0;
    for (int i = first; i <= last; ++i) {
        const SBuildingInfos* info = Record(race, variants[i]);
        int count = 0;
        if (info && VariantFits(x, y, player, *info, best, count)) {
            winner = i;
            best = count;
        }
    }
    if (winner < 0)
        return -1;
    if (pass < kSinglePass && !g_bDbgDisableAdditionalWaterBuildingCheck) {
        // Where the variant also fits one element further out, it belongs there.
        const int d = s_iWaterAdditionalCheckDirs[winner];
        for (const int dir : {d, (d + 1) % 6})
            if (CheckForBuildWater(x + g_sNeighborPoints[dir].dx, y + g_sNeighborPoints[dir].dy, player, kind,
                                   kSinglePass + winner) == 1) {
                s_iTempType = 0;
                return -1;
            }
    }
    s_iTempType = variants[winner];
    return 1;
}
