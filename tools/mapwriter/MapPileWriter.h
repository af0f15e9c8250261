#pragma once
// Writes the piles chunk of an editor map (chunk 9, sub-id 0): one 8-byte
// record per pile {u16 x, u16 y, good, amount, kind, reserved}, the record
// count in the chunk header's parameter. Kind 0xFE makes a loose pile, any
// other value a storage pile.
#include <cstdint>
#include <vector>

#include "mapwriter/MapWriter.h"

namespace mapwriter {

struct SMapPile {
    static constexpr uint8_t kLoose = 0xFE;
    static constexpr uint8_t kStorage = 0;
    static constexpr size_t kRecordSize = 8;

    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t good = 0;
    uint8_t amount = 0;
    uint8_t kind = kStorage;
    uint8_t reserved = 0;
};

std::vector<uint8_t> MapPileBody(const std::vector<SMapPile>& piles);
// Adds the chunk; with no piles the map editor's body of a few zero words.
void AddMapPiles(CMapWriter& writer, const std::vector<SMapPile>& piles);
// The start goods of a player at (x, y): boards, stones, the first tools and
// food as storage piles within hex distance 3 below the start position.
std::vector<SMapPile> StartPiles(int x, int y);

} // namespace mapwriter
