/*
 * Passes SDL mouse events to the touch tracker as raw touches. Window coordinates are first
 * converted in place to surface coordinates, which the tracker then rotates itself; the result is
 * the tracker's own answer.
 */
#include "platform/SdlTouchInput.h"

#include <SDL.h>

#include "platform/GLWindow.h"
#include "platform/TouchScreenPalmPre.h"

bool FeedTouchEvent(TouchScreenPalmPre& tracker, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        int x = event.motion.x;
        int y = event.motion.y;
        platform::CGLWindow::WindowToSurface(x, y);
        return tracker.OnEvent(x, y, TouchScreenPalmPre::KIND_MOTION, event.motion.which) != 0;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& b = event.button;
        // SDL reports a wheel notch as a button press and release, which would otherwise count as
        // a tap.
        if (b.button == SDL_BUTTON_WHEELUP || b.button == SDL_BUTTON_WHEELDOWN)
            return false;
        const int kind = event.type == SDL_MOUSEBUTTONDOWN ? TouchScreenPalmPre::KIND_DOWN : TouchScreenPalmPre::KIND_UP;
        int x = b.x;
        int y = b.y;
        platform::CGLWindow::WindowToSurface(x, y);
        return tracker.OnEvent(x, y, kind, b.which) != 0;
    }
    default:
        return false;
    }
}
