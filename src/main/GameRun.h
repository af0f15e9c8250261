#pragma once
// The running game's set-up, loading and saving. So far: the naming of save
// files, which the settings, the save slots and the chunked container's
// temporary file share.
#include "Utils/game_string.h"

class CGameRun {
public:
    // The save folder, "/" unless it ends with one, name and ".sav"; empty
    // when the save folder's path does not fit its buffer (nothing opens it).
    static game_string GetFullSaveGameName(const char* name);

    // Hands the save folder and the name rule to the chunked container and
    // creates the folder when it is missing. Run once the data folder is known.
    static bool InstallSaveFolder();
};
