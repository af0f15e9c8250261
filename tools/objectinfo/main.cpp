// objectinfo: writes an "objectInfo.bin" object footprint file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "objectinfo/ObjectInfoWriter.h"

namespace {

const char kUsage[] =
    "usage: objectinfo OUT [TYPE BLOCKRINGS FLAGRINGS UNUSED INFOFLAG]...\n"
    "Writes an object footprint file: one entry per group of five arguments\n"
    "(an object type define name, then four numbers), or without groups the\n"
    "file of the generated data folder.\n";

} // namespace

// Returns 0 on success or help, 1 if the file cannot be written and 2 for wrong usage.
int main(int argc, char** argv)
{
    const bool help = argc >= 2 && std::strcmp(argv[1], "--help") == 0;
    // OUT alone leaves 0 arguments, which passes and selects the default entries; one group makes
    // argc 7.
    if (argc < 2 || help || (argc - 2) % 5 != 0) {
        std::fputs(kUsage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    std::vector<objectinfo::SObjectEntry> entries;
    for (int i = 2; i + 4 < argc; i += 5) {
        objectinfo::SObjectEntry e;
        e.name = argv[i];
        // Same order as ObjectInfoFile writes them. The numbers flag keeps its default, so every
        // entry given here carries its four numbers.
        int32_t* fields[] = {&e.blockRings, &e.flagRings, &e.unused, &e.infoFlag};
        // Base 0 also takes hex and octal: "0x10" is 16 and "010" is 8. Text that is no number
        // gives 0.
        for (int k = 0; k < 4; ++k)
            *fields[k] = static_cast<int32_t>(std::strtol(argv[i + 1 + k], nullptr, 0));
        entries.push_back(e);
    }
    if (entries.empty())
        entries = objectinfo::DefaultObjectInfo();
    std::string error;
    if (!objectinfo::WriteObjectInfo(argv[1], entries, &error)) {
        std::fprintf(stderr, "objectinfo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
