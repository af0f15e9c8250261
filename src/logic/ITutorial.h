#pragma once
// What the tutorial script table asks of the tutorial (its set of disabled
// GUI controls, the world cursor, the zoom it last saw). The tutorial
// installs it; null while there is none, and the calls do nothing.
class ITutorial {
public:
    virtual ~ITutorial() = default;
    virtual void DisableGUIControl(int id) = 0;
    virtual void EnableGUIControl(int id) = 0;
    virtual void DisableAllGUIControls() = 0;
    virtual void EnableAllGUIControls() = 0;
    // Tells the GUI when the set changed.
    virtual void RefreshGUIControlStatus(int mode) = 0;
    virtual void SetWorldTutorialCursor(int x, int y) = 0;
    virtual void DeleteWorldTutorialCursor() = 0;
    virtual int GetCurrentZoomFactor() = 0;
};

extern ITutorial* g_pTutorial;
