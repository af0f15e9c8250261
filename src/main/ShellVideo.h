#pragma once
// The drawing surface of the program: the 320 x 480 SDL window with its
// OpenGL ES 1.1 context (the desktop's stand-in for the phone's screen), or
// an off-screen context for machines and tests without a display, with SDL
// video (any driver, e.g. "dummy") still giving the events.
#include <cstdint>
#include <vector>

struct SShellVideo {
    // Opens the surface with its context current and sets the caption; false
    // with the reason in SDL_GetError(). SDL video is initialised.
    bool (*Open)(int width, int height, const char* caption);
    // Presents the frame.
    void (*Swap)();
    void (*Close)();
    // The picture last drawn, RGBA, top row first; false when there is none.
    bool (*Capture)(std::vector<uint8_t>& rgba, int& width, int& height);
};

const SShellVideo& WindowVideo();
const SShellVideo& HeadlessVideo();
