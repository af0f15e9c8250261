// Owner changes of single elements: the element leaves its tile for one of
// its new owner, with every eco-sector notice element by element, and
// blocked land that the new owner's land now encloses follows it.
#include <vector>

#include "Pathing/NeighborAnalysis.h"
#include "Pathing/Tiling.h"
#include "world/IFogging.h"
#include "world/LandscapeProperties.h"

using NA = NeighborAnalysis;

namespace {

// Caps the steps of both walks in BlockedLandSurroundingCheck, turns counted as well as moves. A
// first walk that runs out of steps counts as not enclosing.
constexpr int kMaxWalkSteps = 262144;

// Grows once to the largest blocked region met; reused by every fill.
std::vector<int32_t> s_vFillStack;

// Blocked land has no tile: layer 0 then holds the owner number itself, so an id below kOwnerTiles
// is already the answer and only other ids are looked up through their tile.
int ElementOwner(int index)
{
    const unsigned int id = CTiling::Layer(TILING_TYPE_NORMAL)[index];
    return id < static_cast<unsigned>(TileId::kOwnerTiles) ? static_cast<int>(id) : CTiling::Owner(id);
}

bool IsBlockedLand(int index)
{
    return CTilingWorld::IsBlocked(index) && !IsWaterLandscape(CTilingWorld::LandscapeType(index));
}

// The neighbour of (x, y) in direction d, or -1 off the map.
int NeighborIndex(int x, int y, int d)
{
    // The directions go round in order: modulo 6, d + 1 is the next one, d + 3 the opposite and d
    // + 5 the one before. The walks turn by this order, so the entries cannot be rearranged.
    static constexpr int kDx[6] = {1, 1, 0, -1, -1, 0};
    static constexpr int kDy[6] = {0, 1, 1, 0, -1, -1};
    const int nx = x + kDx[d], ny = y + kDy[d];
    const int w = CTilingWorld::m_uWorldWidthHeight;
    if (nx < 0 || ny < 0 || nx >= w || ny >= w)
        return -1;
    return CTilingWorld::Index(nx, ny);
}

void UpdateFog(int index, int owner)
{
    if (g_pFogging)
        g_pFogging->UpdateOwnerFogging(CTilingWorld::X(index), CTilingWorld::Y(index), owner);
}

// One step of the walk along a blocked region: 1 moved, 0 turned, -1 the
// walk ends (water, land of another owner or off the map).
int WalkStep(int& current, int& dir, int& count, int owner)
{
    const int n = NeighborIndex(CTilingWorld::X(current), CTilingWorld::Y(current), dir);
    if (n < 0)
        return -1;
    if (CTilingWorld::IsBlocked(n)) {
        if (IsWaterLandscape(CTilingWorld::LandscapeType(n)))
            return -1;
        // A turn adds one to count and a move takes one off, which matches the caller's turn back
        // by one after a move. So count is the net turning since the blocked direction the walk
        // began beside.
        dir = (dir + 1) % 6;
        ++count;
        return 0;
    }
    if (ElementOwner(n) != owner)
        return -1;
    current = n;
    --count;
    return 1;
}

} // namespace

void CTiling::ChangeOwner(int x, int y, int owner)
{
    const int w = m_uWorldWidthHeight;
    if (!m_iInitialized || owner < 0 || owner > 8 || x < 0 || y < 0 || x >= w || y >= w)
        return;
    const int index = Index(x, y);
    unsigned short* layer0 = Layer(TILING_TYPE_NORMAL);
    const unsigned int t = layer0[index];
    const int old = ElementOwner(index);
    if (owner == old)
        return;
    --m_iNumberOfOwnedElements[old];
    ++m_iNumberOfOwnedElements[owner];
    if (IsBlocked(index)) {
        if (IsWaterLandscape(LandscapeType(index)))
            return;
        layer0[index] = static_cast<unsigned short>(owner);
        CalculateBorderstoneBits7(x, y);
        UpdateFog(index, owner);
        return;
    }
    if (!TileId::IsValid(t) || m_cTiles[t].m_uType >= TileType::kHead)
        return;
    NA::Init(TILING_TYPE_NORMAL, x, y);
    NA::InitOld(static_cast<int>(t), old);
    // Read now because DeleteTile may give up the record of t below; a newly created tile takes
    // this sector over.
    const uint16_t sector = m_cTiles[t].m_uSector;
    layer0[index] = 0;
    AddSize(t, -1);
    const int e = m_cTiles[t].m_uEcoSector;
    if (e != 0)
        NotifyChangeEcoSector(index, e, 0, true);
    if (NA::s_iOldTileChangeCount == 0) {
        NCheckEcoSectorDelete();
        CTilesAndLinks::DeleteTile(t);
    } else {
        NRemoveElementFromTile();
    }
    if (NA::Areas() >= 4) {
        NUpdateLinksAndCheckTileSpliting();
        if (old != 0)
            NCheckEcoSectorSplit(old);
    }
    NCalcNewTileId(TileType::Normal(owner, x, y, g_cLandscapeProperties[LandscapeType(index)]));
    const int tile = NA::s_iNewTileId;
    if (tile) {
        // An element that joined an existing tile may have brought several tiles into contact,
        // hence the merge check.
        if (!NA::s_bNewTileCreated) {
            if (owner != 0 && m_cTiles[tile].m_uEcoSector != 0)
                NotifyChangeEcoSector(index, 0, m_cTiles[tile].m_uEcoSector, true);
            NCheckTileMerge();
        } else {
            m_cTiles[tile].m_uSector = sector;
            NCheckEcoSectorJoin(owner);
        }
    }
    // This must wait until the element has its new id: the reference positions are summed from the
    // ids in the layer, and the surrounding check takes the owner from the element itself.
    SetReferencePositions(TILING_TYPE_NORMAL, x, y);
    CalculateBorderstoneBits7(x, y);
    BlockedLandSurroundingCheck(x, y);
    UpdateFog(index, owner);
}

