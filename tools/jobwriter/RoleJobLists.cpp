#include "jobwriter/RoleJobLists.h"

#include <algorithm>
#include <sstream>

#include "homlingvalues/HomlingValuesWriter.h"

namespace jobwriter {

namespace {

// A list in a line: steps apart by blanks, each "KIND:JOB" (the task kind
// without "CEntityTask::", the animation), then optionally ":GOOD" (the
// variant, without "GOOD_"), "@dx,dy" (the task's offsets), "#ticks" (the
// duration; 0 takes the frame count) and "-" (not drawn).
struct SListRow {
    const char* name;
    const char* steps;
};

// Lists no unit values name: the carriers', diggers' and builders' wait
// lists (one per type, named by the type), and the carrier's own.
const SListRow kExtraLists[] = {
    {"HOMLING_CARRIER", "WAIT:C_WALK"},
    {"HOMLING_DIGGER", "WAIT:D_WALK"},
    {"HOMLING_BUILDER", "WAIT:B_WALK"},
    {"JOB_CARRIER_TRANSPORT_GOOD_TO_VEHICLE", "GO_TO_SOURCE_PILE:C_WALK GET_GOOD:C_DOWN_NONE GO_TO_TARGET:C_WALK LOAD_GOOD:C_DOWN_NONE"},
    {"JOB_CARRIER_IDLE1", "WORK:C_IDLE1"},
    {"JOB_CARRIER_IDLE2", "WORK:C_IDLE2"},
    {"JOB_CARRIER_IDLE3", "WORK:C_IDLE3"},
    {"JOB_CARRIER_GOINTO_STRIKE", "WORK:C_STRIKE1 WAIT:C_STRIKE2"},
    {"JOB_CARRIER_QUIT_STRIKE", "WORK:C_STRIKE1"},
    {"JOB_CARRIER_GET_GOOD_CHANGE_JOB_COME_TO_WORK", "GO_TO_SOURCE_PILE:C_WALK GET_GOOD:C_DOWN_NONE CHANGE_JOB_COME_TO_WORK:C_WALK"},
};

// A house worker's product: to the input pile, take, back, work, to the
// output pile, put, back, and inside again (animations named in full).
#define HOUSE(WALK, GET, IN, CARRYIN, WORK, CARRYOUT, PUT, OUT)                                          \
    "GO_VIRTUAL:" WALK "@-1,1 GET_GOOD_VIRTUAL:" GET ":" IN " GO_VIRTUAL:" CARRYIN "@0,0 WORK_VIRTUAL:" WORK \
    "#40 GO_VIRTUAL:" CARRYOUT "@1,1 PUT_GOOD_VIRTUAL:" PUT ":" OUT " GO_VIRTUAL:" WALK "@0,0 WAIT_VIRTUAL:" WALK "#1-"
// A vehicle or ship under construction gets the material when the step ends.
#define MAKER(WALK, GET, IN, CARRY, WORK)                                                                   \
    "GO_VIRTUAL:" WALK "@-1,1 GET_GOOD_VIRTUAL:" GET ":" IN " GO_VIRTUAL:" CARRY "@1,0 PRODUCE_VIRTUAL:" WORK \
    ":" IN "#40 GO_VIRTUAL:" WALK "@0,0 WAIT_VIRTUAL:" WALK "#1-"
// A gatherer: to the object, work on it, take its yield, home, to the
// hut's pile, put it down, and in.
#define GATHER(WALK, WORK, PICK, CARRY, GOOD)                                                           \
    "GO_TO_TARGET:" WALK " WORK_ON_ENTITY:" WORK " RESOURCE_GATHERING:" PICK " GO_HOME:" CARRY          \
    " GO_TO_DESTINATION_PILE:" CARRY " PUT_GOOD:" PICK ":" GOOD " CHECKIN:" WALK
#define PLANT(WALK, WORK, BACK) "GO_TO_TARGET:" WALK " PLANT:" WORK " GO_HOME:" BACK " CHECKIN:" BACK
#define SEARCHER(WALK, WORK) "SEARCH:" WALK " GO_TO_TARGET:" WALK " WORK:" WORK

const SListRow kRoleLists[] = {
    {"CARRIER_TRANSPORT_GOOD", "GO_TO_SOURCE_PILE:C_WALK GET_GOOD:C_DOWN_NONE GO_TO_DESTINATION_PILE:C_WALK PUT_GOOD:C_DOWN_NONE"},
    {"CARRIER_GET_GOOD_CHANGE_JOB", "GO_TO_SOURCE_PILE:C_WALK GET_GOOD:C_DOWN_NONE CHANGE_JOB:C_WALK"},
    {"COME_TO_BARRACKS_AND_CHANGE_TYPE", "GO_TO_TARGET:C_WALK CHANGE_TYPE_AT_BARRACKS:C_WALK"},
    {"DIGGER", "WORK:D_WORK GO_TO_POS:D_WALK"},
    {"BUILDER", "GO_TO_POS:B_WALK WORK:B_WORK"},
    {"WOODCUTTER_WORK", GATHER("WC_WALK", "WC_CUT_TREE", "WC_PICKUP_LOG", "WC_WALK_LOG", "LOG")},
    {"STONECUTTER_WORK", GATHER("ST_WALK", "ST_HACK", "ST_PICKUP", "ST_WALK_STONE", "STONE")},
    {"FORESTER_PLANT", PLANT("F_WALK_TREE", "F_PLANT_SMALLTREE", "F_WALK")},
    {"FARMERGRAIN_HARVEST", GATHER("FG_WALK", "FG_CUT_GRAIN", "FG_PICKUP_GRAIN", "FG_WALK_GRAIN", "GRAIN")},
    {"FARMERGRAIN_PLANT", PLANT("FG_WALK_SEED", "FG_SEED_PLANTS", "FG_WALK")},
    {"FARMERANIMALS_WORK", "GO_VIRTUAL:FA_WALK@-1,1 GET_GOOD_VIRTUAL:FA_PICKUP_GRAIN:GRAIN GO_VIRTUAL:FA_WALK_GRAIN@1,0 "
                            "GET_GOOD_VIRTUAL:FA_PICKUP_WATER:WATER GO_VIRTUAL:FA_WALK_FULL_FOOD@0,1 WORK_VIRTUAL:FA_FEED#40 "
                            "GO_VIRTUAL:FA_WALK_EMPTY_FOOD@1,1 PUT_GOOD_VIRTUAL:FA_PICKUP_GRAIN:PIG GO_VIRTUAL:FA_WALK@0,0 "
                            "WAIT_VIRTUAL:FA_WALK#1-"},
    {"FISHER_FISH", GATHER("FI_WALK", "FI_THROW_ROD", "FI_PICKUP_FISH", "FI_WALK_FISH", "FISH")},
    {"FISHER_NOFISH", "GO_TO_TARGET:FI_WALK WORK:FI_WORK GO_HOME:FI_WALK CHECKIN:FI_WALK"},
    {"WATERWORKER_WORK", GATHER("W_WALK_EMPTY_WATER", "W_GET_WATER", "W_PICKUP_WATER", "W_WALK_FULL_WATER", "WATER")},
    {"HUNTER_HUNT", "GO_TO_POS:H_WALK WORK_ON_ENTITY:H_SHOOT"},
    // To the carcass, take it, home, to the hut's pile, put the meat down, and in.
    {"HUNTER_HARVEST", "GO_TO_TARGET:H_WALK RESOURCE_GATHERING:H_PICKUP_ANIMAL GO_HOME:H_WALK_MEAT "
                       "GO_TO_DESTINATION_PILE:H_WALK_MEAT PUT_GOOD:H_PICKUP_MEAT:MEAT CHECKIN:H_WALK"},
    {"SAWMILLWORKER_WORK", HOUSE("SW_WALK", "SW_PICKUP_LOG", "LOG", "SW_WALK_LOG", "SW_WORK", "SW_WALK_BOARD", "SW_PICKUP_BOARD", "BOARD")},
    {"SMELTERIRON_WORK", HOUSE("SME_WALK", "SME_PICKUP_IRONORE", "IRONORE", "SME_WALK_IRONORE", "SME_WORK", "SME_WALK_IRONBAR",
                                "SME_PICKUP_IRONBAR", "IRONBAR")},
    {"SMELTERGOLD_WORK", HOUSE("SME_WALK", "SME_PICKUP_GOLDORE", "GOLDORE", "SME_WALK_GOLDORE", "SME_WORK", "SME_WALK_GOLDBAR",
                                "SME_PICKUP_GOLDBAR", "GOLDBAR")},
    {"STONE_MINER_WORK", "GO_VIRTUAL:M_WALK@0,-1 WORK_VIRTUAL:M_PUSHIN_STONE#40 GO_VIRTUAL:M_WALK@1,1 PUT_GOOD_VIRTUAL:M_TIP_STONE:STONE GO_VIRTUAL:M_WALK@0,0 WAIT_VIRTUAL:M_WALK#1-"},
    {"TOOLSMITH_WORK", HOUSE("S_WALK", "S_PICKUP_IRONBAR", "IRONBAR", "S_WALK_IRONBAR", "S_WORK", "S_WALK_STEEL", "S_PICKUP_STEEL", "HAMMER")},
    {"WEAPONSMITH_WORK", HOUSE("S_WALK", "S_PICKUP_COAL", "COAL", "S_WALK_COAL", "S_COOL_STEEL", "S_WALK_GLOWSTEEL", "S_PICKUP_STEEL", "SWORD")},
    {"MILLER_WORK", HOUSE("MI_WALK", "MI_PICKUP_GRAIN", "GRAIN", "MI_WALK_GRAIN", "MI_WALK", "MI_WALK_FLOUR", "MI_PICKUP_FLOUR", "FLOUR")},
    {"BAKER_WORK", HOUSE("BA_WALK", "BA_PICKUP_FLOUR", "FLOUR", "BA_WALK_FLOUR", "BA_WORK_BREAD", "BA_WALK_BREAD", "BA_SHOVEL_UP", "BREAD")},
    {"BUTCHER_WORK", HOUSE("BU_WALK", "BU_PICKUP_ANIMAL", "PIG", "BU_WALK_ANIMAL", "BU_WALK", "BU_WALK_MEAT", "BU_PICKUP_MEAT", "MEAT")},
    {"SHIPYARDWORKER_WORK_1A", MAKER("SYW_WALK", "SYW_PICKUP_BOARD", "BOARD", "SYW_WALK_BOARD", "SYW_WORK")},
    {"HEALER_WORK", "GO_VIRTUAL:HE_WALK@1,0 WORK_VIRTUAL:HE_CONJURE#40 GO_VIRTUAL:HE_WALK@0,0 WAIT_VIRTUAL:HE_WALK#1-"},
    {"CHARCOALMAKER_WORK", HOUSE("CO_WALK", "CO_PICKUP_LOG", "LOG", "CO_WALK_LOG", "CO_WALK", "CO_WALK_COAL", "CO_PICKUP_COAL", "COAL")},
    {"AMMOMAKER_WORK", HOUSE("AM_WALK", "AM_PICKUP_FIRSTGOOD", "STONE", "AM_WALK_FIRSTGOOD", "AM_WALK", "AM_WALK_AMMO", "AM_PICKUP_AMMO", "AMMO")},
    {"VEHICLEMAKER_WORK_1", MAKER("VM_WALK", "VM_PICKUP_BOARD", "BOARD", "VM_WALK_BOARD", "VM_WORK")},
    {"VEHICLEMAKER_WORK_2", MAKER("VM_WALK", "VM_PICKUP_IRONBAR", "IRONBAR", "VM_WALK_IRONBAR", "VM_WORK")},
    {"VINTNER_HARVEST", GATHER("V_WALK_EMPTYGRAPE", "V_FILL_GRAPE", "V_PICKUP_WINE", "V_WALK_GRAPE", "WINE")},
    {"VINTNER_PLANT", PLANT("V_WALK_PLANT", "V_WORK_PLANT", "V_WALK")},
    {"BEEKEEPER_HARVEST", GATHER("BK_WALK_EMPTYHONEY", "BK_WORK", "BK_PICKUP_HONEY", "BK_WALK_HONEY", "HONEY")},
    {"BEEKEEPER_PLANT", PLANT("BK_WALK_BEEHIVE", "BK_PICKUP_BEEHIVE", "BK_WALK")},
    {"MEADMAKER_WORK", HOUSE("MM_WALK", "MM_PICKUP_HONEY", "HONEY", "MM_WALK_HONEY", "MM_WALK", "MM_WALK_MEAD", "MM_PICKUP_MEAD", "MEAD")},
    {"FARMERAGAVE_HARVEST", GATHER("AF_WALK_MACHETE", "AF_WORK_MACHETE", "AF_PICKUP_AGAVE", "AF_WALK_AGAVE", "AGAVE")},
    {"FARMERAGAVE_PLANT", PLANT("AF_WALK_SMALLAGAVE", "AF_PLANT_SMALLAGAVE", "AF_WALK")},
    {"TEQUILAMAKER_WORK", HOUSE("TM_WALK", "TM_PICKUP_AGAVE", "AGAVE", "TM_WALK_AGAVE", "TM_WALK", "TM_WALK_TEQUILA", "TM_PICKUP_TEQUILA", "TEQUILA")},
    {"SWORDSMAN_01_WORK", "GO_TO_POS:SML01_WALK ATTACK_TARGET:SML01_FIGHT"},
    {"SWORDSMAN_02_WORK", "GO_TO_POS:SML02_WALK ATTACK_TARGET:SML02_FIGHT"},
    {"SWORDSMAN_03_WORK", "GO_TO_POS:SML03_WALK ATTACK_TARGET:SML03_FIGHT"},
    {"BOWMAN_01_WORK", "GO_TO_POS:BML01_WALK ATTACK_TARGET:BML01_SHOOT"},
    {"BOWMAN_01_WORK_ABOVE_DOOR", "ATTACK_TARGET:BML01_SHOOT"},
    {"BOWMAN_02_WORK", "GO_TO_POS:BML02_WALK ATTACK_TARGET:BML02_SHOOT"},
    {"BOWMAN_02_WORK_ABOVE_DOOR", "ATTACK_TARGET:BML02_SHOOT"},
    {"BOWMAN_03_WORK", "GO_TO_POS:BML03_WALK ATTACK_TARGET:BML03_SHOOT"},
    {"BOWMAN_03_WORK_ABOVE_DOOR", "ATTACK_TARGET:BML03_SHOOT"},
    {"MEDIC_01_WORK", "GO_TO_POS:MEL01_WALK ATTACK_TARGET:MEL01_FIGHT"},
    {"MEDIC_01_HEAL", "GO_TO_TARGET:MEL01_WALK HEAL_ENTITY:MEL01_HEAL"},
    {"MEDIC_02_WORK", "GO_TO_POS:MEL02_WALK ATTACK_TARGET:MEL02_FIGHT"},
    {"MEDIC_02_HEAL", "GO_TO_TARGET:MEL02_WALK HEAL_ENTITY:MEL02_HEAL"},
    {"MEDIC_03_WORK", "GO_TO_POS:MEL03_WALK ATTACK_TARGET:MEL03_FIGHT"},
    {"MEDIC_03_HEAL", "GO_TO_TARGET:MEL03_WALK HEAL_ENTITY:MEL03_HEAL"},
    {"AXEWARRIOR_01_WORK", "GO_TO_POS:AWL01_WALK ATTACK_TARGET:AWL01_FIGHT"},
    {"AXEWARRIOR_02_WORK", "GO_TO_POS:AWL02_WALK ATTACK_TARGET:AWL02_FIGHT"},
    {"AXEWARRIOR_03_WORK", "GO_TO_POS:AWL03_WALK ATTACK_TARGET:AWL03_FIGHT"},
    {"BLOWGUNWARRIOR_01_WORK", "GO_TO_POS:BGWL01_WALK ATTACK_TARGET:BGWL01_FIGHT"},
    {"BLOWGUNWARRIOR_02_WORK", "GO_TO_POS:BGWL02_WALK ATTACK_TARGET:BGWL02_FIGHT"},
    {"BLOWGUNWARRIOR_03_WORK", "GO_TO_POS:BGWL03_WALK ATTACK_TARGET:BGWL03_FIGHT"},
    {"SQUADLEADER_WORK", "GO_TO_POS:SQL_WALK ATTACK_TARGET:SQL_FIGHT"},
    {"PRIEST_WORK", "WORK:PR_CASTSPELL"},
    {"PRIEST_WALK", "GO_TO_POS:PR_WALK WAIT:PR_WALK"},
    {"SABOTEUR_WORK", "GO_TO_TARGET:SA_WALK WORK:SA_WORK"},
    {"PIONEER_WORK", SEARCHER("P_WALK", "P_SHOVEL")},
    {"PIONEER_FORCE_WALK", "GO_TO_TARGET_ROUGHLY:P_WALK"},
    {"THIEF_GET_GOOD", "GO_TO_TARGET:TH_WALK WORK:TH_STEAL"},
    {"THIEF_PUT_DOWN", "WORK:TH_DROP_GOOD"},
    {"THIEF_GO_FULL", "GO_TO_POS:TH_WALK_GOOD"},
    {"THIEF_GO_EMPTY", "GO_TO_POS:TH_WALK"},
    {"GEOLOGIST_WORK", SEARCHER("G_WALK", "G_SEARCH")},
    {"GEOLOGIST_FORCE_WALK", "GO_TO_TARGET:G_WALK"},
    {"GARDENER_WORK", SEARCHER("GA_WALK", "GA_WORK")},
    {"GARDENER_FORCE_WALK", "GO_TO_TARGET:GA_WALK"},
    {"GARDENER_BEAT_MUSHROOM", "GO_TO_TARGET:GA_WALK RESOURCE_GATHERING:GA_BEAT_MUSHROOM"},
    {"DARKGARDENER_WORK", "SEARCH:DG_WALK GO_TO_POS:DG_WALK WORK:DG_SEED"},
    {"DARKGARDENER_FORCE_WALK", "GO_TO_POS:DG_WALK"},
    {"MUSHROOMFARMER_HARVEST", "GO_TO_TARGET:MF_WALK RESOURCE_GATHERING:MF_PICKUP_MANA GO_HOME:MF_WALK_MANA CHECKIN:MF_WALK_MANA"},
    {"MUSHROOMFARMER_PLANT", "GO_TO_POS:MF_WALK_SMALLMUSHROOM PLANT:MF_PLANT GO_HOME:MF_WALK CHECKIN:MF_WALK"},
    {"MUSHROOMFARMER_WORK", "WORK:MF_POLISH"},
    {"SHAMAN_WORK", "GO_TO_POS:SHM_WALK ATTACK_TARGET:SHM_ENSLAVE"},
    {"SLAVEDHOMLING_WORK", "WORK_ON_ENTITY:SS_POLISH"},
    {"SLAVEDHOMLING_COME_TO_TEMPLE", "GO_TO_POS:SS_WALK CHECKIN:SS_WALK"},
    {"SLAVEDHOMLING_COME_TO_MUSHROOMFARM", "GO_TO_POS:SS_WALK WAIT_VIRTUAL:SS_FUDDEL#20"},
    {"TEMPLE_SERVANT_WORK", "GO_VIRTUAL:TS_WALK@-1,1 GET_GOOD_VIRTUAL:TS_PICKUP_WINE:WINE GO_VIRTUAL:TS_WALK_WINE@0,0 WORK_VIRTUAL:TS_WORK#40 WAIT_VIRTUAL:TS_WALK#1-"},
    {"DONKEY_TRANSPORT_GOOD", "GO_TO_TARGET:DONKEY_WALK_EMPTYBASKET LOAD_GOOD:DONKEY_STAND GO_TO_TARGET:DONKEY_WALK_FULLBASKET PUT_GOOD:DONKEY_DROP_GOODS"},
    {"DONKEY_TRANSPORT_GOOD_TO_VEHICLE", "GO_TO_TARGET:DONKEY_WALK_EMPTYBASKET LOAD_GOOD:DONKEY_STAND GO_TO_TARGET:DONKEY_WALK_FULLBASKET PUT_GOOD:DONKEY_DROP_GOODS"},
    {"DONKEY_ATTACK_REACTION", "ATTACK_REACTION:DONKEY_STAND"},
};

#undef HOUSE
#undef MAKER
#undef GATHER
#undef PLANT
#undef SEARCHER

SJobStep ParseStep(const std::string& text)
{
    SJobStep s;
    std::string rest = text;
    if (!rest.empty() && rest.back() == '-') {
        s.visible = 0;
        rest.pop_back();
    }
    const size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        s.duration = std::stoi(rest.substr(hash + 1));
        rest.erase(hash);
    }
    const size_t at = rest.find('@');
    if (at != std::string::npos) {
        const std::string offsets = rest.substr(at + 1);
        const size_t comma = offsets.find(',');
        s.param1 = std::stoi(offsets.substr(0, comma));
        s.param2 = std::stoi(offsets.substr(comma + 1));
        rest.erase(at);
    }
    const size_t first = rest.find(':');
    const size_t second = rest.find(':', first + 1);
    s.kind = "CEntityTask::" + rest.substr(0, first);
    s.job = rest.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos)
        s.role = "GOOD_" + rest.substr(second + 1);
    return s;
}

