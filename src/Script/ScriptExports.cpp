/*
 * Fills a Lua state with the names that scripts use: numeric constants first, then the callable
 * functions. The constants come from three sources: type lists whose keys are cut once and kept
 * for later states, the GUI manager's control rows, and the fixed lists below. Several tables,
 * such as Buildings and Goods, draw on both a type list and a fixed list, so their contents are
 * the sum of the two. The functions are reached through one list of tables, which the export and
 * the count both walk, so the two stay in step as long as they apply the same debug rule.
 */
#include "Script/ScriptExports.h"

#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "Script/ScriptTables.h"
#include "Script/TypeKeyPlan.h"
#include "defines/DefineArrays.h"
#include "main/IGUIManager.h"

namespace {

// Each of these lists closes with a null-name entry, and a new constant has to go in front of it.
const CLua::SVarInfo s_sBuildingsVars[] = {{"UNDERCONSTRUCTION", 0}, {"READY", 1}, {"ALL", 2}, {nullptr, 0}};
const CLua::SVarInfo s_sGameVars[] = {{"RACE_ROMAN", 0}, {"RACE_VIKING", 1}, {"RACE_MAYA", 2}, {nullptr, 0}};
const CLua::SVarInfo s_sGoodsVars[] = {
    {"PILE_ANYWHERE", 3}, {"PILE_PRODUCTION", 0}, {"PILE_DELIVER", 1}, {"PILE_STORAGE", 2}, {nullptr, 0}};
// Holds nothing but the closing entry, so the Dialog table gets no constants from it.
const CLua::SVarInfo s_sDialogTypes[] = {{nullptr, 0}};
const CLua::SVarInfo s_sGuiMenuVars[] = {
    {"BUILDING_BASIC", 3440},      {"BUILDING_FOOD", 3441},      {"BUILDING_METAL", 3442},
    {"BUILDING_TOWN", 3443},       {"BUILDING_MILITARY", 3444},  {"HOMLINGSTATISTIC", 3448},
    {"FREECARRIER", 3456},         {"HOMLINGPRODUCTION", 3464},  {"AVAILABLE_GOODS", 3472},
    {"TRANSPORTPRIORITY", 3480},   {"GOODDISTRIBUTION", 3488},   {"MAGIC_SIDEBAR", 3624},
    {"GROUP_SIDEBAR", 3632},       {"ADDSOLDIER_SIDEBAR", 3640}, {"TOOL_SIDEBAR", 3648},
    {"WEAPON_SIDEBAR", 3656},      {"SPECIALIST_SIDEBAR", 3664}, {"GOODSOUT_SIDEBAR", 3672},
    {"TRADE_SIDEBAR", 3680},       {"STORAGE_SIDBAR", 3688},     {"EYECATCHER_SIDBAR", 3696},
    {"ADDVEHICLE_SIDBAR", 3704},   {nullptr, 0}};
const CLua::SVarInfo s_sMagicVars[] = {{"SPELL_DIVINE_PRESENT", 0}, {"SPELL_CONVERT_GOOD", 1}, {"SPELL_FOOD", 2},
                                       {"SPELL_TERRAIN", 3},        {"SPELL_DEFENSE", 4},      {"SPELL_ATTACK", 5},
                                       {"SPELL_SOLDIER", 6},        {"SPELL_SPECIAL", 7},      {nullptr, 0}};
// The numbers are not in ascending order and have a gap: WARRIOR_SENT is 9 but stands after 14,
// and 6 is not used. Look through the whole list before giving a new event a number.
const CLua::SVarInfo s_sScriptEventVars[] = {
    {"FIRST_TICK_OF_NEW_GAME", 1}, {"FIRST_TICK_OF_NEW_OR_LOADED_GAME", 2}, {"VICTORY_CONDITION_CHECK", 3},
    {"TICK", 4},                   {"FIVE_TICKS", 5},                        {"SPACE", 7},
    {"DRAG_BUILDING", 8},          {"CRUSH_BUILDING", 10},                   {"BUILD_PRIO", 11},
    {"WORK_STATUS", 12},           {"WORK_AREA", 13},                        {"SHOW_WORK_AREA", 14},
    {"WARRIOR_SENT", 9},           {"ZOOM_FACTOR_CHANGED", 15},              {"COMMAND", 16},
    {"GOODARRIVE", 17},            {"HOMLING_CHANGE_TYPE", 18},              {"MENUCLICK", 19},
    {"BTNCLICK", 20},              {"MSGAREACLICK", 21},                     {"DISABLEDINPUTCLICK", 22},
    {"CREATE_FOUNDATION_CART", 23}, {"PRODUCTION", 24},                      {nullptr, 0}};
const CLua::SVarInfo s_sHomlingsVars[] = {{"ANY_HOMLING", 1088}, {nullptr, 0}};
// Shares its three names with the Buildings list but not their numbers: ALL is 0 here and 2 there,
// READY is 2 here and 1 there. A value from one table must not be passed where the other is
// expected.
const CLua::SVarInfo s_sVehiclesVars[] = {{"UNDERCONSTRUCTION", 1}, {"READY", 2}, {"ALL", 0}, {nullptr, 0}};

struct SFunctionTable {
    const char* table;
    const CLua::SFuncInfo* list;
    // Rows marked true are left out unless debug functions are asked for.
    bool debug;
};

const SFunctionTable kFunctionTables[] = {
    {"Buildings", s_sBuildingsFuncs, false}, {"dbg", s_sDbgFuncs, true},
    {"Debug", s_sDebugFuncs, true},          {"Effects", s_sEffectsFuncs, false},
    {"Game", s_sGameFuncs, false},           {"Goods", s_sGoodsFuncs, false},
    {"Magic", s_sMagicFuncs, false},         {"Map", s_sMapFuncs, false},
    {"Sounds", s_sSoundsFuncs, false},       {"Statistic", s_sStatisticFuncs, false},
    {"Tutorial", s_sTutorialFuncs, false},   {"Vehicles", s_sVehiclesFuncs, false},
    {"Homlings", s_sHomlingsFuncs, false},
};

// The menus' control table, row by row (empty without the game's menus).
void ExportControls(CLua& lua)
{
    // Without a GUI manager no control is exported.
    if (!g_pGUIManager)
        return;
    int id = 0;
    const char* name = nullptr;
    const char* path = nullptr;
    // Rows are asked for from 0 upwards until GetControlType returns false. A row with a null or
    // empty name is skipped but does not end the walk, so named rows after it are still exported.
    for (int row = 0; g_pGUIManager->GetControlType(row, id, name, path); ++row)
        if (name && *name)
            lua.ExportTableVar("Control", name, id);
}

// A type list's keys, cut once per process, and their order for a table
// made at its final size: the lists never change, and measuring their some
// 1,800 names again and growing their tables key by key was most of every
// state's set-up.
template <int N>
struct STypeKeys {
    // The initialiser of count writes into keys, so keys has to stay declared before count.
    STypeKeys(const char* prefix, const SConfigTypeString (&entries)[N])
        : count(CLua::CutTypeKeys(prefix, entries, N, keys, N))
    {
        // This points into the object itself. A plain copy would still point at the source's
        // array, so these objects should stay where they were built.
        sized.keys = sizedKeys;
        sized.size = TypeKeyPlan::Make(keys, count, sizedKeys, sized.count);
    }
    void Export(CLua& lua, const char* table) const { lua.ExportTableKeys(table, keys, count, &sized); }

