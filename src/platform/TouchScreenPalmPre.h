#pragma once
// The touch tracker of this device, fed from the SDL mouse events of the
// frame pump. Raw points of the portrait 320 x 480 surface are turned into
// the landscape 480 x 320 points of the game by the screen orientation.
#include "platform/TouchScreenBase.h"

class TouchScreenPalmPre : public TouchScreenBase {
public:
    // Raw event kinds of OnEvent.
    enum EKind { KIND_DOWN = 0, KIND_SECOND_DOWN = 1, KIND_UP = 2, KIND_MOTION = 4 };

    // orientation: the setting read at every event (the user settings'
    // screen orientation); null reads as 0, no rotation.
    explicit TouchScreenPalmPre(const int* orientation = nullptr) : m_pOrientation(orientation) {}

    short getLeftBound() const override { return 0; }
    short getRightBound() const override { return 0; }
    short getTopBound() const override { return 0; }
    short getBottomBound() const override { return 0; }

    // One raw pointer event: kind 0 finger down, 1 second finger down
    // (touch 2), 2 finger up, 4 motion. Returns 1 when the kind is known and
    // the finger (0 to 7) accepted, else 0.
    int OnEvent(int x, int y, int kind, int finger);
    // Rotates a raw point in place (orientations 1 and 3).
    void TranslateTouch(int* x, int* y) const;

    void SetOrientationSource(const int* orientation) { m_pOrientation = orientation; }

private:
    int Orientation() const { return m_pOrientation ? *m_pOrientation : 0; }
    const int* m_pOrientation;
};

// Created by the game-state handler at its first start-up stage.
extern TouchScreenPalmPre* g_pTouchScreenEngine;
