// Places found by walking the spiral: a free place for a scripted building,
// the rings of a working area drawn into the icon layer, and the snapping of
// a new working-area centre.
#include <algorithm>

#include "Pathing/Tiles.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/PlacementGround.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"

using namespace placement;

namespace {

constexpr int kDefaultSearchRing = 24;
constexpr int kSnapRing = 4;
// Exclusive limit: a distance of 59 is accepted, 60 is not.
constexpr int kMaxCenterDistance = 60;
constexpr uint8_t kRingIcons3[3] = {10, 12, 15};
constexpr uint8_t kRingIcons4[4] = {10, 11, 13, 15};
constexpr int kManyRingSteps = 6;  // from this radius on, four rings

const CBuilding* BuildingOf(int id)
{
    // The kind is checked before the cast, because an id can also belong to an entity that is no
    // building.
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->m_uKind == CBuilding::kKind ? static_cast<const CBuilding*>(e) : nullptr;
}

} // namespace

// Tries the spiral from the centre outwards and builds at the first place that passes. Returns the
// new building's id, or 0 if no place fits or adding it fails.
int CBuildingMgr::SearchSpaceForBuilding(int x, int y, int player, int type, int, int radius)
{
    if (radius < 0)
        radius = kDefaultSearchRing;
    // Keeps the index within the spiral table however large a radius the caller passes.
    radius = std::min(radius, CSpiralOffsets::kMaxRing);
    const bool military = IsMilitary(type);
    // CheckForBuild turns mode 2 into a plain check with owner 0, so military buildings are sought
    // on unowned land and the others on the player's own.
    const int mode = military ? 2 : 0;
    const int last = CSpiralOffsets::Last(radius);
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int px = x + o.dx, py = y + o.dy;
        // Both -1 and 0 mean no; a positive grade is enough, however much levelling it stands for.
        if (!OnMap(px, py) || CheckForBuild(px, py, player, type, mode) <= 0)
            continue;
        // A port or shipyard stands as the variant the check chose.
        const int placed = (type == BUILDING_PORT || type == BUILDING_SHIPYARD) ? s_iTempType : type;
        const int id = AddBuilding(px, py, player, placed, false);
        if (id && military)
            AddSoldierToStartTower(id, 0);
        // If AddBuilding failed, 0 goes back here; the remaining places are not tried.
        return id;
    }
    return 0;
}

void CBuildingMgr::ShowWorkingArea(int id, int x, int y) const
{
    CHelperObjMap* icons = g_cWorld.m_pIcons;
    if (!icons)
        return;
    // Runs before the building is looked up, so an id without a working area still gets this far
    // but draws no rings.
    icons->Construct();
    const CBuilding* b = BuildingOf(id);
    const SBuildingInfos* info = b ? b->Info() : nullptr;
    if (!info || info->m_iWorkingRadius <= 0)
        return;
    // One negative coordinate is enough to use the stored centre, packed with x in the low and y
    // in the high 16 bits: 0x00500064 gives x = 100, y = 80.
    if (x < 0 || y < 0) {
        x = b->m_iWorkingAreaPos & 0xFFFF;
        y = static_cast<int>(static_cast<uint32_t>(b->m_iWorkingAreaPos) >> 16);
    }
    const int radius = std::min(info->m_iWorkingRadius, CSpiralOffsets::kMaxRing);
    const int steps = radius < kManyRingSteps ? 3 : 4;
    const uint8_t* values = steps == 3 ? kRingIcons3 : kRingIcons4;
    const int sector = b->EcoSectorId();
    int previous = 0;
    for (int k = 1; k <= steps; ++k) {
        // Spaces the rings evenly, rounding down: radius 10 in four steps gives 2, 5, 7 and 10.
        // Radius 2 in three steps gives 0, 1 and 2; ring 0 is skipped, and the others keep the
        // second and third icon.
        const int ring = k * radius / steps;
        if (ring <= previous)
            continue;
        previous = ring;
        for (int i = CSpiralOffsets::First(ring); i <= CSpiralOffsets::Last(ring); ++i) {
            const int ex = x + CSpiralOffsets::m_sOffsets[i].dx, ey = y + CSpiralOffsets::m_sOffsets[i].dy;
            // Elements of other sectors stay unmarked, so a ring can have gaps.
            if (OnMap(ex, ey) && CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(ex, ey)) == sector)
                icons->Set(static_cast<uint32_t>(ex), static_cast<uint32_t>(ey), values[k - 1]);
        }
    }
}

// Snaps to the nearest element in spiral order that has a sector; x and y are changed only when
// the result is true.
bool CBuildingMgr::IsGoodWorkingAreaCenter(int id, int& x, int& y) const
{
    const CBuilding* b = BuildingOf(id);
    if (!b)
        return false;
    int ex = -1, ey = -1;
    for (int i = 0; i <= CSpiralOffsets::Last(kSnapRing); ++i) {
        const int px = x + CSpiralOffsets::m_sOffsets[i].dx, py = y + CSpiralOffsets::m_sOffsets[i].dy;
        if (!OnMap(px, py))
            continue;
        ex = px;
        ey = py;
        // The first nonzero sector ends the search even if it is not the building's, and the
        // centre is then refused below. If none is found, the last element on the map remains.
        if (CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(px, py)) != 0)
            break;
    }
    // The test for -1 comes first, so no world index is formed when the whole snap area lies off
    // the map.
    if (ex < 0 || Grid::Distance(ex - b->X(), ey - b->Y()) >= kMaxCenterDistance ||
        CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(ex, ey)) != b->EcoSectorId())
        return false;
    x = ex;
    y = ey;
    return true;
}
