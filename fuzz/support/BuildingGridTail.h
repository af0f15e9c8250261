#pragma once
// The buildings' chunk 162 ends in its grid tables (target heights, level
// states and every player's digging plans): some 280 KB, nearly all of a
// saved game's chunk and all zero in a fresh game. A fuzz input that fuzzed
// them in every run would be slow to mutate and to load, so the targets
// reading chunk 162 take a flag bit in their first byte: set, the input is
// followed by the zero tables as a fresh game writes them; clear, the input
// stands as it is (damaged or filled tables stay reachable).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mapobjects/building/BuildingMgr.h"
#include "support/ZeroTailChunk.h"

constexpr size_t kBuildingGridTail =
    2 * CBuildingMgr::kGridSide * CBuildingMgr::kGridSide +
    static_cast<size_t>(CBuildingMgr::kPlayers) * CBuildingMgr::kDiggingPlans * CBuildingMgr::kPlanBytes;

// The stream to load: the input, with the zero tables after it when asked
// (support/ZeroTailChunk.h).
inline CZeroTailChunk BuildingChunkOf(const uint8_t* data, size_t size, bool tail)
{
    return CZeroTailChunk(data, static_cast<unsigned int>(size), tail ? static_cast<unsigned int>(kBuildingGridTail) : 0);
}

// The seed form of a saved stream that ends in chunk 162: the flag byte set
// and the tables left out when they are all zero, else the flag clear and
// the stream whole. flag is the bit the target reads.
inline std::vector<uint8_t> BuildingSeed(const std::vector<uint8_t>& stream, uint8_t flag, uint8_t others = 0)
{
    const bool zero = stream.size() >= kBuildingGridTail &&
                      std::all_of(stream.end() - static_cast<std::ptrdiff_t>(kBuildingGridTail), stream.end(),
                                  [](uint8_t b) { return b == 0; });
    std::vector<uint8_t> seed{static_cast<uint8_t>(others | (zero ? flag : 0))};
    seed.insert(seed.end(), stream.begin(),
                zero ? stream.end() - static_cast<std::ptrdiff_t>(kBuildingGridTail) : stream.end());
    return seed;
}
