// spritegen FOLDER: writes the minimal sprite set into FOLDER.
#include <cstdio>
#include <cstring>
#include <string>

#include "spritewriter/SpriteSetWriter.h"

namespace {

const char kUsage[] =
    "usage: spritegen FOLDER\n"
    "Writes the minimal sprite files into FOLDER: sprites.bar (34802 entries;\n"
    "sprites 0, 647 and 648 with one page each, the others empty),\n"
    "spriteinfo.dat, and the gfx index sets Gfx/<set>.gil, .dil, .jil, .sil.\n";

} // namespace

int main(int argc, char** argv)
{
    // Help must be tested before the dash check below, which would refuse it as a folder. It
    // counts only as the sole argument.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The count is tested first, so argv[1] is read only when it exists.
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs("spritegen: give one folder (see spritegen --help)\n", stderr);
        return 1;
    }
    std::string error;
    // The reason for a failure comes back in error and is printed with exit code 1.
    if (!spritewriter::WriteMinimalSpriteSet(argv[1], &error)) {
        std::fprintf(stderr, "spritegen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
