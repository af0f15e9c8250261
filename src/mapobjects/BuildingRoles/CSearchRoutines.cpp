/*
 * Tests single map elements for a worker's area search. The table pairs each search kind with a
 * routine, and most routines are thin fronts for shared helpers that judge seed places, take
 * plants or compare resource kinds. Taking a tree, stone or field plant turns the static
 * decoration into a working entity, so a successful search changes the world; fishing may lower
 * the stock as well. Several routines draw random numbers part way through their checks, so moving
 * a check across a draw changes which numbers later callers get.
 */
#include "mapobjects/BuildingRoles/CSearchRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "baselib/Trace.h"
#include "logic/IDecoObjMgr.h"
#include "logic/LogicTick.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/ScannerServices.h"
#include "world/HexPoints.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

// Picked with the low three bits of a draw: of the eight values two give 0, five give 1 and one
// gives 2.
const int CSearchRoutines::s_iTreeExtraRings[8] = {0, 0, 1, 1, 1, 1, 1, 2};

// Indexed by ESearchKind, so the rows must stay in the enum's order; a row missing at the end
// would become a null routine without a compile error. By these offsets a tree at (10, 10) sends
// the worker to (11, 11), and a tree seed place at (10, 10) sends him to (9, 9).
const SSearchData g_sSearchData[SEARCH_KINDS] = {
    {nullptr, 0, 0, 0},
    {&CSearchRoutines::SearchFish, 0, 0, 0},
    {&CSearchRoutines::SearchGrainSeedPos, 0, 0, 0},
    {&CSearchRoutines::SearchGrain, 0, 0, 0},
    {&CSearchRoutines::SearchAgaveSeedPos, 0, -1, 0},
    {&CSearchRoutines::SearchAgave, 0, -1, 0},
    {&CSearchRoutines::SearchTreeSeedPos, -1, -1, 0},
    {&CSearchRoutines::SearchTreeSeedPosMaya, -1, -1, 0},
    {&CSearchRoutines::SearchTree, 1, 1, 0},
    {&CSearchRoutines::SearchVineSeedPos, -1, -1, 0},
    {&CSearchRoutines::SearchVine, 1, 1, 0},
    {&CSearchRoutines::SearchBeehivePos, 0, -1, 0},
    {&CSearchRoutines::SearchBeehive, 0, 1, 0},
    {&CSearchRoutines::SearchMushroomSeedPos, 0, -1, 0},
    {&CSearchRoutines::SearchMushroom, 0, -1, 0},
    {&CSearchRoutines::SearchStone, 2, 2, 0},
    {&CSearchRoutines::SearchVenison, 0, 0, 0},
    {&CSearchRoutines::SearchWater, 0, 0, 0},
    {&CSearchRoutines::SearchGold, 0, 0, 0},
    {&CSearchRoutines::SearchIron, 0, 0, 0},
    {&CSearchRoutines::SearchCoal, 0, 0, 0},
    {&CSearchRoutines::SearchGranit, 0, 0, 0},
    {&CSearchRoutines::SearchSulfur, 0, 0, 0},
    {&CSearchRoutines::SearchDarkLand, 0, 0, 0},
    {&CSearchRoutines::SearchGreenLand, 0, 0, 0},
};

