#pragma once
// The map computer players play each other on: player 1 an idle human
// with a castle, the others computers. Each computer of a normal race
// (Roman, Viking, Maya in turn) starts with a castle, a small guard tower,
// barracks and a storage area holding 20 swords and 20 bows, 40 carriers
// and a few fighters; the last player is a Zovi Vurud with its dark
// temple, a mushroom farm and a few units inside 6 x 6 squares of dark
// land, and 200 mana given by the map script on the first tick. Starts
// sit on a grid of cells, each with trees and stone around it.
#include <cstdint>
#include <vector>

#include "mapwriter/MissionMapWriter.h"
#include "mapwriter/TribeStart.h"

namespace mapwriter {

struct SAIVersusAI {
    uint32_t side = 256;  // a multiple of 16 from 128 to 1024
    int computers = 4;    // 2 to 7: players 2 to computers + 1
    // The script's victory check makes each player without anything left
    // lose (the last one standing remains); else nobody wins or loses.
    bool lastStanding = false;
};

// The start position of each player, 1 first.
std::vector<SMapPlayer> AIVersusAIPlayers(const SAIVersusAI& options);
SMissionMap AIVersusAIMap(const SAIVersusAI& options);

// What each computer starts with.
inline constexpr int kAIStartSwords = 20;
inline constexpr int kAIStartBows = 20;
inline constexpr int kAIStartCarriers = 40;
inline constexpr int kAIStartMana = 200;
inline constexpr int kAIDarkSquares = kDarkStartSquares;

} // namespace mapwriter
