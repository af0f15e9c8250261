// soundbank FOLDER [--keep]: writes the generated effect samples, music
// titles and sound configuration into FOLDER.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "defines/DefineArrays.h"
#include "soundbank/SoundBankWriter.h"

namespace {

const char kUsage[] =
    "usage: soundbank FOLDER [--keep]\n"
    "Writes Snd/0.wav .. Snd/149.wav, the music titles under Music/ and\n"
    "Config/SoundTracks.cfg and Config/SoundFX.cfg into FOLDER.\n"
    "--keep leaves files that exist already as they are.\n";

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "soundbank: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* folder = nullptr;
    bool keep = false;
    // Arguments are handled from left to right and the first error or help ends the run, so an
    // unknown option before --help still fails. --keep has to be matched before the test for a
    // leading dash, which would reject it. An empty argument has no dash and counts as the folder.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--keep"))
            keep = true;
        else if (argv[i][0] == '-')
            return Fail(std::string("unknown option ") + argv[i] + " (see soundbank --help)");
        else if (!folder)
            folder = argv[i];
        else
            return Fail("more than one folder");
    }
    if (!folder)
        return Fail("no folder (see soundbank --help)");
    // Names keep the order of the define table.
    std::vector<std::string> names;
    for (const SConfigTypeString& s : asSoundTypeStrings)
        names.push_back(s.m_pszName);
    std::string error;
    // On failure the writer's reason goes to stderr and the exit code is 1.
    if (!soundbank::WriteSoundBank(folder, names, keep, &error))
        return Fail(error);
    return 0;
}
