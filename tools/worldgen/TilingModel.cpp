/*
 * Works out from landscape, flags and owners how the world should be tiled and compares the stored
 * tiles with that, giving an empty string or the first difference. Check covers the whole map:
 * type words, then connected components, then tiles, square lists, links, sector groups and
 * eco-sector sizes, where later steps index tables by ids that earlier ones have proved.
 * CheckAround repeats the tile, list and link tests for the few squares near one element and
 * leaves sectors out. All checks share one set of scratch buffers kept between calls, so two
 * checks of one model must not overlap.
 */
#include "worldgen/TilingModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "Pathing/Tiling.h"
#include "world/HexPoints.h"
#include "world/LandscapeProperties.h"
#include "world/WaterFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace worldgen {

namespace {

// Lies outside the range of an unsigned 32-bit type word, which is why expected types are held in
// 64 bits.
constexpr int64_t kNone = -1;

// Every argument arrives as a long, so formats must use %ld or %lx. Arguments the format does not
// name are ignored, and text past 255 characters is cut.
std::string Say(const char* format, long a = 0, long b = 0, long c = 0, long d = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a, b, c, d);
    return buf;
}

// Over a table the caller keeps.
struct SUnion {
    SUnion(std::vector<int>& table, size_t n) : parent(table)
    {
        parent.resize(n);
        // The table still holds the parents of an earlier check, so each entry is reset to be its
        // own root. Two unions alive at once need two tables.
        std::iota(parent.begin(), parent.end(), 0);
    }
    int Find(int x)
    {
        // Each step also hangs x under its grandparent, which shortens later walks. With the chain
        // 3, 2, 1, 0, finding 3 first points 3 at 1, then 1 at 0.
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    }
    // Joining two members of one group is harmless: the root is just set to itself again.
    void Join(int a, int b) { parent[Find(a)] = Find(b); }
    std::vector<int>& parent;
};

// Labels the connected parts of equal type word inside each square; -1 for
// elements without a type.
void Components(const std::vector<int64_t>& type, int w, int& count, std::vector<int>& label, std::vector<int>& stack)
{
    const int n = static_cast<int>(type.size());
    label.assign(type.size(), -1);
    // Every element is pushed once at most.
    stack.resize(type.size());
    const int64_t* types = type.data();
    int* labels = label.data();
    int* pending = stack.data();
    count = 0;
    // Numbers are given in the order of each component's first element, so every label below count
    // has at least one element.
    for (int i = 0; i < n; ++i) {
        if (types[i] == kNone || labels[i] >= 0)
            continue;
        // The label is set on pushing and not on popping; otherwise an element could be pushed by
        // several neighbours and overrun the stack.
        labels[i] = count;
        int top = 0;
        pending[top++] = i;
        while (top > 0) {
            const int e = pending[--top];
            const int x = e % w, y = e / w;
            for (const SNeighborPoint& d : g_sNeighborPoints) {
                // The cast makes -1 a huge number, so one comparison covers both ends. From x = 16
                // a step to the left gives -1 and is refused, so equal types at x = 15 and x = 16
                // form two components. The tests against w matter where the last square is not
                // whole.
                if (static_cast<unsigned>((x & 15) + d.dx) >= 16u || static_cast<unsigned>((y & 15) + d.dy) >= 16u ||
                    x + d.dx >= w || y + d.dy >= w)
                    continue;
                const int m = e + d.dx + d.dy * w;
                if (labels[m] < 0 && types[m] == types[e]) {
                    labels[m] = count;
                    pending[top++] = m;
                }
            }
        }
        ++count;
    }
}

