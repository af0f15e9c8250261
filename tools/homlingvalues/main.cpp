// homlingvalues: writes the unit values file of the generated data set.
#include "FolderToolMain.h"
#include "homlingvalues/HomlingValuesWriter.h"

namespace {

const char kUsage[] =
    "usage: homlingvalues DIR\n"
    "Writes DIR/GameData/HomlingValues.bin: the Roman block of the 61 unit\n"
    "types (role, health, armour, damage, tool, plant kind, searches and job\n"
    "lists, each named by its define) and Viking, Maya and Zovi Vurud blocks\n"
    "of records without a role, which take the Roman values.\n";

} // namespace

int main(int argc, char** argv)
{
    return FolderToolMain(argc, argv, "homlingvalues", kUsage, &homlingvalues::WriteHomlingValues);
}
