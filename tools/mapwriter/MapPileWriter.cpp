/*
 * Writes goods piles as a map chunk and supplies a standard set of starting goods. The set is made
 * as ordinary piles, so it can be joined with others before the chunk is added.
 */
#include "mapwriter/MapPileWriter.h"

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "mapobjects/PileTypes.h"

namespace mapwriter {

namespace {

// One starting pile, placed relative to the start; the offsets are signed because one pile lies to
// the left of it.
struct SStartPile {
    int8_t dx, dy;
    PILE_TYPES good;
    uint8_t amount;
};

// Offsets within hex distance 3 of the start position.
constexpr SStartPile kStartPiles[] = {
    {0, 2, GOOD_BOARD, 8},  {1, 2, GOOD_BOARD, 8},  {2, 2, GOOD_STONE, 8},  {3, 2, GOOD_STONE, 8},  {0, 3, GOOD_SHOVEL, 2},
    {1, 3, GOOD_HAMMER, 2}, {2, 3, GOOD_AXE, 2},    {3, 3, GOOD_SAW, 2},    {-1, 2, GOOD_PICKAXE, 2}, {3, 1, GOOD_BREAD, 4},
};

} // namespace

std::vector<uint8_t> MapPileBody(const std::vector<SMapPile>& piles)
{
    std::vector<uint8_t> b(piles.size() * SMapPile::kRecordSize, 0);
    for (size_t i = 0; i < piles.size(); ++i) {
        uint8_t* r = &b[i * SMapPile::kRecordSize];
        ByteOrder::PutLE16(r, piles[i].x);
        ByteOrder::PutLE16(r + 2, piles[i].y);
        r[4] = piles[i].good;
        r[5] = piles[i].amount;
        r[6] = piles[i].kind;
        r[7] = piles[i].reserved;
    }
    return b;
}

void AddMapPiles(CMapWriter& writer, const std::vector<SMapPile>& piles)
{
    // An empty list still produces the chunk, with 16 zero bytes as its body and a count of 0.
    if (piles.empty()) {
        writer.AddChunk(ChunkType::kMapPiles, 0, std::vector<uint8_t>(16, 0), 0);
        return;
    }
    writer.AddChunk(ChunkType::kMapPiles, 0, MapPileBody(piles), static_cast<uint32_t>(piles.size()));
}

std::vector<SMapPile> StartPiles(int x, int y)
{
    std::vector<SMapPile> piles;
    // A start at (20, 20) puts the first boards at (20, 22). x must be at least 1, since the
    // pickaxes' offset of -1 would otherwise wrap to 65535.
    for (const SStartPile& s : kStartPiles)
        piles.push_back({static_cast<uint16_t>(x + s.dx), static_cast<uint16_t>(y + s.dy), static_cast<uint8_t>(s.good), s.amount,
                         SMapPile::kStorage, 0});
    return piles;
}

} // namespace mapwriter
