/*
 * Turns touch events on the map into view movement and logic messages through a small state
 * machine. OnTouch unpacks the event and hands it to Press, Move or Release, which read and set
 * m_iMode along with the tracked and second finger. Press chooses between grabbing a marker, a
 * double tap and a box, Move turns an idle touch into a drag, and Release sends the tap or the box
 * selection and returns to idle. CStateGame::Perform must also call ForgetInactiveTouch, because a
 * tap or a drag leaves its finger tracked.
 */
#include "main/States/MapTouchInput.h"

#include <algorithm>
#include <cstdlib>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "main/GameData.h"
#include "main/GameStateHooks.h"
#include "main/IGUIManager.h"
#include "main/IGfxEngine.h"
#include "main/States/GameEvents.h"
#include "main/States/GameStateEventHandle.h"
#include "main/States/GameView.h"
#include "main/States/StateGame.h"
#include "platform/TouchScreenPalmPre.h"

using GameEvents::PackXHigh;
using GameEvents::PackXLow;

namespace {

// The GUI manager is cast to its event-handle base first, so that the comparison is between
// pointers of the same type.
bool GuiHoldsCapture()
{
    return g_pEvnEngine && g_pGUIManager && g_pEvnEngine->m_pCaptureHandle == static_cast<IEvn_Handle*>(g_pGUIManager);
}

// On failure x and y keep their values. Press and Move rely on this to fall back to the
// coordinates carried by the event.
bool PointOf(long id, int& x, int& y)
{
    if (!g_pTouchScreenEngine)
        return false;
    const position2d<short>* p = g_pTouchScreenEngine->getTouchPoint(id);
    if (!p)
        return false;
    x = p->x;
    y = p->y;
    return true;
}

// The result is above zero in each case, because MoveBox divides by it.
float ZoomFactor()
{
    const float z = g_pGfxEngine ? g_pGfxEngine->GetCurrentZoomFactor() : 1.0f;
    return z > 0.0f ? z : 1.0f;
}

} // namespace

// A failed lookup gives (0, 0) whatever the engine wrote to x and y, so callers that ignore the
// result still get a defined element.
bool CMapTouchInput::ElementAt(int sx, int sy, int& x, int& y)
{
    x = y = 0;
    if (!g_pGfxEngine || g_pGfxEngine->GetClosestMapPoint(sx, sy, x, y) < 0) {
        x = y = 0;
        return false;
    }
    return true;
}

void CMapTouchInput::TakeCapture()
{
    if (g_pEvnEngine)
        g_pEvnEngine->SetCapture(g_pGameStateEventHandle);
}

void CMapTouchInput::ReleaseCapture()
{
    if (g_pEvnEngine)
        g_pEvnEngine->SetCapture(nullptr);
}

// A released tap or drag leaves m_iTrackedTouch set. If it stayed so, the next finger with another
// id would count as the second one and open a box.
void CMapTouchInput::ForgetInactiveTouch()
{
    if (m_iTrackedTouch >= 0 && g_pTouchScreenEngine && !g_pTouchScreenEngine->isTouchActive(m_iTrackedTouch))
        m_iTrackedTouch = -1;
}

int CMapTouchInput::OnTouch(const CEvn_Event& event)
{
    const int id = static_cast<int>(event.m_uiWParam);
    // Each coordinate is a signed 16-bit half of the parameter, x low and y high, so 0xFFFF reads
    // as -1 and not as 65535.
    const int x = static_cast<int16_t>(event.m_uiLParam & 0xFFFF);
    const int y = static_cast<int16_t>(event.m_uiLParam >> 16);
    // Touches are left unconsumed while map input is off or the GUI has the capture. The script
    // hook hears of a lifted finger only in the first case.
    if (!m_rGame.MapInput() || GuiHoldsCapture()) {
        if (event.m_uiType == EventType::kTouchEnded && !m_rGame.MapInput() && GameStateHooks().ScriptMapRelease)
            GameStateHooks().ScriptMapRelease();
        return 0;
    }
    switch (event.m_uiType) {
    case EventType::kTouchBegan:
        return Press(id, x, y);
    case EventType::kTouchMoved:
        return Move(id, x, y);
    default:
        return Release(id, x, y);
    }
}

