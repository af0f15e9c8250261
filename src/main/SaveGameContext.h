#pragma once
// The name of the save to write or read, passed between the menus, the
// in-game state ("autosave", and "latest" on exit) and the load-game state.
// Events name the one context by kHandle; the receiver resolves it.
#include <cstdint>

#include "Utils/game_string.h"

class CSaveGameContext {
public:
    static constexpr uint32_t kHandle = 1;

    game_string m_strName;
};

extern CSaveGameContext g_cSaveGameContext;

// The context an event's handle names, or null.
CSaveGameContext* ResolveSaveGameContext(uint32_t handle);
