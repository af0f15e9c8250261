/*
 * Builds seeded grass worlds as plain per-element arrays and hands them to the game's world or to
 * the map editor's format. One function lays out the base map, others paint an economy or a
 * pathological 16 by 16 square over it, and two converters read the result without changing it.
 * Painters overwrite what lies beneath, so their order decides which feature survives where two
 * overlap. The random features draw from one generator per call, so an added or removed draw
 * changes everything painted after it.
 */
#include "worldgen/WorldGen.h"

#include <algorithm>

#include "world/Grid.h"
#include "world/LandscapeProperties.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace worldgen {

namespace {

// Scans the bounding square row by row and keeps the elements within the radius; those off the map
// are skipped, so a centre near the edge gives a clipped disc.
template <class Fn>
void ForHex(SWorld& w, int cx, int cy, int radius, Fn fn)
{
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (w.OnMap(x, y) && Grid::Distance(x - cx, y - cy) <= radius)
                fn(w.Index(x, y));
}

bool IsLand(const SWorld& w, size_t k)
{
    return !IsWaterLandscape(w.type[k]);
}

} // namespace

void PaintEconomy(SWorld& w, const SEconomyOptions& o)
{
    CRandom r(o.seed * 2246822519u + 3u);
    const int s = static_cast<int>(w.side);
    const auto inLand = [&](int x, int y) { return w.OnMap(x, y) && Grid::Distance(x - o.cx, y - o.cy) <= o.radius; };
    // A point of the player's land, away from its rim.
    const auto spot = [&](int& x, int& y) {
        // The margin of 6 equals the largest patch radius below, so with a radius of 40 centres
        // stay within 34 and no patch leaves the land. Draws repeat until one fits, so the disc's
        // inner part must overlap the map.
        const int inner = o.radius > 8 ? o.radius - 6 : o.radius;
        do {
            x = o.cx + r.Range(-inner, inner);
            y = o.cy + r.Range(-inner, inner);
        } while (!inLand(x, y) || Grid::Distance(x - o.cx, y - o.cy) > inner);
    };
    for (uint8_t& h : w.height)
        h = static_cast<uint8_t>(o.height);
    if (o.coast) {
        // The sea: the rows below the land's lower rim and a bay reaching it.
        const int from = std::min(s - 4, o.cy + o.radius - 3);
        // With side 128, cy 64 and radius 40, the sea starts at row 101 and covers the disc's last
        // rows, 101 to 104; fish lie in rows 102 to 104, on about one element in three.
        for (int y = from; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const size_t k = w.Index(x, y);
                w.type[k] = 1;
                w.owner[k] = 0;
                w.blocked[k] = 0;
                if (y >= from + 1 && y <= from + 3 && r.Range(0, 2) == 0)
                    w.resource[k] = static_cast<uint8_t>(0x00 | r.Range(1, 15));
            }
    }
    // Runs after the sea so that water inside the disc keeps owner 0.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const size_t k = w.Index(x, y);
            if (inLand(x, y) && IsLand(w, k)) {
                w.owner[k] = static_cast<uint8_t>(o.player);
                w.dark[k] = o.dark ? 1 : 0;
            }
        }
    const auto patch = [&](int radius, auto paint) {
        int x, y;
        spot(x, y);
        ForHex(w, x, y, radius, [&](size_t k) {
            if (IsLand(w, k))
                paint(k);
        });
    };
    for (int i = 0; i < o.forests; ++i)
        patch(r.Range(2, 4), [&](size_t k) {
            if (r.Range(0, 1) == 0)
                w.resource[k] = static_cast<uint8_t>(0x70 | r.Range(1, 15));
        });
    for (int i = 0; i < o.stoneFields; ++i)
        patch(r.Range(1, 3), [&](size_t k) { w.resource[k] = static_cast<uint8_t>(0x60 | r.Range(1, 15)); });
    for (int i = 0; i < o.mountains; ++i) {
        // The kind cycles with i, so the default two mountains give 0x10 and 0x20, and a fourth
        // would start again at 0x10.
        const int ore = 0x10 * (1 + i % 3);  // coal, iron ore, gold ore
        patch(r.Range(4, 6), [&](size_t k) {
            // Replaces trees or stones already here; the land patches and rivers painted later
            // change only the type and leave the ore in place.
            w.type[k] = 32;
            w.resource[k] = static_cast<uint8_t>(ore | r.Range(1, 15));
        });
    }
    for (int i = 0; i < o.mayaLand; ++i)
        patch(r.Range(3, 5), [&](size_t k) { w.type[k] = 64; });
    for (int i = 0; i < o.vikingLand; ++i)
        patch(r.Range(3, 5), [&](size_t k) { w.type[k] = 144; });
    for (int i = 0; i < o.hills; ++i) {
        int x0, y0;
        spot(x0, y0);
        // Height rises by column from x0 - 6 to x0 + 6: a ground height of 8 gives 8 to 68. A base
        // above 195 would wrap in the byte.
        ForHex(w, x0, y0, 6, [&](size_t k) {
            if (IsLand(w, k) && w.type[k] == 16)
                w.height[k] = static_cast<uint8_t>(o.height + 5 * (static_cast<int>(k % w.side) - x0 + 6));
        });
    }
    for (int i = 0; i < o.rivers; ++i) {
        int x, y;
        spot(x, y);
        for (int d = -o.radius; d <= o.radius; ++d)
            if (inLand(x + d, y) && IsLand(w, w.Index(x + d, y)))
                w.type[w.Index(x + d, y)] = 96;
    }
}

