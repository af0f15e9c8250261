#pragma once
// Seeded test worlds for the tiling: grass with rough patches, lakes (open
// water, coast and shore), blocked rocks and trees, players' territories,
// and pathological squares (a comb of blocked columns, a checkerboard of
// two owners, three owners in a pattern where no two neighbours share one,
// which makes every element a tile of its own). For the economy: heights,
// resources (trees, stones, ores, fish), ground classes (mine ground, the
// Maya's and the Vikings' extra land, rivers, steep hills), a coast, dark
// land and a computer player's land around a centre.
#include <cstdint>
#include <vector>

#include "mapwriter/WorldLayerWriter.h"

namespace worldgen {

struct SOptions {
    uint32_t side = 64;
    uint32_t seed = 1;
    int lakes = 2;
    int rocks = 20;       // blocked landscape patches
    int trees = 60;       // blocked elements on free land
    int players = 3;      // territories of players 1 to players
    int rough = 4;        // rough-ground patches
};

// What a computer player's economy is tested on: its land, a hex disc of
// the radius around the centre, and the features painted over the map.
struct SEconomyOptions {
    uint32_t seed = 1;
    int player = 2;
    int cx = 64;
    int cy = 64;
    int radius = 40;
    int height = 8;        // the ground's height
    int forests = 6;       // patches of trees (resource kind 7)
    int stoneFields = 3;   // patches of stones (kind 6)
    int mountains = 2;     // mine ground (class 0x20) with coal, iron ore, gold
    int rivers = 1;        // a line of river ground (class 0x60) across the land
    int hills = 1;         // steep grass: slopes of 5 per element
    int mayaLand = 1;      // patches of class 0x40
    int vikingLand = 1;    // patches of class 0x90
    bool coast = true;     // open water in the bottom rows, fish near the shore
    bool dark = false;     // the player's land is dark land
};

struct SWorld {
    explicit SWorld(uint32_t s)
        : side(s), type(static_cast<size_t>(s) * s, 16), owner(type.size(), 0), blocked(type.size(), 0),
          height(type.size(), 0), resource(type.size(), 0), dark(type.size(), 0)
    {
    }
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * side + static_cast<size_t>(x); }
    bool OnMap(int x, int y) const { return x >= 0 && y >= 0 && x < static_cast<int>(side) && y < static_cast<int>(side); }

    uint32_t side;
    std::vector<uint8_t> type;     // landscape type
    std::vector<uint8_t> owner;    // 0 to 8
    std::vector<uint8_t> blocked;  // objects standing on free land
    std::vector<uint8_t> height;
    std::vector<uint8_t> resource;  // kind << 4 | amount
    std::vector<uint8_t> dark;      // 1: dark land
};

// Deterministic for equal options.
SWorld Generate(const SOptions& options);

// Paints a computer player's economy over the world (deterministic for
// equal options).
void PaintEconomy(SWorld& world, const SEconomyOptions& options);

void PaintComb(SWorld& world, int sx, int sy);
void PaintCheckerboard(SWorld& world, int sx, int sy);
void PaintThreeColours(SWorld& world, int sx, int sy);

// Builds g_cWorld's layers from the world (landscape and heights, flags,
// resources, owners in tile layer 0, layer 1 zero), as the map loader
// leaves them before the tiling.
bool Apply(const SWorld& world);

// The same world as an editor map (chunks 13 and 6).
mapwriter::SEditorWorld ToEditorWorld(const SWorld& world);

// A small deterministic generator (the logic's formula).
class CRandom {
public:
    explicit CRandom(uint32_t seed) : m_uState(seed) {}
    uint32_t Next()
    {
        m_uState = m_uState * 1812433253u + 1u;
        return m_uState >> 16;
    }
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    uint32_t m_uState;
};

} // namespace worldgen
