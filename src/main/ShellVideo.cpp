/*
 * Provides two interchangeable sets of drawing-surface functions, one for a real window and one
 * for an off-screen context. The window set forwards to CGLWindow, while the headless set owns its
 * context in a static pointer that Open fills, Capture reads and Close empties.
 */
#include "main/ShellVideo.h"

#include <GLES/gl.h>
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/GLWindow.h"
#include "platform/HeadlessGL.h"

namespace {

bool OpenWindow(int width, int height, const char* caption)
{
    return platform::CGLWindow::Open(width, height, caption) != nullptr;
}

void SwapWindow()
{
    platform::CGLWindow::SwapBuffers();
}

void CloseWindow()
{
    platform::CGLWindow::Close();
}

bool CaptureWindow(std::vector<uint8_t>& rgba, int& width, int& height)
{
    return platform::CGLWindow::Capture(rgba, width, height);
}

// The pointer is null before a successful open and after a close, which is how CaptureHeadless
// knows there is no picture.
std::unique_ptr<platform::CHeadlessGL>& Headless()
{
    static std::unique_ptr<platform::CHeadlessGL> s_gl;
    return s_gl;
}

bool OpenHeadless(int width, int height, const char* caption)
{
    // SDL's surface only carries the events.
    if (!SDL_SetVideoMode(width, height, 0, SDL_SWSURFACE))
        return false;
    if (caption)
        SDL_WM_SetCaption(caption, nullptr);
    // Built in a local pointer first, so a context that fails is dropped here and does not replace
    // the stored one.
    auto gl = std::make_unique<platform::CHeadlessGL>(width, height);
    if (!gl->IsValid()) {
        // Open's callers look for the reason in SDL_GetError(), so the context's own error is
        // copied there.
        SDL_SetError("no off-screen OpenGL ES context: %s", gl->Error().c_str());
        return false;
    }
    Headless() = std::move(gl);
    return true;
}

void SwapHeadless()
{
    // There are no buffers to exchange; this waits until the frame's drawing is complete.
    glFinish();
}

void CloseHeadless()
{
    Headless().reset();
}

bool CaptureHeadless(std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (!Headless())
        return false;
    const platform::CHeadlessGL& gl = *Headless();
    width = gl.Width();
    height = gl.Height();
    const std::vector<uint8_t> bottomUp = gl.ReadPixels();
    const size_t row = static_cast<size_t>(width) * 4;
    // A read of any other size would make the row copies below run past the buffer.
    if (bottomUp.size() != row * static_cast<size_t>(height))
        return false;
    rgba.resize(bottomUp.size());
    // OpenGL returns the bottom row first, so the rows are reversed: at height 480, output row 0
    // comes from input row 479.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
    return true;
}

} // namespace

const SShellVideo& WindowVideo()
{
    // The initialisers are positional and must keep the member order of SShellVideo.
    static const SShellVideo s_video{&OpenWindow, &SwapWindow, &CloseWindow, &CaptureWindow};
    return s_video;
}

const SShellVideo& HeadlessVideo()
{
    static const SShellVideo s_video{&OpenHeadless, &SwapHeadless, &CloseHeadless, &CaptureHeadless};
    return s_video;
}
