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
};

// The services in force; the default set until an entry is replaced.
SGuiServices& GuiServices();
// Puts the default set back.
void ResetGuiServices();
