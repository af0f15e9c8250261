#pragma once
// A mission map of islands in open water, one military building on each:
// for the computer players' sector search, which makes one sector AI per
// island (castles first, then big and small towers). Island i of n stands
// on a ring around the map's centre; the player owns the land around each
// building.
#include <cstdint>
#include <vector>

#include "mapwriter/MissionMapWriter.h"

namespace mapwriter {

struct SIsland {
    uint8_t buildingType = 46;  // 48 castle, 47 big tower, 46 small tower
    uint8_t player = 1;
};

struct SIslandPlacement {
    uint16_t x = 0;
    uint16_t y = 0;
};

// The map (side a multiple of 16, at least 64) with the islands in order;
// where each building stands goes into placements when given.
SMissionMap IslandMissionMap(uint32_t side, const std::vector<SIsland>& islands,
                             std::vector<SIslandPlacement>* placements = nullptr);

} // namespace mapwriter
