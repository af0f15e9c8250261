/*
 * Brings the program up, runs its main loop and takes it down again. HomlingsMain opens the
 * surface, sets the data folder, creates the driver through InitGL and starts the state handler;
 * each later pass performs a frame and calls frame_done. The two global flags link the parts:
 * event handling in frame_done sets them, and the loop reads them on its next round. Both start-up
 * failures after SDL_Init undo what was opened before returning 1.
 */
#include "main/Main.h"

#include <GLES/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "baselib/Trace.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/Lib3DGL.h"
#include "main/PlayerManager.h"
#include "main/ShellVideo.h"
#include "main/States/IStateGame.h"
#include "main/IGfxEngine.h"
#include "platform/DataFolder.h"
#include "platform/DeviceFunctions.h"
#include "platform/PDL.h"
#include "platform/SdlTouchInput.h"
#include "platform/TouchScreenPalmPre.h"

uint8_t isSuspended = 0;
uint8_t exitApp = 0;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 480;

const SShellVideo* g_pVideo = nullptr;
void (*g_pDelay)(uint32_t) = nullptr;

void OnActivation(bool gained)
{
    PDL_NotifyMusicPlaying(true);
    // Losing activation pauses a game only if nothing has paused it yet, so the pause is not
    // counted twice. Regaining it clears isSuspended but leaves the game paused.
    if (!gained && g_pGame && g_pGame->GetPauseCounter() == 0)
        g_pGame->Pause(true);
    if (gained) {
        std::fputs("\nResume application here", stdout);
        isSuspended = 0;
    } else {
        std::fputs("\nSuspend application here", stdout);
        isSuspended = 1;
    }
    std::fflush(stdout);
}

int FailSdl()
{
    std::fprintf(stderr, "SDL error: %s\n", SDL_GetError());
    return 1;
}

} // namespace

const SShellVideo* CurrentVideo()
{
    return g_pVideo;
}

int InitGL()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Deleting the old driver first lets InitGL run again without a leak, and the null keeps the
    // global from pointing at a freed driver while the new one is built.
    delete g_pDriver;
    g_pDriver = nullptr;
    CLib3DGL* driver = new CLib3DGL();
    driver->InvaliadateRenderState();
    g_pDriver = driver;
    driver->initOpenGL();
    LinkOES2EXT();
    // GL keeps an error until it is asked for, so this one test also covers the clear and the
    // driver's set-up above.
    return glGetError() == GL_NO_ERROR ? 1 : 0;
}

void frame_done()
{
    // Without a swap nothing slows the loop down, so a suspended pass sleeps instead. Events are
    // still drained below, since the resume arrives as one of them.
    if (isSuspended) {
        (g_pDelay ? g_pDelay : &SDL_Delay)(1);
    } else if (g_pVideo) {
        g_pVideo->Swap();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_ACTIVEEVENT:
            // The phone's background and foreground are the window's
            // iconify and restore; pointer and keyboard focus are no
            // activation on a desktop.
            if (event.active.state & SDL_APPACTIVE)
                OnActivation(event.active.gain != 0);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (g_pTouchScreenEngine)
                FeedTouchEvent(*g_pTouchScreenEngine, event);
            break;
        case SDL_QUIT:
            exitApp = 1;
            break;
        default:
            break;
        }
    }
}

int HomlingsMain(int argc, char** argv, const SMainHooks* hooks)
{
    static const SMainHooks s_noHooks;
    const SMainHooks& h = hooks ? *hooks : s_noHooks;
    g_pVideo = h.video ? h.video : &WindowVideo();
    g_pDelay = h.delay;

    // 1.
    isSuspended = 0;
    // Both flags are globals that outlive a run, so a second call in the same process must not
    // start with the quit of the first.
    exitApp = 0;
    PDL_NotifyMusicPlaying(true);
    PDL_ScreenTimeoutEnable(false);

    // 2. to 5. The EGL layer asks for the double-buffered OpenGL ES 1.1
    // surface that the phone's SDL gave for its GL attributes.
    // Audio is started on its own: a machine without an audio device runs
    // silent (the sound system reports it) instead of not at all.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
        return FailSdl();
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    std::atexit(SDL_Quit);
    if (!g_pVideo->Open(kWidth, kHeight, "Device Emulator")) {
        // The SDL error is printed before the clean-up, whose own SDL calls could replace the
        // message.
        const int rc = FailSdl();
        g_pVideo->Close();
        SDL_Quit();
        g_pVideo = nullptr;
        return rc;
    }

    // 6.
    platform::SetDataFolderFromExecutable(argc > 0 ? argv[0] : nullptr);
    CGameRun::InstallSaveFolder();

    // 7.
    if (!InitGL()) {
        std::fputs("Error: InitGL()", stderr);
        std::fflush(stderr);
        delete g_pDriver;
        g_pDriver = nullptr;
        g_pVideo->Close();
        SDL_Quit();
        g_pVideo = nullptr;
        return 1;
    }

    // 8.
    CPlayerManager::CreateGameDataRecords();
    CGameStateHandler::InitConfigManager();
    CGameSettings::Load();
    CGameStateHandler::Init(0);

    for (int pass = 1; !exitApp; ++pass) {
        GfxEngineSetup.m_bRedrawLandscape = 1;
        // While suspended the test stops at the flag, so Perform is not called and cannot end the
        // loop. When Perform returns false, the loop ends without a last frame_done or afterPass.
        if (!isSuspended && !CGameStateHandler::Perform()) {
            exitApp = 1;
            break;
        }
        frame_done();
        if (h.afterPass)
            h.afterPass(pass, h.user);
    }

    // The state handler goes first, before the records and the driver are deleted. The driver goes
    // while the surface is still open, because releasing GL objects needs a live context.
    CGameStateHandler::Kill();
    CPlayerManager::DestroyGameDataRecords();
    platform::ClearDataFolder();
    PDL_Quit();
    delete g_pDriver;
    g_pDriver = nullptr;
    g_pVideo->Close();
    g_pVideo = nullptr;
    SDL_Quit();
    return 0;
}
