#pragma once
// "GameData/VehicleInfo.bin": per race block the race name and per vehicle
// block the type name and eight i32 values (boards, iron bars, hit points
// as the file holds them, armour, missile damage, reload ticks, maximum
// ammunition, ticks per step). Names end with a 0 byte.
#include <cstdint>
#include <string>
#include <vector>

namespace vehicleinfo {

struct SVehicleBlock {
    std::string type = "VEHICLE_CART";
    int32_t boards = 5;
    int32_t ironBars = 1;
    int32_t hitPoints = 150;  // the game keeps half
    int32_t armour = 2;
    int32_t missileDamage = 0;
    int32_t reloadTicks = 0;
    int32_t maxAmmo = 0;
    int32_t ticksPerStep = 0;  // 0 keeps the default
};

struct SRaceBlock {
    std::string race = "RACE_ROMAN";
    std::vector<SVehicleBlock> vehicles;
};

std::vector<uint8_t> VehicleInfoFile(const std::vector<SRaceBlock>& races);
// The file of the generated data folder: one Roman cart block.
std::vector<SRaceBlock> DefaultVehicleInfo();
bool WriteVehicleInfo(const std::string& path, const std::vector<SRaceBlock>& races, std::string* error);

} // namespace vehicleinfo
