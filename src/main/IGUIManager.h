#pragma once
// The menu layer as the shell sees it: the menu movie, the menu stack and
// the GUI textures. Implemented by the menus subsystem over the SWF
// runtime, created through SubsystemFactories; null when absent, and the
// shell then skips every GUI call. Its event handle is registered with the
// event engine.
#include "baselib/IEvn_Handle.h"

// A menu of the menus subsystem; the shell only passes them around.
class GUI_Base;

// The menus the shell names; the GUI manager maps each to its singleton.
enum EShellMenu {
    SHELL_MENU_LOGOS,                    // GUI_Logos
    SHELL_MENU_SPLASH,                   // GUI_Splash
    SHELL_MENU_SELECT_LANGUAGE_FIRST_RUN, // GUI_MenuSelectLanguageFirstRun
    SHELL_MENU_MAIN,                     // GUI_MenuMain
    SHELL_MENU_CAMPAIGN_ROMAN,           // GUI_MenuCampaignRoman
    SHELL_MENU_CAMPAIGN_3X3,             // GUI_MenuCampaign3x3
    SHELL_MENU_BRIEFING,                 // GUI_MenuBriefing
    SHELL_MENU_LOADING,                  // GUI_Loading
    SHELL_MENU_FADE_SCREEN,              // GUI_FadeScreen
    SHELL_MENU_HUD,                      // GUI_Hud
    SHELL_MENU_SAVING,                   // GUI_Saving (pauses the game while shown)
    SHELL_MENU_PAUSE,                    // GUI_MenuPause
    SHELL_MENU_MISSION_END,              // GUI_MenuMissionEnd
    SHELL_MENU_STATISTIC,                // GUI_MenuStatistic
    SHELL_MENU_COUNT
};

class IGUIManager : public IEvn_Handle {
public:
    virtual ~IGUIManager() = default;

    // True when the movie could be loaded.
    virtual bool LoadSWF(const char* path) = 0;
    virtual void Reset() = 0;
    virtual void SetScreenOrientation(int orientation) = 0;
    // Applies the current string engine to the menu movie.
    virtual void ProcessLocalization() = 0;
    // Loads the textures of the numbered set and unloads the others.
    virtual void LoadTextures(int set) = 0;
    // dt in milliseconds.
    virtual void update(double dt) = 0;
    virtual void draw() = 0;

    // The singleton of a menu the shell names; null when the GUI has none.
    virtual GUI_Base* GetShellMenu(EShellMenu menu) = 0;
    // The menu on top of the stack, or null.
    virtual GUI_Base* GetCurrentMenu() = 0;
    virtual void SwitchMenu(GUI_Base* menu) = 0;
    virtual void PushMenu(GUI_Base* menu) = 0;
    virtual void PopMenu() = 0;
    virtual void PopAllAbove(GUI_Base* menu) = 0;
    // Empties the menu stack.
    virtual void PopAll() = 0;
    virtual bool IsMenuVisible(GUI_Base* menu) = 0;

    // The game's parts of the menus.
    virtual void ClearSavedVars() = 0;
    virtual void GameEnableAllControls(int enable) = 0;
    virtual void TutorialSetControlsStateAfterLoad() = 0;
    virtual void ResetHud() = 0;
    virtual void StartFadeOut() = 0;
    // The loading screen's tap-to-continue element.
    virtual void ShowTapToContinue() = 0;
    // The result code the mission-end menu shows.
    virtual void SetMissionEndResult(int result) = 0;
    virtual void PlayGuiSound(int sound) = 0;
    // Drops the fonts the movie runtime keeps.
    virtual void ClearFonts() = 0;
    // While off the GUI manager lets every event pass (the more-games
    // screen turns it off).
    virtual void SetEventHandling(bool on) = 0;

    // A touch offered before any other receiver (the event engine's GUI
    // procedure): true when it fell on the menus, which keep it. A GUI
    // without menus takes none.
    virtual bool OfferTouch(CEvn_Event& event) { return false; }

    // The game logic's requests; a GUI without the game's menus ignores them.
    // In tutorial games enables each control whose path contains the
    // pattern (all when null) unless the tutorial disabled it.
    virtual void TutorialChangeControlsState(const char* pattern) {}
    // The two text ids of a building type.
    virtual void GetGuiHouseString(int race, int type, int& tooltip, int& extended)
    {
        tooltip = extended = kNoHouseString;
    }
    // The HUD opens the build menu of the category and records it in the build-menu record.
    virtual void InitBuildMenu(int category) {}
    // The GUI control table the scripts see as the table Control: row
    // (0 to 171) gives its id, name and menu-movie path; false past the end
    // or without the game's menus. The id of the row at exactly a path, or -1.
    virtual bool GetControlType(int row, int& id, const char*& name, const char*& path) { return false; }
    virtual int ScriptGetButtonId(const char* path) { return -1; }
    // Moves the HUD's zoom slider to a zoom (16.16).
    virtual void SetZoomSliderPosition(int zoom) {}

    static constexpr int kNoHouseString = 2162;
};

extern IGUIManager* g_pGUIManager;

// Switches the GUI to a menu the shell names; nothing without a GUI manager
// or when it has no such menu. True when switched.
bool SwitchShellMenu(EShellMenu menu);
// The GUI's singleton of a menu the shell names; null without a GUI manager.
GUI_Base* ShellMenuOf(EShellMenu menu);
