/*
 * Helpers that put start buildings, units and a dark tribe's land into a mission map. Buildings
 * and units are appended to lists, while dark land and its owner are set directly in the world.
 */
#include "mapwriter/TribeStart.h"

#include <algorithm>

#include "mapobjects/BuildingTypes.h"

namespace mapwriter {

namespace {

constexpr int kSquare = 16;
constexpr uint8_t kLastWaterKind = 8;
constexpr uint8_t kSwordsman = 29, kBowman = 32, kDarkGardener = 52, kShaman = 54;

} // namespace

uint16_t MapCoord(int v)
{
    // Without the lower bound, -1 would become 65535 in the cast.
    return static_cast<uint16_t>(std::max(0, v));
}

SMapBuilding& AddStartBuilding(SMissionMap& m, int type, int player, int x, int y)
{
    SMapBuilding b;
    b.x = MapCoord(x);
    b.y = MapCoord(y);
    b.type = static_cast<uint8_t>(type);
    b.player = static_cast<uint8_t>(player);
    m.buildings.push_back(b);
    // The reference points into the vector, so finish using it before adding another building,
    // which may move the records.
    return m.buildings.back();
}

void AddUnits(std::vector<SMapHomling>& units, int x, int y, uint8_t type, int player, int count)
{
    // The twelfth unit (i = 11) stands at x + 2, y + 2.
    for (int i = 0; i < count; ++i)
        units.push_back({MapCoord(x + 2 * (i % 10)), MapCoord(y + 2 * (i / 10)), type, static_cast<uint8_t>(player)});
}

void AddDarkTribeStart(SMissionMap& m, SEditorWorld& world, int player, int x, int y)
{
    const int squares = static_cast<int>(world.side) / kSquare;
    // Centres the block on the start's square and shifts it inward at the edges: x = 128 on a side
    // of 256 gives squares 5 to 10, x = 16 gives 0 to 5. The clamp needs a side of at least 96.
    const int sx0 = std::clamp(x / kSquare - kDarkStartSquares / 2, 0, squares - kDarkStartSquares);
    const int sy0 = std::clamp(y / kSquare - kDarkStartSquares / 2, 0, squares - kDarkStartSquares);
    const uint8_t owner = static_cast<uint8_t>(player);
    for (int ey = sy0 * kSquare; ey < (sy0 + kDarkStartSquares) * kSquare; ++ey)
        for (int ex = sx0 * kSquare; ex < (sx0 + kDarkStartSquares) * kSquare; ++ex) {
            const uint32_t ux = static_cast<uint32_t>(ex), uy = static_cast<uint32_t>(ey);
            // Water kinds are skipped before both calls, so they keep their owner too.
            if (world.landscape[4 * world.Index(ux, uy) + 1] <= kLastWaterKind)
                continue;
            world.SetDarkLand(ux, uy, true);
            world.SetOwner(ux, uy, owner);
        }
    AddStartBuilding(m, BUILDING_DARKTEMPLE, player, x, y);
    AddStartBuilding(m, BUILDING_MUSHROOMFARM, player, x + 14, y + 12);
    AddUnits(m.homlings, x - 12, y - 14, kSwordsman, player, 6);
    AddUnits(m.homlings, x - 12, y - 10, kBowman, player, 4);
    AddUnits(m.homlings, x - 12, y + 10, kDarkGardener, player, 4);
    AddUnits(m.homlings, x - 12, y + 14, kShaman, player, 2);
}

} // namespace mapwriter
