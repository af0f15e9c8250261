#pragma once
// What the economy AI reads of a square's tile list: land tiles first,
// then the catapult tiling's tiles at the tail (the ones it skips).
#include <cstdint>

namespace EcoSquareTiles {

// The first tile of square (sx, sy) in the list, 0 for none.
unsigned int FirstTile(int sx, int sy);
// Whether the tile belongs to the catapult tiling (the list's tail).
bool IsTailTile(unsigned int tile);
// Whether a land tile of the eco-sector comes before the list's tail.
bool HasLandOf(int sx, int sy, int ecoSector);
// The square is worth a search: its list starts with a land tile and one
// of the eco-sector's land tiles comes before the tail.
bool IsSearchable(int sx, int sy, int ecoSector);

} // namespace EcoSquareTiles
