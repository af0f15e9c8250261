#include "ScreenshotMode.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    for (size_t i = 0; ok && i + 3 < rgba.size(); i += 4)
        ok = std::fwrite(&rgba[i], 1, 3, f) == 3;
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool WantsHeadless()
{
    const char* v = std::getenv("HOMLINGS_HEADLESS");
    return v && v[0] == '1';
}

bool CScreenshotMode::Configure()
{
    const char* path = std::getenv("HOMLINGS_SCREENSHOT");
    if (!path || !*path)
        return false;
    m_sPath = path;
    if (const char* pass = std::getenv("HOMLINGS_SCREENSHOT_PASS")) {
        const int n = std::atoi(pass);
        if (n > 0)
            m_iPass = n;
    }
    if (const char* taps = std::getenv("HOMLINGS_TAP")) {
        for (const char* tap = taps; tap; tap = std::strchr(tap, ';') ? std::strchr(tap, ';') + 1 : nullptr) {
            int pass = 0, x = 0, y = 0;
            if (std::sscanf(tap, "%d,%d,%d", &pass, &x, &y) == 3 && pass > 0)
                m_vTaps.push_back({pass, x, y});
        }
    }
    if (const char* step = std::getenv("HOMLINGS_STEP_MS")) {
        const int ms = std::atoi(step);
        if (ms > 0) {
            m_uStepMs = static_cast<uint32_t>(ms);
            m_pClock = std::make_unique<platform::CManualClock>(0);
        }
    }
    return true;
}

void CScreenshotMode::Install(SMainHooks& hooks)
{
    hooks.afterPass = &CScreenshotMode::AfterPass;
    hooks.user = this;
}

void CScreenshotMode::AfterPass(int pass, void* user)
{
    CScreenshotMode& self = *static_cast<CScreenshotMode*>(user);
    if (self.m_pClock)
        self.m_pClock->Advance(self.m_uStepMs);
    for (const STap& tap : self.m_vTaps) {
        if (pass != tap.pass && pass != tap.pass + 1)
            continue;
        SDL_Event click{};
        const bool down = pass == tap.pass;
        click.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        click.button.type = click.type;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        click.button.x = static_cast<Uint16>(tap.x);
        click.button.y = static_cast<Uint16>(tap.y);
        SDL_PushEvent(&click);
    }
    if (self.m_bTaken || pass < self.m_iPass)
        return;
    self.m_bTaken = true;
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    const SShellVideo* video = CurrentVideo();
    if (!video || !video->Capture(rgba, width, height) || !WritePpm(self.m_sPath, rgba, width, height))
        std::fprintf(stderr, "screenshot: could not write '%s'\n", self.m_sPath.c_str());
    SDL_Event quit;
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}