// Tests whether the press hits the marker and, if so, starts dragging it. Mode and tracked finger
// change only on a hit; on a miss Press carries on with them as they were.
bool CMapTouchInput::GrabMarker(int id, int x, int y, int state)
{
    int mx = 0, my = 0;
    if (GameInput::IsPlacing(state)) {
        mx = static_cast<int>(m_rGame.GameData().m_fMarkerScreenX);
        my = static_cast<int>(m_rGame.GameData().m_fMarkerScreenY);
    } else if (state == GameInput::kChoosingPosition) {
        int ex = 0, ey = 0;
        if (GameStateHooks().GetChosenPosition)
            GameStateHooks().GetChosenPosition(ex, ey);
        if (!g_pGfxEngine)
            return false;
        // The chosen position is a map element, so it is converted to the screen point where it is
        // drawn before the hit test.
        g_pGfxEngine->GetScreenOffsetsByMapIndices(ex, ey, mx, my);
    } else {
        return false;
    }
    // The marker's hit box is centred on where it is drawn now.
    m_aiMarkerHitRect[0] = mx - kMarkerGrabRadius;
    m_aiMarkerHitRect[1] = my - kMarkerGrabRadius;
    m_aiMarkerHitRect[2] = mx + kMarkerGrabRadius;
    m_aiMarkerHitRect[3] = my + kMarkerGrabRadius;
    // The edges count as hits: a marker at (100, 80) is grabbed from x 76 to 124 and y 56 to 104.
    if (x < m_aiMarkerHitRect[0] || x > m_aiMarkerHitRect[2] || y < m_aiMarkerHitRect[1] ||
        y > m_aiMarkerHitRect[3])
        return false;
    // Keeps the distance from marker to finger, which Move subtracts so the marker does not jump
    // under the finger. Grabbing a marker at (100, 80) from (110, 75) stores (10, -5).
    m_iGrabOffsetX = x - mx;
    m_iGrabOffsetY = y - my;
    m_iMode = state == GameInput::kChoosingPosition ? MODE_POSITION : MODE_PLACEMENT;
    m_iTrackedTouch = id;
    m_iSecondTouch = -1;
    return true;
}

// A double tap needs a second press soon after and close to the last one, a selected unit, and a
// tapped element at most kDoubleTapReach away from that unit on both axes. A gap of 399 ms passes,
// 400 does not.
bool CMapTouchInput::TryDoubleTap(int time, int x, int y)
{
    if (!m_bHasLastPress || time - m_iLastPressTime >= kDoubleTapTime || std::abs(x - m_sLastPressX) > kDoubleTapDX ||
        std::abs(y - m_sLastPressY) > kDoubleTapDY)
        return false;
    int type = 0, ux = 0, uy = 0;
    if (!GameStateHooks().GetFirstSelectedUnit || !GameStateHooks().GetFirstSelectedUnit(type, ux, uy))
        return false;
    int ex = 0, ey = 0;
    if (!ElementAt(x, y, ex, ey))
        return false;
    if (std::abs(ex - ux) > kDoubleTapReach || std::abs(ey - uy) > kDoubleTapReach)
        return false;
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Logic(EventType::kGuiDoubleTapUnit, static_cast<uint32_t>(type), 1,
                                              static_cast<uint8_t>(m_rGame.LocalPlayer())));
    // In this mode Move ignores the finger and Release just goes back to idle, so the second tap
    // is not also sent as an ordinary tap.
    m_iMode = MODE_TAP_USED;
    return true;
}

int CMapTouchInput::Press(int id, int x, int y)
{
    int time = 0;
    if (g_pTouchScreenEngine)
        time = static_cast<int>(g_pTouchScreenEngine->getTouchTime(id));
    PointOf(id, x, y);

    const int state = GameInput::State();
    // A running drag is not interrupted by a second finger landing on the marker.
    if (m_iMode != MODE_DRAG)
        GrabMarker(id, x, y, state);
    // This range test relies on the position and placement states being consecutive values. Double
    // taps and boxes are not started in them.
    const bool markerState = state >= GameInput::kChoosingPosition && state <= GameInput::kPlacingLast;
    // TryDoubleTap has to run before the mode test, since it changes the mode itself when it
    // succeeds.
    if (!markerState && !TryDoubleTap(time, x, y) && m_iMode == MODE_IDLE) {
        if (m_iTrackedTouch < 0)
            m_iTrackedTouch = id;
        else if (m_iSecondTouch < 0 && id != m_iTrackedTouch)
            m_iSecondTouch = id;
        const bool third = m_iTrackedTouch >= 0 && m_iSecondTouch >= 0 && id != m_iTrackedTouch && id != m_iSecondTouch;
        if ((m_iTrackedTouch >= 0 && m_iSecondTouch >= 0) || third) {
            // The box starts as soon as two fingers are known, before either moves. A finger left
            // over from an earlier box can serve as the first one, so its after-box mark is
            // cleared.
            m_bAfterBox = 0;
            TakeCapture();
            m_iMode = MODE_BOX;
        }
    }
    // Recorded for double taps too, so a third quick press is measured against the second.
    m_iLastPressTime = time;
    m_bHasLastPress = true;
    m_sLastPressX = static_cast<int16_t>(x);
    m_sLastPressY = static_cast<int16_t>(y);
    return 1;
}

