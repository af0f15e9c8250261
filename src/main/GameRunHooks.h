#pragma once
// How the game run reaches the game subsystems above the shell (world, map
// objects, logic, economy, buildings, Homlings, nature, scripts, AI,
// minimap). There is one entry per call the game run makes, listed in the
// order CGameRun makes them; each subsystem fills the entries it owns in its
// install function. An entry left empty is skipped, as a missing manager is,
// so a program without that subsystem still sets up, runs and ends a game.
#include <cstdint>

namespace J6 {
class CMapFile;
}

struct SGameRunHooks {
    // CGameRun::Init, in this order.
    void (*CreateMapObjectManagers)() = nullptr;  // the to-do list and map object managers
    void (*LoadHomlingInfo)() = nullptr;
    // False: the building data is missing and the game cannot start.
    bool (*LoadBuildingInfo)() = nullptr;
    void (*LoadDecoInfo)() = nullptr;
    void (*LoadVehicleInfo)() = nullptr;
    // The game script manager; economyVictoryCheck: map mode 3 replaces its
    // victory check.
    void (*CreateScriptManager)(bool economyVictoryCheck) = nullptr;
    void (*AIInitScripting)() = nullptr;
    void (*CreateLogic)() = nullptr;
    void (*ClearGroups)() = nullptr;  // also before chunk 134 is loaded
    void (*ResetInputProcessor)() = nullptr;
    // The alliance table; team[p] is player p's team counted from 1, 0 for
    // a player not in the game (p 1 to 8).
    void (*SetupAlliances)(const int team[9]) = nullptr;
    void (*StatisticInit)() = nullptr;
    void (*ReInitInternationalTrader)() = nullptr;  // also before chunk 167 is loaded
    void (*InitMagicData)() = nullptr;
    // A new game after its map is loaded.
    void (*PostLoadMap)() = nullptr;
    void (*CalculateInitialFreeBeds)() = nullptr;
    void (*OrderDiggerAndBuilderAtStartUp)() = nullptr;
    void (*UpdateStartStatistic)() = nullptr;
    // A computer player takes part: difficulty 1 for control 2, else 2.
    void (*ActivatePlayerAI)(int player, int difficulty) = nullptr;
    void (*StartScript)() = nullptr;
    void (*AnimalInit)() = nullptr;
    // Last, once the game is set up: the assembly's check of its entries.
    void (*GameStarted)() = nullptr;

    // A new game's map (CGameRun::LoadEditorMap), in this order. The world
    // raises CJ6InvalidMapException on layers it refuses.
    void (*LoadEditorWorld)(J6::CMapFile& file, int landscapeChunk, unsigned int side) = nullptr;
    void (*WarMapInit)() = nullptr;  // also before a save's world layers
    void (*LoadBuildingData)(J6::CMapFile& file, int chunk) = nullptr;
    void (*LoadHomlingData)(J6::CMapFile& file, int chunk) = nullptr;
    void (*LoadPileData)(J6::CMapFile& file, int chunk) = nullptr;
    // The map's script text (none: null and 0).
    void (*ScriptNewGame)(const char* text, int length, const char* mapPath, bool campaignOrTutorial) = nullptr;
    void (*AIInit)() = nullptr;  // also before chunk 150 is loaded

    // CGameRun::LoadGame once every chunk is read, so that the ids one chunk
    // keeps of another's objects resolve: raises CJ6InvalidMapException on
    // references that name nothing of their kind.
    void (*CheckLoadedGame)() = nullptr;

    // CGameRun::Exit, in this order (the shell deletes the logic ring buffer
    // and ends the player table between the logic and the tiling).
    void (*FogDone)() = nullptr;
    void (*ClearObjectLayerAccess)() = nullptr;  // the renderer's map-object layers
    void (*AIDone)() = nullptr;
    void (*DeleteScriptManager)() = nullptr;
    void (*DeleteMapObjectManagers)() = nullptr;
    void (*AnimalShutDown)() = nullptr;
    void (*DeleteLogic)() = nullptr;
    void (*TilingDone)() = nullptr;
    void (*DestroyWorld)() = nullptr;

    // One logic tick, in this order (the sound update between the animals and
    // the economic sectors is the shell's). The logic update runs the input
    // processor, which drains the logic ring buffer; until the logic exists
    // the map object manager's update stands in for it.
    void (*LogicUpdate)() = nullptr;
    void (*AIExecute)() = nullptr;           // every fifth tick
    void (*TilingUpdate)() = nullptr;        // link compaction, then the fog of war
    void (*ScriptUpdate)(uint32_t tick) = nullptr;
    void (*AnimalUpdate)() = nullptr;
    void (*EcoSectorUpdate)() = nullptr;
    void (*UpdateAlliances)() = nullptr;     // the minimap's alliance colours
    void (*StatisticUpdate)() = nullptr;
    // Whether an input processor takes the logic ring buffer's commands;
    // without one they are dropped (payloads freed) at the end of the tick.
    bool (*HasInputProcessor)() = nullptr;
};

// The one registry of the process.
SGameRunHooks& GameRunHooks();