    CLua::STypeKey keys[N];
    int count;
    CLua::STypeKey sizedKeys[N];
    CLua::SSizedKeys sized{};
};

} // namespace

void ScriptExportVars(CLua& lua)
{
    // Function-local statics are built on the first call only; later calls, for further Lua
    // states, go straight to the exports below.
    static const STypeKeys<kBuildingTypeStringsCount> buildings("BUILDING_", asBuildingTypeStrings);
    static const STypeKeys<kEffectTypeStringsCount> effects("EFFECT_", asEffectTypeStrings);
    static const STypeKeys<kPileTypeStringsCount> goods("GOOD_", asPileTypeStrings);
    static const STypeKeys<kHomlingTypeStringsCount> homlings("HOMLING_", asHomlingTypeStrings);
    static const STypeKeys<kSoundTypeStringsCount> sounds("SOUND_", asSoundTypeStrings);
    static const STypeKeys<kVehicleTypeStringsCount> vehicles("VEHICLE_", asVehicleTypeStrings);
    static const STypeKeys<kObjectTypeStringsCount> objects("OBJECT_", asObjectTypeStrings);
    buildings.Export(lua, "Buildings");
    effects.Export(lua, "Effects");
    goods.Export(lua, "Goods");
    homlings.Export(lua, "Homlings");
    sounds.Export(lua, "Sounds");
    vehicles.Export(lua, "Vehicles");
    objects.Export(lua, "Objects");
    ExportControls(lua);
    // These lists come after the type keys, so Buildings, Goods, Homlings and Vehicles are first
    // made at their planned size and then receive the few extra constants.
    lua.ExportTableVars("Buildings", s_sBuildingsVars);
    lua.ExportTableVars("Game", s_sGameVars);
    lua.ExportTableVars("Goods", s_sGoodsVars);
    lua.ExportTableVars("Dialog", s_sDialogTypes);
    lua.ExportTableVars("Menu", s_sGuiMenuVars);
    lua.ExportTableVars("Magic", s_sMagicVars);
    lua.ExportTableVars(SCRIPT_EVENTS_TABLE_NAME, s_sScriptEventVars);
    lua.ExportTableVars("Homlings", s_sHomlingsVars);
    lua.ExportTableVars("Vehicles", s_sVehiclesVars);
}

void ScriptExportFunctions(CLua& lua)
{
    // Asked once, so one export treats both debug tables alike.
    const bool debug = ScriptDebugFunctionsOn();
    for (const SFunctionTable& t : kFunctionTables)
        if (!t.debug || debug)
            lua.ExportTableFunctions(t.table, t.list);
}

int ScriptExportedFunctionCount(bool withDebug)
{
    int n = 0;
    for (const SFunctionTable& t : kFunctionTables) {
        if (t.debug && !withDebug)
            continue;
        // Stops at the first entry lacking a name or a function, which is how the closing null
        // pair ends the list.
        for (const CLua::SFuncInfo* f = t.list; f->name && f->func; ++f)
            ++n;
    }
    return n;
}

int ScriptGetButtonIdOf(const char* path)
{
    // A null path or a lacking GUI manager gives -1 without a lookup.
    return g_pGUIManager && path ? g_pGUIManager->ScriptGetButtonId(path) : -1;
}
