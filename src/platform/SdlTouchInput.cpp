#include "platform/SdlTouchInput.h"

#include <SDL.h>

#include "platform/TouchScreenPalmPre.h"

bool FeedTouchEvent(TouchScreenPalmPre& tracker, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        return tracker.OnEvent(event.motion.x, event.motion.y, TouchScreenPalmPre::KIND_MOTION, event.motion.which) != 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& b = event.button;
        if (b.button == SDL_BUTTON_WHEELUP || b.button == SDL_BUTTON_WHEELDOWN)
            return false;
        const int kind = event.type == SDL_MOUSEBUTTONDOWN ? TouchScreenPalmPre::KIND_DOWN : TouchScreenPalmPre::KIND_UP;
        return tracker.OnEvent(b.x, b.y, kind, b.which) != 0;
    }
    default:
        return false;
    }
}
