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
// SDL keeps the window and its events (mouse, activation, quit); the picture
// lies in a child window, so SDL's own repaints of its software surface never
// cover it. Pointer events pass through the child to SDL's window.
//
// A player holds the phone turned: the window shows the portrait surface
// turned by the screen orientation (1 or 3), 480 x 320 for a 320 x 480
// surface, with GL drawing off screen and each frame put into the window;
// mouse positions are turned back into the surface's coordinates, which the
// touch input turns again as on the device. HOMLINGS_PORTRAIT=1 shows the
// raw surface instead, GL drawing on the window itself.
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

    // The screen orientation the turned window presents (1 by default).
    static void SetOrientation(int orientation);
    // Whether the window shows the surface turned.
    static bool IsTurned();
    // A window position in the surface's coordinates, where the device
    // would have reported it (unchanged unless turned).
    static void WindowToSurface(int& x, int& y);
};

} // namespace platform