// Ascending, a byte at a time: the pairs of every check are many, and the
// library's sort may be an instance built with the fuzzer's comparison hooks.
void SortKeys(std::vector<uint32_t>& keys, std::vector<uint32_t>& spare)
{
    spare.resize(keys.size());
    // Each pass keeps the order of keys with equal bytes, so going from the lowest byte to the
    // highest leaves the whole key sorted.
    for (int shift = 0; shift < 32; shift += 8) {
        size_t start[257] = {};
        for (uint32_t k : keys)
            ++start[((k >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b)
            start[b + 1] += start[b];
        for (uint32_t k : keys)
            spare[start[(k >> shift) & 0xFF]++] = k;
        keys.swap(spare);
    }
}

// An element in component `label` of its layer (or in none, label < 0):
// whether it holds what it must (else the problem); id and size collect
// each component's tile and size. No string unless something is wrong: it
// runs for every element of every check.
// Inlined: a call per element cost as much as its tests.
inline __attribute__((always_inline)) bool ElementHolds(int layer, int i, unsigned int v, int label, int64_t type,
                                                        unsigned int owner, int* id, int* size, std::string& problem)
{
    // Elements outside every component still have a fixed content: the owner in layer 0, and in
    // layer 1 either 0 or a value from 0xC000 up. Layer 1 is also where ExpectedTypes reads the
    // water flags.
    if (label < 0) {
        if (layer == 0 && v != owner)
            problem = Say("layer 0 element %ld holds %ld, not its owner %ld", i, v, owner);
        else if (layer == 1 && v < 0xC000 && v != 0)
            problem = Say("layer 1 element %ld holds %ld outside every catapult tile", i, v);
        return problem.empty();
    }
    // Must come before the type test, which uses v as an index into the tile table.
    if (!TileId::IsValid(v) || !CTiles::InUse(v)) {
        problem = Say("layer %ld element %ld holds %ld, not a tile", layer, i, v);
        return false;
    }
    // The first element seen fixes the component's tile and the others must name the same one. One
    // tile used by two components is not noticed here but by the callers.
    int& known = id[label];
    if (known < 0)
        known = static_cast<int>(v);
    else if (known != static_cast<int>(v)) {
        problem = Say("layer %ld component of element %ld holds tiles %ld and %ld", layer, i, known, v);
        return false;
    }
    ++size[label];
    // The size bits are masked out because the size is known only when all elements are counted;
    // CheckComponentTile compares it then.
    if (TileType::WithoutSize(CTiles::m_cTiles[v].m_uType) != static_cast<uint32_t>(type)) {
        problem = Say("tile %ld has type %lx, element %ld wants %lx", v, CTiles::m_cTiles[v].m_uType, i, type);
        return false;
    }
    return true;
}

// The tile of a component of `size` elements in a layer.
std::string CheckComponentTile(const unsigned short* layer, int t, int size)
{
    const STile& r = CTiles::m_cTiles[t];
    // Components end at the borders of their 16 by 16 square, so the count is 256 at most.
    if (TileType::Size(r.m_uType) != std::min(size, 256))
        return Say("tile %ld has size %ld, model %ld", t, TileType::Size(r.m_uType), size);
    // The stored position must lead to an element that holds this tile. A negative index means the
    // position is not usable and is refused before the layer is read.
    const int ref = CTilingWorld::IndexOfPacked(static_cast<int32_t>(r.m_uPosition));
    if (ref < 0 || layer[ref] != t)
        return Say("tile %ld reference element does not hold it", t);
    return {};
}

// The tile's stored links, sorted into `stored`, or what is wrong with them.
std::string StoredLinks(int t, std::vector<int>& stored)
{
    const int list = static_cast<int>(CTiles::m_cTiles[t].m_uLinks);
    const int count = CLinks::Count(list);
    // The header is tested only when there are links; with a count of 0 the tile passes as having
    // an empty list.
    if (count > 0 && (CLinks::m_cLinks[list] >> 8 != 0xFD || CLinks::Owner(list) != t))
        return Say("tile %ld link list at %ld has a bad header", t, list);
    stored.assign(CLinks::Links(list), CLinks::Links(list) + count);
    // The order of the stored list is not judged. Sorting a copy puts duplicates side by side and
    // lets the callers compare it directly with the model's ascending neighbours.
    std::sort(stored.begin(), stored.end());
    for (size_t j = 1; j < stored.size(); ++j)
        if (stored[j] == stored[j - 1])
            return Say("tile %ld links %ld twice", t, stored[j]);
    return {};
}

} // namespace

std::vector<uint8_t> CTilingModel::OwnersFromWorld()
{
    std::vector<uint8_t> owners((*g_cWorld.m_pTileIds).Count());
    // Keeps the low byte of each layer 0 value, so the layer must still hold owners. Once an
    // element holds a tile id, part of that id would pass for an owner.
    for (size_t i = 0; i < owners.size(); ++i)
        owners[i] = static_cast<uint8_t>((*g_cWorld.m_pTileIds)[i]);
    return owners;
}

// Gives the type word the element should have in each layer, or kNone where it should belong to no
// tile. The two answers are independent: an element may have both, one or neither.
void CTilingModel::ExpectedTypes(int i, int64_t& normal, int64_t& catapult) const
{
    const int w = static_cast<int>(g_cWorld.Width());
    const uint8_t* flags = g_cWorld.m_pFlags->Data();
    const T_GFX_MAP_ELEMENT* ground = g_cWorld.m_pLandscape->Data();
    const int x = i % w, y = i / w;
    const uint8_t prop = g_cLandscapeProperties[ground[i].m_uLandscapeType];
    const uint32_t t = TileType::Normal(m_vOwners[i], x, y, prop);
    const bool blocked = flags[i] & 1;
    normal = kNone;
    catapult = kNone;
    // On land the blocked bit alone decides. Elsewhere that bit has no say in the normal type and
    // the water flags decide.
    if (prop & LANDSCAPE_PROP_LAND) {
        if (!blocked)
            normal = t;
    } else {
        const uint16_t water = g_cWorld.m_pCatapultTileIds->Data()[i];
        // The shore flag is tested first and so wins over the coastal and obstacle flags. A shore
        // tile keeps the remaining bits of the normal type, its owner among them, and only trades
        // the water kind for the shore kind.
        if (water & WATER_FLAG_SHORE)
            normal = (t & ~TileType::kWater) | TileType::kShore;
        else if (!(water & (WATER_FLAG_COASTAL | WATER_FLAG_OBSTACLE)))
            normal = t;
    }
    // The margin of two elements keeps the 19 offsets on the map, so it must be tested before any
    // flag is read. Neither landscape nor owner enters the catapult type.
    bool free = x >= 2 && y >= 2 && x < w - 2 && y < w - 2;
    for (int k = 0; free && k < 19; ++k)
        free = !(flags[i + CTilingWorld::m_iWorldSurroundingRelIndices[k]] & 1);
    if (free)
        catapult = TileType::Catapult(x, y);
}

namespace {

// Everything of element i that ExpectedTypes reads at i itself.
uint32_t TypeInputs(const T_GFX_MAP_ELEMENT* ground, const uint8_t* flags, const uint16_t* water, int i)
{
    // Only the three flags are taken from the water layer, so other changes to that word do not
    // cause a recomputation. The blocked bit ends up as 0x100, the bit UpdateTypes tests.
    const uint32_t bits = water[i] & (WATER_FLAG_SHORE | WATER_FLAG_COASTAL | WATER_FLAG_OBSTACLE);
    return ground[i].m_uLandscapeType | (flags[i] & 1u) << 8 | bits << 8;
}

} // namespace

void CTilingModel::UpdateTypes() const
{
    const int n = static_cast<int>(g_cWorld.Width() * g_cWorld.Width());
    SScratch& s = m_sScratch;
    std::vector<int64_t>(&types)[2] = s.types;
    const T_GFX_MAP_ELEMENT* ground = g_cWorld.m_pLandscape->Data();
    const uint8_t* flags = g_cWorld.m_pFlags->Data();
    const uint16_t* water = g_cWorld.m_pCatapultTileIds->Data();
    // On the first call, or for a world of another size, everything is computed. Later calls
    // compare the saved input words and redo only what a change can reach.
    if (s.typeInputs.size() != static_cast<size_t>(n)) {
        s.typeInputs.resize(n);
        types[0].resize(n);
        types[1].resize(n);
        for (int i = 0; i < n; ++i) {
            s.typeInputs[i] = TypeInputs(ground, flags, water, i);
            ExpectedTypes(i, types[0][i], types[1][i]);
        }
        return;
    }
    // An element's catapult type reads the blocked bits at i + offset for
    // the 19 offsets around it: a changed bit at j concerns j - offset.
    for (int j = 0; j < n; ++j) {
        const uint32_t inputs = TypeInputs(ground, flags, water, j);
        const uint32_t changed = inputs ^ s.typeInputs[j];
        if (!changed)
            continue;
        // ExpectedTypes reads the world and not these saved words, so the order in which changed
        // elements are handled does not matter.
        s.typeInputs[j] = inputs;
        ExpectedTypes(j, types[0][j], types[1][j]);
        if (changed & 0x100u)
            for (int k = 0; k < 19; ++k) {
                const int i = j - CTilingWorld::m_iWorldSurroundingRelIndices[k];
                // Near the left or right edge, j - offset can fall on an element of another row.
                // That element is recomputed from the world as well, which costs time but cannot
                // give it a wrong type.
                if (i >= 0 && i < n)
                    ExpectedTypes(i, types[0][i], types[1][i]);
            }
    }
}

// With allowEmptyEcoSectors, owned tiles may have eco-sector 0 and the tiles of one group may
// carry different ids. An id on two groups and a wrong eco-sector size still fail.
std::string CTilingModel::Check(bool allowEmptyEcoSectors) const
{
    if (!CTiling::m_iInitialized)
        return "tiling not initialised";
    const int w = static_cast<int>(g_cWorld.Width());
    const int n = w * w;
    const unsigned short* layers[2] = {g_cWorld.m_pTileIds->Data(), g_cWorld.m_pCatapultTileIds->Data()};
    const STile* tiles = CTiles::m_cTiles;

    SScratch& s = m_sScratch;
    // Expected type words of both tilings.
    UpdateTypes();
    const std::vector<int64_t>(&types)[2] = s.types;

    // Tiles: one per component, with its type, size and reference element.
    // Tile ids index flat tables (no tree look-ups: the check runs after
    // every operation of a fuzz input).
    std::vector<uint8_t>& isTile = s.isTile;
    isTile.assign(TileId::kCount, 0);
    std::vector<int>& ids = s.ids;  // every tile of a component, ascending at the end
    ids.clear();
    // Layer 0 holds the normal tiles and layer 1 the catapult tiles. Both share isTile, so a tile
    // found in both layers is reported as well.
    for (int layer = 0; layer < 2; ++layer) {
        int count = 0;
        std::vector<int>& label = s.label;
        Components(types[layer], w, count, label, s.stack);
        std::vector<int>& size = s.size;
        std::vector<int>& id = s.id;
        size.assign(count, 0);
        // -1 means no tile seen yet. Every component has an element, so if the loop below finds no
        // problem, each entry is a valid tile id that can index isTile.
        id.assign(count, -1);
        std::string problem;
        for (int i = 0; i < n; ++i)
            if (!ElementHolds(layer, i, layers[layer][i], label[i], types[layer][i], m_vOwners[i], id.data(),
                              size.data(), problem))
                return problem;
        for (int c = 0; c < count; ++c) {
            const int t = id[c];
            if (isTile[t])
                return Say("tile %ld stands for two components", t);
            isTile[t] = 1;
            ids.push_back(t);
            problem = CheckComponentTile(layers[layer], t, size[c]);
            if (!problem.empty())
                return problem;
        }
    }
    // The ids came in component order; the walk over the sorted pairs further down needs them
    // ascending.
    std::sort(ids.begin(), ids.end());
    // The opposite direction: so far every component was shown to have a tile, now every tile in
    // use must have a component.
    int used = 0;
    for (int t = TileId::kFirst; t <= TileId::kLast; ++t)
        if (CTiles::InUse(static_cast<unsigned>(t))) {
            ++used;
            if (!isTile[t])
                return Say("tile %ld (type %lx at %lx, size %ld) is in use but has no elements", t, tiles[t].m_uType,
                           tiles[t].m_uPosition, TileType::Size(tiles[t].m_uType));
        }
    if (used != CTilesEx::m_iNumberOfUsedTiles)
        return Say("%ld tiles in use, count says %ld", used, CTilesEx::m_iNumberOfUsedTiles);
    // Square lists: every tile once, normal tiles before catapult tiles.
    std::vector<uint8_t>& listed = s.listed;
    listed.assign(TileId::kCount, 0);
    size_t listedCount = 0;
    for (int sy = 0; sy < w / 16; ++sy)
        for (int sx = 0; sx < w / 16; ++sx) {
            bool catapults = false;
            for (unsigned t = CTiles::SquareList(sx, sy).first; t != 0; t = tiles[t].m_uSquareNext) {
                // The range test protects the index. The listed mark also ends a list that runs in
                // a circle, since its second visit to a tile is an error.
                if (t >= TileId::kCount || listed[t])
                    return Say("tile %ld is listed wrongly in square %ld,%ld", t, sx, sy);
                const int32_t p = static_cast<int32_t>(tiles[t].m_uPosition);
                // The square follows from the tile's position: x = 37 lies in column 37 >> 4 = 2.
                if ((Y16X16::X(p) >> 4) != sx || (Y16X16::Y(p) >> 4) != sy)
                    return Say("tile %ld is listed wrongly in square %ld,%ld", t, sx, sy);
                listed[t] = 1;
                ++listedCount;
                const bool c = tiles[t].m_uType & TileType::kCatapult;
                if (catapults && !c)
                    return Say("normal tile %ld after a catapult tile in square %ld,%ld", t, sx, sy);
                catapults = catapults || c;
            }
        }
    if (listedCount != ids.size())
        return Say("%ld tiles in square lists, %ld tiles", static_cast<long>(listedCount), static_cast<long>(ids.size()));

    // Links: exactly the tiles whose elements touch, as sorted pairs.
    std::vector<std::pair<int, int>>& touching = s.touching;
    touching.clear();
    s.keys.clear();
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < n; ++i) {
            const unsigned int t = layers[layer][i];
            // Layers also hold values that are not tiles, such as owners. The kind test skips a
            // value in one layer that happens to equal a tile id of the other.
            if (t >= TileId::kCount || !isTile[t] || (layer == 1) != ((tiles[t].m_uType & TileType::kCatapult) != 0))
                continue;
            const int x = i % w, y = i / w;
            for (const SNeighborPoint& d : g_sNeighborPoints) {
                const int nx = x + d.dx, ny = y + d.dy;
                // Unlike in Components, only the map's edge stops a step: links also join tiles of
                // different squares.
                if (nx < 0 || ny < 0 || nx >= w || ny >= w)
                    continue;
                const unsigned int u = layers[layer][nx + ny * w];
                // Neighbouring elements mostly name the same pair again.
                if (u != t && u < TileId::kCount && isTile[u] && (s.keys.empty() || s.keys.back() != (t << 16 | u)))
                    s.keys.push_back(t << 16 | u);
            }
        }
    SortKeys(s.keys, s.keysSorted);
    for (size_t k = 0; k < s.keys.size(); ++k)
        if (k == 0 || s.keys[k] != s.keys[k - 1])
            touching.emplace_back(static_cast<int>(s.keys[k] >> 16), static_cast<int>(s.keys[k] & 0xFFFF));
    // adjacent[k, k + 1) of ids[k] in touching.
    std::vector<size_t>& adjacentFrom = s.adjacentFrom;
    adjacentFrom.assign(ids.size() + 1, 0);
    // Both lists ascend, so a single walk finds every range. For ids 5, 9, 12 and pairs starting
    // with 5, 5, 12 the table becomes 0, 2, 2, 3, which leaves tile 9 an empty range.
    for (size_t k = 0, e = 0; k < ids.size(); ++k) {
        while (e < touching.size() && touching[e].first < ids[k])
            ++e;
        adjacentFrom[k] = e;
        while (e < touching.size() && touching[e].first == ids[k])
            ++e;
        adjacentFrom[k + 1] = e;
    }
    std::vector<int>& stored = s.stored;
    for (size_t k = 0; k < ids.size(); ++k) {
        const int t = ids[k];
        std::string problem = StoredLinks(t, stored);
        if (!problem.empty())
            return problem;
        const size_t from = adjacentFrom[k], to = adjacentFrom[k + 1];
        // Comparing the lengths first keeps from + j inside this tile's range.
        bool same = stored.size() == to - from;
        for (size_t j = 0; same && j < stored.size(); ++j)
            same = stored[j] == touching[from + j].second;
        if (!same)
            return Say("tile %ld has %ld links, model %ld", t, static_cast<long>(stored.size()), static_cast<long>(to - from));
    }

    // Sectors and eco-sectors: the connected groups.
    // Read only at the tiles of ids.
    std::vector<int>& pos = s.pos;
    pos.resize(TileId::kCount);
    for (size_t k = 0; k < ids.size(); ++k)
        pos[ids[k]] = static_cast<int>(k);
    SUnion sectors(s.sectorParent, ids.size()), ecos(s.ecoParent, ids.size());
    for (const auto& [t, u] : touching) {
        const uint32_t a = tiles[t].m_uType, b = tiles[u].m_uType;
        // Sectors join tiles that share a kind bit, and shore tiles take no part. Eco-sectors ask
        // only for the same nonzero owner, so an owned shore tile can connect two parts that have
        // different sectors.
        if (!(a & TileType::kShore) && !(b & TileType::kShore) && (a & b & TileType::kKindMask))
            sectors.Join(pos[t], pos[u]);
        if (TileType::Owner(a) != 0 && TileType::Owner(a) == TileType::Owner(b))
            ecos.Join(pos[t], pos[u]);
    }
    // Per group its sector or eco-sector id (0: none yet); per id the
    // groups and tiles that carry it, sorted to find an id on two groups.
    std::vector<int>& sectorOfGroup = s.sectorOfGroup;
    std::vector<int>& ecoOfGroup = s.ecoOfGroup;
    sectorOfGroup.assign(ids.size(), 0);
    ecoOfGroup.assign(ids.size(), 0);
    std::vector<SScratch::SCarrier>& sectorCarriers = s.sectorCarriers;
    std::vector<SScratch::SCarrier>& ecoCarriers = s.ecoCarriers;
    sectorCarriers.clear();
    ecoCarriers.clear();
    for (int t : ids) {
        const STile& r = tiles[t];
        if (r.m_uType & TileType::kShore) {
            // A shore tile must have no sector at all, but it still goes on to the owner and
            // eco-sector tests below.
            if (r.m_uSector != 0)
                return Say("shore tile %ld has sector %ld", t, r.m_uSector);
        } else {
            const int g = sectors.Find(pos[t]);
            if (r.m_uSector == 0)
                return Say("tile %ld has no sector", t);
            // The lowest tile id of a group sets the expected sector and the rest are measured
            // against it.
            if (!sectorOfGroup[g])
                sectorOfGroup[g] = r.m_uSector;
            if (sectorOfGroup[g] != r.m_uSector)
                return Say("tile %ld has sector %ld, its group %ld", t, r.m_uSector, sectorOfGroup[g]);
            sectorCarriers.push_back({r.m_uSector, g, t, 0});
        }
        const int owner = TileType::Owner(r.m_uType);
        if (owner == 0) {
            if (r.m_uEcoSector != 0)
                return Say("unowned tile %ld has eco-sector %ld", t, r.m_uEcoSector);
            continue;
        }
        if (r.m_uEcoSector == 0) {
            // A tile let through here is left out of ecoCarriers, so it adds nothing to any
            // eco-sector's expected size.
            if (allowEmptyEcoSectors)
                continue;
            return Say("owned tile %ld has no eco-sector", t);
        }
        const int g = ecos.Find(pos[t]);
        if (!ecoOfGroup[g])
            ecoOfGroup[g] = r.m_uEcoSector;
        if (ecoOfGroup[g] != r.m_uEcoSector && !allowEmptyEcoSectors)
            return Say("tile %ld has eco-sector %ld, its group %ld", t, r.m_uEcoSector, ecoOfGroup[g]);
        // A tile without a sector carries its eco-sector but adds 0 to the size, so a group of a
        // 40-element tile and a 7-element shore tile has size 40.
        ecoCarriers.push_back({r.m_uEcoSector, g, t, r.m_uSector != 0 ? TileType::Size(r.m_uType) : 0});
    }
    std::sort(sectorCarriers.begin(), sectorCarriers.end());
    // After the sort equal ids stand together, so an id on two groups must show up between two
    // neighbours.
    for (size_t k = 1; k < sectorCarriers.size(); ++k)
        if (sectorCarriers[k].id == sectorCarriers[k - 1].id && sectorCarriers[k].group != sectorCarriers[k - 1].group)
            return Say("sector %ld spans two groups (tile %ld)", sectorCarriers[k].id, sectorCarriers[k].tile);
    std::sort(ecoCarriers.begin(), ecoCarriers.end());
    for (size_t k = 1; k < ecoCarriers.size(); ++k)
        if (ecoCarriers[k].id == ecoCarriers[k - 1].id && ecoCarriers[k].group != ecoCarriers[k - 1].group)
            return Say("eco-sector %ld spans two groups (tile %ld)", ecoCarriers[k].id, ecoCarriers[k].tile);
    // Between the used ids every size is -1: compared a gap at a time.
    static const std::vector<int> kUnused(CTiling::kEcoSectors, -1);
    size_t next = 0;
    // Alternates between a gap of unused ids and one used id. With carriers of ids 2, 2 and 5, id
    // 1 must be -1, the sizes of both carriers of 2 are summed, 3 and 4 must be -1, then 5 is
    // summed and the rest must be -1.
    for (int e = 1; e < CTiling::kEcoSectors;) {
        while (next < ecoCarriers.size() && ecoCarriers[next].id < e)
            ++next;
        // The cap keeps the comparison inside the size table when no carrier is left or an id lies
        // past its end.
        const int used = next < ecoCarriers.size() ? std::min(ecoCarriers[next].id, CTiling::kEcoSectors) : CTiling::kEcoSectors;
        // Two used ids in a row give a length of 0, which compares equal. The loop runs only after
        // a mismatch, to find the id to name.
        if (std::memcmp(&CTiling::m_iEcoSectorSizes[e], kUnused.data(), static_cast<size_t>(used - e) * sizeof(int)) != 0)
            for (; e < used; ++e)
                if (CTiling::m_iEcoSectorSizes[e] != -1)
                    return Say("unused eco-sector %ld has size %ld", e, CTiling::m_iEcoSectorSizes[e]);
        e = used;
        if (e >= CTiling::kEcoSectors)
            break;
        long total = 0;
        for (; next < ecoCarriers.size() && ecoCarriers[next].id == e; ++next)
            total += ecoCarriers[next].size;
        if (CTiling::m_iEcoSectorSizes[e] != total)
            return Say("eco-sector %ld has size %ld, model %ld", e, CTiling::m_iEcoSectorSizes[e], total);
        ++e;
    }
    return "";
}

