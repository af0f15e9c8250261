/*
 * Turns race and vehicle blocks into the bytes of a property file and saves them. Each list is
 * preceded by its count, races first and then the vehicles of each race, so the layout needs no
 * end marks. WriteVehicleInfo builds the whole file in memory before it opens the target.
 */
#include "vehicleinfo/VehicleInfoWriter.h"

#include <fstream>

namespace vehicleinfo {
namespace {

// Low byte first on every host; the unsigned copy makes the shifts well defined for negative
// values.
void Put32(std::vector<uint8_t>& out, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

} // namespace

std::vector<uint8_t> VehicleInfoFile(const std::vector<SRaceBlock>& races)
{
    std::vector<uint8_t> out;
    Put32(out, static_cast<int32_t>(races.size()));
    for (const SRaceBlock& r : races) {
        PutName(out, r.race);
        Put32(out, static_cast<int32_t>(r.vehicles.size()));
        for (const SVehicleBlock& v : r.vehicles) {
            PutName(out, v.type);
            // The order of this list is the order in the file, so changing it changes the format.
            for (int32_t x : {v.boards, v.ironBars, v.hitPoints, v.armour, v.missileDamage, v.reloadTicks, v.maxAmmo,
                              v.ticksPerStep})
                Put32(out, x);
        }
    }
    return out;
}

std::vector<SRaceBlock> DefaultVehicleInfo()
{
    SRaceBlock roman;
    SVehicleBlock cart;
    cart.ticksPerStep = 8;
    roman.vehicles.push_back(cart);
    return {roman};
}

bool WriteVehicleInfo(const std::string& path, const std::vector<SRaceBlock>& races, std::string* error)
{
    const std::vector<uint8_t> bytes = VehicleInfoFile(races);
    std::ofstream f(path, std::ios::binary);
    // After a failed open this writes nothing and the stream stays failed, so the one test below
    // covers both cases.
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace vehicleinfo