void CTiling::BlockedLandSurroundingCheck(int x, int y)
{
    const int start = Index(x, y);
    const int owner = ElementOwner(start);
    int blocked = 0, d = -1;
    for (int k = 0; k < 6; ++k) {
        const int n = NeighborIndex(x, y, k);
        if (n < 0 || !IsBlocked(n))
            continue;
        ++blocked;
        if (!IsWaterLandscape(LandscapeType(n)))
            d = k;
    }
    // With six blocked neighbours the walk could never move, and without blocked land beside the
    // element there is nothing to enclose. Water counts as blocked but gives no start direction.
    if (blocked == 6 || d < 0)
        return;
    // The walk around the region: a negative turn count back at the start
    // means the region lies inside the walk.
    int current = start, dir = (d + 1) % 6, count = 1;
    bool enclosed = false;
    // Round a single blocked element met in direction 0, the walk starts in direction 1 with count
    // 1, moves six times without a turn and is back with count 1 - 6 = -5: enclosed.
    for (int step = 0; step < kMaxWalkSteps && !enclosed; ++step) {
        const int r = WalkStep(current, dir, count, owner);
        if (r < 0)
            return;
        if (r == 0)
            continue;
        if (current == start) {
            if (count >= 0)
                return;
            enclosed = true;
        }
        // After a move in direction m the blocked element just passed lies in direction m - 2, so
        // the search goes on at m - 1, the first direction not known to be blocked.
        dir = (dir + 5) % 6;
    }
    if (!enclosed)
        return;
    // The second walk takes the same path, now known to close, but starts facing the blocked
    // element itself so that this one is looked at too.
    current = start;
    dir = d;
    count = 0;
    for (int step = 0; step < kMaxWalkSteps; ++step) {
        const int n = NeighborIndex(X(current), Y(current), dir);
        if (n >= 0 && IsBlockedLand(n) && ElementOwner(n) != owner) {
            FillBlockedLand(n, owner);
            CalculateBorderstoneBits7(X(n), Y(n));
        }
        const int r = WalkStep(current, dir, count, owner);
        if (r < 0 || (r == 1 && current == start))
            return;
        if (r == 1)
            dir = (dir + 5) % 6;
    }
}

void CTiling::FillBlockedLand(int index, int owner)
{
    unsigned short* layer0 = Layer(TILING_TYPE_NORMAL);
    s_vFillStack.clear();
    layer0[index] = static_cast<unsigned short>(owner);
    UpdateFog(index, owner);
    s_vFillStack.push_back(index);
    while (!s_vFillStack.empty()) {
        const int i = s_vFillStack.back();
        s_vFillStack.pop_back();
        for (int d = 0; d < 6; ++d) {
            const int n = NeighborIndex(X(i), Y(i), d);
            if (n < 0 || !IsBlockedLand(n) || LandscapeType(n) <= 8 || ElementOwner(n) == owner)
                continue;
            // The id is written before the push, so the owner test above keeps an element from
            // being pushed twice.
            layer0[n] = static_cast<unsigned short>(owner);
            UpdateFog(n, owner);
            s_vFillStack.push_back(n);
        }
    }
}
