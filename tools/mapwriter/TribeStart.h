#pragma once
// What the generated maps of many tribes share: start places on a grid of
// cells, start buildings, units set out in rows, and the Zovi Vurud's start.
#include <cstdint>
#include <vector>

#include "mapwriter/MissionMapWriter.h"

namespace mapwriter {

inline constexpr int kDarkStartSquares = 6;  // per side of the dark block

// A map coordinate, 0 for anything left of the map.
uint16_t MapCoord(int v);

// The players at the centres of their cells, rows of the given number of
// columns filled from player 1 on; name(p, player) gives each its race
// and name.
template <class Name>
std::vector<SMapPlayer> CellPlayers(int side, int players, int columns, Name name)
{
    const int rows = (players + columns - 1) / columns;
    std::vector<SMapPlayer> v;
    for (int p = 1; p <= players; ++p) {
        const int c = (p - 1) % columns, r = (p - 1) / columns;
        SMapPlayer m;
        m.x = side * (2 * c + 1) / (2 * columns);
        m.y = side * (2 * r + 1) / (2 * rows);
        name(p, m);
        v.push_back(m);
    }
    return v;
}

// A finished building of the player at (x, y) from the start, as the game
// sets a map's buildings up; the caller gives it a place on the player's
// own land with its door (below it) and flag (right of it) open. The
// record is returned for a garrison.
SMapBuilding& AddStartBuilding(SMissionMap& m, int type, int player, int x, int y);

// count units of a type in rows of ten, two elements apart, from (x, y).
void AddUnits(std::vector<SMapHomling>& units, int x, int y, uint8_t type, int player, int count);

// The Zovi Vurud's start around (x, y): 6 x 6 squares of dark land of its
// own (water stays as it is), the dark temple, a mushroom farm, six
// swordsmen, four bowmen, four dark gardeners and two shamans.
void AddDarkTribeStart(SMissionMap& m, SEditorWorld& world, int player, int x, int y);

} // namespace mapwriter
