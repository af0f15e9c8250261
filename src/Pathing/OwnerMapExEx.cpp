/*
 * Works out both owner masks of a square and returns them without storing anything. The first
 * comes from the tile list, the second from the stored byte 0 of nine squares, so it is only as
 * current as those bytes.
 */
#include "Pathing/OwnerMapExEx.h"

#include "Pathing/Tiles.h"
#include "Pathing/TilingTypes.h"
#include "world/OwnerMap.h"

uint8_t COwnerMapExEx::CalculateOwnerBits1(int sx, int sy)
{
    if (sx < 0 || sy < 0 || sx >= COwnerMap::kColumns || sy >= COwnerMap::kRows - 2)
        return 0;
    uint8_t bits = 0;
    for (unsigned t = CTiles::SquareList(sx, sy).first; t != 0; t = CTiles::m_cTiles[t].m_uSquareNext) {
        const int owner = TileType::Owner(CTiles::m_cTiles[t].m_uType);
        // Other owner values add no bit, which also keeps the shift within 0 to 7.
        if (owner >= 1 && owner <= 8)
            bits |= static_cast<uint8_t>(1u << (owner - 1));
    }
    return bits;
}

uint8_t COwnerMapExEx::CalculateOwnerBits9(int sx, int sy)
{
    if (sx < 0 || sy < 0 || sx >= COwnerMap::kColumns || sy >= COwnerMap::kRows - 2)
        return 0;
    uint8_t bits = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if ((dx < 0 && sx == 0) || (dx > 0 && sx >= COwnerMap::kColumns - 1))
                continue;
            bits |= COwnerMap::Square(sx + dx, sy + dy)[0];
        }
    return bits;
}
