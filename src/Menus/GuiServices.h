#pragma once
// What the menus use of the subsystems around them: the string table and
// the defines, the running game (tutorial, map input, pause), the
// tutorial's control refresh, touch displacement, the GUI textures of the
// world renderer and the media library of the sound layer. Each entry is a
// plain function that the default set wires to the shell; tests and later
// subsystems replace single entries.
#include <cstdint>
#include <string>

// The building-placement ghost that event 608 reports: its map cell, the
// colour of its arrows and whether the yes button must stay disabled.
struct SGuiCursorObject {
    int cellX = 0;
    int cellY = 0;
    unsigned colour = 0;
    bool visible = false;
    bool yesDisabled = false;
};

struct SGuiServices {
    // Text of a string id (the string engine's fallback for ids outside it).
    const char* (*GetString)(int id) = nullptr;
    int (*GetDefineValue)(const char* name) = nullptr;
    bool (*IsGameRunning)() = nullptr;
    bool (*IsTutorialGame)() = nullptr;
    void (*SetMapInput)(bool on) = nullptr;
    // The game's counted pause (fscommand "pause").
    void (*PauseGame)() = nullptr;
    // The tutorial's check of its disabled set (calls
    // CGUIManager::TutorialChangeControlsState when it changed).
    void (*RefreshGUIControlStatus)(int) = nullptr;
    // Vertical movement of a touch since its last report.
    int (*GetTouchDisplacementY)(int touch) = nullptr;
    // The world renderer's GUI textures: load (GL name and size, false when
    // it cannot), whether one is loaded, and release.
    bool (*LoadTexture)(const char* path, int& glName, int& width, int& height) = nullptr;
    bool (*IsTextureLoaded)(const char* path) = nullptr;
    void (*RemoveTexture)(const char* path) = nullptr;
    // The ghost of a cursor-object handle (event 608); false when there is
    // none. Empty: there is none.
    bool (*CursorObject)(uint32_t handle, SGuiCursorObject& out) = nullptr;
    // The application directory joined with a name.
    std::string (*DataPath)(const char* name) = nullptr;

    // The running game's counted pause without the pause menu, and the
    // matching resume; both do nothing outside a game.
    void (*PauseQuiet)() = nullptr;
    void (*ResumeGame)() = nullptr;
    // The loading and saving screens: music and effects stopped, the music
    // resumed (silent or not), every tracked touch ended, the mission's
    // briefing text id.
    void (*StopMusicAndSounds)() = nullptr;
    void (*ResumeMusic)(bool keepSilent) = nullptr;
    void (*ClearTouches)() = nullptr;
    int (*BriefingTextId)() = nullptr;
    // What the confirm dialog's actions change: the language setting (set
    // also saves the settings), the language the language menu chose, the
    // string engine rebuilt for a language, the glyph caches, the saves and
    // the settings reset (and saved), the reset's orientation and volumes
    // applied, the status bar, the save context's name, a save read and
    // queued by name (false: nothing changed), the running game's save.
    int (*GetLanguage)() = nullptr;
    void (*SetLanguage)(int language) = nullptr;
    int (*PendingLanguage)() = nullptr;
    void (*ReplaceStringEngine)(int language) = nullptr;
    void (*ClearGlyphCaches)() = nullptr;
    void (*DeleteAllSaves)() = nullptr;
    void (*ResetSettings)() = nullptr;
    void (*ApplyOrientationAndVolumes)() = nullptr;
    void (*ShowStatusBar)(bool show) = nullptr;
    const char* (*SaveName)() = nullptr;
    bool (*PreLoadSave)(const char* name) = nullptr;
    void (*StartSave)() = nullptr;

    // The HUD's game side: the input processor's state and its deselection
    // (panels closed), a GUI input message written straight into the logic
    // ring for the local player, the time compression, the building ghost's
    // screen position (false: none), a building made at once (the cheat;
    // outside the lockstep queue), the drag-control rectangle and the
    // work-area flag of the game state, a map script's game event.
    int (*InputState)() = nullptr;
    void (*DeselectAll)() = nullptr;
    void (*SendLogicMessage)(uint32_t type, uint32_t wparam, uint32_t lparam) = nullptr;
    void (*SetTimeCompression)(bool on) = nullptr;
    bool (*GhostScreenPosition)(float& x, float& y) = nullptr;
    void (*FastBuild)(int x, int y, int type) = nullptr;
    void (*SetDragRectangle)(int x0, int y0, int x1, int y1) = nullptr;
    void (*SetWorkAreaFlag)() = nullptr;
    void (*ScriptEventCall)(int event) = nullptr;
    // The screen shift of the placed object for the local race.
    void (*ObjectsShift)(int& x, int& y) = nullptr;
    // The input processor's dialog of its first selected entity asked for
    // again; nothing while nothing is selected.
    void (*ReopenSelectionDialog)() = nullptr;
    // What the military building and barracks records hold for their
    // menus: the five upper and five lower places (-2 a soldier searched,
    // -1 one coming, 0 empty, else the unit type living there) and the five
    // input slots (good, amount). Empty: the menus draw no places or slots.
    void (*MilitaryPlaces)(int top[5], int bottom[5]) = nullptr;
    void (*BarracksSlots)(int goods[5], int amounts[5]) = nullptr;

    // What the side bars and the in-game menus read: a player's mana, the
    // vehicle manager's count of a player's type (1 under construction, 2
    // ready), the tool good of a unit type of a race (0 none), the logic
    // tick of the running game, a save's line for the slot lists (false:
    // no readable save).
    int (*Mana)(int player) = nullptr;
    int (*VehicleCount)(int player, int type, int counter) = nullptr;
    int (*ToolGood)(int race, int type) = nullptr;
    uint32_t (*LogicTick)() = nullptr;
    bool (*SaveGameInfo)(const char* name, std::string& text) = nullptr;
    // What the cheat menu changes: mana added, the cheat-resources script
    // run for a player (kind 1 few to 3 many, with the player's two start
    // values), a campaign's progress (saved with the settings).
    void (*IncreaseMana)(int player, int amount) = nullptr;
    void (*CreateCheatResources)(int kind, int a, int b, int player) = nullptr;
    void (*SetCampaignStatus)(int campaign, int status) = nullptr;

    // What the options, load and media pages use: the settings written, the
    // orientation setting applied, the running game's autosave countdown
    // restarted, a touch's vertical travel since it began (pixels).
    void (*SaveSettings)() = nullptr;
    void (*ChangeScreenOrientation)() = nullptr;
    void (*ResetAutosaveTime)() = nullptr;
    int (*TouchTravelY)(int touch) = nullptr;
};

// The services in force; the default set until an entry is replaced.
SGuiServices& GuiServices();
// Puts the default set back.
void ResetGuiServices();
