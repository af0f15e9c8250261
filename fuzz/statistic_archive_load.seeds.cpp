// Seeds for statistic_archive_load: the archive as the game saves it (fresh
// and with samples), another version, a wrong signature, another shape and
// a short chunk, written by the chunk writer.
#include <cstdint>
#include <vector>

#include "logicwriter/StatisticArchiveChunkWriter.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    using StatisticArchiveChunkWriter::SHead;
    using StatisticArchiveChunkWriter::Write;
    SeedWriter w(argc, argv);
    auto zero = [](int, int, int, int) { return 0; };
    auto none = [](int) { return 0; };
    auto sample = [](int s, int p, int r, int i) { return (s + 1) * (p * 44 + r) - 16 * i; };
    auto trailing = [](int i) { return i * 7 - 100; };
    w.Add("fresh", Write(SHead(), zero, none));
    const std::vector<uint8_t> full = Write(SHead(), sample, trailing);
    w.Add("samples", full);
    SHead v2;
    v2.version = 2;
    w.Add("version_2", Write(v2, sample, trailing));
    SHead signature;
    signature.signature = 0x2D6EBB9B;
    w.Add("signature", Write(signature, sample, trailing));
    SHead rows;
    rows.rows = 43;
    w.Add("rows_43", Write(rows, sample, trailing));
    w.Add("short", std::vector<uint8_t>(full.begin(), full.begin() + 40000));
    return w.Finish();
}
