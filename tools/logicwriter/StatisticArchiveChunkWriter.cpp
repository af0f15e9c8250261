/*
 * Appends the head, the samples and the trailing values as little-endian 32-bit words to one
 * growing buffer.
 */
#include "logicwriter/StatisticArchiveChunkWriter.h"

#include "Utils/ByteOrder.h"

namespace StatisticArchiveChunkWriter {

std::vector<uint8_t> Write(const SHead& head, const std::function<int32_t(int, int, int, int)>& sample,
                           const std::function<int32_t(int)>& trailing)
{
    std::vector<uint8_t> out;
    // Seven head words take 28 bytes; with 19008 samples and 44 trailing values the chunk is 76236
    // bytes.
    out.reserve(28 + (3 * kSamplesPerSeries + kTrailing) * 4);
    auto put = [&out](uint32_t v) {
        out.resize(out.size() + 4);
        ByteOrder::PutLE32(&out[out.size() - 4], v);
    };
    put(head.signature);
    put(head.version);
    put(head.slots);
    put(head.rows);
    for (uint32_t n : head.samples)
        put(n);
    // The slot runs fastest: sample(0,0,0,1) lands at byte 32, sample(0,0,1,0) at byte 92.
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 9; ++p)
            for (int r = 0; r < 44; ++r)
                for (int i = 0; i < 16; ++i)
                    put(static_cast<uint32_t>(sample(s, p, r, i)));
    for (int i = 0; i < kTrailing; ++i)
        put(static_cast<uint32_t>(trailing(i)));
    return out;
}

} // namespace StatisticArchiveChunkWriter
