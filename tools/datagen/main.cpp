// datagen FOLDER [--keep]: writes the minimal data folder of the program
// (configuration files, texts.bar, set-up maps, the sound bank, the logo, the
// sprite files, the save folder) into FOLDER.
#include <cstdio>
#include <cstring>
#include <string>

#include "datagen/DataFolderGenerator.h"

namespace {

const char kUsage[] =
    "usage: datagen FOLDER [--keep]\n"
    "Writes the generated data folder of the game into FOLDER: Config/*.cfg,\n"
    "texts.bar, Map/Tutorial/*.edm, Map/Campaign/*.map, the sound bank (Snd/*.wav,\n"
    "Music/*.wav, Config/SoundTracks.cfg, Config/SoundFX.cfg), the logo texture9.pvr,\n"
    "the sprite files (spriteinfo.dat, sprites.bar, Gfx/*) and an empty Save folder.\n"
    "--keep leaves files that exist already as they are.\n";

int Fail(const std::string& text)
{
    std::fprintf(stderr, "datagen: %s\n", text.c_str());
    return 1;
}

} // namespace

// Arguments are taken in order, and the first bad one ends the run with exit code 1 before
// anything is written; --help returns 0 as soon as it is met.
int main(int argc, char** argv)
{
    const char* folder = nullptr;
    datagen::SDataFolderOptions options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // The known options are tested before the dash test, which turns any other argument
        // starting with '-' into an error; a folder of that kind needs a prefix such as ./-name.
        if (!std::strcmp(argv[i], "--keep"))
            options.keepExisting = true;
        else if (argv[i][0] == '-')
            return Fail(std::string("unknown option ") + argv[i] + " (see datagen --help)");
        else if (!folder)
            folder = argv[i];
        else
            return Fail("more than one folder");
    }
    if (!folder)
        return Fail("no folder (see datagen --help)");
    // GenerateDataFolder puts its reason in here when it fails, and Fail turns that into the
    // message and exit code 1.
    std::string error;
    if (!datagen::GenerateDataFolder(folder, options, &error))
        return Fail(error);
    return 0;
}
