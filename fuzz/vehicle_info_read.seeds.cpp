// Seeds for vehicle_info_read: files of the writer, with every race and
// type, skipped blocks and cut files.
#include <cstdint>
#include <vector>

#include "support/SeedWriter.h"
#include "vehicleinfo/VehicleInfoWriter.h"

int main(int argc, char** argv)
{
    using namespace vehicleinfo;
    SeedWriter w(argc, argv);
    w.Add("default", VehicleInfoFile(DefaultVehicleInfo()));
    std::vector<SRaceBlock> all;
    // Five races with six types each give 30 vehicle blocks. The last name in both lists is
    // unknown on purpose, so blocks to be skipped stand between and behind known ones.
    for (const char* race : {"RACE_ROMAN", "RACE_VIKING", "RACE_MAYA", "RACE_NONE", "NOSUCHRACE"}) {
        SRaceBlock r{race, {}};
        for (const char* type : {"VEHICLE_WARSHIP", "VEHICLE_FERRY", "VEHICLE_TRANSPORTSHIP", "VEHICLE_WARMACHINE",
                                 "VEHICLE_CART", "NO_SUCH_TYPE"}) {
            // Only type and hit points are set; the other fields keep the defaults of the block.
            SVehicleBlock v;
            v.type = type;
            v.hitPoints = 600;
            r.vehicles.push_back(v);
        }
        all.push_back(r);
    }
    const std::vector<uint8_t> full = VehicleInfoFile(all);
    w.Add("all", full);
    w.Add("cut", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(full.size() / 2)));
    std::vector<uint8_t> huge = full;
    // Bytes 1 and 2 stay as written. With zeros there the first little-endian word becomes
    // 0x7F0000FF, huge but still positive as a signed number.
    huge[0] = 0xFF;
    huge[3] = 0x7F;
    w.Add("huge_count", huge);
    w.Add("empty", std::vector<uint8_t>());
    return w.Finish();
}
