// Reading the build-place trees at the level callers need, and the
// overlap tests of places against each other and against the buildings
// that stand.
#include <cstdint>

#include "ai/EcoManager.h"
#include "ai/EcoSpecialBuildingInfos.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/Grid.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

int XOf(int position)
{
    return static_cast<int>(static_cast<uint32_t>(position) & 0xFFFF);
}

// x and y share one int: 0xFFFF0005 gives x 5 and y -1, since only the upper half is read as
// signed.
int YOf(int position)
{
    return static_cast<int16_t>(static_cast<uint32_t>(position) >> 16);
}

// Levels between two resolutions (16 -> 64 is 2).
int LevelSteps(int from, int to)
{
    int steps = 0;
    for (int r = from; r < to; r *= 2)
        ++steps;
    return steps;
}

template <class Fn>
void ForEachOfLevel(const CEcoManagerTree& tree, int res, Fn fn)
{
    // Descends only as far as res asks and skips empty slots; a res other than 64 or 32 ends at
    // the finest nodes. The callback gets a reference into the tree, so it must copy what it
    // keeps.
    for (int b = 0; b < tree.GetNrBaseLeaves(); ++b) {
        const CEcoManagerLeaf* base = tree.GetBaseLeaf(b);
        if (res == ECO_GRID_64) {
            fn(*base);
            continue;
        }
        for (int i = 0; i < CEcoManagerLeaf::kChildren; ++i) {
            const CEcoManagerLeaf* middle = base->GetChild(i);
            if (!middle)
                continue;
            if (res == ECO_GRID_32) {
                fn(*middle);
                continue;
            }
            for (int k = 0; k < CEcoManagerLeaf::kChildren; ++k)
                if (const CEcoManagerLeaf* fine = middle->GetChild(k))
                    fn(*fine);
        }
    }
}

} // namespace

int CEcoManager::CopyData(const CEcoManagerLeaf* node, SBUILDINFODATA* to)
{
    if (!node || !to)
        return 0;
    *to = node->GetBuildInfo();
    return 1;
}

int CEcoManager::DiscardPosition(BUILDING_TYPES type, SBUILDINFODATA* place)
{
    if (!ValidType(type) || !m_apTrees[type])
        return 1;
    return m_apTrees[type]->RemoveLeaf(place);
}

int CEcoManager::GetBuildPlace(IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type, std::vector<SBUILDINFODATA>& out)
{
    if (!ValidType(type) || !m_apTrees[type])
        return 0;
    // Nodes are appended to what out already holds and the size returned covers both, so a caller
    // who wants only this type's places must pass an empty vector.
    ForEachOfLevel(*m_apTrees[type], res, [&out](const CEcoManagerLeaf& node) { out.push_back(node.GetBuildInfo()); });
    return static_cast<int>(out.size());
}

int CEcoManager::GetBuildPlace(BUILDING_TYPES type, SBUILDINFODATA* centre, std::vector<SBUILDINFODATA>& out,
                               int radius)
{
    if (!ValidType(type) || !centre || !m_apTrees[type])
        return 0;
    // The window is counted in cells of the centre's own resolution: radius 1 around (3, 4) looks
    // at x 2 to 4 and y 3 to 5. Cells with no node add nothing.
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            // A centre with a building type set is left out; one with type 0 is looked up like its
            // neighbours.
            if (dx == 0 && dy == 0 && centre->m_iBuildingType != 0)
                continue;
            const int x = centre->x + dx, y = centre->y + dy;
            if (x < 0 || x > m_uSquaresX || y < 0 || y > m_uSquaresY)
                continue;
            if (const CEcoManagerLeaf* node = m_apTrees[type]->FindLeaf(centre->m_iResolution, x, y))
                out.push_back(node->GetBuildInfo());
        }
    return static_cast<int>(out.size());
}

SBUILDINFODATA CEcoManager::GetBuildPlace(IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type, int building1,
                                          int building2, int building3)
{
    SBUILDINFODATA result;
    if (!ValidType(type) || !m_apTrees[type])
        return result;
    int n = 0, sumX = 0, sumY = 0;
    for (int b : {building1, building2, building3}) {
        // -1 marks an unused argument; any other id that is missing or dying ends the search with
        // a default result.
        if (b == -1)
            continue;
        int x, y;
        if (!GetBuildingPosition(b, x, y))
            return result;
        // Averages whole squares, not elements: buildings at x 40 and 100 lie in squares 2 and 6
        // and give 4.
        sumX += x / 16;
        sumY += y / 16;
        ++n;
    }
    if (n == 0)
        return result;
    const CEcoManagerLeaf* node = m_apTrees[type]->FindNearLeaf(ECO_GRID_16, sumX / n, sumY / n, 1);
    if (!node)
        return result;
    result = node->GetBuildInfo();
    result.m_iResolution = ECO_GRID_16;
    if (res != ECO_GRID_16) {
        std::vector<SBUILDINFODATA> converted;
        // The place is copied first because result is reset, and result stays that way if the
        // conversion finds no node.
        SBUILDINFODATA from = result;
        result = SBUILDINFODATA();
        if (ConvertTo(type, res, &from, converted) > 0)
            result = converted.front();
    }
    return result;
}

