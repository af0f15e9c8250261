// The string engine over generated texts.bar archives: per-language texts,
// the ids that are never looked up, and damaged archives that must still
// give readable texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "barpack/BarWriter.h"
#include "main/StringEngine.h"
#include "textsbar/TextsBarWriter.h"

namespace {

// Fixture for the tests here: it owns a temporary folder and turns archive bytes or a filled
// writer into a path that an engine can open.
class Strings : public ::testing::Test {
protected:
    std::string WriteArchive(const std::vector<uint8_t>& bytes, const char* name = "texts.bar")
    {
        return m_cDir.Write(name, bytes);
    }
    // A failed build is reported with EXPECT_TRUE, since the ASSERT macros return void and cannot
    // stand in a function that returns a value.
    std::string WriteTexts(const textsbar::CTextsBarWriter& w)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(w.Build(bytes));
        return WriteArchive(bytes);
    }

    TempDir m_cDir;
};

TEST_F(Strings, EachLanguageReadsItsOwnTexts)
{
    textsbar::CTextsBarWriter w;
    w.SetText(2, 694, "Die Karte konnte nicht geladen werden.");
    w.SetText(0, 1520, "%s joined the game");
    // An empty text at the last id of the table, so the loop below also covers an id whose right
    // answer is the empty string.
    w.SetText(0, 2161, "");
    const std::string path = WriteTexts(w);
    for (int l = 0; l < textsbar::kLanguageCount; ++l) {
        SCOPED_TRACE(l);
        CStringEngine engine(l, path.c_str());
        EXPECT_TRUE(engine.HasLanguage());
        // The writer serves as the reference: ids it was not given read as its generated texts,
        // and 1 and 2161 are the two ends of the table.
        for (int id : {1, 2, 694, 1520, 2000, 2161})
            EXPECT_EQ(std::string(engine.GetString(id)), w.Text(l, id)) << id;
    }
    // Both engines stay alive together on one archive, so a text buffer shared between them would
    // show up in the comparison.
    CStringEngine english(0, path.c_str());
    CStringEngine german(2, path.c_str());
    EXPECT_STRNE(english.GetString(694), german.GetString(694));
    EXPECT_STREQ(german.GetString(694), "Die Karte konnte nicht geladen werden.");
}

TEST_F(Strings, IdsOutsideTheTableGiveTheFirstText)
{
    textsbar::CTextsBarWriter w;
    // A text unlike the generated ones, so that reading "primo" proves the fallback used id 1 of
    // language 3.
    w.SetText(3, 1, "primo");
    const std::string path = WriteTexts(w);
    CStringEngine engine(3, path.c_str());
    // 0 and 2162 are the nearest ids on either side of the table, which runs from 1 to 2161.
    for (int id : {0, 2162, -1, 99999})
        EXPECT_STREQ(engine.GetString(id), "primo") << id;
    CStringEngine bad(17, path.c_str());
    EXPECT_EQ(bad.GetLanguage(), 0) << "an unknown language reads as English";
}

TEST_F(Strings, TheDataFolderArchiveIsOpenedForTheLanguage)
{
    CDataFolderScope data;
    // Without a path the engine looks for the archive in the data folder, so the scope object must
    // exist before the engine is built.
    CStringEngine engine(4);
    EXPECT_STREQ(engine.GetString(42), "es 42");
}

// One damaged archive and one lookup in it. The bytes come from a function, so they are built when
// the test runs and not while the parameter list is set up.
struct SDamage {
    const char* name;
    std::vector<uint8_t> (*make)();
    int language;
    int id;
    const char* expected;
};

std::vector<uint8_t> Whole()
{
    std::vector<uint8_t> bytes;
    textsbar::CTextsBarWriter().Build(bytes);
    return bytes;
}

// Each language takes two entries, its blob and then its table. Four entries thus hold languages 0
// and 1; language 1 uses entries 2 and 3, while language 2 would need 4 and 5, which are absent.
std::vector<uint8_t> TwoLanguages()
{
    textsbar::CTextsBarWriter w;
    CBarWriter bar;
    for (int l = 0; l < 2; ++l) {
        bar.Add(w.Blob(l));
        bar.Add(w.Table(l));
    }
    std::vector<uint8_t> bytes;
    bar.Build(bytes);
    return bytes;
}

