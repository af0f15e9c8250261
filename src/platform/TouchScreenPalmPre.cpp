/*
 * Rotates each raw point into game coordinates before handing it to the base tracker, so slots and
 * queue hold only converted points.
 */
#include "platform/TouchScreenPalmPre.h"

TouchScreenPalmPre* g_pTouchScreenEngine = nullptr;

void TouchScreenPalmPre::TranslateTouch(int* x, int* y) const
{
    const int rawX = *x;
    const int rawY = *y;
    // Raw (20, 100) becomes (100, 300) in orientation 1 and (380, 20) in orientation 3; other
    // values leave the point as it is.
    switch (Orientation()) {
    case 1:
        *x = rawY;
        *y = 320 - rawX;
        break;
    case 3:
        *x = 480 - rawY;
        *y = rawX;
        break;
    default:
        break;
    }
}

int TouchScreenPalmPre::OnEvent(int x, int y, int kind, int finger)
{
    TranslateTouch(&x, &y);
    const position2d<short> point(static_cast<short>(x), static_cast<short>(y));
    switch (kind) {
    case KIND_DOWN: {
        if (!touchBegan(point, finger))
            return 0;
        // Finger 1 also queues a move at the same point, right behind its begin.
        if (finger == 1)
            touchMoved(point, 1);
        return 1;
    }
    case KIND_SECOND_DOWN:
        return touchBegan(point, 2) ? 1 : 0;
    case KIND_UP:
        return touchEnded(point, finger) ? 1 : 0;
    case KIND_MOTION:
        // A move of a finger that is not down changes nothing, but the
        // event is of a known kind.
        if (!IsSlot(finger))
            return 0;
        touchMoved(point, finger);
        return 1;
    default:
        return 0;
    }
}
