#pragma once
// The frame pump's mapping of SDL mouse events onto the touch tracker:
// button down is a finger down, button up a finger up, motion a move; the
// mouse's device index tells the fingers apart.
union SDL_Event;
class TouchScreenPalmPre;

// True when the event was a pointer event for the tracker (and the tracker
// took it). The wheel's button events are no touches and are left alone.
bool FeedTouchEvent(TouchScreenPalmPre& tracker, const SDL_Event& event);
