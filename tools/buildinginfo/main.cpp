// buildinginfo: writes the two building data files of the generated data set.
#include "FolderToolMain.h"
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
    return FolderToolMain(argc, argv, "buildinginfo", kUsage, &buildinginfo::WriteBuildingFiles);
}