// Needs CheckAround to have updated the types and sized isLocal. A tile's mark there is 1 once
// found, 2 once listed, 3 while links are collected and then 1 again. Marks and the entries in
// local stay behind for CheckAround, which clears them.
std::string CTilingModel::CheckSquare(int sx, int sy) const
{
    const int w = static_cast<int>(g_cWorld.Width());
    const unsigned short* layers[2] = {g_cWorld.m_pTileIds->Data(), g_cWorld.m_pCatapultTileIds->Data()};
    const STile* tiles = CTiles::m_cTiles;
    SScratch& s = m_sScratch;
    // The square's elements, in square order (local index ly * 16 + lx).
    // (CheckAround brought s.types up to date.)
    int64_t types[2][256];
    for (int layer = 0; layer < 2; ++layer)
        for (int ly = 0; ly < 16; ++ly)
            std::memcpy(&types[layer][ly * 16], &s.types[layer][static_cast<size_t>((sy * 16 + ly) * w + sx * 16)],
                        16 * sizeof(int64_t));
    // local grows over all squares of one CheckAround; entries from here on belong to this square.
    const size_t firstLocal = s.local.size();
    size_t components = 0;
    for (int layer = 0; layer < 2; ++layer) {
        int label[256];
        std::fill(std::begin(label), std::end(label), -1);
        int count = 0;
        // An element is labelled when pushed, so each gets here once at most and 256 places are
        // enough.
        int stack[256];
        for (int k = 0; k < 256; ++k) {
            if (types[layer][k] == kNone || label[k] >= 0)
                continue;
            label[k] = count;
            int top = 0;
            stack[top++] = k;
            while (top > 0) {
                const int e = stack[--top];
                const int lx = e % 16, ly = e / 16;
                for (const SNeighborPoint& d : g_sNeighborPoints) {
                    const int nx = lx + d.dx, ny = ly + d.dy;
                    if (nx < 0 || ny < 0 || nx >= 16 || ny >= 16)
                        continue;
                    const int m = ny * 16 + nx;
                    if (label[m] < 0 && types[layer][m] == types[layer][e]) {
                        label[m] = count;
                        stack[top++] = m;
                    }
                }
            }
            ++count;
        }
        int size[256] = {};
        int id[256];
        std::fill(std::begin(id), std::end(id), -1);
        std::string problem;
        for (int k = 0; k < 256; ++k) {
            // Back from the local index to the map: k = 37 is row 2, column 5 of the square.
            const int i = (sy * 16 + k / 16) * w + sx * 16 + k % 16;
            if (!ElementHolds(layer, i, layers[layer][i], label[k], types[layer][k], m_vOwners[i], id, size, problem))
                return problem;
        }
        for (int c = 0; c < count; ++c) {
            const int t = id[c];
            // Marks of squares done earlier in the same CheckAround are still set, so a tile
            // shared between two squares is caught too.
            if (s.isLocal[t])
                return Say("tile %ld stands for two components", t);
            s.isLocal[t] = 1;
            s.local.push_back(t);
            problem = CheckComponentTile(layers[layer], t, size[c]);
            if (!problem.empty())
                return problem;
        }
        components += static_cast<size_t>(count);
    }
    // The square's list: exactly its tiles, normal tiles first.
    bool catapults = false;
    size_t listedCount = 0;
    for (unsigned t = CTiles::SquareList(sx, sy).first; t != 0; t = tiles[t].m_uSquareNext) {
        // A mark of 0 means no component here has this tile, and 2 that the list has already
        // passed it, so a circular list ends here.
        if (t >= TileId::kCount || s.isLocal[t] != 1 || ++listedCount > components)
            return Say("tile %ld is listed wrongly in square %ld,%ld", t, sx, sy);
        s.isLocal[t] = 2;  // listed
        const int32_t p = static_cast<int32_t>(tiles[t].m_uPosition);
        if ((Y16X16::X(p) >> 4) != sx || (Y16X16::Y(p) >> 4) != sy)
            return Say("tile %ld is listed wrongly in square %ld,%ld", t, sx, sy);
        const bool c = tiles[t].m_uType & TileType::kCatapult;
        if (catapults && !c)
            return Say("normal tile %ld after a catapult tile in square %ld,%ld", t, sx, sy);
        catapults = catapults || c;
    }
    if (listedCount != components)
        return Say("%ld tiles in the list of square %ld,%ld, %ld tiles", static_cast<long>(listedCount), sx, sy,
                   static_cast<long>(components));
    // Each tile's links: exactly the tiles its elements touch. One pass over
    // the square's elements collects (tile, neighbour) pairs for the square's
    // tiles (marked 3 meanwhile), each in the layer of its kind; a pass per
    // tile cost 256 elements for each of up to 256 tiles.
    for (size_t j = firstLocal; j < s.local.size(); ++j)
        s.isLocal[s.local[j]] = 3;
    s.keysLocal.clear();
    for (int layer = 0; layer < 2; ++layer)
        for (int k = 0; k < 256; ++k) {
            const int x = sx * 16 + k % 16, y = sy * 16 + k / 16;
            const unsigned int t = layers[layer][y * w + x];
            // Only this square's tiles have mark 3; those of squares done before have 1 and are
            // passed over.
            if (t >= TileId::kCount || s.isLocal[t] != 3 || ((tiles[t].m_uType & TileType::kCatapult) != 0) != (layer == 1))
                continue;
            for (const SNeighborPoint& d : g_sNeighborPoints) {
                const int nx = x + d.dx, ny = y + d.dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= w)
                    continue;
                const unsigned int u = layers[layer][nx + ny * w];
                // The neighbour may lie in a square that is not being checked and has no mark, so
                // the tile table itself is asked whether it is a tile in use and of the layer's
                // kind.
                if (u != t && TileId::IsValid(u) && CTiles::InUse(u) &&
                    ((tiles[u].m_uType & TileType::kCatapult) != 0) == (layer == 1) &&
                    (s.keysLocal.empty() || s.keysLocal.back() != (t << 16 | u)))
                    s.keysLocal.push_back(t << 16 | u);
            }
        }
    SortKeys(s.keysLocal, s.keysSorted);
    s.keysLocal.erase(std::unique(s.keysLocal.begin(), s.keysLocal.end()), s.keysLocal.end());
    // Without this reset the next square would take these tiles for its own when it collects
    // pairs.
    for (size_t j = firstLocal; j < s.local.size(); ++j)
        s.isLocal[s.local[j]] = 1;
    for (size_t j = firstLocal; j < s.local.size(); ++j) {
        const int t = s.local[j];
        const uint32_t first = static_cast<uint32_t>(t) << 16;
        // All keys of one tile lie in a block of 65536: for tile 300 from 19660800 up to, but not
        // including, 19726336.
        const auto from = std::lower_bound(s.keysLocal.begin(), s.keysLocal.end(), first);
        const auto to = std::lower_bound(from, s.keysLocal.end(), first + 0x10000u);
        s.touchingLocal.clear();
        for (auto k = from; k != to; ++k)
            s.touchingLocal.push_back(static_cast<int>(*k & 0xFFFF));
        std::string problem = StoredLinks(t, s.stored);
        if (!problem.empty())
            return problem;
        if (s.stored != s.touchingLocal)
            return Say("tile %ld has %ld links, model %ld", t, static_cast<long>(s.stored.size()),
                       static_cast<long>(s.touchingLocal.size()));
    }
    return "";
}

