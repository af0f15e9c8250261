/*
 * Drives the program from environment variables for unattended checks: it plays a tap script,
 * takes pictures and ends the main loop. Configure reads the settings, Install hooks AfterPass
 * into the loop, and ExitCode turns a failure into the process result. After each pass the script
 * gets the name of the top menu, and its actions become SDL mouse events or picture files.
 * Failures only set a flag, which leads to a quit event instead of an abrupt exit.
 */
#include "ScreenshotMode.h"
#include "MemoryReport.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Menus/GUI_Base.h"
#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "main/IGUIManager.h"
#include "main/Main.h"
#include "main/ShellVideo.h"

namespace {

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    bool ok = true;
    // Writes three of every four bytes, leaving alpha out; the bound skips an incomplete last
    // pixel.
    for (size_t i = 0; ok && i + 3 < rgba.size(); i += 4)
        ok = std::fwrite(&rgba[i], 1, 3, f) == 3;
    // The file is closed even after a failed write, and a failing close counts too, since buffered
    // data may be written only then.
    return std::fclose(f) == 0 && ok;
}

// The raw input, the timer and the records' refreshes come all the time;
// the log is for what the taps lead to.
bool Logged(uint32_t type)
{
    using namespace EventType;
    return type != kTouchBegan && type != kTouchMoved && type != kTouchEnded && type != kTimer &&
           type != kPointerPressed && type != kPointerReleased && type != kRefreshContextMenu &&
           type != kRefreshSideBar;
}

void PushMouse(Uint8 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.type = type;
        // The motion reports the left button as held, so that it reads as a drag and not as a
        // hover.
        e.motion.state = SDL_BUTTON(1);
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
    } else {
        e.button.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
    }
    SDL_PushEvent(&e);
}

} // namespace

bool WantsHeadless()
{
    const char* v = std::getenv("HOMLINGS_HEADLESS");
    return v && v[0] == '1';
}

CScreenshotMode::~CScreenshotMode()
{
    // The engine holds a pointer to this object, so it must be taken back, but only from the
    // engine still in place; an observed engine that has been replaced is not touched.
    if (m_pObserved && g_pEvnEngine == m_pObserved)
        m_pObserved->SetObserver(nullptr, nullptr);
}

bool CScreenshotMode::Configure()
{
    const char* path = std::getenv("HOMLINGS_SCREENSHOT");
    const char* taps = std::getenv("HOMLINGS_TAP");
    const bool shot = path && *path;
    if (!shot && !(taps && *taps))
        return false;
    if (shot)
        m_sPath = path;
    if (const char* pass = std::getenv("HOMLINGS_SCREENSHOT_PASS")) {
        const int n = std::atoi(pass);
        if (n > 0)
            m_iPass = n;
    }
    if (taps) {
        std::string error;
        // A bad script still lets Configure return true; the first AfterPass then sees the failure
        // and quits.
        if (!m_cScript.Parse(taps, error))
            Fail(error);
    }
    // The script's default step applies only when the variable is absent; a value that is not
    // positive leaves the step as it was.
    if (const char* step = std::getenv("HOMLINGS_STEP_MS")) {
        const int ms = std::atoi(step);
        if (ms > 0)
            m_uStepMs = static_cast<uint32_t>(ms);
    } else if (!m_cScript.Empty()) {
        m_uStepMs = kScriptStepMs;
    }
    if (m_uStepMs > 0)
        m_pClock = std::make_unique<platform::CManualClock>(0);
    // Line buffering gets each line out at once even into a pipe or file, and must be set before
    // anything is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return true;
}

void CScreenshotMode::Install(SMainHooks& hooks)
{
    hooks.afterPass = &CScreenshotMode::AfterPass;
    // The hook keeps this pointer, so the object must outlive the main loop.
    hooks.user = this;
}

int CScreenshotMode::ExitCode(int mainExitCode) const
{
    // An error of the main loop wins: 3 stays 3 even if the check failed as well.
    return mainExitCode == 0 && m_bFailed ? kFailedExitCode : mainExitCode;
}

void CScreenshotMode::Fail(const std::string& why)
{
    std::fprintf(stderr, "check mode: %s\n", why.c_str());
    m_bFailed = true;
}

