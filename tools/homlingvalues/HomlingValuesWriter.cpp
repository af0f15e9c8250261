/*
 * Builds the bytes of a unit values file from records and writes them to disk. A compact Roman
 * table is expanded into records with full define names by RomanTypes(); GeneratedHomlingValues()
 * adds three further races that have the same types but no roles. HomlingValuesFile() turns such a
 * set into counts, ended tokens and single bytes, and WriteHomlingValues() puts the result into
 * the GameData folder. A row's position in the table is its type number, on which the check-in job
 * lists depend.
 */
#include "homlingvalues/HomlingValuesWriter.h"

#include <filesystem>
#include <sstream>

#include "Utils/ByteOrder.h"
#include "baselib/ReplaceFile.h"

namespace homlingvalues {

namespace {

// Four bytes, lowest first: 61 becomes 3D 00 00 00. Negative values keep their two's complement
// bits.
void Int(std::vector<uint8_t>& out, int32_t v)
{
    uint8_t b[4];
    ByteOrder::PutLE32(b, static_cast<uint32_t>(v));
    out.insert(out.end(), b, b + 4);
}

// Writes no length, so s must not contain the end character itself: it would break one name into
// two tokens. An empty string leaves just the end character, which is how a missing role looks in
// the file.
void Token(std::vector<uint8_t>& out, const std::string& s, char end)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(static_cast<uint8_t>(end));
}

// Splits at white space, so runs of blanks give no empty words and an empty text gives none at
// all; the rows use "" for no searches or no lists.
std::vector<std::string> Words(const char* text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// One row of the Roman table: the type's name without "HOMLING_", its role
// without "_ROLE" (empty: no record), health, armour, damage, tool without
// "GOOD_", plant kind without "CDecoObjMgr::", special value, searches
// without "SEARCH_" and the work lists after the check-in list.
struct SRow {
    // Rows are filled by position, so the order of these fields has to match the table: the squad
    // leader's 40, 2, 6 is health 40, armour 2 and damage 6.
    const char* type;
    const char* role;
    uint8_t health, armour, damage;
    const char* tool;
    const char* planted;
    uint8_t special;
    const char* searches;
    const char* lists;
};

// The check-in list of type t is list 60 + t; these are their names.
const char* const kCheckIn[] = {
    "CARRIER", "DIGGER", "BUILDER", "WOODCUTTER", "STONECUTTER", "FORESTER", "FARMERGRAIN", "FARMERANIMALS",
    "FISHER", "WATERWORKER", "HUNTER", "SAWMILLWORKER", "SMELTER", "MINER", "SMITH", "MILLER", "BAKER",
    "BUTCHER", "SHIPYARDWORKER", "HEALER", "CHARCOALMAKER", "AMMOMAKER", "VEHICLEMAKER", "VINTNER",
    "BEEKEEPER", "MEADMAKER", "FARMERAGAVE", "TEQUILAMAKER", "SWORDSMAN_01", "SWORDSMAN_02", "SWORDSMAN_03",
    "BOWMAN_01", "BOWMAN_02", "BOWMAN_03", "MEDIC_01", "MEDIC_02", "MEDIC_03", "AXEWARRIOR_01",
    "AXEWARRIOR_02", "AXEWARRIOR_03", "BLOWGUNWARRIOR_01", "BLOWGUNWARRIOR_02", "BLOWGUNWARRIOR_03",
    "SQUADLEADER", "PRIEST", "SABOTEUR", "PIONEER", "THIEF", "GEOLOGIST", "GARDENER", "LANDSCAPER",
    "DARKGARDENER", "MUSHROOMFARMER", "SHAMAN", "SLAVEDHOMLING", "TEMPLE_SERVANT", "ANGEL_01", "ANGEL_02",
    "ANGEL_03", "DONKEY",
};

// The row number is the type number, so a row put in or moved shifts the check-in lists and needs
// the same change in kCheckIn. The two tables differ in some names: row 14, MINEWORKER, takes
// entry 13, MINER, and AGAVEFARMER takes FARMERAGAVE. Order within searches and lists counts as
// well: NO_SEARCH fills the forester's first place so that TREE_SEED_POS stands second, where the
// grain farmer has GRAIN_SEED_POS.
const SRow kRoman[] = {
    {"NO_HOMLING", "", 0, 0, 0, "NO_GOOD", "VINE", 0, "", ""},
    {"CARRIER", "CARRIER", 10, 0, 0, "NO_GOOD", "VINE", 0, "",
     "CARRIER_TRANSPORT_GOOD CARRIER_GET_GOOD_CHANGE_JOB COME_TO_BARRACKS_AND_CHANGE_TYPE"},
    {"DIGGER", "DIGGER", 10, 0, 0, "SHOVEL", "VINE", 0, "", "DIGGER"},
    {"BUILDER", "BUILDER", 10, 0, 0, "HAMMER", "VINE", 0, "", "BUILDER"},
    {"WOODCUTTER", "FREE_WORKER", 10, 0, 0, "AXE", "TREE", 0, "TREE", "WOODCUTTER_WORK"},
    {"STONECUTTER", "FREE_WORKER", 10, 0, 0, "PICKAXE", "VINE", 0, "STONE", "STONECUTTER_WORK"},
    // The forester only plants: its plant list is the third, as for farmers.
    {"FORESTER", "FREE_WORKER", 10, 0, 0, "SHOVEL", "TREE", 0, "NO_SEARCH TREE_SEED_POS", "FORESTER_PLANT FORESTER_PLANT"},
    {"FARMERGRAIN", "FREE_WORKER", 10, 0, 0, "SCYTHE", "GRAIN", 0, "GRAIN GRAIN_SEED_POS",
     "FARMERGRAIN_HARVEST FARMERGRAIN_PLANT"},
    {"FARMERANIMALS", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "FARMERANIMALS_WORK"},
    {"FISHER", "FREE_WORKER", 10, 0, 0, "ROD", "VINE", 0, "FISH", "FISHER_FISH FISHER_NOFISH"},
    {"WATERWORKER", "FREE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "WATER", "WATERWORKER_WORK"},
    {"HUNTER", "HUNTER", 10, 0, 0, "BOW", "VINE", 0, "VENISON", "HUNTER_HUNT HUNTER_HARVEST"},
    {"SAWMILLWORKER", "HOUSE_WORKER", 10, 0, 0, "SAW", "VINE", 0, "", "SAWMILLWORKER_WORK"},
    {"SMELTER", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "SMELTERIRON_WORK SMELTERGOLD_WORK"},
    {"MINEWORKER", "HOUSE_WORKER", 10, 0, 0, "PICKAXE", "VINE", 0, "", "STONE_MINER_WORK"},
    {"SMITH", "HOUSE_WORKER", 10, 0, 0, "HAMMER", "VINE", 0, "", "TOOLSMITH_WORK WEAPONSMITH_WORK"},
    {"MILLER", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "MILLER_WORK"},
    {"BAKER", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "BAKER_WORK"},
    {"BUTCHER", "HOUSE_WORKER", 10, 0, 0, "AXE", "VINE", 0, "", "BUTCHER_WORK"},
    {"SHIPYARDWORKER", "HOUSE_WORKER", 10, 0, 0, "HAMMER", "VINE", 0, "", "SHIPYARDWORKER_WORK_1A"},
    {"HEALER", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "HEALER_WORK"},
    {"CHARCOALMAKER", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "CHARCOALMAKER_WORK"},
    {"AMMOMAKER", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "AMMOMAKER_WORK"},
    {"VEHICLEMAKER", "HOUSE_WORKER", 10, 0, 0, "HAMMER", "VINE", 0, "", "VEHICLEMAKER_WORK_1 VEHICLEMAKER_WORK_2"},
    {"VINTNER", "FREE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "VINE VINE_SEED_POS", "VINTNER_HARVEST VINTNER_PLANT"},
    {"BEEKEEPER", "FREE_WORKER", 10, 0, 0, "NO_GOOD", "HIVE", 0, "BEEHIVE BEEHIVE_SEED_POS",
     "BEEKEEPER_HARVEST BEEKEEPER_PLANT"},
    {"MEADMAKER", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "MEADMAKER_WORK"},
    {"AGAVEFARMER", "FREE_WORKER", 10, 0, 0, "NO_GOOD", "AGAVE", 0, "AGAVE AGAVE_SEED_POS",
     "FARMERAGAVE_HARVEST FARMERAGAVE_PLANT"},
    {"TEQUILAMAKER", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "TEQUILAMAKER_WORK"},
    {"SWORDSMAN_01", "SOLDIER", 20, 0, 4, "SWORD", "VINE", 0, "", "SWORDSMAN_01_WORK"},
    {"SWORDSMAN_02", "SOLDIER", 25, 0, 5, "SWORD", "VINE", 0, "", "SWORDSMAN_02_WORK"},
    {"SWORDSMAN_03", "SOLDIER", 30, 0, 6, "SWORD", "VINE", 0, "", "SWORDSMAN_03_WORK"},
    {"BOWMAN_01", "SOLDIER", 15, 0, 3, "BOW", "VINE", 0, "", "BOWMAN_01_WORK BOWMAN_01_WORK_ABOVE_DOOR"},
    {"BOWMAN_02", "SOLDIER", 18, 0, 4, "BOW", "VINE", 0, "", "BOWMAN_02_WORK BOWMAN_02_WORK_ABOVE_DOOR"},
    {"BOWMAN_03", "SOLDIER", 21, 0, 5, "BOW", "VINE", 0, "", "BOWMAN_03_WORK BOWMAN_03_WORK_ABOVE_DOOR"},
    {"MEDIC_01", "SOLDIER", 15, 0, 2, "NO_GOOD", "VINE", 0, "", "MEDIC_01_WORK MEDIC_01_HEAL"},
    {"MEDIC_02", "SOLDIER", 18, 0, 3, "NO_GOOD", "VINE", 0, "", "MEDIC_02_WORK MEDIC_02_HEAL"},
    {"MEDIC_03", "SOLDIER", 21, 0, 4, "NO_GOOD", "VINE", 0, "", "MEDIC_03_WORK MEDIC_03_HEAL"},
    {"AXEWARRIOR_01", "SOLDIER", 20, 0, 4, "BATTLEAXE", "VINE", 0, "", "AXEWARRIOR_01_WORK"},
    {"AXEWARRIOR_02", "SOLDIER", 25, 0, 5, "BATTLEAXE", "VINE", 0, "", "AXEWARRIOR_02_WORK"},
    {"AXEWARRIOR_03", "SOLDIER", 30, 0, 6, "BATTLEAXE", "VINE", 0, "", "AXEWARRIOR_03_WORK"},
    {"BLOWGUNWARRIOR_01", "SOLDIER", 15, 0, 3, "BLOWGUN", "VINE", 0, "", "BLOWGUNWARRIOR_01_WORK"},
    {"BLOWGUNWARRIOR_02", "SOLDIER", 18, 0, 4, "BLOWGUN", "VINE", 0, "", "BLOWGUNWARRIOR_02_WORK"},
    {"BLOWGUNWARRIOR_03", "SOLDIER", 21, 0, 5, "BLOWGUN", "VINE", 0, "", "BLOWGUNWARRIOR_03_WORK"},
    {"SQUADLEADER", "SQUAD_LEADER", 40, 2, 6, "NO_GOOD", "VINE", 0, "", "SQUADLEADER_WORK"},
    {"PRIEST", "PRIEST", 15, 0, 0, "NO_GOOD", "VINE", 0, "", "PRIEST_WORK PRIEST_WALK"},
    {"SABOTEUR", "SABOTEUR", 15, 0, 3, "NO_GOOD", "VINE", 0, "", "SABOTEUR_WORK"},
    {"PIONEER", "PIONEER", 10, 0, 0, "SHOVEL", "VINE", 0, "", "PIONEER_WORK PIONEER_FORCE_WALK"},
    {"THIEF", "THIEF", 10, 0, 0, "NO_GOOD", "VINE", 0, "",
     "THIEF_GET_GOOD THIEF_PUT_DOWN THIEF_GO_FULL THIEF_GO_EMPTY"},
    {"GEOLOGIST", "GEOLOGIST", 10, 0, 0, "PICKAXE", "VINE", 0, "", "GEOLOGIST_WORK GEOLOGIST_FORCE_WALK"},
    {"GARDENER", "GARDENER", 10, 0, 0, "SHOVEL", "VINE", 0, "DARK_LAND",
     "GARDENER_WORK GARDENER_FORCE_WALK GARDENER_BEAT_MUSHROOM"},
    {"LANDSCAPER", "", 10, 0, 0, "NO_GOOD", "VINE", 0, "", ""},
    {"DARKGARDENER", "DARK_GARDENER", 10, 0, 0, "NO_GOOD", "VINE", 0, "GREEN_LAND",
     "DARKGARDENER_WORK DARKGARDENER_FORCE_WALK"},
    {"MUSHROOMFARMER", "MUSHROOMFARMER", 10, 0, 0, "NO_GOOD", "MUSHROOM", 0, "MUSHROOM MUSHROOM_SEED_POS",
     "MUSHROOMFARMER_HARVEST MUSHROOMFARMER_PLANT MUSHROOMFARMER_WORK"},
    {"SHAMAN", "SHAMAN", 20, 0, 5, "NO_GOOD", "VINE", 0, "", "SHAMAN_WORK"},
    {"SLAVED_HOMLING", "SLAVE", 10, 0, 0, "NO_GOOD", "VINE", 0, "",
     "SLAVEDHOMLING_WORK SLAVEDHOMLING_COME_TO_TEMPLE SLAVEDHOMLING_COME_TO_MUSHROOMFARM"},
    {"TEMPLE_SERVANT", "HOUSE_WORKER", 10, 0, 0, "NO_GOOD", "VINE", 0, "", "TEMPLE_SERVANT_WORK"},
    {"ANGEL_01", "", 1, 0, 0, "NO_GOOD", "VINE", 0, "", ""},
    {"ANGEL_02", "", 1, 0, 0, "NO_GOOD", "VINE", 0, "", ""},
    {"ANGEL_03", "", 1, 0, 0, "NO_GOOD", "VINE", 0, "", ""},
    {"DONKEY", "DONKEY", 20, 0, 0, "NO_GOOD", "VINE", 0, "",
     "DONKEY_TRANSPORT_GOOD DONKEY_TRANSPORT_GOOD_TO_VEHICLE DONKEY_ATTACK_REACTION"},
};

static_assert(sizeof kRoman / sizeof kRoman[0] == 61, "one row per unit type");
// One fewer than the rows, since type 0 has no check-in list; the highest index used is then 60 -
// 1 = 59. Both checks guard the number of entries, not their order.
static_assert(sizeof kCheckIn / sizeof kCheckIn[0] == 60, "one check-in list per type 1 to 60");

} // namespace

// Lays down the race count, then for each race its name, type count and records. A record has type
// and role, six bytes, plant kind and tool, the special byte, and two counted lists. With a blank
// as tokenEnd, a default SType takes 16 + 13 + 6 + 18 + 13 + 1 + 4 + 4 = 75 bytes.
std::vector<uint8_t> HomlingValuesFile(const std::vector<SRace>& races, char tokenEnd)
{
    std::vector<uint8_t> out;
    Int(out, static_cast<int32_t>(races.size()));
    for (const SRace& r : races) {
        Token(out, r.race, tokenEnd);
        // A given count replaces the true number but not the records: count 5 with two types
        // writes 5 followed by two records.
        Int(out, r.count.value_or(static_cast<int32_t>(r.types.size())));
        for (const SType& t : r.types) {
            Token(out, t.type, tokenEnd);
            Token(out, t.role, tokenEnd);
            for (uint8_t b : {t.spare1, t.maxHealth, t.armour, t.damage, t.spare2, t.spare3})
                out.push_back(b);
            Token(out, t.planted, tokenEnd);
            Token(out, t.tool, tokenEnd);
            out.push_back(t.special);
            // The count is written even for an empty list, as 0, because nothing else marks where
            // a list ends.
            Int(out, static_cast<int32_t>(t.searches.size()));
            for (const std::string& s : t.searches)
                Token(out, s, tokenEnd);
            Int(out, static_cast<int32_t>(t.jobLists.size()));
            for (const std::string& l : t.jobLists)
                Token(out, l, tokenEnd);
        }
    }
    return out;
}

// Turns each row into a record by putting the define prefixes back on. Row 4 becomes
// HOMLING_WOODCUTTER with FREE_WORKER_ROLE, GOOD_AXE, CDecoObjMgr::TREE, SEARCH_TREE and the lists
// JOB_WOODCUTTER_CHECKIN and JOB_WOODCUTTER_WORK. The spare bytes keep SType's zeros.
std::vector<SType> RomanTypes()
{
    std::vector<SType> types;
    int number = 0;
    for (const SRow& row : kRoman) {
        SType t;
        t.type = std::string("HOMLING_") + row.type;
        // An empty role stays empty; adding the suffix to it would give the name "_ROLE", and the
        // row would no longer count as having no role.
        t.role = *row.role ? std::string(row.role) + "_ROLE" : std::string();
        t.maxHealth = row.health;
        t.armour = row.armour;
        t.damage = row.damage;
        t.tool = std::string("GOOD_") + row.tool;
        t.planted = std::string("CDecoObjMgr::") + row.planted;
        t.special = row.special;
        for (const std::string& s : Words(row.searches))
            t.searches.push_back("SEARCH_" + s);
        // Put in before the work lists, so it stands first for every type but 0. Types 1 to 60 map
        // to entries 0 to 59; the landscaper and the angels get theirs although they have no role
        // or work lists.
        if (number > 0)
            t.jobLists.push_back(std::string("JOB_") + kCheckIn[number - 1] + "_CHECKIN");
        for (const std::string& l : Words(row.lists))
            t.jobLists.push_back("JOB_" + l);
        types.push_back(t);
        ++number;
    }
    return types;
}

std::vector<SRace> GeneratedHomlingValues()
{
    std::vector<SRace> races{{"RACE_ROMAN", RomanTypes()}};
    for (const char* race : {"RACE_VIKING", "RACE_MAYA", "RACE_DARK"}) {
        SRace r{race, {}};
        for (const SType& roman : RomanTypes()) {
            SType t;
            // The name alone is taken over from the Roman record; apart from the role, the other
            // fields keep SType's defaults, such as health 10.
            t.type = roman.type;
            // Has to be cleared, as a new SType starts with CARRIER_ROLE and would otherwise count
            // as a record of its own.
            t.role = "";
            r.types.push_back(t);
        }
        races.push_back(r);
    }
    return races;
}

bool WriteHomlingValues(const std::string& folder, std::string* error)
{
    namespace fs = std::filesystem;
    // An empty folder means the working folder.
    const fs::path dir = fs::path(folder.empty() ? "." : folder) / "GameData";
    std::error_code ec;
    // This form does not throw, and an existing folder is no error; success or failure is decided
    // by the write below.
    fs::create_directories(dir, ec);
    const std::vector<uint8_t> bytes = HomlingValuesFile(GeneratedHomlingValues());
    const fs::path file = dir / "HomlingValues.bin";
    if (!ReplaceFileContents(file.string().c_str(), bytes.data(), bytes.size())) {
        if (error)
            *error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

} // namespace homlingvalues