int CEcoManager::ConvertTo(BUILDING_TYPES type, IECONOMANAGERGRIDRESOLUTION res, SBUILDINFODATA* from,
                           std::vector<SBUILDINFODATA>& to)
{
    // from must not point into to, since clearing destroys the elements before from is read.
    to.clear();
    if (!from || !ValidType(type) || !m_apTrees[type] || from->m_iResolution == res)
        return 0;
    const CEcoManagerTree& tree = *m_apTrees[type];
    if (res > from->m_iResolution) {
        // Towards coarser cells there is one answer at most: square (13, 6) taken from 16 to 64
        // shifts by 2 and asks for (3, 1).
        const int steps = LevelSteps(from->m_iResolution, res);
        const CEcoManagerLeaf* ancestor = tree.FindLeaf(res, from->x >> steps, from->y >> steps);
        if (!ancestor)
            return 0;
        to.push_back(ancestor->GetBuildInfo());
        return 1;
    }
    const CEcoManagerLeaf* node = tree.FindLeaf(from->m_iResolution, from->x, from->y);
    if (!node)
        return 0;
    // From 64 to 16 the middle nodes are passed over and up to 16 places come back; a single step
    // gives up to four.
    const bool grandchildren = from->m_iResolution == ECO_GRID_64 && res == ECO_GRID_16;
    for (int i = 0; i < CEcoManagerLeaf::kChildren; ++i) {
        const CEcoManagerLeaf* child = node->GetChild(i);
        if (!child)
            continue;
        if (!grandchildren) {
            to.push_back(child->GetBuildInfo());
            continue;
        }
        for (int k = 0; k < CEcoManagerLeaf::kChildren; ++k)
            if (const CEcoManagerLeaf* fine = child->GetChild(k))
                to.push_back(fine->GetBuildInfo());
    }
    return static_cast<int>(to.size());
}

bool CEcoManager::IsInside(BUILDING_TYPES type, int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y) && g_cBuildingMgr.CheckForBuild(x, y, m_iPlayer, type, 0) > 0;
}

bool CEcoManager::AreBuildingsOverlapped(BUILDING_TYPES type1, int pos1, BUILDING_TYPES type2, int pos2)
{
    const int x1 = XOf(pos1), y1 = YOf(pos1), x2 = XOf(pos2), y2 = YOf(pos2);
    // Positions this close overlap whatever the boxes say, even when no box is known; past that
    // distance, a missing box means no overlap.
    if (Grid::Distance(x2 - x1, y2 - y1) <= 4)
        return true;
    const CAIEcoSpecialBuildingInfos* infos = CAIEcoSpecialBuildingInfos::Instance();
    const SEcoBuildingBox* b1 = infos ? infos->GetBoundingBoxInfo(GetRace(), type1) : nullptr;
    const SEcoBuildingBox* b2 = infos ? infos->GetBoundingBoxInfo(GetRace(), type2) : nullptr;
    if (!b1 || !b2)
        return false;
    // The edges belong to the boxes, so touching counts: x 10 with a maximum of 3 and x 15 with a
    // minimum of -2 both reach 13.
    return x1 + b1->m_iMinX <= x2 + b2->m_iMaxX && x2 + b2->m_iMinX <= x1 + b1->m_iMaxX &&
           y1 + b1->m_iMinY <= y2 + b2->m_iMaxY && y2 + b2->m_iMinY <= y1 + b1->m_iMaxY;
}

int CEcoManager::CheckBuildingOverlappingWithinGrid(BUILDING_TYPES type, int pos)
{
    const int sx = XOf(pos) / 16, sy = YOf(pos) / 16;
    if (sx < 0 || sy < 0 || sx >= CWarMap::kColumns || sy >= CWarMap::kRows - 2)
        return 0;
    // Only the list of the square that holds pos is searched. The walk stops after count + 1
    // steps, so a link that loops cannot hold it.
    const CWarMap::SList& list = CWarMap::List(sx, sy, CWarMap::kBuildings);
    int guard = list.count + 1;
    for (int id = list.head; id != 0 && guard-- > 0;) {
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e)
            break;
        if (e->m_uKind == ENTITY_KIND_BUILDING) {
            const auto* b = static_cast<const CBuilding*>(e);
            // The standing building is placed by its ensign position, and the first overlap ends
            // the search with its id.
            if (AreBuildingsOverlapped(type, pos, static_cast<BUILDING_TYPES>(b->m_uBuildingType), b->m_iEnsignPos))
                return id;
        }
        id = e->m_cWarMapNode.m_uNext;
    }
    return 0;
}
