#pragma once
// The configuration store as the shell keeps it: set once by
// CGameStateHandler::InitConfigManager, cleared at shut-down.
class CConfigManager;

extern CConfigManager* g_pCfgMgr;
