// The SWF runtime's file hooks and font choice: only files under the data
// folder, writes only under its save folder, the stream operations, and the
// font file per font name and language.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ShellTestSupport.h"
#include "main/GameSettings.h"
#include "main/SwfFileHooks.h"
#include "platform/DataFolder.h"

namespace {

TEST(SwfFileHooks, OpenOnlyUnderTheDataFolder)
{
    CDataFolderScope data(false);
    // File names are appended directly below, so this path has to end with its separator.
    const std::string d = platform::GetDataFolder();
    ASSERT_FALSE(d.empty());
    struct SCase {
        std::string path;
        const char* mode;
        bool allowed;
    };
    // Reading is allowed anywhere below the folder, writing just below Save. "r+" counts as
    // writing although it starts with r. Two dots inside a name, as in "a..b.swf", are harmless,
    // but as a path step they are refused, even where "Save/../GUI.swf" begins with the right
    // prefix. "Save" and "Save/" name the folder and no file in it. Modes with unknown letters, or
    // none, are refused even for a readable file.
    const SCase cases[] = {
        {d + "GUI.swf", "rb", true},
        {d + "Fonts/justus.ttf", "r", true},
        {d + "a..b.swf", "rb", true},
        {d + "Save/slot0.sav", "wb", true},
        {d + "Save/slot0.sav", "r+b", true},
        {d + "Save/x", "ab", true},
        {d + "GUI.swf", "wb", false},
        {d + "GUI.swf", "r+", false},
        {d + "GUI.swf", "a", false},
        {d + "Save/", "w", false},
        {d + "Save", "w", false},
        {d + "Save/../GUI.swf", "w", false},
        {d + "../outside.swf", "rb", false},
        {d + "Map/../../outside", "rb", false},
        {d + "..", "rb", false},
        {"/etc/passwd", "rb", false},
        {"GUI.swf", "rb", false},
        {d + "GUI.swf", "rx", false},
        {d + "GUI.swf", "", false},
        {d + "GUI.swf", "xr", false},
        {"", "rb", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(SwfFileAllowed(c.path.c_str(), c.mode), c.allowed) << c.path << " " << c.mode;
}

TEST(SwfFileHooks, WithoutADataFolderNamesAreRelative)
{
    // With the folder cleared the bare name "GUI.swf" passes, which the test above refuses while a
    // folder is set. The limits on absolute paths, parent steps and writing outside Save stay in
    // force.
    platform::ClearDataFolder();
    EXPECT_TRUE(SwfFileAllowed("GUI.swf", "rb"));
    EXPECT_TRUE(SwfFileAllowed("Save/a.sav", "wb"));
    EXPECT_FALSE(SwfFileAllowed("/tmp/GUI.swf", "rb"));
    EXPECT_FALSE(SwfFileAllowed("../GUI.swf", "rb"));
    EXPECT_FALSE(SwfFileAllowed("Map/x", "wb"));
}

TEST(SwfFileHooks, StreamsReadSeekAndWrite)
{
    CDataFolderScope data(false);
    // Nine bytes: three letters, the byte 0x09 and five letters. The length is given explicitly
    // and the later read counts depend on it.
    const std::string movie = data.Dir().Write("GUI.swf", std::string("FWS\x09movie", 9));
    EXPECT_EQ(fs_open_func((platform::GetDataFolder() + std::string("none.swf")).c_str(), "rb"), nullptr);
    EXPECT_EQ(fs_open_func(movie.c_str(), "wb"), nullptr) << "refused: not in the save folder";
    // Opening with "wb" would cut the movie to zero bytes, so the unchanged size shows that the
    // refusal comes before any open.
    EXPECT_EQ(ReadFileBytes(movie).size(), 9u) << "and untouched";

    void* f = fs_open_func(movie.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[32] = {0};
    // Asking for 32 bytes returns the 9 there are, and that short read is what sets the
    // end-of-file state.
    EXPECT_EQ(fs_read_func(buffer, 32, f), 9);
    EXPECT_TRUE(fs_get_eof_func(f));
    EXPECT_EQ(fs_seek_func(3, f), 0);
    EXPECT_FALSE(fs_get_eof_func(f)) << "seeking clears the end-of-file state";
    // Clearing the buffer supplies the zero that ends the string compared below. From position 3
    // six bytes remain, the 0x09 and "movie", hence the comparison at buffer + 1.
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(fs_read_func(buffer, 32, f), 6);
    EXPECT_STREQ(buffer + 1, "movie");
    EXPECT_EQ(fs_seek_to_end_func(f), 0);
    EXPECT_EQ(fs_tell_func(f), 9);
    // A negative position fails with 4 where the good seeks return 0, and a negative byte count
    // reads nothing.
    EXPECT_EQ(fs_seek_func(-5, f), 4);
    EXPECT_EQ(fs_read_func(buffer, -1, f), 0);
    EXPECT_EQ(fs_close_func(f), 0);

    const std::string save = platform::GetDataFolder() + std::string("Save/menu.sav");
    void* w = fs_open_func(save.c_str(), "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fs_write_func("abc", 3, w), 3);
    // The stream is closed before the size is checked, as written bytes may still sit in its
    // buffer until then.
    EXPECT_EQ(fs_close_func(w), 0);
    EXPECT_EQ(ReadFileBytes(save).size(), 3u);
}

TEST(SwfFileHooksDeathTest, NullArgumentsStopWithTheirName)
{
    // In this style googletest runs the test binary anew for each death test instead of continuing
    // in a plain fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(fs_open_func(nullptr, "rb"), "filename");
    EXPECT_DEATH(fs_open_func("GUI.swf", nullptr), "mode");
    // Buffer and stream are both null here, and the message must name the stream argument.
    EXPECT_DEATH(fs_read_func(nullptr, 1, nullptr), "appdata");
}

TEST(SwfFonts, FileByFontNameAndLanguage)
{
    CDataFolderScope data(false);
    const std::string d = platform::GetDataFolder();
    // The language is a static setting shared by the whole program, so it is kept here and put
    // back at the end. The checks in between are EXPECTs, which do not leave the test early.
    const int language = CGameSettings::m_iLanguage;
    struct SCase {
        int language;
        const char* font;
        const char* file;
    };
    // Language 5 takes komatuna.ttf whatever the font name. In the other languages listed, "Doris
    // PP" and "Komatuna" have files of their own, and other names, or a null name, fall back to
    // justus.ttf.
    const SCase cases[] = {{0, "Doris PP", "doris.fnt"}, {4, "Doris PP", "doris.fnt"}, {0, "Komatuna", "komatuna.ttf"},
                           {0, "Arial Black", "justus.ttf"}, {2, "Anything", "justus.ttf"},
                           {5, "Doris PP", "komatuna.ttf"}, {5, "Arial Black", "komatuna.ttf"}, {1, nullptr, "justus.ttf"}};
    for (const SCase& c : cases) {
        CGameSettings::m_iLanguage = c.language;
        char buffer[300];
        EXPECT_TRUE(get_fontfile(c.font, true, false, buffer, sizeof buffer));
        EXPECT_EQ(std::string(buffer), d + c.file) << (c.font ? c.font : "null") << " in " << c.language;
    }
    // Eight bytes cannot hold the folder plus "doris.fnt". The call must fail and leave an empty
    // string, not a cut-off path.
    char small[8];
    EXPECT_FALSE(get_fontfile("Doris PP", false, false, small, sizeof small)) << "the path does not fit";
    EXPECT_STREQ(small, "");
    CGameSettings::m_iLanguage = language;
}

} // namespace
