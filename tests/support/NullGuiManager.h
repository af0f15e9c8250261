/*
 * Implements IGUIManager without any state, so no call influences a later one. Menus that are
 * pushed or switched to are forgotten at once: the menu getters still return null and
 * IsMenuVisible still says false.
 */
#pragma once
// A GUI manager that does nothing, for tests that need one installed and
// override only the calls they watch.
#include "main/IGUIManager.h"

class CNullGuiManager : public IGUIManager {
public:
    bool OnEvent(CEvn_Event&) override { return false; }
    // Answers true, unlike the other bool calls here, so a caller that checks the result goes on
    // although nothing was read.
    bool LoadSWF(const char*) override { return true; }
    void Reset() override {}
    void SetScreenOrientation(int) override {}
    void ProcessLocalization() override {}
    void LoadTextures(int) override {}
    void update(double) override {}
    void draw() override {}
    GUI_Base* GetShellMenu(EShellMenu) override { return nullptr; }
    GUI_Base* GetCurrentMenu() override { return nullptr; }
    void SwitchMenu(GUI_Base*) override {}
    // A test that needs the pushed menu back must override GetCurrentMenu together with this.
    void PushMenu(GUI_Base*) override {}
    void PopMenu() override {}
    void PopAllAbove(GUI_Base*) override {}
    void PopAll() override {}
    bool IsMenuVisible(GUI_Base*) override { return false; }
    void ClearSavedVars() override {}
    void GameEnableAllControls(int) override {}
    void TutorialSetControlsStateAfterLoad() override {}
    void ResetHud() override {}
    void StartFadeOut() override {}
    void ShowTapToContinue() override {}
    void SetMissionEndResult(int) override {}
    void PlayGuiSound(int) override {}
    void ClearFonts() override {}
    void SetEventHandling(bool) override {}
};
