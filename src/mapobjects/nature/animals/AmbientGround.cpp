/*
 * Decides from the landscape type, the dark flag and the third gfx byte whether a flying animal
 * may be at an element. The butterfly and bird tests want one match among the distance-2 elements,
 * while the seagull test runs the same search for an element that fails. The public tests check
 * the layers and the map edge before they read, and the private helpers rely on that.
 */
#include "mapobjects/nature/animals/AmbientGround.h"

#include <cstdlib>

#include "mapobjects/nature/animals/AnimalWorld.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace AmbientGround {

namespace {

constexpr int kSea = 7;
constexpr uint8_t kSeaShoreBit = 0x20;

int Type(int x, int y)
{
    return g_cWorld.LandscapeType(g_cWorld.WorldIdx(x, y));
}

bool IsBirdLand(int type)
{
    return (type >= 16 && type <= 47) || (type >= 112 && type <= 127);
}

// Reads the layer without a bounds check, so the caller must have tested the element.
bool IsOpenSea(int x, int y)
{
    const T_GFX_MAP_ELEMENT& e = g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)];
    return e.m_uLandscapeType == kSea && !(e.m_uGfx2 & kSeaShoreBit);
}

// The distance-2 numbers with the element's own row first: "any of them"
// is answered mostly from the cache lines the element itself brought in.
struct SRowFirst {
    int k[kRing2Count];
    SRowFirst()
    {
        int n = 0;
        for (int dy = 0; dy <= 2; ++dy)
            for (int i = 0; i < kRing2Count; ++i)
                if (std::abs(Ring2Dy(i)) == dy)
                    k[n++] = i;
    }
};

template <class Test>
bool AnyAround(int x, int y, Test test)
{
    // Built on the first call and shared by later ones with the same Test.
    static const SRowFirst s_cOrder;
    for (int k : s_cOrder.k) {
        const int nx = x + Ring2Dx(k), ny = y + Ring2Dy(k);
        // An element off the map is skipped, so it counts neither for nor against.
        if (g_cWorld.IsOnMap(nx, ny) && test(nx, ny))
            return true;
    }
    return false;
}

} // namespace

int Ring2Dx(int k)
{
    return CSpiralOffsets::m_sOffsets[static_cast<size_t>(kRing2First + k)].dx;
}

int Ring2Dy(int k)
{
    return CSpiralOffsets::m_sOffsets[static_cast<size_t>(kRing2First + k)].dy;
}

bool IsGrass(int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y) && (Type(x, y) >> 4) == 1;
}

bool CheckButterflyUnderground(int x, int y)
{
    return IsGrass(x, y) && AnyAround(x, y, [](int nx, int ny) { return (Type(nx, ny) >> 4) == 1; });
}

bool CheckButterflyUndergroundFast(int x, int y)
{
    return IsGrass(x, y);
}

bool CheckBirdUnderground(int x, int y)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y) || !IsBirdLand(Type(x, y)) ||
        AnimalWorld::IsDark(g_cWorld.WorldIdx(x, y)))
        return false;
    return AnyAround(x, y, [](int nx, int ny) { return IsBirdLand(Type(nx, ny)); });
}

bool CheckSeagullUnderground(int x, int y)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y) || !IsOpenSea(x, y))
        return false;
    // At the map edge only the elements on the map have to be open sea.
    return !AnyAround(x, y, [](int nx, int ny) { return !IsOpenSea(nx, ny); });
}

bool CheckSeagullUndergroundFast(int x, int y)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
        return false;
    // Nibble 0 covers types 0 to 15, so sea type 7 passes here even with the shore bit.
    const int nibble = Type(x, y) >> 4;
    return nibble == 0 || nibble == 3;
}

} // namespace AmbientGround
