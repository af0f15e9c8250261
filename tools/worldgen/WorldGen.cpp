#include "worldgen/WorldGen.h"

#include "world/Grid.h"
#include "world/LandscapeProperties.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace worldgen {

namespace {

template <class Fn>
void ForHex(SWorld& w, int cx, int cy, int radius, Fn fn)
{
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (w.OnMap(x, y) && Grid::Distance(x - cx, y - cy) <= radius)
                fn(w.Index(x, y));
}

} // namespace

SWorld Generate(const SOptions& o)
{
    SWorld w(o.side);
    CRandom r(o.seed * 2654435761u + 17u);
    const int s = static_cast<int>(o.side);
    for (int i = 0; i < o.rough; ++i)
        ForHex(w, r.Range(0, s - 1), r.Range(0, s - 1), r.Range(1, 4), [&](size_t k) { w.type[k] = 17; });
    for (int i = 0; i < o.lakes; ++i) {
        const int radius = r.Range(3, s / 6 > 4 ? s / 6 : 4);
        ForHex(w, r.Range(0, s - 1), r.Range(0, s - 1), radius, [&](size_t k) { w.type[k] = static_cast<uint8_t>(r.Range(0, 8)); });
    }
    for (int i = 0; i < o.rocks; ++i)
        ForHex(w, r.Range(0, s - 1), r.Range(0, s - 1), r.Range(0, 2), [&](size_t k) {
            if (!IsWaterLandscape(w.type[k]))
                w.type[k] = 80;
        });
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
            const int x = sx * 16 + i, y = sy * 16 + j;
            const size_t k = w.Index(x, y);
            w.type[k] = 16;
            w.blocked[k] = 0;
            w.owner[k] = static_cast<uint8_t>((x + y) % 3);
        }
}

bool Apply(const SWorld& w)
{
    g_cWorld.Destruct();
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = w.side;
    g_cWorld.Construct();
    if (!g_cWorld.HasLayers())
        return false;
    for (size_t i = 0; i < w.type.size(); ++i) {
        g_cWorld.SetGroundInit(static_cast<int>(i), w.type[i]);
        if (w.blocked[i])
            (*g_cWorld.m_pFlags)[i] |= WORLD_FLAG_BLOCKED;
        (*g_cWorld.m_pTileIds)[i] = IsWaterLandscape(w.type[i]) ? 0 : w.owner[i];
    }
    return true;
}

mapwriter::SEditorWorld ToEditorWorld(const SWorld& w)
{
    mapwriter::SEditorWorld e(w.side);
    for (uint32_t y = 0; y < w.side; ++y)
        for (uint32_t x = 0; x < w.side; ++x) {
            const size_t k = w.Index(static_cast<int>(x), static_cast<int>(y));
            e.SetType(x, y, w.type[k]);
            e.SetOwner(x, y, w.owner[k]);
            e.SetFlags(x, y, w.blocked[k] ? WORLD_FLAG_BLOCKED : 0);
        }
    return e;
}

} // namespace worldgen