namespace {

constexpr uint8_t kDecoration = ENTITY_KIND_DECORATION;
constexpr uint8_t kAnimal = ENTITY_KIND_ANIMAL;
constexpr uint8_t kWorkTarget = 0x20;
// Any of the low seven flag bits blocks a seed place; the top bit alone does not.
constexpr uint8_t kPlaceFlags = 0x7F;
// The kind sits in the high nibble of the resource byte, so 0x75 and 0x71 both mean a tree.
constexpr uint8_t kKindTree = 0x70;
constexpr uint8_t kKindStone = 0x60;
constexpr int kTreeObject = 1;
constexpr int kGroupWater = 6;
constexpr int kFishNeighbours = 19;  // rings 0 to 2
// Not below kFlatBelow, so an element at the map's edge never passes as flat.
constexpr int kRawnessOffMap = 255;

// The index helpers below read the layers unchecked, so a caller must pass this test, or an equal
// one, first.
bool OnMap(int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y);
}
int Idx(int x, int y)
{
    return g_cWorld.WorldIdx(x, y);
}
// Sixteen landscape types make a group: 16 to 31 are group 1, which therefore includes kRoad (29).
int Group(int i)
{
    return g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType / 16;
}
int Height(int i)
{
    return g_cWorld.m_pLandscape->m_pData[i].m_uGfx0;
}
uint8_t Flags(int i)
{
    return g_cWorld.m_pFlags->m_pData[i];
}
// Returns a reference so that SearchFish can lower the stock in place.
uint8_t& Resource(int i)
{
    return g_cWorld.m_pResources->m_pData[i];
}
// Each call moves the shared random sequence on, even when the caller then rejects the element.
int Draw()
{
    return static_cast<int>(LogicTick::NextRandomState() >> 16);
}

// The decoration in the pile layer at (x, y) when it has one of the types
// (any type for an empty list) and is ready and still static.
IEntity* StaticDeco(int x, int y, std::initializer_list<int> types, bool ready)
{
    IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.RawPileId(Idx(x, y)));
    if (!e || e->m_uKind != kDecoration || (ready && !(e->m_uFlags & ENTITY_FLAG_READY)))
        return nullptr;
    // An empty list starts as matched, so the loop has nothing left to decide.
    bool typed = types.size() == 0;
    for (int t : types)
        typed = typed || e->m_uType == t;
    if (!typed || !g_pDecoObjMgr || !g_pDecoObjMgr->IsStaticDecoObj(e->m_uId))
        return nullptr;
    return e;
}

// A working entity copied from the static object under a free id; 0 when
// the entity table is full or no copy was made.
int MakeDynamic(bool (IDecoObjMgr::*make)(int, int, int, int), const IEntity& deco, int x, int y)
{
    // Ids start above 0 here because the searches use 0 for nothing found; a full table thus looks
    // like an element without a target.
    const int id = CMapObjectMgr::GetFreeSlot();
    if (id <= 0 || !(g_pDecoObjMgr->*make)(deco.m_uId, id, x, y))
        return 0;
    return id;
}

// The largest height step across the element (x, y) at index i, along the
// three axes through it; off the map when a neighbour is. Inlined: the
// place searches call it for every element they walk.
[[gnu::always_inline]] inline int RawnessAt(int x, int y, int i)
{
    // The two diagonal neighbours bound the other four, so this covers each index read below.
    if (!OnMap(x - 1, y - 1) || !OnMap(x + 1, y + 1))
        return kRawnessOffMap;
    const int w = static_cast<int>(g_cWorld.Width());
    // Steps run between opposite neighbours and leave out the element's own height: neighbours of
    // 10 and 15 give 5, while a peak between two neighbours of 10 gives 0.
    const int a = std::abs(Height(i - 1) - Height(i + 1));
    const int b = std::abs(Height(i - w) - Height(i + w));
    const int c = std::abs(Height(i - w - 1) - Height(i + w + 1));
    return std::max(a, std::max(b, c));
}

// The element and its six neighbours: on the map and free of the flags.
bool SevenFree(int x, int y, uint8_t mask)
{
    if (!OnMap(x, y) || (Flags(Idx(x, y)) & mask))
        return false;
    for (const SNeighborPoint& n : g_sNeighborPoints)
        if (!OnMap(x + n.dx, y + n.dy) || (Flags(Idx(x + n.dx, y + n.dy)) & mask))
            return false;
    return true;
}

