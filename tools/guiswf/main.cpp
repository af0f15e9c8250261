// guiswf OUT: writes the game's menu movie.
#include <cstdio>
#include <cstring>
#include <string>

#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"

int main(int argc, char** argv)
{
    // argc is tested first, so argv[1] is read only when it exists. --help prints to stdout and
    // exits with 0, a wrong argument count prints to stderr and exits with 2.
    if (argc != 2 || !std::strcmp(argv[1], "--help")) {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: guiswf OUT\nwrites the menu movie GUI.swf to OUT\n");
        return argc == 2 ? 0 : 2;
    }
    std::string error;
    if (!GuiSwf::WriteFile(GuiSwf::GameManifest(), argv[1], &error)) {
        std::fprintf(stderr, "guiswf: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
