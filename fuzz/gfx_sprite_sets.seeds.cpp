// Seeds for gfx_sprite_sets: a 16-bit length and the object sprite's entry
// (the generated game set's, a short one, an empty one, a cut one), then
// index files, each a set selector, a file kind (0 .gil to 3 .sil), a
// length byte and the file: the system's sets, and damaged ones (short,
// wrong offsets, misaligned and far entries).
#include <string>
#include <vector>

#include "spritewriter/GfxIndexWriter.h"
#include "spritewriter/SpriteEntryWriter.h"
#include "spritewriter/SpriteSetWriter.h"
#include "support/SeedWriter.h"

namespace {

using spritewriter::EntryOffset;

std::vector<uint8_t> Seed(const std::vector<uint8_t>& entry, const std::vector<std::vector<uint8_t>>& files)
{
    std::vector<uint8_t> b{static_cast<uint8_t>(entry.size()), static_cast<uint8_t>(entry.size() >> 8)};
    b.insert(b.end(), entry.begin(), entry.end());
    for (const std::vector<uint8_t>& f : files)
        b.insert(b.end(), f.begin(), f.end());
    return b;
}

// Selector 0 is set 20, 4 is set 10, 9 is set 5.
std::vector<uint8_t> File(int selector, int kind, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> b{static_cast<uint8_t>(selector), static_cast<uint8_t>(kind),
                           static_cast<uint8_t>(bytes.size() > 255 ? 255 : bytes.size())};
    b.insert(b.end(), bytes.begin(), bytes.begin() + static_cast<long>(b[2]));
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    spritewriter::SSpriteLayout layout;
    layout.steps.assign(40, 2);
    layout.steps[3] = 9;
    layout.pageWidth = layout.pageHeight = 8;
    const std::vector<uint8_t> small = spritewriter::BuildSprite(1, layout);
    const auto index = [](std::vector<uint32_t> entries) { return spritewriter::BuildGfxIndexFile(43, entries); };
    const std::vector<std::vector<uint8_t>> valid = {
        File(0, 0, index({1, 2, 3, 4})), File(0, 1, index({EntryOffset(0), EntryOffset(3)})),
        File(0, 2, index({EntryOffset(1), EntryOffset(0), 20})), File(0, 3, index({EntryOffset(0), EntryOffset(1), EntryOffset(2)})),
        File(4, 0, index({7, 8})), File(4, 1, index({EntryOffset(1), EntryOffset(0)})), File(4, 2, index({EntryOffset(1)}))};
    const std::vector<std::vector<uint8_t>> damaged = {
        File(0, 0, index({1})), File(0, 1, index({0, 99, EntryOffset(5)})), File(0, 2, index({23, EntryOffset(40), 0})),
        File(0, 3, index({0, 23, EntryOffset(2), 0xFFFFFFF0u})), File(9, 3, {1, 2, 3}), File(4, 2, index({EntryOffset(9)}))};
    w.Add("sets", Seed(small, valid));
    w.Add("damaged_sets", Seed(small, damaged));
    w.Add("no_sets", Seed(small, {}));
    w.Add("empty_sprite", Seed(spritewriter::CSpriteEntryWriter::Empty(), valid));
    std::vector<uint8_t> cut = small;
    cut.resize(cut.size() / 3);
    w.Add("cut_sprite", Seed(cut, damaged));
    spritewriter::SSpriteLayout waves;
    waves.steps.assign(529, 1);
    waves.steps[528] = 7;
    waves.steps[520] = 30;
    waves.pageWidth = waves.pageHeight = 8;
    w.Add("waves", Seed(spritewriter::BuildSprite(2, waves), valid));
    return w.Finish();
}