// Language 0 with a blob whose last text has no zero.
std::vector<uint8_t> UnterminatedBlob()
{
    CBarWriter bar;
    bar.Add(std::string("abc"));
    bar.Add(textsbar::OffsetTable({0, 0, 1}));
    std::vector<uint8_t> bytes;
    bar.Build(bytes);
    return bytes;
}

// Language 0: a table with offsets beyond the blob and a table of 3 slots.
std::vector<uint8_t> BadOffsets()
{
    CBarWriter bar;
    // The length of 8 keeps the embedded zeros; without it the string would end after "one". "two"
    // starts at offset 4, and offset 8 is one past the last byte.
    bar.Add(std::string("one\0two\0", 8));
    // Slots are indexed by id and slot 0 is unused: id 2 leads to "two", id 3 to the end of the
    // blob and id 4 far beyond it. Id 2000 has no slot at all.
    bar.Add(textsbar::OffsetTable({0, 0, 4, 8, 0x7FFFFFFF}));
    std::vector<uint8_t> bytes;
    bar.Build(bytes);
    return bytes;
}

std::vector<uint8_t> Truncated()
{
    std::vector<uint8_t> bytes = Whole();
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::vector<uint8_t> OffsetTableBeyondTheFile()
{
    // The last offset lies almost 4 GiB in, while the data is ten bytes long, so a reader that
    // trusts it would leave the buffer.
    return BarArchiveFromTable(3, {0, 10, 0xFFFFFF00u}, std::vector<uint8_t>(10, 'x'));
}

std::vector<uint8_t> Garbage()
{
    return std::vector<uint8_t>(37, 0xFF);
}

std::vector<uint8_t> Empty()
{
    return {};
}

class StringsDamaged : public Strings, public ::testing::WithParamInterface<SDamage> {
};

TEST_P(StringsDamaged, StillGiveReadableTexts)
{
    const SDamage& d = GetParam();
    const std::string path = WriteArchive(d.make());
    CStringEngine engine(d.language, path.c_str());
    EXPECT_STREQ(engine.GetString(d.id), d.expected);
    // Steps through -2, 95, 192 and on to 2132. The texts may be empty, but a null pointer would
    // break callers that use the result as a C string.
    for (int id = -2; id <= 2163; id += 97)
        EXPECT_NE(engine.GetString(id), nullptr);
}

// The intact archive is the control case. The names become parts of the test names, where
// googletest accepts letters, digits and underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringsDamaged,
    ::testing::Values(SDamage{"Intact", &Whole, 5, 7, "ja 7"},
                      SDamage{"FewerThanTwelveEntriesOtherLanguage", &TwoLanguages, 2, 7, ""},
                      SDamage{"FewerThanTwelveEntriesOwnLanguage", &TwoLanguages, 1, 7, "fr 7"},
                      SDamage{"UnterminatedBlob", &UnterminatedBlob, 0, 1, ""},
                      SDamage{"OffsetInsideBlob", &BadOffsets, 0, 2, "two"},
                      SDamage{"OffsetAtBlobEnd", &BadOffsets, 0, 3, ""},
                      SDamage{"OffsetFarBeyond", &BadOffsets, 0, 4, ""},
                      SDamage{"IdBeyondShortTable", &BadOffsets, 0, 2000, ""},
                      SDamage{"Truncated", &Truncated, 0, 5, ""},
                      SDamage{"TableBeyondTheFile", &OffsetTableBeyondTheFile, 0, 1, ""},
                      SDamage{"Garbage", &Garbage, 0, 1, ""},
                      SDamage{"EmptyFile", &Empty, 0, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Strings, MissingArchiveGivesEmptyTexts)
{
    // The constructor must get through a missing archive; HasLanguage is how a caller tells this
    // state from texts that are really empty.
    CStringEngine engine(0, m_cDir.File("nothing.bar").c_str());
    EXPECT_FALSE(engine.HasLanguage());
    EXPECT_STREQ(engine.GetString(1), "");
}

} // namespace
