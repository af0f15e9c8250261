/*
 * Checks how a font name and its style flags become a font file path. A registered hook supplies
 * the path, even for Times New Roman; with no hook, names that contain "Times New Roman" map to
 * system files and other names fail. The hook is one process-wide registration, so each case
 * installs its own through a scope object that clears it again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "swf/get_fontfile.h"

namespace {

bool answers_justus(const char* font, bool, bool, char* path, int size)
{
    // strcmp needs a real string, so the table pairs the null font with no hook.
    if (std::strcmp(font, "None") == 0)
        return false;
    std::snprintf(path, static_cast<size_t>(size), "/data/%s.ttf", font);
    return true;
}

bool fills_everything(const char*, bool, bool, char* path, int size)
{
    // Writes all size bytes and no terminating zero, the worst a hook can do within its buffer.
    std::memset(path, 'x', static_cast<size_t>(size));
    return true;
}

struct hook_scope {
    explicit hook_scope(swfrt::fontfile_callback hook) { swfrt::register_fontfile_callback(hook); }
    // Without this reset the hook would go on answering in later tests.
    ~hook_scope() { swfrt::register_fontfile_callback(nullptr); }
};

TEST(GetFontfile, HookThenTimesNewRoman)
{
    struct Case {
        swfrt::fontfile_callback hook;
        const char* font;
        bool bold, italic;
        bool found;
        const char* path;
    } cases[] = {
        {answers_justus, "justus", false, false, true, "/data/justus.ttf"},
        {answers_justus, "Times New Roman", true, true, true, "/data/Times New Roman.ttf"},
        {answers_justus, "None", false, false, false, ""},
        {nullptr, "Times New Roman", true, true, true, "/usr/share/fonts/truetype/timesbi.ttf"},
        {nullptr, "Times New Roman", true, false, true, "/usr/share/fonts/truetype/timesb.ttf"},
        {nullptr, "Times New Roman", false, true, true, "/usr/share/fonts/truetype/timesb.ttf"},
        {nullptr, "Times New Roman", false, false, true, "/usr/share/fonts/truetype/times.ttf"},
        {nullptr, "My Times New Roman Bold", false, false, true, "/usr/share/fonts/truetype/times.ttf"},
        {nullptr, "Arial", false, false, false, ""},
        {nullptr, nullptr, false, false, false, ""},
    };
    for (const Case& c : cases) {
        hook_scope scope(c.hook);
        swfrt::vx_string path;
        EXPECT_EQ(swfrt::get_fontfile(c.font, path, c.bold, c.italic), c.found) << (c.font ? c.font : "null");
        if (c.found) {
            EXPECT_STREQ(path.c_str(), c.path);
        }
    }
}

TEST(GetFontfile, AFullBufferStaysTerminated)
{
    hook_scope scope(fills_everything);
    swfrt::vx_string path;
    ASSERT_TRUE(swfrt::get_fontfile("x", path, false, false));
    // The hook wrote no zero, so the end of these 255 characters must come from get_fontfile
    // itself.
    EXPECT_EQ(path.size(), 255);
}

} // namespace
