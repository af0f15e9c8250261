#pragma once
// The two building data files, written from records whose types, goods,
// workers, animations and sounds are named by their defines:
// "GameData/buildingInfo.bin" (four race blocks of records) and
// "GameData/BuildingTrigger.bin" (blocks of job triggers per race). The
// byte layouts are the reader's (src/mapobjects/building/BuildingInfoRead.cpp
// and BuildingTriggerRead.cpp). Port and shipyard types get their three
// water rows per footprint row, every other type none.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace buildinginfo {

struct SPile {
    int dx = 0;
    int dy = 0;
    std::string good = "GOOD_BOARD";
    int roleKind = 0;  // 0 output, 1 input, 4 storage, ...
    int patchMode = 0;
    int gfxVariant = 0;
    int32_t patchX = 0;
    int32_t patchY = 0;
};

struct SPlace {
    int32_t x = 0;
    int32_t y = 0;
    int direction = 0;
    int kind = 0;  // 0 melee, else ranged
};

struct SJobAnim {
    std::string animation;  // empty: the slot is empty
    std::string mode = "PERMANENT";
    int parameter = 0;
    int state = 0;
    std::string sound;
    int soundFrame = 0;
    int chance = 0;  // 0 reads as 100
};

struct SRecord {
    std::string type = "BUILDING_WOODCUTTERHUT";
    int anchorX = 16;
    int anchorY = 1;
    int stone = 0;
    int board = 2;
    int gold = 0;
    // Per row: building, level, block and object masks.
    std::vector<std::array<uint32_t, 4>> rows = {{0, 0, 0, 0}, {0x8000u, 0x8000u, 0x8000u, 0}, {0, 0, 0, 0}};
    // Per row: water A, B and C; written (zero-filled) for ports and shipyards only.
    std::vector<std::array<uint32_t, 3>> waterRows;
    std::vector<std::array<int, 3>> builderPlaces = {{1, 1, 0}};
    int ensignDX = 1, ensignDY = 1;
    int doorDX = 0, doorDY = 1;
    int vehicleDX = 0, vehicleDY = 0;
    std::array<int, 4> box = {-1, 1, -1, 1};
    std::vector<SPile> piles;
    std::vector<SPlace> places;
    int workerPatch = 0;
    int32_t miniFlagX = 0, miniFlagY = 0;
    std::string roleKind = "HOUSE_KIND_SIMPLE";
    std::string worker;
    std::string tool;
    int productionDelay = 0;
    int32_t residentMax = 0;
    int32_t towerRange = 0;
    int32_t reservedValue = 0;
    int32_t workingRadius = 0;
    std::string reservedDefine;
    int hitPoints = 0;  // 0: the reader derives it from the costs
    int reservedByte = 0;
    std::vector<std::string> products;
    std::vector<SJobAnim> jobAnims;  // up to ten; the rest empty
    std::vector<std::string> extraDefines;  // up to ten; the rest empty
};

struct SRaceBlock {
    int32_t race = 0;  // an index, not a token
    std::vector<SRecord> records;
};

struct STrigger {
    std::string id = "TRIGGER_LOOKOUT";
    std::string animation;
    int state = 0;
    int frameCount = 0;
    std::string define;
    std::string sound;
    int soundChance = 0;
    int soundFrame = 0;
    std::string effect;
    int effectX = 0;
    int effectY = 0;
    int effectFlags = 0;
    int effectDuration = 0;
    std::string effectSound;
    int effectSoundChance = 0;
    int effectSoundFrame = 0;
};

struct STriggerBlock {
    std::string race = "RACE_ROMAN";
    std::vector<STrigger> entries;
};

// A record of a w x h footprint anchored at its bottom middle, with costs,
// box, ensign, door and builder places that fit it.
SRecord BuildingRecord(const char* type, const char* role, int w, int h);

// True for the port and shipyard variants, whose records carry water rows.
bool HasWaterRows(const std::string& type);

// tokenEnd ends every token: blank, '/', line feed, carriage return or tab.
std::vector<uint8_t> BuildingInfoFile(const std::vector<SRaceBlock>& blocks, char tokenEnd = ' ');
std::vector<uint8_t> BuildingTriggerFile(const std::vector<STriggerBlock>& blocks, char tokenEnd = ' ');

// The minimal set: per race the buildings a small game
// needs (Viking and Maya as the Roman), the Zovi Vurud mushroom farm and dark
// temple; triggers: the lookout and one start and stop slot.
std::vector<SRaceBlock> MinimalBuildingInfo();
std::vector<STriggerBlock> MinimalBuildingTriggers();

// A record of every working role type the minimal set leaves out: the
// weapon smith with three weapons, gold mine, charcoal maker, both ranches,
// vehicle hall, shipyard, grain farm, healer and an eye catcher.
// WorkingBuildingInfo is the minimal set with them in every light race's
// block: the generated data folder's set.
std::vector<SRecord> WorkingRoleRecords();
std::vector<SRaceBlock> WorkingBuildingInfo();

// Writes both files of the generated data folder's set (every type)
// under folder/GameData.
bool WriteBuildingFiles(const std::string& folder, std::string* error);

} // namespace buildinginfo