// Draws the box between the two fingers and reports its corners to the logic. If either finger has
// no known point, the last box stands.
void CMapTouchInput::MoveBox()
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!PointOf(m_iTrackedTouch, x1, y1) || !PointOf(m_iSecondTouch, x2, y2))
        return;
    const float zoom = ZoomFactor();
    const int maxX = static_cast<int>(CGameView::kScreenWidth / zoom) - 1;
    const int maxY = static_cast<int>(CGameView::kScreenHeight / zoom) - 1;
    // The rectangle is kept in unzoomed coordinates and scaled back for the map lookup. With zoom
    // 2, fingers at x 300 and 100 give a box from 50 to 150, and the elements are looked up at 100
    // and 300.
    auto unzoom = [zoom](int v) { return static_cast<int>(v / zoom); };
    rect<int> box(std::min(unzoom(x1), unzoom(x2)), std::min(unzoom(y1), unzoom(y2)), std::max(unzoom(x1), unzoom(x2)),
                  std::max(unzoom(y1), unzoom(y2)));
    // Clamping comes after the corners are sorted and keeps left <= right and top <= bottom.
    box.left = std::clamp(box.left, 0, maxX);
    box.right = std::clamp(box.right, 0, maxX);
    box.top = std::clamp(box.top, 0, maxY);
    box.bottom = std::clamp(box.bottom, 0, maxY);
    if (g_pGfxEngine)
        g_pGfxEngine->DrawRectangle(&box, 0xFFFFFFFFu);
    int fx = 0, fy = 0, sx = 0, sy = 0;
    ElementAt(static_cast<int>(box.left * zoom), static_cast<int>(box.top * zoom), fx, fy);
    ElementAt(static_cast<int>(box.right * zoom), static_cast<int>(box.bottom * zoom), sx, sy);
    m_rGame.SendLogicMessage(EventType::kGuiBoxDrag, PackXHigh(sx, sy), PackXHigh(fx, fy),
                             static_cast<unsigned int>(m_rGame.LocalPlayer()), nullptr, 0);
}

int CMapTouchInput::Move(int id, int x, int y)
{
    // A moving finger stops a running fling, whatever the mode.
    m_rView.StopFling();
    PointOf(id, x, y);
    if (m_iMode == MODE_BOX) {
        MoveBox();
        return 1;
    }
    if (m_iMode == MODE_PLACEMENT) {
        if (id != m_iTrackedTouch)
            return 1;
        int ex = 0, ey = 0, sx = 0, sy = 0;
        // The marker snaps to the map: the finger's point, less the grab offset, becomes an
        // element, and the marker is placed where that element is drawn.
        ElementAt(x - m_iGrabOffsetX, y - m_iGrabOffsetY, ex, ey);
        if (g_pGfxEngine)
            g_pGfxEngine->GetScreenOffsetsByMapIndices(ex, ey, sx, sy);
        m_rGame.GameData().m_fMarkerScreenX = static_cast<float>(sx);
        m_rGame.GameData().m_fMarkerScreenY = static_cast<float>(sy);
        m_rView.CheckForBorderScroll(sx, sy);
        TakeCapture();
        return 1;
    }
    if (m_iMode == MODE_POSITION) {
        if (id != m_iTrackedTouch)
            return 1;
        int ex = 0, ey = 0;
        ElementAt(x - m_iGrabOffsetX, y - m_iGrabOffsetY, ex, ey);
        // No marker is moved here; the new element goes to the logic as a message, and GrabMarker
        // asks a hook for the position at the next press.
        m_rGame.SendLogicMessage(EventType::kGuiPositionMarker, 0, PackXLow(ex, ey),
                                 static_cast<unsigned int>(m_rGame.LocalPlayer()), nullptr, 0);
        m_rView.CheckForBorderScroll(x, y);
        TakeCapture();
        return 1;
    }
    // The finger left on the screen after a box must not scroll the map, nor may one that has made
    // a double tap.
    if (m_bAfterBox || m_iMode == MODE_TAP_USED)
        return 1;
    // Idle or dragging.
    const position2d<short>* first = g_pTouchScreenEngine ? g_pTouchScreenEngine->getFirstTouchPoint(id) : nullptr;
    // Measured from where the touch began, each axis on its own: 5 pixels both ways is still a
    // tap, 6 on one axis starts the drag.
    if (first && std::abs(x - first->x) <= kDragThreshold && std::abs(y - first->y) <= kDragThreshold)
        return 1;
    m_bAfterBox = 0;
    TakeCapture();
    m_iMode = MODE_DRAG;
    position2d<short> d;
    if (g_pTouchScreenEngine)
        d = g_pTouchScreenEngine->getTouchDisplacement(id);
    m_rView.DragBy(d.x, d.y);
    return 1;
}

