#pragma once
// The function lists of the script tables, each ended by an empty record.
#include "Script/CLua.h"

extern const CLua::SFuncInfo s_sBuildingsFuncs[];
extern const CLua::SFuncInfo s_sDbgFuncs[];
extern const CLua::SFuncInfo s_sDebugFuncs[];
extern const CLua::SFuncInfo s_sEffectsFuncs[];
extern const CLua::SFuncInfo s_sGameFuncs[];
extern const CLua::SFuncInfo s_sGoodsFuncs[];
extern const CLua::SFuncInfo s_sMagicFuncs[];
extern const CLua::SFuncInfo s_sMapFuncs[];
extern const CLua::SFuncInfo s_sSoundsFuncs[];
extern const CLua::SFuncInfo s_sStatisticFuncs[];
extern const CLua::SFuncInfo s_sTutorialFuncs[];
extern const CLua::SFuncInfo s_sVehiclesFuncs[];
extern const CLua::SFuncInfo s_sHomlingsFuncs[];

// Game.SetConfigVar, also dbg.scv.
void GameSetConfigVarEntry();
// What the debug table put off to the next script update (dbg.rbi's reread
// of the building data).
void ScriptRunDeferredDebugWork();
