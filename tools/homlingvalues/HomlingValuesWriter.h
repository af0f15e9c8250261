#pragma once
// Writes "GameData/HomlingValues.bin", the unit values per race and type,
// from records whose races, types, roles, goods, plant kinds, searches and
// job lists are named by their defines. The byte layout is the reader's
// (src/mapobjects/Homling/HomlingMgrInfo.cpp).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace homlingvalues {

struct SType {
    std::string type = "HOMLING_CARRIER";
    std::string role = "CARRIER_ROLE";
    uint8_t spare1 = 0;
    uint8_t maxHealth = 10;
    uint8_t armour = 0;
    uint8_t damage = 0;
    uint8_t spare2 = 0;
    uint8_t spare3 = 0;
    std::string planted = "CDecoObjMgr::VINE";
    std::string tool = "GOOD_NO_GOOD";
    uint8_t special = 0;
    std::vector<std::string> searches;
    std::vector<std::string> jobLists;
};

struct SRace {
    std::string race = "RACE_ROMAN";
    std::vector<SType> types;
    // The count word written in place of the number of types.
    std::optional<int32_t> count = std::nullopt;
};

// tokenEnd ends every token: blank, '/', line feed, carriage return or tab.
std::vector<uint8_t> HomlingValuesFile(const std::vector<SRace>& races, char tokenEnd = ' ');

// The 61 Roman types (type 0 without a role), each with its role, health,
// tool, plant kind, searches and its check-in and work lists.
std::vector<SType> RomanTypes();
// The generated data set: the Roman block, and Viking, Maya and Zovi Vurud
// blocks whose records carry no role, so every race takes the Roman values.
std::vector<SRace> GeneratedHomlingValues();

// Writes the generated set to folder/GameData/HomlingValues.bin.
bool WriteHomlingValues(const std::string& folder, std::string* error);

} // namespace homlingvalues
