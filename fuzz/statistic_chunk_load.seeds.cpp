// Seeds for statistic_chunk_load: every version the game reads, an unknown
// one, a wrong signature and a short chunk, written by the chunk writer.
#include <cstdint>
#include <vector>

#include "logicwriter/StatisticChunkWriter.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    auto value = [](int player, int index) { return player * 1000 + index * 3 - 500; };
    for (uint32_t v = 1; v <= 4; ++v)
        w.Add("version_" + std::to_string(v), StatisticChunkWriter::Write(v, value));
    w.Add("signature", StatisticChunkWriter::Write(3, value, 0x2D6EBB9Cu));
    const std::vector<uint8_t> good = StatisticChunkWriter::Write(3, value);
    w.Add("short", std::vector<uint8_t>(good.begin(), good.begin() + 5000));
    return w.Finish();
}
