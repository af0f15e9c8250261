#pragma once
// The game's drawing surface on a desktop: an SDL 1.2 window (never full
// screen: that would change the desktop's video mode) with an OpenGL ES 1.1
// context made through EGL, since SDL 1.2 only makes desktop GL contexts.
// It stands where the phone opened a full-screen SDL_OPENGL surface and
// called SDL_GL_SwapBuffers:
//
//   SDL_Init(...)                                      // video included
//   if (!platform::CGLWindow::Open(320, 480, "Device Emulator"))
//       { fprintf(stderr, "SDL error: %s\n", SDL_GetError()); return 1; }
//   ... frames: platform::CGLWindow::SwapBuffers();
//   platform::CGLWindow::Close();  SDL_Quit();
//
// SDL keeps the window and its events (mouse, activation, quit); GL draws on
// a child window of the same size, so SDL's own repaints of its software
// surface never cover the picture. Pointer events pass through the child to
// SDL's window unchanged.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace platform {

class CEglContext;

class CGLWindow {
public:
    // SDL video must be initialised. Opens the window (caption may be null),
    // makes the ES 1.1 context current on it and returns SDL's surface. On
    // failure returns null with the reason in SDL_GetError().
    static SDL_Surface* Open(int width, int height, const char* caption);
    static bool IsOpen();
    // Presents the frame (eglSwapBuffers). False with SDL_GetError() set.
    static bool SwapBuffers();
    // Releases context and child window; call before SDL_Quit. Safe to
    // repeat; also run at exit.
    static void Close();
    // The context, while open (for reading pixels back in checks).
    static CEglContext* Context();
    // What the X server shows in the window now, RGBA, top row first.
    static bool Capture(std::vector<uint8_t>& rgba, int& width, int& height);
    // Capture as a PNG file.
    static bool Screenshot(const std::string& pngPath);
};

} // namespace platform
