#pragma once
// The running game's set-up, its logic tick and its end, its save files and
// the naming of them. Every member is static. The game subsystems above the
// shell take part through SGameRunHooks (the calls of set-up, tick and end)
// and SaveGameParticipants (the chunks of a save).
//
// A save holds, in this order: 130 general information, 132 the logic ring
// buffer, the world layers 200 to 210, 142, 143, 144, 150, 180, 170, 164,
// 163, 165, 162, 161, 166, 171, 131, 140 the player table, 133, 137, 134,
// 135, 167 and 138. Loading reads 130 while the load is prepared and then,
// in its own order, the world, 180, 170, 163, 165, 167, 162, 161, 166, 142,
// 143, 144, 164, 171, 131, 140, 133, 137, 134, 135, 150, 138; 142, 143,
// 144, 171, 150 and 138 may be missing, a missing or bad 167 is ignored, and
// 132 is not read back. Chunks 144 (the logic's random state and sweep
// cursor) and 171 (the war-map list order and the walking groups) let a
// loaded game go on exactly as the saved one; without them the random
// state and the cursor start afresh, the lists follow the load order and
// nobody walks in a group.
#include <cstdint>

#include "Utils/game_string.h"

class CGameChunkGeneral;
class CGameType;
namespace J6 {
class CMapFile;
}

class CGameRun {
public:
    static constexpr int kGeneralInfoVersion = 7;
    static constexpr int kTickLength = 50;
    static constexpr int kEditorLandscapeChunk = 13;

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
    static void RemoveEmptyTeamSlot(int team);
    // Clears bytes bytes of table (at most 9 entries), then sets entry t to 1
    // for every team t of a player of the set-up record.
    static void GetUsedTeam(int bytes, int* table);
    // The computer players of the player table start playing.
    static void ActivateAIs();

    // A new game's world, objects, script and AI from an editor map (a
    // relative name under "Map/" is taken within the data folder); 0 when
    // the map cannot be opened or its layers are refused.
    static int LoadEditorMap(const game_string& mapPath, bool campaignOrTutorial);
    // Fills a set-up record from a save's general information.
    static void FillGameType(const game_string& name, CGameType& type, const CGameChunkGeneral& general);

    // Writes the running game into the file; 1 on success. The file is
    // replaced only when every chunk was written.
    static int SaveGame(const game_string& fileName);
    // Reads a save prepared by FillGameType into the game being set up.
    static int LoadGame(const game_string& fileName);
    // Chunk 130 of the running game; raises CJ6InvalidMapException.
    static int SaveGeneralInfo(J6::CMapFile& file);
    // The general information of the running game as SaveGeneralInfo
    // writes it, with the save time given.
    static void BuildGeneralInfo(CGameChunkGeneral& general, int32_t saveTime);
    // Chunk 130 (required) into general; whether its version is 7; 0 for no
    // record. Raises CJ6InvalidMapException.
    static int LoadGeneralInfo(J6::CMapFile& file, CGameChunkGeneral* general);
    // Opens, reads chunk 130 and closes; false for no name, no file, damaged
    // data or another version than 7.
    static bool LoadGeneralInfo(const char* fileName, CGameChunkGeneral& general);
    // Only the logic ring buffer (chunk 132).
    static int SaveCurrentData(J6::CMapFile& file);
    // Reads and closes chunk 1 of an editor map.
    static int LoadGeneralEditorInfo(J6::CMapFile& file);
    // Removes the saves "0" to "4", "autosave" and "latest".
    static void DeleteAllSaves();

    // The game's logic state: every chunk owner's state hash in the save
    // order (the player table's included; the general information, which
    // holds the save time, and the ring are not).
    static uint64_t StateHash();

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

private:
    static int StartNewGame(CGameType& type);
    static void SaveParticipants(J6::CMapFile& file);
    static void LoadParticipants(J6::CMapFile& file, unsigned int mapSide);
};
