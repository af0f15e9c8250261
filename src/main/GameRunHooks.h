#pragma once
// How the game run reaches the game subsystems above the shell (world, map
// objects, logic, AI, scripts, nature, economy, minimap). Each installs its
// parts here at start-up; a part left empty is skipped, so a program without
// that subsystem still runs its ticks.
#include <cstdint>

struct SGameRunHooks {
    // Start of CGameRun::Init: the game managers (to-do lists, map objects,
    // type tables, script manager, AI scripting, logic, groups, input
    // processor).
    void (*CreateManagers)() = nullptr;
    // The alliance table; team[p] is player p's team counted from 1, 0 for
    // a player not in the game (p 1 to 8).
    void (*SetupAlliances)(const int team[9]) = nullptr;
    // After the players are set up: statistics and magic, then the saved game
    // or the map of g_pGameType (world, objects, script, AI players). False
    // when the game cannot start.
    bool (*StartGame)() = nullptr;
    // End of CGameRun::Init: the script is started and the animals are placed.
    void (*StartRunning)() = nullptr;
    // CGameRun::Exit before the logic ring buffer goes: fog, AI, script,
    // to-do lists, map objects, animals, logic.
    void (*DestroyManagers)() = nullptr;
    // CGameRun::Exit after the player table is done: tiling and world.
    void (*DestroyWorld)() = nullptr;

    // One logic tick, in this order (the sound update between the animals and
    // the economic sectors is the shell's). The logic update runs the input
    // processor, which drains the logic ring buffer.
    void (*LogicUpdate)() = nullptr;
    void (*AIExecute)() = nullptr;           // every fifth tick
    void (*TilingUpdate)() = nullptr;        // link compaction, then the fog of war
    void (*ScriptUpdate)(uint32_t tick) = nullptr;
    void (*AnimalUpdate)() = nullptr;
    void (*EcoSectorUpdate)() = nullptr;
    void (*UpdateAlliances)() = nullptr;     // the minimap's alliance colours
    void (*StatisticUpdate)() = nullptr;
};

// The one registry of the process.
SGameRunHooks& GameRunHooks();
