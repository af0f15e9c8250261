// Ownership around a place from the manned military buildings in reach: a
// local grid of influence values instead of any walk over the land, so each
// tower's area is added once and each element changes hands at most once.
#include <cstring>
#include <memory>
#include <vector>

#include "world/Grid.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

namespace {

// The grid spans 50 elements to each side of the centre, 101 by 101. Ownership is applied only to
// ring 40, which lies inside it.
constexpr int kHalf = 50;
constexpr int kSide = 2 * kHalf + 1;
constexpr int kScan = 100;
constexpr int kApplyRing = 40;
// The reach of a building is this plus its radius.
constexpr int kReachBase = 50;

// One cell per element: the strongest influence so far, the player who holds it, the owner before
// the change, and whether the element lies within the map's border.
struct SOwnerCell {
    uint8_t highest;
    uint8_t leader;
    uint8_t oldOwner;
    uint8_t inside;
    uint8_t values[9];  // by player; 0 unused
};

struct SOwnerGrid {
    SOwnerCell cells[kSide][kSide];
};

// A destroyed tower recomputes the land around itself (its crush) while the
// recomputation that destroyed it is still walking its own grid: every
// nesting depth has its grid. Kept between calls, as the recomputation runs
// many times per game and must not allocate.
std::vector<std::unique_ptr<SOwnerGrid>> s_vGrids;
// The number of leases alive, which is also the index of the next free grid.
size_t s_uDepth = 0;

// Takes the grid of the current nesting depth and gives it back on scope exit, also when an
// exception passes. Leases must end in reverse order, which local objects do.
class CGridLease {
public:
    CGridLease()
    {
        if (s_uDepth == s_vGrids.size())
            s_vGrids.push_back(std::make_unique<SOwnerGrid>());
        // The vector may grow during a nested call, but it moves only the owning pointers, so the
        // grid an outer call is using stays where it is.
        m_pGrid = s_vGrids[s_uDepth++].get();
        std::memset(m_pGrid, 0, sizeof *m_pGrid);
    }
    ~CGridLease() { --s_uDepth; }
    CGridLease(const CGridLease&) = delete;
    CGridLease& operator=(const CGridLease&) = delete;
    SOwnerGrid& Grid() const { return *m_pGrid; }

private:
    SOwnerGrid* m_pGrid;
};

SOwnerCell* Cell(SOwnerGrid& grid, int x, int y, int ex, int ey)
{
    const int j = ex - x + kHalf, i = ey - y + kHalf;
    // The casts turn negative positions into large numbers, so one comparison covers both ends: an
    // offset of -50 gives 0 and is inside, 51 gives 101 and is not.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(kSide) || static_cast<unsigned>(j) >= static_cast<unsigned>(kSide))
        return nullptr;
    return &grid.cells[i][j];
}

void AddBuilding(SOwnerGrid& grid, int x, int y, int bx, int by, int type, int owner)
{
    int size = 0, radius = 0;
    CWorldManager::GetBuildingInfluenceInfo(type, size, radius);
    // The building's own element gets 255, above the 254 that areas can reach, so no other tower
    // can take it. It may lie outside the grid while its area still reaches in.
    if (SOwnerCell* c = Cell(grid, x, y, bx, by)) {
        c->highest = 255;
        c->values[owner] = 255;
        c->leader = static_cast<uint8_t>(owner);
    }
    for (int k = 1; k <= size; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        SOwnerCell* c = Cell(grid, x, y, bx + o.dx, by + o.dy);
        if (!c)
            continue;
        // Influence adds up per player and fades with the ring: a tower at ring 10 gives 40, and a
        // second one of the same player at ring 20 raises it to 70. The sum is an int, so it is
        // capped before it goes back into a byte.
        int v = c->values[owner] + kReachBase - o.ring;
        if (v > 254)
            v = 254;
        c->values[owner] = static_cast<uint8_t>(v);
        // Only a strictly higher value takes the lead, so on a tie the player who reached it first
        // keeps it.
        if (v > c->highest) {
            c->highest = static_cast<uint8_t>(v);
            c->leader = static_cast<uint8_t>(owner);
        }
    }
}

void GiveTo(int x, int y, int owner)
{
    if (g_pTiling)
        g_pTiling->ChangeOwner(x, y, owner);
    else
        g_cWorld.m_pTileIds->m_pData[g_cWorld.WorldIdx(x, y)] = static_cast<uint16_t>(owner);
}

} // namespace

