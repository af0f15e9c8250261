#pragma once
// Writer of chunk 133 in any of its versions: version 3 as the game saves
// it, and the older forms the game still reads (version 2 with 989 values
// per player record, version 1 with 1024), for tests and fuzz seeds.
#include <cstdint>
#include <functional>
#include <vector>

namespace StatisticChunkWriter {

inline constexpr uint32_t kSignature = 0x2D6EBB9B;

// The values each record of a version holds (0 for a version without records).
int ValuesPerRecord(uint32_t version);
// Signature, version and nine records of ValuesPerRecord(version) values,
// value(player, index) each.
std::vector<uint8_t> Write(uint32_t version, const std::function<int32_t(int, int)>& value,
                           uint32_t signature = kSignature);

} // namespace StatisticChunkWriter
