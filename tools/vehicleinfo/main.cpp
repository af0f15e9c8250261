// vehicleinfo: writes a "VehicleInfo.bin" vehicle property file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vehicleinfo/VehicleInfoWriter.h"

namespace {

const char kUsage[] =
    "usage: vehicleinfo OUT [RACE TYPE BOARDS IRONBARS HITPOINTS ARMOUR DAMAGE RELOAD AMMO TICKS]...\n"
    "Writes a vehicle property file: one block per group of ten arguments\n"
    "(race and vehicle type define names, then eight numbers), or without\n"
    "groups the file of the generated data folder (one Roman cart).\n";

} // namespace

int main(int argc, char** argv)
{
    // Program name and OUT are taken off before the count, so 12 entries make one group and 2 make
    // none. The argc test comes first because argv[1] is read only after it.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || (argc - 2) % 10 != 0) {
        // Help that was asked for goes to stdout with exit code 0; wrong arguments go to stderr
        // with 2.
        std::fputs(kUsage, argc < 2 || std::strcmp(argv[1], "--help") != 0 ? stderr : stdout);
        return argc >= 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    std::vector<vehicleinfo::SRaceBlock> races;
    for (int i = 2; i + 9 < argc; i += 10) {
        vehicleinfo::SVehicleBlock v;
        v.type = argv[i + 1];
        // Listed in the order of the arguments, so entry k takes argument k after the type.
        int32_t* fields[] = {&v.boards, &v.ironBars, &v.hitPoints, &v.armour,
                             &v.missileDamage, &v.reloadTicks, &v.maxAmmo, &v.ticksPerStep};
        // Base 0 also accepts hexadecimal with 0x and octal with a leading 0: "010" is 8.
        for (int k = 0; k < 8; ++k)
            *fields[k] = static_cast<int32_t>(std::strtol(argv[i + 2 + k], nullptr, 0));
        // Only neighbouring groups of the same race share a block: races A, A, B make two blocks,
        // but A, B, A make three.
        if (races.empty() || races.back().race != argv[i])
            races.push_back({argv[i], {}});
        races.back().vehicles.push_back(v);
    }
    if (races.empty())
        races = vehicleinfo::DefaultVehicleInfo();
    std::string error;
    if (!vehicleinfo::WriteVehicleInfo(argv[1], races, &error)) {
        std::fprintf(stderr, "vehicleinfo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
