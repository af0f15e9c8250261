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

// Lists no unit values name: the wait lists of carriers, diggers, builders,
// specialists and servants (one per type, named by the type), and the
// carrier's own.
const SListRow kExtraLists[] = {
    {"HOMLING_CARRIER", "WAIT:C_WALK"},
    {"HOMLING_DIGGER", "WAIT:D_WALK"},
    {"HOMLING_BUILDER", "WAIT:B_WALK"},
    // The specialists' and servants' wait lists.
    {"HOMLING_PIONEER", "WAIT:P_WALK"},
    {"HOMLING_GEOLOGIST", "WAIT:G_WALK"},
    {"HOMLING_GARDENER", "WAIT:GA_WALK"},
    {"HOMLING_DARKGARDENER", "WAIT:DG_WALK"},
    {"HOMLING_MUSHROOMFARMER", "WAIT:MF_WALK"},
    {"HOMLING_SLAVED_HOMLING", "WAIT:SS_WALK"},
    {"JOB_CARRIER_TRANSPORT_GOOD_TO_VEHICLE", "GO_TO_SOURCE_PILE:C_WALK GET_GOOD:C_DOWN_NONE GO_TO_TARGET:C_WALK LOAD_GOOD:C_DOWN_NONE"},
    {"JOB_CARRIER_IDLE1", "WORK:C_IDLE1"},
    {"JOB_CARRIER_IDLE2", "WORK:C_IDLE2"},
    {"JOB_CARRIER_IDLE3", "WORK:C_IDLE3"},
    {"JOB_CARRIER_GOINTO_STRIKE", "WORK:C_STRIKE1 WAIT:C_STRIKE2"},
    {"JOB_CARRIER_QUIT_STRIKE", "WORK:C_STRIKE1"},
    {"JOB_CARRIER_GET_GOOD_CHANGE_JOB_COME_TO_WORK", "GO_TO_SOURCE_PILE:C_WALK GET_GOOD:C_DOWN_NONE CHANGE_JOB_COME_TO_WORK:C_WALK"},
    // Fighters, priests and thieves wait (a soldier guards its spot).
    {"HOMLING_SWORDSMAN_01", "WAIT:SML01_WALK"},
    {"HOMLING_SWORDSMAN_02", "WAIT:SML02_WALK"},
    {"HOMLING_SWORDSMAN_03", "WAIT:SML03_WALK"},
    {"HOMLING_BOWMAN_01", "WAIT:BML01_WALK"},
    {"HOMLING_BOWMAN_02", "WAIT:BML02_WALK"},
    {"HOMLING_BOWMAN_03", "WAIT:BML03_WALK"},
    {"HOMLING_MEDIC_01", "WAIT:MEL01_WALK"},
    {"HOMLING_MEDIC_02", "WAIT:MEL02_WALK"},
    {"HOMLING_MEDIC_03", "WAIT:MEL03_WALK"},
    {"HOMLING_AXEWARRIOR_01", "WAIT:AWL01_WALK"},
    {"HOMLING_AXEWARRIOR_02", "WAIT:AWL02_WALK"},
    {"HOMLING_AXEWARRIOR_03", "WAIT:AWL03_WALK"},
    {"HOMLING_BLOWGUNWARRIOR_01", "WAIT:BGWL01_WALK"},
    {"HOMLING_BLOWGUNWARRIOR_02", "WAIT:BGWL02_WALK"},
    {"HOMLING_BLOWGUNWARRIOR_03", "WAIT:BGWL03_WALK"},
    {"HOMLING_SQUADLEADER", "WAIT:SQL_WALK"},
    {"HOMLING_PRIEST", "WAIT:PR_WALK"},
    {"HOMLING_SABOTEUR", "WAIT:SA_WALK"},
    {"HOMLING_THIEF", "WAIT:TH_WALK"},
    {"HOMLING_SHAMAN", "WAIT:SHM_WALK"},
    // The donkey waits, and walks to a cart that takes it in.
    {"HOMLING_DONKEY", "WAIT:DONKEY_WALK"},
    {"JOB_DONKEY_COME_TO_VEHICLEHALL", "WAIT:DONKEY_WALK"},
};