// The element and its six neighbours: in an allowed group and no road.
bool SevenForTree(int x, int y, bool maya)
{
    auto ok = [maya](int ex, int ey) {
        if (!OnMap(ex, ey))
            return false;
        const int i = Idx(ex, ey);
        const int g = Group(i);
        // A road lies in group 1 too, so it has to be excluded by its exact type.
        return (g == 1 || (maya && g == 4)) && g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType != CSearchRoutines::kRoad;
    };
    if (!ok(x, y))
        return false;
    for (const SNeighborPoint& n : g_sNeighborPoints)
        if (!ok(x + n.dx, y + n.dy))
            return false;
    return true;
}

// Answers with a place, not an id, and leaves the resource byte as it is. The low nibble is
// ignored: 0x35 and 0x31 both match kind 0x30.
int ResourceKind(int x, int y, uint8_t kind)
{
    return OnMap(x, y) && (Resource(Idx(x, y)) & 0xF0) == kind ? -1 : 0;
}

// Shared test for field plants: the element must lie in the group, be flat or sloped as asked, and
// have itself and its neighbours free. Only the element's own group is tested, not that of its
// neighbours.
int SeedPos(int x, int y, int group, bool slope)
{
    if (!OnMap(x, y))
        return 0;
    const int i = Idx(x, y);
    if (Group(i) != group)
        return 0;
    const int rawness = RawnessAt(x, y, i);
    if (slope) {
        // A slope starts exactly where flat ground ends: a step of 7 is flat, 8 is a slope. Slopes
        // also need a low nibble of 8 to 15 in m_uGfx2.
        if (rawness < CSearchRoutines::kFlatBelow || (g_cWorld.m_pLandscape->m_pData[i].m_uGfx2 & 0x0F) <= 7)
            return 0;
    } else if (rawness >= CSearchRoutines::kFlatBelow) {
        return 0;
    }
    return SevenFree(x, y, kPlaceFlags) ? -1 : 0;
}

// Draws exactly once for an element on the map without a map object, and not at all otherwise. The
// draw sets how much extra room the tree asks for, so the same element may be refused now and
// accepted later.
int TreeSeedPos(int x, int y, int flags, bool maya)
{
    if (!OnMap(x, y) || g_cWorld.MapObjectId(Idx(x, y)) != 0)
        return 0;
    const int r = Draw();
    // With the low four flag bits clear the table decides; otherwise one draw value in four asks
    // for one extra ring and the rest for none.
    const int extra = (flags & 0x0F) == 0 ? CSearchRoutines::s_iTreeExtraRings[r & 7] : ((r & 3) == 0 ? 1 : 0);
    if (!g_pDecoObjMgr || !g_pDecoObjMgr->IsAddDecoObjOk(x, y, kTreeObject, false, extra))
        return 0;
    return SevenForTree(x, y, maya) ? -1 : 0;
}

// Takes a ready plant of one of the given types and returns the id of its working copy, not the id
// of the static plant.
int Plant(int x, int y, std::initializer_list<int> types)
{
    if (!OnMap(x, y))
        return 0;
    const IEntity* e = StaticDeco(x, y, types, true);
    return e ? MakeDynamic(&IDecoObjMgr::NewPlant, *e, x, y) : 0;
}

} // namespace

// Entry 0 has a null routine, so a caller must test the pointer before calling it.
const SSearchData& CSearchRoutines::GetSearchData(int kind)
{
    return kind >= 1 && kind < SEARCH_KINDS ? g_sSearchData[kind] : g_sSearchData[0];
}

int CSearchRoutines::CalcRawness(int index)
{
    if (!g_cWorld.HasLayers() || index < 0)
        return kRawnessOffMap;
    const int w = static_cast<int>(g_cWorld.Width());
    // Splits the index back into coordinates: with a width of 256, index 515 is x 3, y 2. An index
    // past the last row fails the map test and gives 255.
    return RawnessAt(index % w, index / w, index);
}

