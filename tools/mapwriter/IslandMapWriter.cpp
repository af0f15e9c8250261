/*
 * Builds a mission map of water with equal grass islands spread evenly around a ring, each owned
 * by one player and carrying one building. Buildings and placements are appended in the order of
 * the input, so index k means the same island in all of them.
 */
#include "mapwriter/IslandMapWriter.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mapwriter {

namespace {

constexpr uint8_t kWater = 1;
constexpr uint8_t kGrass = 16;

} // namespace

SMissionMap IslandMissionMap(uint32_t side, const std::vector<SIsland>& islands,
                             std::vector<SIslandPlacement>* placements)
{
    SMissionMap map;
    map.side = side;
    const int s = static_cast<int>(side);
    const int n = static_cast<int>(islands.size());
    // Islands of radius 5 at least 4 water elements apart on their ring.
    const int radius = 5;
    // The ring is a third of the side, or wider if its circumference must hold 14 elements per
    // island: at side 64, ten islands raise it from 21.3 to 22.3.
    const double ring = std::max(s / 3.0, n * (2 * radius + 4) / (2 * 3.14159265358979));
    auto world = std::make_shared<SEditorWorld>(side, kWater);
    std::vector<SMapPlayer> players;
    int highest = 1;
    for (const SIsland& i : islands)
        highest = std::max<int>(highest, std::clamp<int>(i.player, 1, 8));
    // Players start at the centre, which also marks them as not yet placed. Islands for players 1
    // and 3 give three players, and player 2 stays there.
    for (int p = 1; p <= highest; ++p) {
        SMapPlayer player;
        player.x = s / 2;
        player.y = s / 2;
        players.push_back(player);
    }
    if (placements)
        placements->clear();
    for (int k = 0; k < n; ++k) {
        const double a = 2 * 3.14159265358979 * k / std::max(1, n);
        // Keeps the whole island on the map with water around it: at side 64 centres lie from 7 to
        // 56.
        const int cx = std::clamp(static_cast<int>(s / 2 + ring * std::cos(a)), radius + 2, s - radius - 3);
        const int cy = std::clamp(static_cast<int>(s / 2 + ring * std::sin(a)), radius + 2, s - radius - 3);
        world->FillHex(cx, cy, radius, kGrass);
        world->OwnHex(cx, cy, radius, islands[k].player);
        SMapBuilding b;
        b.x = static_cast<uint16_t>(cx);
        b.y = static_cast<uint16_t>(cy);
        b.type = islands[k].buildingType;
        b.player = islands[k].player;
        map.buildings.push_back(b);
        if (placements)
            placements->push_back({b.x, b.y});
        // A player starts on its first island.
        SMapPlayer& owner = players[islands[k].player - 1];
        if (owner.x == s / 2 && owner.y == s / 2) {
            owner.x = cx;
            owner.y = cy;
        }
    }
    map.players = players;
    map.world = world;
    return map;
}

} // namespace mapwriter
