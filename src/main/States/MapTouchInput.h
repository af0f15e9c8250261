#pragma once
// Touches on the map during a game: drag scrolling with a fling, a box of
// two fingers, taps, double taps on a selected unit, and dragging the
// building-placement or position marker. Gestures that take the event
// capture keep their finger's events until the release gives it back.
#include <cstdint>

class CEvn_Event;
class CGameView;
class CStateGame;

class CMapTouchInput {
public:
    enum EMode { MODE_IDLE = 0, MODE_BOX = 1, MODE_DRAG = 2, MODE_TAP_USED = 3, MODE_PLACEMENT = 4, MODE_POSITION = 5 };

    static constexpr int kDragThreshold = 5;     // pixels a touch may move and still be a tap
    static constexpr int kDoubleTapTime = 400;   // ms, exclusive
    static constexpr int kDoubleTapDX = 14;
    static constexpr int kDoubleTapDY = 9;
    static constexpr int kDoubleTapReach = 2;    // elements between the tap and the unit
    static constexpr int kMarkerGrabRadius = 24; // half the side of the marker's hit box

    CMapTouchInput(CStateGame& game, CGameView& view) : m_rGame(game), m_rView(view) {}

    // Events 5, 6 and 7; non-zero when consumed.
    int OnTouch(const CEvn_Event& event);
    // The frame's check: forget a tracked touch the engine no longer knows.
    void ForgetInactiveTouch();

    int m_iTrackedTouch = -1;
    int m_iSecondTouch = -1;
    int m_iMode = MODE_IDLE;
    uint8_t m_bAfterBox = 0;
    int m_iLastPressTime = 0;
    bool m_bHasLastPress = false;
    int m_aiMarkerHitRect[4] = {0, 0, 0, 0};  // left, top, right, bottom, inclusive
    int m_iGrabOffsetX = 0;
    int m_iGrabOffsetY = 0;
    int16_t m_sLastPressX = 0;
    int16_t m_sLastPressY = 0;

private:
    int Press(int id, int x, int y);
    int Move(int id, int x, int y);
    int Release(int id, int x, int y);
    void MoveBox();
    bool GrabMarker(int id, int x, int y, int state);
    bool TryDoubleTap(int time, int x, int y);
    void TakeCapture();
    void ReleaseCapture();
    // The element under a screen point; false off the map.
    static bool ElementAt(int sx, int sy, int& x, int& y);

    CStateGame& m_rGame;
    CGameView& m_rView;
};
