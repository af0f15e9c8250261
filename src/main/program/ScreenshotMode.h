#pragma once
// The program's check mode, for the automated run under a virtual X server:
// with HOMLINGS_SCREENSHOT=<file> set, the picture shown after pass
// HOMLINGS_SCREENSHOT_PASS (default 10) is written to the file as a binary
// PPM and the program then ends through SDL's quit event, as a user's close
// would. HOMLINGS_HEADLESS=1 draws off screen instead of into the window.
// HOMLINGS_TAP=<pass>,<x>,<y> adds a scripted tap: the left mouse button
// goes down at window pixel (x, y) after that pass and up after the next.
#include <string>

struct SMainHooks;

class CScreenshotMode {
public:
    // Reads the environment; false when the mode is off.
    bool Configure();
    void Install(SMainHooks& hooks);

private:
    static void AfterPass(int pass, void* user);

    std::string m_sPath;
    int m_iPass = 10;
    bool m_bTaken = false;
    int m_iTapPass = -1;
    int m_iTapX = 0;
    int m_iTapY = 0;
};

// Whether HOMLINGS_HEADLESS asks for the off-screen surface.
bool WantsHeadless();