// Meant for use after a change at element x, y. Sector groups and eco-sector sizes can depend on
// tiles far away, so only Check tests them.
std::string CTilingModel::CheckAround(int x, int y) const
{
    if (!CTiling::m_iInitialized)
        return "tiling not initialised";
    const int w = static_cast<int>(g_cWorld.Width());
    const int last = w / 16 - 1;
    // A blocked bit affects catapult types up to two elements away. For x = 17 the range 15 to 19
    // touches square columns 0 and 1; five elements span two columns at most, so no more than four
    // squares are checked.
    const int sx0 = std::max(x - 2, 0) >> 4, sx1 = std::min(std::max(x + 2, 0), w - 1) >> 4;
    const int sy0 = std::max(y - 2, 0) >> 4, sy1 = std::min(std::max(y + 2, 0), w - 1) >> 4;
    SScratch& s = m_sScratch;
    UpdateTypes();
    // New entries start at 0. Later calls count on the marks having been cleared at the end of the
    // one before.
    s.isLocal.resize(TileId::kCount, 0);
    s.local.clear();
    std::string problem;
    for (int sy = sy0; sy <= sy1 && problem.empty(); ++sy)
        for (int sx = sx0; sx <= sx1 && problem.empty(); ++sx)
            problem = CheckSquare(sx, sy);
    // Goes by the tile's stored position, so it also answers for tiles that are no longer held by
    // an element.
    auto inBox = [&](unsigned int t) {
        const int32_t p = static_cast<int32_t>(CTiles::m_cTiles[t].m_uPosition);
        const int tx = Y16X16::X(p) >> 4, ty = Y16X16::Y(p) >> 4;
        return tx >= sx0 && tx <= sx1 && ty >= sy0 && ty <= sy1;
    };
    auto links = [](unsigned int t, unsigned int u) {
        const int list = static_cast<int>(CTiles::m_cTiles[t].m_uLinks);
        const uint16_t* l = CLinks::Links(list);
        return std::find(l, l + CLinks::Count(list), static_cast<uint16_t>(u)) != l + CLinks::Count(list);
    };
    // Links between the squares' tiles and the tiles around go both ways
    // (each side's list was compared with what its elements touch above).
    for (size_t j = 0; j < s.local.size() && problem.empty(); ++j) {
        const unsigned int t = static_cast<unsigned int>(s.local[j]);
        const int list = static_cast<int>(CTiles::m_cTiles[t].m_uLinks);
        for (int k = 0; k < CLinks::Count(list) && problem.empty(); ++k) {
            const unsigned int u = CLinks::Links(list)[k];
            // Validity comes first because inBox and links both read the tile's entry.
            if (!TileId::IsValid(u) || !CTiles::InUse(u))
                problem = Say("tile %ld links %ld, not a tile", t, u);
            else if (!inBox(u) && !links(u, t))
                problem = Say("tile %ld links %ld, which does not link it back", t, u);
        }
    }
    // The other direction: tiles in the ring of squares around the box may still link a tile that
    // has gone or changed. One ring is enough because links join only tiles with neighbouring
    // elements.
    for (int sy = std::max(sy0 - 1, 0); sy <= std::min(sy1 + 1, last) && problem.empty(); ++sy)
        for (int sx = std::max(sx0 - 1, 0); sx <= std::min(sx1 + 1, last) && problem.empty(); ++sx) {
            if (sx >= sx0 && sx <= sx1 && sy >= sy0 && sy <= sy1)
                continue;
            for (unsigned u = CTiles::SquareList(sx, sy).first; u != 0 && u < TileId::kCount && problem.empty();
                 u = CTiles::m_cTiles[u].m_uSquareNext) {
                const int list = static_cast<int>(CTiles::m_cTiles[u].m_uLinks);
                for (int k = 0; k < CLinks::Count(list) && problem.empty(); ++k) {
                    const unsigned int t = CLinks::Links(list)[k];
                    // A link into the box must name a tile found there by CheckSquare, and that
                    // tile must link back.
                    if (t < TileId::kCount && inBox(t) && (!s.isLocal[t] || !links(t, u)))
                        problem = Say("tile %ld links %ld in square %ld,%ld, which is no tile linking it", u, t, sx, sy);
                }
            }
        }
    // The loops above stop through their conditions instead of returning, so the marks are cleared
    // after a problem too. Clearing by list avoids going over the whole table.
    for (int t : s.local)
        s.isLocal[t] = 0;
    return problem;
}

} // namespace worldgen