void CScreenshotMode::Quit()
{
    // AfterPass may ask again on later passes before the loop ends; one quit event is enough.
    if (m_bQuitSent)
        return;
    m_bQuitSent = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void CScreenshotMode::Observe(const CEvn_Event& event, void*)
{
    if (Logged(event.m_uiType))
        std::printf("event %u %u %u\n", event.m_uiType, event.m_uiWParam, event.m_uiLParam);
}

bool CScreenshotMode::TakeShot(const std::string& path)
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    const SShellVideo* video = CurrentVideo();
    if (!video || !video->Capture(rgba, width, height) || !WritePpm(path, rgba, width, height)) {
        std::fprintf(stderr, "screenshot: could not write '%s'\n", path.c_str());
        return false;
    }
    std::printf("shot %s\n", path.c_str());
    return true;
}

void CScreenshotMode::Carry(const CTapScript::SAction& action)
{
    switch (action.kind) {
    case CTapScript::SAction::kPress:
        PushMouse(SDL_MOUSEBUTTONDOWN, action.x, action.y);
        break;
    case CTapScript::SAction::kMove:
        PushMouse(SDL_MOUSEMOTION, action.x, action.y);
        break;
    case CTapScript::SAction::kRelease:
        PushMouse(SDL_MOUSEBUTTONUP, action.x, action.y);
        break;
    case CTapScript::SAction::kShot:
        // The remaining actions of this pass still run; the flag takes effect at the next pass at
        // the latest.
        if (!TakeShot(action.file))
            m_bFailed = true;
        break;
    }
}

void CScreenshotMode::TimePass()
{
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    // The first call only sets the starting point, so five calls time four passes.
    if (m_iLastPassUs >= 0) {
        const int64_t pass = now - m_iLastPassUs;
        m_iPassUsSum += pass;
        if (pass > m_iPassUsWorst)
            m_iPassUsWorst = pass;
        ++m_iTimedPasses;
    }
    m_iLastPassUs = now;
}

void CScreenshotMode::ReportFrames() const
{
    // Microseconds become milliseconds: 50000 over 4 passes gives 12.500.
    const double mean = m_iTimedPasses ? static_cast<double>(m_iPassUsSum) / m_iTimedPasses / 1000.0 : 0.0;
    std::printf("frames %d mean_ms %.3f worst_ms %.3f\n", m_iTimedPasses, mean,
                static_cast<double>(m_iPassUsWorst) / 1000.0);
}

void CScreenshotMode::AfterPass(int pass, void* user)
{
    CScreenshotMode& self = *static_cast<CScreenshotMode*>(user);
    self.TimePass();
    if (self.m_pClock)
        self.m_pClock->Advance(self.m_uStepMs);
    // The engine can appear or be replaced while the loop runs, so the observer is set whenever
    // the pointer differs from the last one seen.
    if (g_pEvnEngine && g_pEvnEngine != self.m_pObserved) {
        self.m_pObserved = g_pEvnEngine;
        g_pEvnEngine->SetObserver(&CScreenshotMode::Observe, &self);
    }
    if (self.m_bFailed) {
        self.Quit();
        return;
    }
    GUI_Base* menu = g_pGUIManager ? g_pGUIManager->GetCurrentMenu() : nullptr;
    const std::string top = menu ? menu->GetName() : "";
    if (top != self.m_sTop) {
        self.m_sTop = top;
        std::printf("menu %s\n", top.c_str());
    }
    for (const CTapScript::SAction& action : self.m_cScript.AfterPass(pass, top))
        self.Carry(action);
    if (self.m_cScript.Failed()) {
        self.Fail(self.m_cScript.Error());
        self.Quit();
        return;
    }
    if (self.m_sPath.empty()) {
        // Without a final picture the end of the script ends the run. The quit flag keeps the
        // reports from being printed twice.
        if (self.m_cScript.Finished() && !self.m_bQuitSent) {
            self.ReportFrames();
            PrintMemoryReport(stdout);
            self.Quit();
        }
        return;
    }
    // With a final picture the pass number decides the end, whether or not the script is done.
    if (self.m_bTaken || pass < self.m_iPass)
        return;
    // Set before the attempt, so a failed picture is not tried again.
    self.m_bTaken = true;
    if (!self.TakeShot(self.m_sPath))
        self.m_bFailed = true;
    self.Quit();
}
