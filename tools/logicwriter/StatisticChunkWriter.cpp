/*
 * Sizes the chunk from the version's record length, then fills it in player order, each player's
 * values in one run.
 */
#include "logicwriter/StatisticChunkWriter.h"

#include "Utils/ByteOrder.h"

namespace StatisticChunkWriter {

int ValuesPerRecord(uint32_t version)
{
    switch (version) {
    case 1: return 1024;
    case 2: return 989;
    case 3: return 1027;
    default: return 0;
    }
}

std::vector<uint8_t> Write(uint32_t version, const std::function<int32_t(int, int)>& value, uint32_t signature)
{
    const int n = ValuesPerRecord(version);
    // Version 3 gives 8 + 9 * 1027 * 4 = 36980 bytes; an unknown version gives the 8 head bytes
    // alone.
    std::vector<uint8_t> out(8 + static_cast<size_t>(9 * n) * 4);
    ByteOrder::PutLE32(&out[0], signature);
    ByteOrder::PutLE32(&out[4], version);
    size_t at = 8;
    for (int p = 0; p < 9; ++p)
        for (int i = 0; i < n; ++i, at += 4)
            ByteOrder::PutLE32(&out[at], static_cast<uint32_t>(value(p, i)));
    return out;
}

} // namespace StatisticChunkWriter
