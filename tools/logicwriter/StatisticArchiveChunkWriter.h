#pragma once
// Writer of chunk 137, the statistic archive, for tests and fuzz seeds: the
// head (signature, version, player slots, rows, three slot counts) as given
// and the samples and trailing values of the fixed shape the game reads.
#include <cstdint>
#include <functional>
#include <vector>

namespace StatisticArchiveChunkWriter {

struct SHead {
    uint32_t signature = 0x2D6ECC9B;
    uint32_t version = 1;
    uint32_t slots = 9;
    uint32_t rows = 44;
    uint32_t samples[3] = {16, 16, 16};
};

inline constexpr int kSamplesPerSeries = 9 * 44 * 16;
inline constexpr int kTrailing = 44;

// sample(series, player, row, slot) for the 3 x 9 x 44 x 16 samples, then
// trailing(i) for the 44 trailing values.
std::vector<uint8_t> Write(const SHead& head, const std::function<int32_t(int, int, int, int)>& sample,
                           const std::function<int32_t(int)>& trailing);

} // namespace StatisticArchiveChunkWriter
