// Seeds: the decoder's table rows (overlong, truncated, surrogate, 0xFFFE,
// above U+10FFFF, the 5- and 6-byte forms), clean mixed texts, member names
// in mixed case, numbers as text and bytes with embedded zeros.
#include <string>

#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("empty", std::string());
    w.Add("ascii", std::string("onRelease_Outside _root.menu.btnBuild"));
    w.Add("overlong", std::string("\xC0\x80" "a"));
    w.Add("truncated-3", std::string("ab\xE0\x80", 4));
    w.Add("not-continuation", std::string("\xC3\x41" "BC"));
    w.Add("surrogate", std::string("\xED\xA0\x80z"));
    w.Add("non-character", std::string("\xEF\xBF\xBE\xEF\xBF\xBF"));
    w.Add("above-10ffff", std::string("\xF4\x90\x80\x80"));
    w.Add("five-six", std::string("\xF8\x88\x80\x80\x80\xFD\xBF\xBF\xBF\xBF\xBF"));
    w.Add("stray", std::string("\x80\xBF\xFE\xFFx"));
    w.Add("mixed", std::string("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC 10 \xF0\x9F\x98\x80 \xC3\xA9t\xC3\xA9"));
    w.Add("replacement", std::string("\xEF\xBF\xBD" "A"));
    w.Add("numbers", std::string("  12e3"));
    w.Add("hex", std::string("0x1A"));
    w.Add("embedded-zero", std::string("Width\0WIDTH\0\xC3", 13));
    w.Add("tail-5", std::string("x\xFC\x80\x80\x80", 5));
    std::string long_text;
    for (int i = 0; i < 200; ++i)
        long_text += (i % 3) ? "Member" : "\xC3\xA9\xE2\x82\xAC";
    w.Add("long", long_text);
    return w.Finish();
}