int CSearchRoutines::SearchFish(int x, int y, int)
{
    // The margin of two elements keeps both rings around the centre on the map, so the loop can
    // index without further tests.
    if (!g_cWorld.HasLayers() || x < 2 || y < 2 || x >= static_cast<int>(g_cWorld.Width()) - 2 ||
        y >= static_cast<int>(g_cWorld.Height()) - 2)
        return 0;
    // Goes outward from the centre; the first element with fish settles the answer, so a call
    // draws at most once.
    for (int k = 0; k < kFishNeighbours; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int i = Idx(x + o.dx, y + o.dy);
        uint8_t& res = Resource(i);
        // Values 1 to 15 have a zero kind nibble and a stock left in the low one.
        if (res < 1 || res > 15 || (Flags(i) & WORLD_FLAG_DARK_LAND) || (Group(i) != 0 && Group(i) != kGroupWater))
            continue;
        // A low draw reports a catch without touching the stock, so the fish last longer than the
        // number of catches.
        if (Draw() <= kFishKeepsAtMost)
            return -1;
        // The stock is at least 1 here and cannot wrap; at 0 the element stops matching.
        --res;
        return 1;
    }
    return 0;
}

int CSearchRoutines::SearchGrainSeedPos(int x, int y, int)
{
    return SeedPos(x, y, 1, false);
}

int CSearchRoutines::SearchAgaveSeedPos(int x, int y, int)
{
    return SeedPos(x, y, 4, false);
}

// Vines share the grain's landscape group but need a slope, so the two never compete for the same
// element.
int CSearchRoutines::SearchVineSeedPos(int x, int y, int)
{
    return SeedPos(x, y, 1, true);
}

int CSearchRoutines::SearchGrain(int x, int y, int)
{
    return Plant(x, y, {kObjectWheat1, kObjectWheat2});
}

int CSearchRoutines::SearchAgave(int x, int y, int)
{
    return Plant(x, y, {kObjectAgave});
}

int CSearchRoutines::SearchVine(int x, int y, int)
{
    return Plant(x, y, {kObjectGrape});
}

int CSearchRoutines::SearchTreeSeedPos(int x, int y, int flags)
{
    return TreeSeedPos(x, y, flags, false);
}

int CSearchRoutines::SearchTreeSeedPosMaya(int x, int y, int flags)
{
    return TreeSeedPos(x, y, flags, true);
}

namespace {

// A tree element's working copy (SearchTree's rare path). Out of line, so
// that the test every other element fails stays a leaf.
[[gnu::noinline]] int TreeFound(int x, int y, int i)
{
    const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.RawPileId(i));
    if (!e)
        return 0;
    // The empty list and the false accept any type, ready or not. An entity that is refused here
    // is logged and passed over, so it is not copied a second time.
    if (!StaticDeco(x, y, {}, false)) {
        CTrace::Print("Searchroutines: Tree %u, X: %u, Y: %u, Type: %u was already dynamic instance !!!",
                      static_cast<unsigned>(e->m_uId), static_cast<unsigned>(x), static_cast<unsigned>(y),
                      static_cast<unsigned>(e->m_uType));
        return 0;
    }
    return MakeDynamic(&IDecoObjMgr::NewTree, *e, x, y);
}

} // namespace

int CSearchRoutines::SearchTree(int x, int y, int)
{
    if (!OnMap(x, y))
        return 0;
    const int i = Idx(x, y);
    // The flag and resource bytes turn away other elements before any entity is looked up.
    if ((Flags(i) & (WORLD_FLAG_DARK_LAND | kWorkTarget)) || (Resource(i) & 0xF0) != kKindTree)
        return 0;
    return TreeFound(x, y, i);
}

int CSearchRoutines::SearchStone(int x, int y, int)
{
    if (!OnMap(x, y))
        return 0;
    const int i = Idx(x, y);
    if ((Flags(i) & WORLD_FLAG_DARK_LAND) || (Resource(i) & 0xF0) != kKindStone)
        return 0;
    // Readiness is not asked for, unlike with the field plants.
    const IEntity* e = StaticDeco(x, y, {}, false);
    return e ? MakeDynamic(&IDecoObjMgr::NewStone, *e, x, y) : 0;
}

