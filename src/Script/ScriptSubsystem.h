#pragma once
// Installs the scripting: the game run's script entries, the in-game
// state's map-release event, chunk 131 and g_pScriptMgr.
class CGameScriptManager;

void InstallScriptSubsystem();
// The game's script manager, null outside a game.
CGameScriptManager* GameScriptManager();
