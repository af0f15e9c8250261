#pragma once
// The running game's set-up, its logic tick and its end, and the naming of
// save files. Every member is static. The game subsystems above the shell
// take part through SGameRunHooks.
#include <cstdint>

#include "Utils/game_string.h"

class CGameRun {
public:
    // 1 when the game can run, 0 when it could not be started or loaded.
    // Called by the in-game state's constructor, with g_pGame set.
    static int Init();
    // One logic tick at g_pGameData's logic tick; always 1.
    static int Run();
    // Always 1. Safe after a failed Init.
    static int Exit();

    // The player table and the alliances from g_pGameType.
    static void SetupPlayersAndAlliances();
    // Closes the gaps in the set-up record's team numbers from the lowest
    // up, looking once at each number; returns the highest team left.
    static int CompactTeams(int highestTeam);

    // Writes the running game into the file; 1 on success.
    static int SaveGame(const game_string& fileName);

    // The save folder, "/" unless it ends with one, name and ".sav"; empty
    // when the save folder's path does not fit its buffer (nothing opens it).
    static game_string GetFullSaveGameName(const char* name);
    // The save named after a map: the path after its last "/", cut at its
    // last ".".
    static game_string GetFullSaveGameNameFromMapName(const char* mapPath);

    // Hands the save folder and the name rule to the chunked container and
    // creates the folder when it is missing. Run once the data folder is known.
    static bool InstallSaveFolder();

    static uint8_t m_bInitialized;
    // Logic tick of the last AI run, set by the first Run of the process.
    static uint32_t s_uLastAIUpdateTime;
    static bool s_bAITimeSet;
};