std::vector<SJobStep> ParseSteps(const char* steps)
{
    std::vector<SJobStep> out;
    std::istringstream in(steps);
    for (std::string word; in >> word;)
        out.push_back(ParseStep(word));
    return out;
}

} // namespace

std::vector<SJobStep> RoleListSteps(const std::string& name)
{
    for (const SListRow& row : kRoleLists)
        if (name == row.name)
            return ParseSteps(row.steps);
    return {};
}

std::vector<SJobRace> GeneratedJobInfo()
{
    SJobRace roman{"RACE_ROMAN", {}};
    for (const SListRow& row : kExtraLists)
        roman.lists.push_back({row.name, ParseSteps(row.steps)});
    for (const homlingvalues::SType& t : homlingvalues::RomanTypes()) {
        if (t.role.empty() || t.jobLists.size() < 2)
            continue;
        // The way in walks as the type walks in its first work list.
        const std::vector<SJobStep> first = RoleListSteps(t.jobLists[1].substr(4));
        const std::string walk = first.empty() ? "C_WALK" : first.front().job;
        roman.lists.push_back({t.jobLists[0], ParseSteps(("GO_TO_TARGET:" + walk + " CHECKIN:" + walk).c_str())});
        for (size_t i = 1; i < t.jobLists.size(); ++i)
            if (std::find(t.jobLists.begin() + 1, t.jobLists.begin() + static_cast<long>(i), t.jobLists[i]) ==
                t.jobLists.begin() + static_cast<long>(i))
                roman.lists.push_back({t.jobLists[i], RoleListSteps(t.jobLists[i].substr(4))});
    }
    return {roman};
}

} // namespace jobwriter
