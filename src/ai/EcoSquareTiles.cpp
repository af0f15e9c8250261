/*
 * Walks the linked tile list of a square to tell whether an eco-sector has land there. Both
 * searches start from FirstTile, whose 0 stands for an empty list or a square out of range.
 */
#include "ai/EcoSquareTiles.h"

#include "Pathing/Tiles.h"
#include "Pathing/TilingTypes.h"

namespace EcoSquareTiles {

unsigned int FirstTile(int sx, int sy)
{
    // The last two square rows count as out of range too.
    if (sx < 0 || sy < 0 || sx >= CTiles::kSquareColumns || sy >= CTiles::kSquareRows - 2)
        return 0;
    return CTiles::SquareList(sx, sy).first;
}

bool IsTailTile(unsigned int tile)
{
    return (CTiles::m_cTiles[tile].m_uType & TileType::kCatapult) != 0;
}

bool HasLandOf(int sx, int sy, int ecoSector)
{
    // A broken list must not loop: a square holds at most 256 tiles of
    // each tiling.
    int guard = 2 * TileType::kMaxSize + 2;
    for (unsigned int t = FirstTile(sx, sy); t != 0 && guard-- > 0; t = CTiles::m_cTiles[t].m_uSquareNext) {
        // The range test must come first, because IsTailTile indexes the tile array. The first
        // tail tile ends the search, as no land tile follows it.
        if (t >= static_cast<unsigned int>(TileId::kCount) || IsTailTile(t))
            return false;
        if (CTiles::m_cTiles[t].m_uEcoSector == ecoSector)
            return true;
    }
    return false;
}

bool IsSearchable(int sx, int sy, int ecoSector)
{
    const unsigned int first = FirstTile(sx, sy);
    return first != 0 && !IsTailTile(first) && HasLandOf(sx, sy, ecoSector);
}

} // namespace EcoSquareTiles
