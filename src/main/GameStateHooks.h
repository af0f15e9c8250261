#pragma once
// What the in-game state asks of the subsystems above the shell: the input
// processor's state, the tutorial, the minimap, the world's link to the
// renderer, alliances, the fog of war, statistics, the AI and the script.
// Each subsystem installs its part at start-up; a part left empty is skipped
// (the comment says what stands in for it).
#include <cstdint>

struct SGameStateHooks {
    // The input processor: its state (3 choosing a position, 4 to 6 placing
    // a building, 9 a further state; 0 without one), its chosen element, the
    // selection class of the current selection (0 without one).
    int (*GetInputState)() = nullptr;
    void (*GetChosenPosition)(int& x, int& y) = nullptr;
    uint32_t (*GetSelectionType)() = nullptr;
    // When the selection is not empty and its first entity is a people unit:
    // true with its type and element.
    bool (*GetFirstSelectedUnit)(int& type, int& x, int& y) = nullptr;

    // Tutorial.
    void (*EnableAllGUIControls)() = nullptr;
    void (*TutorialInit)() = nullptr;
    void (*TutorialKill)() = nullptr;
    // Minimap.
    void (*MinimapInit)() = nullptr;
    void (*MinimapFilterKeys)(uint32_t keys) = nullptr;
    // Hands the world's layers and callbacks to the gfx engine and starts the
    // fog of war.
    void (*ConnectWorldToGfx)() = nullptr;
    // The fog of war computed from scratch once the world is connected.
    void (*StartFogOfWar)() = nullptr;
    void (*PreloadObjectLayer)() = nullptr;

    // The team of a player in the alliance table; without it the set-up
    // record's team of the player's slot, counted from 1.
    int (*GetPlayerTeam)(int player) = nullptr;
    // Reveals the whole map to the local player.
    void (*RevealMap)() = nullptr;
    void (*FreezeEcoStatistic)() = nullptr;
    // The end statistic: taken from the current statistic, and the time (ms)
    // the game ended; without it the in-game state's own end time.
    void (*InitEndStatistic)() = nullptr;
    uint32_t (*GetGameEndTime)() = nullptr;
    void (*DeactivatePlayerAI)(int player) = nullptr;
    // A release on the map while map input is off: script event 22 for the
    // scripts that asked for it.
    void (*ScriptMapRelease)() = nullptr;
    void (*FreeInternationalTrader)() = nullptr;
};

// The one registry of the process.
SGameStateHooks& GameStateHooks();
