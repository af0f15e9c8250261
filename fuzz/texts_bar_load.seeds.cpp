// Seeds for texts_bar_load: string tables from the project's texts.bar
// writer, whole, with fewer languages, cut short, and with damaged blobs and
// offset tables.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "barpack/BarWriter.h"
#include "support/SeedWriter.h"
#include "textsbar/TextsBarWriter.h"

namespace {

std::vector<uint8_t> Build(const CBarWriter& bar)
{
    std::vector<uint8_t> out;
    bar.Build(out);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    textsbar::CTextsBarWriter texts;
    texts.SetText(2, 694, "Die Karte konnte nicht geladen werden.");
    texts.SetTextAll(1520, "%s left the game");
    texts.SetText(0, 2161, "");
    std::vector<uint8_t> whole;
    texts.Build(whole);
    w.Add("six_languages", whole);

    CBarWriter two;
    // The target reads language l from entry 2 * l (the blob) and entry 2 * l + 1 (the offset
    // table), so each blob must be added right before its table. With four entries, languages 0
    // and 1 are checked in full, language 2 stands for all the missing ones, and the rest are
    // skipped.
    for (int l = 0; l < 2; ++l) {
        two.Add(texts.Blob(l));
        two.Add(texts.Table(l));
    }
    w.Add("two_languages", Build(two));

    std::vector<uint8_t> cut = whole;
    cut.resize(cut.size() / 2);
    w.Add("cut_in_half", cut);

    // All six languages with a few texts each: small inputs that still
    // carry the whole structure.
    CBarWriter small;
    for (int l = 0; l < 6; ++l) {
        // The explicit length keeps the zeros inside the literal: 6 + 7 + 6 = 19 bytes, with
        // "second" starting at 6 and "third" at 13.
        small.Add(std::string("first\0second\0third\0", 19));
        small.Add(textsbar::OffsetTable({0, 0, 6, 13, 0}));
    }
    w.Add("six_languages_few_texts", Build(small));

    CBarWriter unterminated;
    // Without a closing zero in the blob, the target accepts nothing but empty texts from it, even
    // for offsets 0 and 1, which lie inside.
    unterminated.Add(std::string("abc"));
    unterminated.Add(textsbar::OffsetTable({0, 0, 1}));
    w.Add("unterminated_blob", Build(unterminated));

    CBarWriter offsets;
    offsets.Add(std::string("one\0two\0", 8));
    // Offset 4 starts "two", 8 is the first position past the blob, and the last two are the
    // largest signed and unsigned 32-bit values.
    offsets.Add(textsbar::OffsetTable({0, 0, 4, 8, 0x7FFFFFFFu, 0xFFFFFFFFu}));
    w.Add("offsets_beyond_the_blob", Build(offsets));

    CBarWriter emptyBlob;
    emptyBlob.Add(std::string());
    // In a blob of no bytes, even offset 0 is already past the end.
    emptyBlob.Add(textsbar::OffsetTable({0, 0}));
    w.Add("empty_blob", Build(emptyBlob));

    w.Add("table_beyond_the_file", BarArchiveFromTable(3, {0, 10, 0xFFFFFF00u}, std::vector<uint8_t>(10, 'x')));
    w.Add("no_entries", BarArchiveFromTable(0, {}, {}));
    w.Add("garbage", std::vector<uint8_t>(37, 0xFF));
    w.Add("empty", std::vector<uint8_t>{});
    return w.Finish();
}
