// buildinginfo: writes the two building data files of the generated data set.
#include <cstdio>
#include <cstring>
#include <string>

#include "buildinginfo/BuildingInfoWriter.h"

namespace {

const char kUsage[] =
    "usage: buildinginfo DIR\n"
    "Writes DIR/GameData/buildingInfo.bin (four race blocks of building\n"
    "records) and DIR/GameData/BuildingTrigger.bin (the job triggers) of the\n"
    "generated data set, every type, good, worker and animation named by its\n"
    "define.\n";

} // namespace

int main(int argc, char** argv)
{
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (argc != 2 || help) {
        std::fputs(kUsage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    std::string error;
    if (!buildinginfo::WriteMinimalBuildingFiles(argv[1], &error)) {
        std::fprintf(stderr, "buildinginfo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
