#pragma once
// The map the whole game is played on by computer players of every race:
// four players (Roman, Viking, Maya, Zovi Vurud in turn; eight on the
// large variant), each in a cell of its own on grass with forests of grown
// trees, stone fields, a mountain of ores and a lake between the cells
// (fish at its shore; animals come by themselves where trees stand). Each
// normal race starts as a mission does: a castle with its garrison, a
// storage area, a small guard tower and a finished barracks on land of the
// castle's reach, carriers, and start goods on piles (boards, stones, the
// tools that turn carriers into diggers, builders and the first workers,
// food and the weapons the barracks trains its first soldiers with). The
// computer would plan a barracks of its own only after a working
// weaponsmith, late in the hour. The Zovi Vurud start with their dark
// temple and a mushroom farm on dark land, gardeners, shamans and
// fighters; the script gives them their start mana; the script's goal is
// the last team standing.
// The game set-up makes every slot a computer at the highest level, the
// local one too (headlessgame --computers).
#include <cstdint>
#include <vector>

#include "mapwriter/MissionMapWriter.h"

namespace mapwriter {

struct SSoakMap {
    uint32_t side = 256;  // a multiple of 16 from 256 to 1024
    int players = 4;      // 2 to 8
};

// The start position of each player, 1 first.
std::vector<SMapPlayer> SoakMapPlayers(const SSoakMap& options);
SMissionMap SoakMap(const SSoakMap& options);

// The carriers a normal race starts with (its start goods: SoakMap.cpp).
inline constexpr int kSoakCarriers = 30;
// The Zovi Vurud's start mana.
inline constexpr int kSoakMana = 200;

} // namespace mapwriter
