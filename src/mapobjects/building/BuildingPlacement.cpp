// Whether a building type fits at a position, graded by the levelling it
// needs, and placing its construction site with the digging plan.
#include <cstdlib>

#include "mapobjects/BuildingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/PlacementGround.h"

using namespace placement;

CBuildingMgr::SPlacementLinks CBuildingMgr::s_sPlacementLinks;
int CBuildingMgr::s_iTempType = 0;

namespace {

constexpr int kMargin = 16;
constexpr int kRaceViking = 1;
constexpr int kRaceMaya = 2;
constexpr int kNoBuildGround = 21;
constexpr int kMineGround = 17;
constexpr int kMineGroup = 2;
constexpr int kOpenMineGround = 32;  // needs no free neighbours
// Levelling work below each limit gives the grade 1, 2, ...; 490 on gives 8.
constexpr int kGradeLimits[] = {40, 90, 150, 220, 300, 390, 490};

int Grade(int work)
{
    int grade = 1;
    for (int limit : kGradeLimits)
        grade += work >= limit ? 1 : 0;
    return grade;
}

bool AllowedGroup(int race, int group)
{
    return group == 1 || group == 3 || (race == kRaceMaya && group == 4) || (race == kRaceViking && group == 9);
}

// The ground tests of land buildings and mines: true when every element of
// the footprint may carry the building.
bool GroundFits(int x, int y, int owner, int race, const SBuildingInfos& info, bool mine)
{
    const int idx = g_cWorld.WorldIdx(x, y);
    if ((Flags(idx) & kCheckMask) || Owner(idx) != owner)
        return false;
    if (!RowsFree(x, y, info, info.m_vBuildingRows, kCheckMask))
        return false;
    CBuildingFlagsWalk walk(x, y, info.m_iAnchorX, info.m_iAnchorY, info.m_vBuildingRows);
    int ex, ey;
    while (walk.NextPosition(ex, ey)) {
        if (!OnMap(ex, ey) || !InWindow(x, y, ex, ey))
            return false;
        const int e = g_cWorld.WorldIdx(ex, ey);
        if (Owner(e) != owner)
            return false;
        const int ground = GroundType(e);
        const int group = ground >> 4;
        if (mine) {
            if (ground != kMineGround && group != kMineGroup)
                return false;
            if (ground != kOpenMineGround && !NeighboursFree(ex, ey, kBlocked))
                return false;
        } else {
            if (ground == kNoBuildGround || !AllowedGroup(race, group))
                return false;
            if (group == 3 && !NeighboursFree(ex, ey, kCheckMask))
                return false;
        }
    }
    return true;
}

} // namespace

int CBuildingMgr::FreeDiggingPlan(int player) const
{
    if (player < 0 || player >= kPlayers)
        return -1;
    for (int p = 0; p < kDiggingPlans; ++p)
        if (!m_aDiggingPlans[player][p][0])
            return p;
    return -1;
}

int CBuildingMgr::CheckForBuild(int x, int y, int player, int type, int mode)
{
    // The type indexes the record table: anything else is refused.
    if (type < 1 || type >= kTypes || player < 0 || player >= kPlayers || !g_cWorld.HasLayers())
        return -1;
    if (x < kMargin || y < kMargin || x >= Width() - kMargin || y >= Height() - kMargin)
        return -1;
    if (type == BUILDING_PORT || type == BUILDING_SHIPYARD) {
        type = CheckForBuildInWater(x, y, player, type == BUILDING_PORT ? BUILDING_PORTA : BUILDING_SHIPYARDA);
        if (!type)
            return -1;
    }
    int owner = player;
    if (mode == 2 || mode == 3) {
        mode -= 2;
        owner = 0;
    }
    const int race = RaceOf(player);
    if (race == kRaceDark)
        return CheckForBuildDarkTribe(x, y, player, type, mode);
    const SBuildingInfos* info = Record(race, type);
    if (!info)
        return -1;
    const bool mine = IsMine(type);
    int work = 0;
    if (!IsPortEx(type) && !IsShipyardEx(type)) {
        if (!GroundFits(x, y, owner, race, *info, mine))
            return -1;
        if (mine)
            work = 1;
    }
    if (!work) {
        int count = 0;
        const int mean = MeanHeight(x, y, *info, count);
        if (count < 0)
            return 0;
        // Nothing to level is no work (the data gives every land building
        // levelling rows; a record without them must not divide by zero).
        work = count == 0 ? 1 : CheckForBuildCalc(x, y, player, owner, type, mean);
        if (!work)
            return 0;
    }
    if (mode != 1)
        return Grade(work);

    // Placing: even a site without levelling needs a free plan (mines none).
    const int plan = mine ? -1 : FreeDiggingPlan(player);
    if (!mine && plan < 0)
        return 0;
    const int id = AddBuilding(x, y, player, type, true);
    if (!id)
        return 0;
    if (work == 1)
        return 1;
    IEntity* e = CMapObjectMgr::GetEntity(id);
    IBuildingRole* site = e ? static_cast<CBuilding*>(e)->Role() : nullptr;
    if (site && s_sPlacementLinks.m_pSetDiggingInfos)
        s_sPlacementLinks.m_pSetDiggingInfos(*site, plan, work);
    uint8_t* bytes = m_aDiggingPlans[player][plan];
    bytes[0] = 1;
    const int w = Width();
    for (int c = 0; c < kWindow; ++c)
        for (int r = 0; r < kWindow; ++r) {
            const int g = c * kGridSide + r;
            const int idx = x - kHalf + c + (y - kHalf + r) * w;
            const int h = GroundHeight(idx);
            const int t = m_aTargetHeights[g];
            if (t == h) {
                bytes[1 + g] = 0;
                continue;
            }
            g_cWorld.m_pFlags->m_pData[idx] |= kLevelMark;
            bytes[1 + g] = static_cast<uint8_t>(t);
            if (t != 0 && site && s_sPlacementLinks.m_pAddPlanHeight)
                s_sPlacementLinks.m_pAddPlanHeight(*site, std::abs(h - t));
        }
    return Grade(work);
}
