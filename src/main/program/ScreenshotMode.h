#pragma once
// The program's check mode, for the automated run under a virtual X server:
// with HOMLINGS_SCREENSHOT=<file> set, the picture shown after pass
// HOMLINGS_SCREENSHOT_PASS (default 10) is written to the file as a binary
// PPM and the program then ends through SDL's quit event, as a user's close
// would. HOMLINGS_HEADLESS=1 draws off screen instead of into the window.
// HOMLINGS_TAP=<pass>,<x>,<y> adds a scripted tap: the left mouse button
// goes down at window pixel (x, y) after that pass and up after the next;
// several taps are separated by ';'.
// HOMLINGS_STEP_MS=<ms> makes the program's clock a frame clock that moves
// by that step after every pass, so a run shows the same frames on any
// machine, however slowly it draws.
#include <memory>
#include <string>
#include <vector>

#include "platform/Ticks.h"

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
    struct STap {
        int pass;
        int x;
        int y;
    };
    std::vector<STap> m_vTaps;
    uint32_t m_uStepMs = 0;
    std::unique_ptr<platform::CManualClock> m_pClock;
};

// Whether HOMLINGS_HEADLESS asks for the off-screen surface.
bool WantsHeadless();