SWorld Generate(const SOptions& o)
{
    SWorld w(o.side);
    CRandom r(o.seed * 2654435761u + 17u);
    const int s = static_cast<int>(o.side);
    for (int i = 0; i < o.rough; ++i)
        ForHex(w, r.Range(0, s - 1), r.Range(0, s - 1), r.Range(1, 4), [&](size_t k) { w.type[k] = 17; });
    for (int i = 0; i < o.lakes; ++i) {
        // Side 64 gives radii 3 to 10; sides below 30 use 3 to 4.
        const int radius = r.Range(3, s / 6 > 4 ? s / 6 : 4);
        ForHex(w, r.Range(0, s - 1), r.Range(0, s - 1), radius, [&](size_t k) { w.type[k] = static_cast<uint8_t>(r.Range(0, 8)); });
    }
    for (int i = 0; i < o.rocks; ++i)
        ForHex(w, r.Range(0, s - 1), r.Range(0, s - 1), r.Range(0, 2), [&](size_t k) {
            if (!IsWaterLandscape(w.type[k]))
                w.type[k] = 80;
        });
    // Territories come after the lakes so that water stays unowned. A ninth one belongs to player
    // 1 again, and a later one takes over shared elements.
    for (int i = 0; i < o.players; ++i) {
        const uint8_t p = static_cast<uint8_t>(i % 8 + 1);
        ForHex(w, r.Range(0, s - 1), r.Range(0, s - 1), r.Range(3, s / 5 > 4 ? s / 5 : 4), [&](size_t k) {
            if (!IsWaterLandscape(w.type[k]))
                w.owner[k] = p;
        });
    }
    for (int i = 0; i < o.trees; ++i) {
        const size_t k = w.Index(r.Range(0, s - 1), r.Range(0, s - 1));
        if (!IsWaterLandscape(w.type[k]))
            w.blocked[k] = 1;
    }
    return w;
}

// Odd columns are blocked down to row 14; the free row 15 joins the even columns into one
// connected area. sx and sy count squares of 16 elements, and the square must lie on the map.
void PaintComb(SWorld& w, int sx, int sy)
{
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const size_t k = w.Index(sx * 16 + i, sy * 16 + j);
            w.type[k] = 16;
            w.owner[k] = 1;
            w.blocked[k] = (i % 2 == 1 && j < 15) ? 1 : 0;
        }
}

void PaintCheckerboard(SWorld& w, int sx, int sy)
{
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const size_t k = w.Index(sx * 16 + i, sy * 16 + j);
            w.type[k] = 16;
            w.blocked[k] = 0;
            w.owner[k] = static_cast<uint8_t>((i + j) % 2 + 1);
        }
}

void PaintThreeColours(SWorld& w, int sx, int sy)
{
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            // World coordinates keep the pattern unbroken across adjacent squares. A step along x
            // or y shifts the owner by 1 and a step along both by 2, never by 0 modulo 3.
            const int x = sx * 16 + i, y = sy * 16 + j;
            const size_t k = w.Index(x, y);
            w.type[k] = 16;
            w.blocked[k] = 0;
            w.owner[k] = static_cast<uint8_t>((x + y) % 3);
        }
}

// The old layers are released before the new size is set and the layers are built again; false
// means they could not be built, and nothing is copied.
bool Apply(const SWorld& w)
{
    g_cWorld.Destruct();
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = w.side;
    g_cWorld.Construct();
    if (!g_cWorld.HasLayers())
        return false;
    for (size_t i = 0; i < w.type.size(); ++i) {
        g_cWorld.SetGroundInit(static_cast<int>(i), w.type[i]);
        g_cWorld.m_pLandscape->m_pData[i].m_uGfx0 = w.height[i];
        (*g_cWorld.m_pResources)[i] = w.resource[i];
        if (w.blocked[i])
            (*g_cWorld.m_pFlags)[i] |= WORLD_FLAG_BLOCKED;
        if (w.dark[i])
            (*g_cWorld.m_pFlags)[i] |= WORLD_FLAG_DARK_LAND;
        (*g_cWorld.m_pTileIds)[i] = IsWaterLandscape(w.type[i]) ? 0 : w.owner[i];
    }
    return true;
}

// Copies owners as they are, whereas Apply writes 0 for water.
mapwriter::SEditorWorld ToEditorWorld(const SWorld& w)
{
    mapwriter::SEditorWorld e(w.side);
    for (uint32_t y = 0; y < w.side; ++y)
        for (uint32_t x = 0; x < w.side; ++x) {
            const size_t k = w.Index(static_cast<int>(x), static_cast<int>(y));
            e.SetType(x, y, w.type[k]);
            e.SetOwner(x, y, w.owner[k]);
            e.SetFlags(x, y, w.blocked[k] ? WORLD_FLAG_BLOCKED : 0);
            e.SetHeight(x, y, w.height[k]);
            e.SetResources(x, y, w.resource[k]);
            e.SetDarkLand(x, y, w.dark[k] != 0);
        }
    return e;
}

} // namespace worldgen
