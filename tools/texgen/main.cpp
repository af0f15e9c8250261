// texgen OUT TYPE WIDTH HEIGHT [MIPS] [--alpha]: writes a texture file of a
// test pattern (four quadrants: red, green, blue, white) in a pixel type.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "baselib/PvrHeader.h"
#include "texwriter/PvrWriter.h"

namespace {

const char kUsage[] =
    "usage: texgen OUT TYPE WIDTH HEIGHT [MIPS] [--alpha]\n"
    "Writes a \"BTEXpvr\" texture file of a four-quadrant test pattern (red,\n"
    "green, blue, white; the first rows of data are the bottom of the picture).\n"
    "TYPE: 1 ARGB1555, 16 RGBA4444, 17 RGBA5551, 18 RGBA8888, 19 RGB565,\n"
    "21 RGB888, 22 luminance, 23 luminance-alpha, 24 PVRTC 2-bit, 25 PVRTC 4-bit.\n"
    "MIPS levels follow the first, each half the size. --alpha sets flag bit 15.\n";

// Returns the exit code 1, so main can report and leave in one statement.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "texgen: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Positional arguments in order: OUT, TYPE, WIDTH, HEIGHT, MIPS. Slots not given stay null, so
    // n is checked before they are read.
    const char* args[5] = {};
    int n = 0;
    bool alpha = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Options may stand anywhere between the positional arguments. A lone "-" counts as
        // positional, while a negative number such as "-5" is refused as an unknown option.
        if (!std::strcmp(argv[i], "--alpha"))
            alpha = true;
        else if (argv[i][0] == '-' && argv[i][1] != '\0')
            return Fail(std::string("unknown option ") + argv[i] + " (see texgen --help)");
        else if (n < 5)
            args[n++] = argv[i];
        else
            return Fail("too many arguments (see texgen --help)");
    }
    if (n < 4)
        return Fail("missing arguments (see texgen --help)");
    // atoi gives 0 for text that is no number. For a width or height the range check catches that;
    // a MIPS of "abc" simply means no further levels.
    const int type = std::atoi(args[1]);
    const int width = std::atoi(args[2]);
    const int height = std::atoi(args[3]);
    const int mips = n > 4 ? std::atoi(args[4]) : 0;
    if (!PvrFormat::IsKnownType(type))
        return Fail("unknown pixel type " + std::string(args[1]));
    // Twelve halvings bring 4096 down to 1, which is why MIPS stops at 12.
    if (width < 1 || height < 1 || width > 4096 || height > 4096 || mips < 0 || mips > 12)
        return Fail("sizes must be 1 to 4096 and MIPS 0 to 12");
    // The picture starts white and three quadrants are painted over, so the fourth needs no fill.
    // Odd sizes split unevenly: width 5 gives 2 columns and 3.
    texwriter::CRgbaPicture picture(width, height, {255, 255, 255, 255});
    picture.Fill(0, 0, width / 2, height / 2, {255, 0, 0, 255});
    picture.Fill(width / 2, 0, width, height / 2, {0, 255, 0, 255});
    picture.Fill(0, height / 2, width / 2, height, {0, 0, 255, 255});
    std::string error;
    if (!texwriter::WriteFileBytes(args[0], texwriter::BuildPvrTexture(type, picture, static_cast<uint32_t>(mips), alpha),
                                   &error))
        return Fail(error);
    return 0;
}
