// removeHTML: what an initial DefineEditText text keeps of its markup.
#include <gtest/gtest.h>

#include <string>

#include "swf/remove_html.h"

namespace {

std::string stripped(const std::string& text)
{
    swfrt::vx_string s(text.c_str());
    swfrt::removeHTML(s);
    return s.c_str();
}

struct Case {
    const char* in;
    const char* out;
};

TEST(RemoveHtml, KeepsTheFirstRunOnly)
{
    const Case cases[] = {
        {"<p><b>word</b></p>", "word"},
        {"no tags at all", "no tags at all"},
        {"<p>open only", "<p>open only"},
        {"</p>leading close", "</p>leading close"},
        {"<b></b>x", ""},
        {"<p>one</p><p>two</p>", "one"},
        {">x</b>", ">x</b>"},  // a '>' at the very start does not count
        {"a>b</i>", "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stripped(c.in), c.out) << c.in;
}

TEST(RemoveHtml, CutsALongRunTo511Bytes)
{
    const std::string run(600, 'x');
    EXPECT_EQ(stripped("<p>" + run + "</p>"), std::string(511, 'x'));
}

TEST(RemoveHtml, CutsALongRunAtACharacterBoundary)
{
    // 510 ASCII bytes, then a two-byte character across the limit.
    const std::string run = std::string(510, 'x') + "\xC3\xA9" + "yyy";
    EXPECT_EQ(stripped("<p>" + run + "</p>"), std::string(510, 'x'));
}

} // namespace
