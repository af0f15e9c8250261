// Seeds for gfx_index_load: kind, version, four file lengths, then the
// files, from the project's index writer (whole, cut, with bad offsets).
#include <string>
#include <vector>

#include "spritewriter/GfxIndexWriter.h"
#include "support/SeedWriter.h"

namespace {

// Keep each file at 200 bytes or less: the target takes lengths modulo 201, so a longer one would
// shift all that follow. A file left off the end gets 255, meaning absent.
std::vector<uint8_t> Seed(int kind, int version, const std::vector<std::vector<uint8_t>>& files,
                          const std::vector<uint8_t>& table)
{
    std::vector<uint8_t> out{static_cast<uint8_t>(kind), static_cast<uint8_t>(version)};
    for (size_t f = 0; f < 4; ++f)
        out.push_back(f < files.size() ? static_cast<uint8_t>(files[f].size()) : 255);
    for (const auto& file : files)
        out.insert(out.end(), file.begin(), file.end());
    // The table has no length byte; it takes whatever remains.
    out.insert(out.end(), table.begin(), table.end());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    using spritewriter::BuildGfxIndexFile;
    using spritewriter::EntryOffset;
    SeedWriter w(argc, argv);
    const auto gil = BuildGfxIndexFile(25, {0, 5, 9, 12});
    // Entries start at byte 20, four bytes each, so EntryOffset(3) names the last .gil entry; 21
    // is misaligned and 400 lies past the end.
    const auto dil = BuildGfxIndexFile(25, {EntryOffset(0), EntryOffset(3), 0, 21, 400});
    // Against five .dil entries, index 4 is the last and 5 points just past it.
    const auto jil = BuildGfxIndexFile(25, {EntryOffset(4), EntryOffset(5), 0});
    const auto sil = BuildGfxIndexFile(25, {EntryOffset(1), 0});
    w.Add("set", Seed(6, 25, {gil, dil, jil, sil}, std::vector<uint8_t>(60, 3)));
    w.Add("wrong_version", Seed(0, 26, {gil, dil, jil, sil}, {}));
    w.Add("kind2", Seed(2, 255, {gil, dil, jil}, {}));
    w.Add("kind8", Seed(8, 255, {gil}, {}));
    std::vector<uint8_t> cut = gil;
    // One byte short of the 20-byte header.
    cut.resize(19);
    w.Add("short_gil", Seed(0, 25, {cut, dil, jil, sil}, {}));
    w.Add("header_only", Seed(3, 25, {BuildGfxIndexFile(25, {}), dil}, {}));
    w.Add("kind9", Seed(9, 25, {gil}, {}));
    return w.Finish();
}
