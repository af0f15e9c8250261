#pragma once
// What the game's Lua state is given: the type tables cut by prefix and
// the constant lists (first), then the function tables.
class CLua;

void ScriptExportVars(CLua& lua);
// Debug and dbg only with the script debug functions switched on.
void ScriptExportFunctions(CLua& lua);
// The number of functions the lists hold (161 with Debug and dbg).
int ScriptExportedFunctionCount(bool withDebug);
// The id of the GUI control at exactly that menu-movie path, or -1 (the
// menus' table; -1 without them).
int ScriptGetButtonIdOf(const char* path);

inline constexpr const char* SCRIPT_EVENTS_TABLE_NAME = "Events";
inline constexpr const char* SCRIPT_REG_FUNCS_FUNC = "register_functions";
inline constexpr const char* SCRIPT_NEW_GAME_FUNC = "new_game";