// A house worker's product: to the input pile, take, back, work, to the
// output pile, put, back, and inside again, which tells the building he is
// back for his next job (animations named in full).
#define HOUSE(WALK, GET, IN, CARRYIN, WORK, CARRYOUT, PUT, OUT)                                          \
    "GO_VIRTUAL:" WALK "@-1,1 GET_GOOD_VIRTUAL:" GET ":" IN " GO_VIRTUAL:" CARRYIN "@0,0 WORK_VIRTUAL:" WORK \
    "#40 GO_VIRTUAL:" CARRYOUT "@1,1 PUT_GOOD_VIRTUAL:" PUT ":" OUT " GO_VIRTUAL:" WALK "@0,0 WAIT_VIRTUAL:" WALK "#1- CHECKIN:" WALK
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

const SListRow kRoleLists[] = {
    {"CARRIER_TRANSPORT_GOOD", "GO_TO_SOURCE_PILE:C_WALK GET_GOOD:C_DOWN_NONE GO_TO_DESTINATION_PILE:C_WALK PUT_GOOD:C_DOWN_NONE"},
    {"CARRIER_GET_GOOD_CHANGE_JOB", "GO_TO_SOURCE_PILE:C_WALK GET_GOOD:C_DOWN_NONE CHANGE_JOB:C_WALK"},
    {"COME_TO_BARRACKS_AND_CHANGE_TYPE", "GO_TO_TARGET:C_WALK CHANGE_TYPE_AT_BARRACKS:C_WALK"},
    {"DIGGER", "WORK:D_WORK GO_TO_POS:D_WALK"},
    {"BUILDER", "GO_TO_POS:B_WALK WORK:B_WORK"},
    // One cut fells the tree and four cut it up; the pick-up takes the last
    // and leaves the remains: the search never finds a felled tree again, so
    // one trip must finish it.
    {"WOODCUTTER_WORK", "GO_TO_TARGET:WC_WALK WORK_ON_ENTITY:WC_CUT_TREE WORK_ON_ENTITY:WC_CUT_TREE "
                        "WORK_ON_ENTITY:WC_CUT_TREE WORK_ON_ENTITY:WC_CUT_TREE WORK_ON_ENTITY:WC_CUT_TREE "
                        "RESOURCE_GATHERING:WC_PICKUP_LOG GO_HOME:WC_WALK_LOG GO_TO_DESTINATION_PILE:WC_WALK_LOG "
                        "PUT_GOOD:WC_PICKUP_LOG:LOG CHECKIN:WC_WALK"},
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
    {"SWORDSMAN_01_WORK", "WORK:SML01_FIGHT"},
    {"SWORDSMAN_02_WORK", "WORK:SML02_FIGHT"},
    {"SWORDSMAN_03_WORK", "WORK:SML03_FIGHT"},
    {"BOWMAN_01_WORK", "WORK:BML01_SHOOT"},
    {"BOWMAN_01_WORK_ABOVE_DOOR", "WORK:BML01_SHOOT"},
    {"BOWMAN_02_WORK", "WORK:BML02_SHOOT"},
    {"BOWMAN_02_WORK_ABOVE_DOOR", "WORK:BML02_SHOOT"},
    {"BOWMAN_03_WORK", "WORK:BML03_SHOOT"},
    {"BOWMAN_03_WORK_ABOVE_DOOR", "WORK:BML03_SHOOT"},
    {"MEDIC_01_WORK", "WORK:MEL01_FIGHT"},
    {"MEDIC_01_HEAL", "HEAL_ENTITY:MEL01_HEAL"},
    {"MEDIC_02_WORK", "WORK:MEL02_FIGHT"},
    {"MEDIC_02_HEAL", "HEAL_ENTITY:MEL02_HEAL"},
    {"MEDIC_03_WORK", "WORK:MEL03_FIGHT"},
    {"MEDIC_03_HEAL", "HEAL_ENTITY:MEL03_HEAL"},
    {"AXEWARRIOR_01_WORK", "WORK:AWL01_FIGHT"},
    {"AXEWARRIOR_02_WORK", "WORK:AWL02_FIGHT"},
    {"AXEWARRIOR_03_WORK", "WORK:AWL03_FIGHT"},
    {"BLOWGUNWARRIOR_01_WORK", "WORK:BGWL01_FIGHT"},
    {"BLOWGUNWARRIOR_02_WORK", "WORK:BGWL02_FIGHT"},
    {"BLOWGUNWARRIOR_03_WORK", "WORK:BGWL03_FIGHT"},
    {"SQUADLEADER_WORK", "WORK:SQL_FIGHT"},
    {"PRIEST_WORK", "GO_TO_TARGET:PR_WALK WORK:PR_CASTSPELL"},
    {"PRIEST_WALK", "GO_TO_POS:PR_WALK WAIT:PR_WALK"},
    {"SABOTEUR_WORK", "WORK:SA_WORK"},
    {"THIEF_GET_GOOD", "GO_TO_POS:TH_WALK GO_TO_TARGET:TH_WALK GET_GOOD:TH_STEAL"},
    {"THIEF_PUT_DOWN", "GO_TO_POS:TH_WALK PUT_GOOD:TH_DROP_GOOD"},
    {"THIEF_GO_FULL", "GO_TO_POS:TH_WALK_GOOD"},
    {"THIEF_GO_EMPTY", "GO_TO_POS:TH_WALK"},
    {"SHAMAN_WORK", "WORK:SHM_ENSLAVE"},
    // Specialists and the Zovi Vurud's servants. A search cycle: walk to
    // the ordered place, search, walk to the spot, check it, work; a failed
    // search or check goes round again.
    {"GEOLOGIST_WORK", "GO_TO_TARGET:G_WALK RESOURCE_GATHERING:G_WALK#1 GO_TO_TARGET:G_WALK SEARCH:G_SEARCH WORK:G_SEARCH"},
    {"GEOLOGIST_FORCE_WALK", "GO_TO_TARGET:G_WALK WAIT:G_WALK"},
    {"PIONEER_WORK", "GO_TO_TARGET:P_WALK RESOURCE_GATHERING:P_WALK#1 GO_TO_TARGET:P_WALK SEARCH:P_WALK#1 WORK:P_SHOVEL"},
    {"PIONEER_FORCE_WALK", "GO_TO_TARGET_ROUGHLY:P_WALK WAIT:P_WALK"},
    // The gardener's lists end in the search that starts the next one.
    {"GARDENER_BEAT_MUSHROOM", "GO_TO_TARGET:GA_WALK RESOURCE_GATHERING:GA_BEAT_MUSHROOM SEARCH:GA_WALK#1"},
    {"GARDENER_WORK", "GO_TO_TARGET:GA_WALK WORK:GA_WORK SEARCH:GA_WALK#1"},
    {"GARDENER_FORCE_WALK", "GO_TO_TARGET:GA_WALK WAIT:GA_WALK"},
    {"DARKGARDENER_WORK", "GO_TO_POS:DG_WALK SEARCH:DG_WALK#1 GO_TO_POS:DG_WALK WORK:DG_SEED"},
    {"DARKGARDENER_FORCE_WALK", "GO_TO_POS:DG_WALK WAIT:DG_WALK"},
    // The farmer's second list takes it into the dark temple.
    {"MUSHROOMFARMER_HARVEST", "GO_TO_TARGET:MF_WALK_MANA CHECKIN:MF_WALK_MANA"},
    {"MUSHROOMFARMER_PLANT", "GO_TO_POS:MF_WALK_SMALLMUSHROOM PLANT:MF_PLANT GO_HOME:MF_WALK CHECKIN:MF_WALK"},
    {"MUSHROOMFARMER_WORK", "WORK:MF_POLISH"},
    // A servant walks below a mushroom, works it, and looks for the next
    // every 31 ticks while none is found.
    {"SLAVEDHOMLING_WORK", "GO_TO_POS:SS_WALK WORK:SS_POLISH WAIT_VIRTUAL:SS_FUDDEL#31"},
    {"SLAVEDHOMLING_COME_TO_TEMPLE", "GO_TO_POS:SS_WALK CHECKIN:SS_WALK"},
    {"SLAVEDHOMLING_COME_TO_MUSHROOMFARM", "GO_TO_POS:SS_WALK WAIT_VIRTUAL:SS_FUDDEL#20"},
    {"TEMPLE_SERVANT_WORK", "GO_VIRTUAL:TS_WALK@-1,1 GET_GOOD_VIRTUAL:TS_PICKUP_WINE:WINE GO_VIRTUAL:TS_WALK_WINE@0,0 WORK_VIRTUAL:TS_WORK#40 WAIT_VIRTUAL:TS_WALK#1-"},
    // A donkey is loaded standing at the departure's ensign until the
    // building sends it on, unloaded at the target's until let go; one that
    // carries ammunition picks it up at the pile and hands it over at the
    // war machine; a hit one stands, then turns back to where it came from.
    {"DONKEY_TRANSPORT_GOOD", "GO_TO_SOURCE_PILE:DONKEY_WALK_EMPTYBASKET GET_GOOD:DONKEY_STAND "
                              "GO_TO_DESTINATION_PILE:DONKEY_WALK_FULLBASKET PUT_GOOD:DONKEY_DROP_GOODS"},
    {"DONKEY_TRANSPORT_GOOD_TO_VEHICLE", "GO_TO_SOURCE_PILE:DONKEY_WALK_EMPTYBASKET GET_GOOD:DONKEY_STAND "
                                         "GO_TO_TARGET:DONKEY_WALK_FULLBASKET LOAD_GOOD:DONKEY_DROP_GOODS"},
    {"DONKEY_ATTACK_REACTION", "ATTACK_REACTION:DONKEY_STAND GO_TO_DESTINATION_PILE:DONKEY_WALK_FULLBASKET "
                               "PUT_GOOD:DONKEY_DROP_GOODS"},
};

