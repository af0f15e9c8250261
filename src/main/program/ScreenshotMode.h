#pragma once
// The program's check mode, for the automated run under a virtual X server.
// HOMLINGS_SCREENSHOT=<file>: the picture shown after pass
// HOMLINGS_SCREENSHOT_PASS (default 10) is written to the file as a binary
// PPM and the program then ends through SDL's quit event, as a user's close
// would. HOMLINGS_HEADLESS=1 draws off screen instead of into the window.
// HOMLINGS_TAP=<script>: a tap script (main/TapScript.h) plays a player's
// taps and drags at window pixels, waits for named menus and takes
// screenshots; without HOMLINGS_SCREENSHOT its end ends the program. A
// script that cannot be read or whose wait runs out ends the program with
// exit code 3.
// HOMLINGS_STEP_MS=<ms> makes the program's clock a frame clock that moves
// by that step after every pass (16 ms when a tap script runs and it is not
// given), so a run shows the same frames on any machine, however slowly it
// draws.
// While the mode is on, standard output logs the menu that comes on top
// ("menu <name>"), each event sent but the raw input, the timer and the
// records' refreshes ("event <type> <wparam> <lparam>"), and each
// screenshot ("shot <file>"); when a tap script ends, the passes' wall-clock
// times ("frames <count> mean_ms <mean> worst_ms <worst>") and what the
// program holds in memory then (MemoryReport.h), measurements of the
// machine that nothing in the game reads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/TapScript.h"
#include "platform/Ticks.h"

struct SMainHooks;
class CEvn_Event;
class IEventEngine;

class CScreenshotMode {
public:
    static constexpr int kFailedExitCode = 3;
    static constexpr uint32_t kScriptStepMs = 16;

    ~CScreenshotMode();

    // Reads the environment; false when the mode is off.
    bool Configure();
    void Install(SMainHooks& hooks);
    // The program's exit code given HomlingsMain's.
    int ExitCode(int mainExitCode) const;

private:
    static void AfterPass(int pass, void* user);
    static void Observe(const CEvn_Event& event, void* user);
    void Fail(const std::string& why);
    bool TakeShot(const std::string& path);
    void Carry(const CTapScript::SAction& action);
    void Quit();

    std::string m_sPath;
    int m_iPass = 10;
    bool m_bTaken = false;
    CTapScript m_cScript;
    bool m_bFailed = false;
    bool m_bQuitSent = false;
    std::string m_sTop;
    IEventEngine* m_pObserved = nullptr;
    uint32_t m_uStepMs = 0;
    std::unique_ptr<platform::CManualClock> m_pClock;
    // Wall-clock time between passes (steady clock, microseconds).
    int64_t m_iLastPassUs = -1;
    int64_t m_iPassUsSum = 0;
    int64_t m_iPassUsWorst = 0;
    int m_iTimedPasses = 0;
    void TimePass();
    void ReportFrames() const;
};

// Whether HOMLINGS_HEADLESS asks for the off-screen surface.
bool WantsHeadless();
