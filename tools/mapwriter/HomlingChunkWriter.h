#pragma once
// Map chunk 7, the people units and vehicles of a new map: one 6-byte
// record each, {u16 x, u16 y, type, player}, little-endian; a type below 61
// is a unit type, 200 + k vehicle type k. The chunk's parameter is the
// record count.
#include <cstdint>
#include <vector>

#include "mapwriter/MapWriter.h"

namespace mapwriter {

struct SMapHomling {
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t type = 0;
    uint8_t player = 0;  // 1 to the number of players
};

std::vector<uint8_t> HomlingRecords(const std::vector<SMapHomling>& homlings);
void AddHomlingChunk(CMapWriter& writer, const std::vector<SMapHomling>& homlings);

} // namespace mapwriter
