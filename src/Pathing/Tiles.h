#pragma once
// The tile pool: 32768 records indexed by tile id, and per 16 by 16 square
// the first and last tile of its doubly linked tile list (66 rows of 64,
// square row sy at row sy + 1).
#include <cstdint>

#include "Pathing/Tile.h"
#include "Pathing/TilingTypes.h"

struct SSquareFirstLast {
    uint16_t first;
    uint16_t last;
};

class CTiles {
public:
    static constexpr int kSquareRows = 66;
    static constexpr int kSquareColumns = 64;

    static STile m_cTiles[TileId::kCount];
    static SSquareFirstLast m_sSquareFirstLastTiles[kSquareRows * kSquareColumns];

    static SSquareFirstLast& SquareList(int sx, int sy) { return m_sSquareFirstLastTiles[(sy + 1) * kSquareColumns + sx]; }
    static STile& Tile(unsigned int id) { return m_cTiles[id]; }
    static bool InUse(unsigned int id) { return TileId::IsValid(id) && m_cTiles[id].m_uType < TileType::kHead; }

    // The eco-sector id of the land tile holding a map element (index
    // x + y * width, or a packed position); 0 off the map, outside every
    // tile or before the tiling has its layers.
    static int EcoSectorIdAt(int worldIdx);
    static int EcoSectorIdAtPosition(int position);
    // The sector (connected walkable land) of the land tile holding a map
    // element; 0 as above and for a water tile.
    static int LandSectorIdAt(int worldIdx);
};
