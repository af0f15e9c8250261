#pragma once
// The name of the save to write or read, passed between the menus, the
// in-game state ("autosave", and "latest" on exit) and the load-game state.
#include "Utils/game_string.h"

class CSaveGameContext {
public:
    game_string m_strName;
};

extern CSaveGameContext g_cSaveGameContext;
