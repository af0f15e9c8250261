// Message texts are data: each conversion takes the next argument in its
// own form, and nothing in the text can reach printf as a format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/MessageText.h"

namespace {

struct SFormatCase {
    const char* format;
    std::vector<CMsgArg> args;
    std::string expected;
};

} // namespace

TEST(MessageText, ConversionsTakeTheirArgumentsInOrder)
{
    const SFormatCase cases[] = {
        {"%s has left the game", {"Anna"}, "Anna has left the game"},
        {"%d of %d", {3, 12}, "3 of 12"},
        {"[%5d|%-4s|%03u|%x]", {42, "ab", 7u, 255}, "[   42|ab  |007|ff]"},
        {"100%% %c", {"yes"}, "100% y"},
        {"%s and %s", {"one"}, "one and "},          // a missing argument gives nothing
        {"%d", {"text"}, "text"},                    // the argument keeps its own form
        {"%s", {17}, "17"},
        {"%n%p%*d|%s", {"x", 5}, "|x"},              // dropped conversions take no argument
        {"%ld %lu", {-4, 4u}, "-4 4"},
        {"ends with %", {}, "ends with "},
        {"%.2s", {"abc"}, "ab"},
    };
    for (const SFormatCase& c : cases) {
        char out[512];
        FormatMessageText(out, sizeof out, c.format, c.args.data(), static_cast<int>(c.args.size()));
        EXPECT_EQ(std::string(out), c.expected) << c.format;
    }
}

TEST(MessageText, OutputIsCutAndAlwaysTerminated)
{
    char out[8];
    const CMsgArg arg("a long player name");
    EXPECT_EQ(FormatMessageText(out, sizeof out, "Hi %s!", &arg, 1), 7u);
    EXPECT_EQ(std::string(out), "Hi a lo");
    const std::string wide(600, 'w');
    char big[512];
    const CMsgArg w(wide.c_str());
    FormatMessageText(big, sizeof big, "%999s", &w, 1);
    EXPECT_EQ(std::string(big).size(), 511u);
}
