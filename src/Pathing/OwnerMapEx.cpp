/*
 * Turns the coming and going of tiles into owner bits, two bytes per 16 by 16 square. A created
 * tile sets its bits at once, a deleted one clears its bit only after a walk over the tiles left
 * in the square, and CalculateOwnerBits rebuilds both bytes from the tile lists. Between recounts
 * byte 1 only gains bits here.
 */
#include "Pathing/OwnerMapEx.h"

#include <cstring>

#include "Pathing/Tiles.h"
#include "Pathing/TilingTypes.h"
#include "Pathing/TilingWorld.h"
#include "world/OwnerMap.h"
#include "world/Y16X16.h"

namespace {

COwnerMapEx s_cOwnerMap;
IOwnerMapNotices* s_pNotices = &s_cOwnerMap;

// ORs bits into byte 1 of the square and its eight neighbours.
void SpreadNine(int sx, int sy, uint8_t bits)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = sx + dx;
            // Rows run from -1 to kRows - 2, one beyond the squares the notices accept on either
            // side, so only columns drop out: at sx 0 the three squares to the left are skipped.
            if (x < 0 || x >= COwnerMap::kColumns || sy + dy < -1 || sy + dy > COwnerMap::kRows - 2)
                continue;
            COwnerMap::Square(x, sy + dy)[1] |= bits;
        }
}

} // namespace

IOwnerMapNotices& OwnerMapNotices()
{
    return *s_pNotices;
}

// The pointer is kept as it is, so an installed object must outlive its use here.
void SetOwnerMapNotices(IOwnerMapNotices* notices)
{
    s_pNotices = notices ? notices : &s_cOwnerMap;
}

void COwnerMapEx::NotifyCreateTile(int position, int owner)
{
    if (owner < 1 || owner > 8)
        return;
    const int sx = Y16X16::X(position) >> 4, sy = Y16X16::Y(position) >> 4;
    if (sx >= COwnerMap::kColumns || sy >= COwnerMap::kRows - 2)
        return;
    const uint8_t bit = static_cast<uint8_t>(1u << (owner - 1));
    uint8_t* square = COwnerMap::Square(sx, sy);
    // A set bit was already spread to the neighbours when it was set or at the recount.
    if (square[0] & bit)
        return;
    square[0] |= bit;
    SpreadNine(sx, sy, bit);
}

void COwnerMapEx::NotifyDeleteTile(int position, int owner)
{
    if (owner < 1 || owner > 8)
        return;
    const int sx = Y16X16::X(position) >> 4, sy = Y16X16::Y(position) >> 4;
    if (sx >= COwnerMap::kColumns || sy >= COwnerMap::kRows - 2)
        return;
    const uint32_t ownerBit = TileType::OwnerBit(owner);
    // The deleted tile must already be out of the square's list or have lost its owner bit, or it
    // would be found here and keep the bit set.
    for (unsigned t = CTiles::SquareList(sx, sy).first; t != 0; t = CTiles::m_cTiles[t].m_uSquareNext)
        if (CTiles::m_cTiles[t].m_uType & ownerBit)
            return;
    COwnerMap::Square(sx, sy)[0] &= static_cast<uint8_t>(~(1u << (owner - 1)));
}

void COwnerMapEx::CalculateOwnerBits()
{
    std::memset(COwnerMap::m_sOwnerBits, 0, sizeof COwnerMap::m_sOwnerBits);
    const int squares = CTilingWorld::m_uWorldWidthHeight / 16;
    if (squares < 1)
        return;
    for (int sy = 0; sy < squares; ++sy)
        for (int sx = 0; sx < squares; ++sx) {
            uint8_t bits = 0;
            for (unsigned t = CTiles::SquareList(sx, sy).first; t != 0; t = CTiles::m_cTiles[t].m_uSquareNext) {
                const int owner = TileType::Owner(CTiles::m_cTiles[t].m_uType);
                if (owner >= 1 && owner <= 8)
                    bits |= static_cast<uint8_t>(1u << (owner - 1));
            }
            COwnerMap::Square(sx, sy)[0] = bits;
        }
    // A second pass is needed because byte 1 takes byte 0 of squares to the right and below, which
    // the first pass reaches later. Rows -1 and squares add nothing, since they are still zero
    // from the memset.
    for (int sy = 0; sy < squares; ++sy)
        for (int sx = 0; sx < squares; ++sx) {
            uint8_t nine = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (sx + dx >= 0 && sx + dx < COwnerMap::kColumns)
                        nine |= COwnerMap::Square(sx + dx, sy + dy)[0];
            COwnerMap::Square(sx, sy)[1] = nine;
        }
}