int CSearchRoutines::SearchMushroom(int x, int y, int)
{
    if (!OnMap(x, y))
        return 0;
    const IEntity* e = StaticDeco(x, y, {kObjectMushroomDark1, kObjectMushroomDark2, kObjectMushroomDark3}, true);
    // Returns the static object's own id; no working copy is made and no entity slot is used.
    return e ? e->m_uId : 0;
}

// Elements already marked as a work target are passed over. Like the mushroom search it returns
// the existing id, but it does not require the hive to be static.
int CSearchRoutines::SearchBeehive(int x, int y, int)
{
    if (!OnMap(x, y) || (Flags(Idx(x, y)) & kWorkTarget))
        return 0;
    const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.RawPileId(Idx(x, y)));
    return e && e->m_uKind == kDecoration && e->m_uType == kObjectHive && (e->m_uFlags & ENTITY_FLAG_READY) ? e->m_uId : 0;
}

int CSearchRoutines::SearchBeehivePos(int x, int y, int)
{
    if (!OnMap(x, y))
        return 0;
    // Asks for 0, 1 or 2 extra rings, drawn for each element on the map before the place is
    // judged.
    const int extra = Draw() % 3;
    return g_pDecoObjMgr && g_pDecoObjMgr->IsAddDecoObjOk(x, y, kObjectHive, false, extra) ? -1 : 0;
}

int CSearchRoutines::SearchMushroomSeedPos(int x, int y, int)
{
    if (!OnMap(x, y) || !(Flags(Idx(x, y)) & WORLD_FLAG_DARK_LAND))
        return 0;
    // Asks for no extra room, so nothing is drawn; the first mushroom type stands in for all
    // three.
    return g_pDecoObjMgr && g_pDecoObjMgr->IsAddDecoObjOk(x, y, kObjectMushroomDark1, false, 0) ? -1 : 0;
}

int CSearchRoutines::SearchVenison(int x, int y, int)
{
    if (!OnMap(x, y))
        return 0;
    // Animals are looked up in the map object layer, not in the pile layer that holds the
    // decorations.
    const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.MapObjectId(Idx(x, y)));
    // The callback may be unset; then no animal counts as huntable.
    const auto huntable = ScannerServices().IsHuntable;
    if (!e || e->m_uKind != kAnimal || !huntable || !huntable(e->m_uType) || !(e->m_uFlags & ENTITY_FLAG_ALIVE))
        return 0;
    return e->m_uId;
}

int CSearchRoutines::SearchWater(int x, int y, int)
{
    return OnMap(x, y) && Group(Idx(x, y)) == kGroupWater ? 1 : 0;
}

int CSearchRoutines::SearchGold(int x, int y, int)
{
    return ResourceKind(x, y, 0x30);
}

int CSearchRoutines::SearchIron(int x, int y, int)
{
    return ResourceKind(x, y, 0x20);
}

int CSearchRoutines::SearchCoal(int x, int y, int)
{
    return ResourceKind(x, y, 0x10);
}

int CSearchRoutines::SearchGranit(int x, int y, int)
{
    return ResourceKind(x, y, 0x50);
}

int CSearchRoutines::SearchSulfur(int x, int y, int)
{
    return ResourceKind(x, y, 0x40);
}

int CSearchRoutines::SearchDarkLand(int x, int y, int)
{
    return OnMap(x, y) && (Flags(Idx(x, y)) & WORLD_FLAG_DARK_LAND) ? -1 : 0;
}

// The opposite of SearchDarkLand on the map only; off the map both give 0.
int CSearchRoutines::SearchGreenLand(int x, int y, int)
{
    return OnMap(x, y) && !(Flags(Idx(x, y)) & WORLD_FLAG_DARK_LAND) ? -1 : 0;
}
