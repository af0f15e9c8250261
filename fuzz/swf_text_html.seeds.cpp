// Seeds: the HTML subset in fields of ordinary, zero and negative widths
// and sizes, every alignment, long tags, unclosed tags and broken UTF-8.
#include <cstdint>
#include <string>

#include "support/SeedWriter.h"

namespace {

// Packs the six header bytes the target takes apart, width and height low byte first, and puts the
// text after them. Negative numbers survive in two's complement: -50 becomes 0xCE 0xFF, which the
// target's int16_t cast turns back into -50.
std::string Seed(int width, int height, int alignment, int flags, const std::string& text)
{
    std::string out;
    out += static_cast<char>(width & 0xFF);
    out += static_cast<char>((width >> 8) & 0xFF);
    out += static_cast<char>(height & 0xFF);
    out += static_cast<char>((height >> 8) & 0xFF);
    out += static_cast<char>(alignment);
    out += static_cast<char>(flags);
    return out + text;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const std::string html =
        "<p>a</p><p><font size='+2' color='#FF0000'><b>x</b></font></p><img src='icon' width='10'>";
    w.Add("issue-html", Seed(100, 240, 0, 1, html));
    w.Add("right", Seed(100, 240, 1, 1, "WWW WWWWW <i>italic</i> <u>under</u>"));
    w.Add("centre", Seed(100, 240, 2, 3, "<font size='50%'>half</font> and &nbsp;space"));
    w.Add("justify", Seed(60, 240, 3, 1, "one two three four five six seven eight nine ten"));
    // The target reads the alignment byte unsigned, so 200 arrives as 200 even where char is
    // signed.
    w.Add("odd-align", Seed(100, 240, 200, 4, "a|b|c d.e ,f"));
    w.Add("zero-size", Seed(100, 0, 0, 1, "<font size='-99'>x</font>y"));
    w.Add("negative", Seed(-50, -240, 1, 3, "negative box\nand size"));
    w.Add("zero-width", Seed(0, 240, 2, 1, "WWWW"));
    w.Add("long-tag", Seed(100, 240, 0, 1, "<font face='" + std::string(700, 'F') + "'>x</font>"));
    w.Add("unclosed", Seed(100, 240, 0, 1, "text <b unclosed"));
    w.Add("bad-quotes", Seed(100, 240, 0, 1, "<font color=red size='3>x</font>"));
    w.Add("colour-forms", Seed(100, 240, 0, 1, "<font color='#F00'>a</font><font color='#'>b</font>"
                                               "<font color='123456'>c</font>"));
    // A two-byte lead followed by '(', then a three-byte and a four-byte sequence, each one byte
    // short, the last at the very end of the text.
    w.Add("broken-utf8", Seed(100, 240, 0, 3, "\xC3(\xE2\x82 \xF0\x9F\x98"));
    // The literal is split because c is a hex digit: joined, it would become part of the escape
    // before it.
    w.Add("breaks", Seed(100, 240, 0, 1, "a\rb\n\x08" "c\x08\x08"));
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "<b><i>";
    // 600 tags open before the word and 600 after it, none closed.
    w.Add("deep-stack", Seed(100, 240, 0, 1, many + "deep" + many));
    return w.Finish();
}
