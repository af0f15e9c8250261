#pragma once
// The process entry of the game and its frame pump. HomlingsMain brings up
// SDL and the OpenGL ES surface, takes the data folder from the executable's
// path, creates the 2D driver, starts the game-state handler and then
// alternates one application frame (CGameStateHandler::Perform) with one
// pass of frame_done, which presents the frame and drains SDL's events,
// until SDL's quit event (also raised on SIGTERM and SIGINT) or a frame
// that ends the application. 0 after a normal shut-down, 1 when start-up
// fails ("SDL error: ..." or "Error: InitGL()" on standard error).
#include <cstdint>

struct SShellVideo;

// Ways in for tests and the program's own check mode. Timing comes from
// platform::GetTicks, which a test's platform::CManualClock replaces.
struct SMainHooks {
    // Null: the SDL window.
    const SShellVideo* video = nullptr;
    // Stands for SDL_Delay (the 1 ms sleeps while suspended); null: SDL_Delay.
    void (*delay)(uint32_t ms) = nullptr;
    // After every pass of the main loop (pass 1 is the first), whether a
    // frame was performed or not; the loop then tests whether to end.
    void (*afterPass)(int pass, void* user) = nullptr;
    void* user = nullptr;
};

int HomlingsMain(int argc, char** argv, const SMainHooks* hooks = nullptr);

// Presents the frame (or sleeps 1 ms while suspended) and handles every
// pending SDL event.
void frame_done();
// The 2D driver and the first GL state; 1 on success.
int InitGL();

// While set the application is in the background and frames are not performed.
extern uint8_t isSuspended;
// Set to leave the main loop.
extern uint8_t exitApp;
// The surface the running program draws on, or null.
const SShellVideo* CurrentVideo();