int CMapTouchInput::Release(int id, int x, int y)
{
    switch (m_iMode) {
    case MODE_PLACEMENT:
    case MODE_POSITION:
        ReleaseCapture();
        // Only the finger that grabbed the marker ends the drag and its border scrolling.
        if (id == m_iTrackedTouch) {
            m_rView.ClearBorderScroll();
            m_iMode = MODE_IDLE;
            m_iTrackedTouch = -1;
        }
        return 1;
    case MODE_IDLE: {
        const int state = GameInput::State();
        if (state >= GameInput::kChoosingPosition && state <= GameInput::kPlacingLast)
            return 1;
        // The last finger of a box gives back the capture here and sends no tap.
        if (m_bAfterBox && id == m_iTrackedTouch) {
            ReleaseCapture();
            m_iTrackedTouch = -1;
            m_bAfterBox = 0;
            return 1;
        }
        int ex = 0, ey = 0;
        // A tap off the map is still sent, with element (0, 0).
        if (!ElementAt(x, y, ex, ey) || ex <= 0 || ey <= 0)
            ex = ey = 0;
        const uint32_t selection = GameStateHooks().GetSelectionType ? GameStateHooks().GetSelectionType() : 0;
        // Both 0 and 0x10000 are treated as no selection, as is a missing hook, and lead to the
        // plain tap message.
        const bool withSelection = selection != 0 && selection != 0x10000 && state != GameInput::kFurtherState;
        m_rGame.SendLogicMessage(withSelection ? EventType::kGuiTapWithSelection : EventType::kGuiTap, 0,
                                 PackXLow(ex, ey), static_cast<unsigned int>(m_rGame.LocalPlayer()), nullptr, 0);
        m_bAfterBox = 0;
        return 1;
    }
    case MODE_BOX:
        if (id != m_iTrackedTouch && id != m_iSecondTouch)
            return 1;
        // Without a drawn rectangle no selection is sent, but the gesture ends all the same. The
        // corners go out in screen pixels, so the unzoomed rectangle is multiplied by the zoom
        // again.
        if (GfxEngineSetup.m_bRectangleDrawn) {
            const rect<int>& r = GfxEngineSetup.m_sRectangle;
            const float zoom = ZoomFactor();
            auto zoomed = [zoom](int v) { return static_cast<int>(v * zoom); };
            m_rGame.SendLogicMessage(EventType::kGuiBoxSelect, PackXLow(zoomed(r.right), zoomed(r.bottom)),
                                     PackXLow(zoomed(r.left), zoomed(r.top)),
                                     static_cast<unsigned int>(m_rGame.LocalPlayer()), nullptr, 0);
            if (g_pGfxEngine)
                g_pGfxEngine->DrawRectangle(nullptr, 0);
        }
        // The finger still down becomes the tracked one: if 3 and 4 span the box and 3 lifts, 4 is
        // tracked. The capture is held until it lifts too.
        if (id == m_iTrackedTouch)
            m_iTrackedTouch = m_iSecondTouch;
        m_iSecondTouch = -1;
        m_bAfterBox = 1;
        m_iMode = MODE_IDLE;
        return 1;
    case MODE_DRAG:
        if (!m_rView.IsLocked())
            m_rView.StartFling();
        ReleaseCapture();
        m_iMode = MODE_IDLE;
        return 1;
    default:
        m_iMode = MODE_IDLE;
        return 1;
    }
}
