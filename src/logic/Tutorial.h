#pragma once
// The tutorial's tools for its script: the set of disabled GUI controls
// (TutorialControlSet.h), an arrow on the map (a moving effect of the
// logic's pool) and a listener of the event engine that turns what the
// player does into script events. The listener never consumes an event:
// every handle after it still sees all of them. Registered only in
// tutorial games, between Init and Kill.
#include <cstdint>

#include "baselib/IEvn_Handle.h"
#include "logic/ITutorial.h"

class CTutorial final : public ITutorial, public IEvn_Handle {
public:
    void EnableGUIControl(int id) override;
    void DisableGUIControl(int id) override;
    void EnableAllGUIControls() override;
    void DisableAllGUIControls() override;
    // Tells the menus when the set changed since it last told them.
    void RefreshGUIControlStatus(int mode) override;
    void SetWorldTutorialCursor(int x, int y) override;
    // Also after a load, when the arrow's record is not remembered.
    void DeleteWorldTutorialCursor() override;
    int GetCurrentZoomFactor() override { return m_iZoomFactor; }

    void Init();
    void Kill();

    // 1 when a people unit is among the selection.
    static int IsWarriorSelected();
    // The type of the first selected building, 0 without one.
    static int GetSelectedBuilding();

    bool OnEvent(CEvn_Event& event) override;

    unsigned int CursorId() const { return m_uCursorId; }

    // Space is heard once until its key is let go; kept across games.
    static uint8_t s_bRepeat;

private:
    int m_iZoomFactor = 0;
    unsigned int m_uCursorId = 0;
};

extern CTutorial g_cTutorial;

// Makes g_cTutorial the logic's tutorial and fills the game state's
// tutorial hooks (controls enabled at the start of every game, Init and
// Kill around a tutorial game).
void InstallTutorial();
