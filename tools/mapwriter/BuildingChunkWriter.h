#pragma once
// Map chunk 8, the buildings of a new map: one 20-byte record each,
// {u16 x, u16 y, type, player, use counts, 9 start-soldier counts, 4 unused},
// little-endian. The chunk's parameter is the record count.
#include <array>
#include <cstdint>
#include <vector>

#include "mapwriter/MapWriter.h"

namespace mapwriter {

struct SMapBuilding {
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t type = 0;    // 0: no building
    uint8_t player = 0;  // 1 to the number of players
    bool useSoldiers = false;
    std::array<uint8_t, 9> soldiers = {};  // start soldiers per index 0..8
};

std::vector<uint8_t> BuildingRecords(const std::vector<SMapBuilding>& buildings);
void AddBuildingChunk(CMapWriter& writer, const std::vector<SMapBuilding>& buildings);

} // namespace mapwriter