void CWorldManager::SetOwner(int x, int y)
{
    if (!HasLayers())
        return;
    // Holds the grid until the function returns, because DestroyBuilding below may lead back into
    // SetOwner.
    const CGridLease lease;
    SOwnerGrid& grid = lease.Grid();
    const int w = static_cast<int>(m_uWidth);
    const SWorldServices& services = WorldServices();
    // The outermost row and column on each side are left out, so owners and flags there do not
    // change here.
    const auto clampLow = [](int v) { return v < 1 ? 1 : v; };
    const auto clampHigh = [w](int v) { return v > w - 2 ? w - 2 : v; };

    if (services.MannedMilitaryBuilding) {
        for (int ey = clampLow(y - kScan); ey <= clampHigh(y + kScan); ++ey)
            for (int ex = clampLow(x - kScan); ex <= clampHigh(x + kScan); ++ex) {
                const int id = MapObjectId(WorldIdx(ex, ey));
                // Drops empty elements and the vehicle marks 1 to 6, which are not entity ids.
                if (id <= kVehicleMarkLast)
                    continue;
                if (services.EntityKind && services.EntityKind(static_cast<unsigned>(id)) != ENTITY_KIND_BUILDING)
                    continue;
                int type = 0, owner = 0, bx = 0, by = 0;
                if (!services.MannedMilitaryBuilding(static_cast<unsigned>(id), type, owner, bx, by))
                    continue;
                // A building covering several elements counts at its own one.
                if (bx != ex || by != ey || owner < 1 || owner > kMaxOwner)
                    continue;
                int size = 0, radius = 0;
                GetBuildingInfluenceInfo(type, size, radius);
                // The farthest reach is that of a castle, 50 + 44 = 94, which the scan of 100 to
                // each side covers.
                if (size == 0 || Grid::Distance(ex - x, ey - y) > kReachBase + radius)
                    continue;
                AddBuilding(grid, x, y, ex, ey, type, owner);
            }
    }
    for (int ey = clampLow(y - kHalf); ey <= clampHigh(y + kHalf); ++ey)
        for (int ex = clampLow(x - kHalf); ex <= clampHigh(x + kHalf); ++ex) {
            SOwnerCell* c = Cell(grid, x, y, ex, ey);
            // All old owners are recorded before the first change, so the decisions below do not
            // depend on elements already handed over in this pass.
            c->oldOwner = static_cast<uint8_t>(OwnerId(WorldIdx(ex, ey)));
            c->inside = 1;
        }
    const int last = CSpiralOffsets::Last(kApplyRing);
    for (int k = 0; k <= last; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int ex = x + o.dx, ey = y + o.dy;
        const SOwnerCell* c = Cell(grid, x, y, ex, ey);
        if (!c || !c->inside)
            continue;
        const int index = WorldIdx(ex, ey);
        uint8_t& flags = m_pFlags->m_pData[index];
        const int leader = c->leader, old = c->oldOwner;
        // No tower reaches this element: it loses the tower-area flag but keeps its owner.
        if (leader == 0) {
            flags &= static_cast<uint8_t>(~WORLD_FLAG_TOWER_AREA);
            continue;
        }
        flags |= WORLD_FLAG_TOWER_AREA;
        if (old == 0) {
            GiveTo(ex, ey, leader);
            continue;
        }
        // An owner with any influence left keeps the land, even against a stronger leader: a value
        // of 6 holds against 40. Land changes hands only where the old owner's value is 0.
        if (old == leader || (old <= kMaxOwner && c->values[old] != 0))
            continue;
        // The building goes while the land still belongs to its old owner; the handover follows.
        if ((flags & 0x08) && services.DestroyBuilding)
            services.DestroyBuilding(ex, ey, 0);
        GiveTo(ex, ey, leader);
    }
}

void CWorldManager::SetTowerBits(int x, int y, int buildingType, int player)
{
    if (!HasLayers())
        return;
    int size = 0, radius = 0;
    GetBuildingInfluenceInfo(buildingType, size, radius);
    if (size == 0)
        return;
    // Starts at 0 and so includes the building's own element. Bits are only set here, never
    // cleared; SetOwner clears them where no tower reaches.
    for (int k = 0; k <= size; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int ex = x + o.dx, ey = y + o.dy;
        if (!IsOnMap(ex, ey))
            continue;
        const int index = WorldIdx(ex, ey);
        if (OwnerId(index) == player)
            m_pFlags->m_pData[index] |= WORLD_FLAG_TOWER_AREA;
    }
}