// Types whose roles walk in with another step than GO_TO_TARGET.
struct SCheckInWalk {
    const char* list;
    const char* kind;
};
const SCheckInWalk kCheckInWalks[] = {
    {"JOB_SLAVEDHOMLING_CHECKIN", "GO_TO_POS"},
};

const char* CheckInWalk(const std::string& list)
{
    for (const SCheckInWalk& c : kCheckInWalks)
        if (list == c.list)
            return c.kind;
    return "GO_TO_TARGET";
}

#undef HOUSE
#undef MAKER
#undef GATHER
#undef PLANT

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
        roman.lists.push_back(
            {t.jobLists[0], ParseSteps((CheckInWalk(t.jobLists[0]) + (":" + walk) + " CHECKIN:" + walk).c_str())});
        for (size_t i = 1; i < t.jobLists.size(); ++i)
            if (std::find(t.jobLists.begin() + 1, t.jobLists.begin() + static_cast<long>(i), t.jobLists[i]) ==
                t.jobLists.begin() + static_cast<long>(i))
                roman.lists.push_back({t.jobLists[i], RoleListSteps(t.jobLists[i].substr(4))});
    }
    // The other races' units take the same lists: the game reads every
    // race's lists from its own block and leaves a race without one idle.
    std::vector<SJobRace> races{roman};
    for (const char* race : {"RACE_VIKING", "RACE_MAYA", "RACE_DARK"})
        races.push_back({race, roman.lists});
    return races;
}

} // namespace jobwriter
