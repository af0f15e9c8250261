/*
 * Moves and zooms the in-game view by changing the offsets in CGameData, which are the map pixel
 * position of the screen centre. Changes to the view go through VerifyWorldOffset, which clamps
 * them, hands them to the gfx engine and sends the marker events. Once per frame UpdateMotion runs
 * the glide or the fling and then the border scroll. While the view is locked, a separate float
 * position leads and the integer offsets follow it.
 */
#include "main/States/GameView.h"
#include "main/States/IStateGame.h"

#include <cmath>
#include <cstdlib>

#include "baselib/EventTypes.h"
#include "main/GameData.h"
#include "main/GameSettings.h"
#include "main/GameStateHooks.h"
#include "main/IGfxEngine.h"
#include "main/States/GameEvents.h"

using GameEvents::PackXLow;
using GameEvents::Send;

namespace {

int OutputWidth()
{
    return g_pGfxEngine ? g_pGfxEngine->GetOutputWidth() : CGameView::kScreenWidth;
}

int OutputHeight()
{
    return g_pGfxEngine ? g_pGfxEngine->GetOutputHeight() : CGameView::kScreenHeight;
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, so both directions behave alike.
int RoundAway(double v)
{
    return static_cast<int>(std::lround(v));
}

template <class T>
T Clamp(T v, T lo, T hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

// Without an installed hook the state is 0, which is neither choosing a position nor placing.
int GameInput::State()
{
    return GameStateHooks().GetInputState ? GameStateHooks().GetInputState() : 0;
}

bool GameInput::IsPlacing(int state)
{
    return state >= kPlacingFirst && state <= kPlacingLast;
}

void CGameView::VerifyWorldOffset()
{
    CGameData& d = m_rData;
    // The triangle size is 16.16 fixed point, so the shift gives the map's width in pixels: 256
    // elements at size 11.0 make 2816. The product is formed in 64 bits because it can exceed an
    // int.
    const int64_t w64 = (static_cast<int64_t>(d.m_iMapSize) * d.m_iTriangleSize) >> 16;
    const int w = static_cast<int>(Clamp<int64_t>(w64, 0, INT32_MAX / 2));
    // Y is clamped first because the range of X depends on it. Rows are half as high as elements
    // are wide, and each row is shifted sideways, so with a width of 2816 and Y at 1000, X may run
    // from -1000 to 1816.
    d.m_iViewOffsetY = Clamp(d.m_iViewOffsetY, 0, w / 2);
    d.m_iViewOffsetX = Clamp(d.m_iViewOffsetX, -d.m_iViewOffsetY, w - d.m_iViewOffsetY);
    if (g_pGfxEngine) {
        g_pGfxEngine->SetTriangleSize(d.m_iTriangleSize);
        // The engine takes the top left corner, whereas the offsets describe the centre.
        g_pGfxEngine->SetScrollOffsets(d.m_iViewOffsetX - OutputWidth() / 2, d.m_iViewOffsetY - OutputHeight() / 2);
    }
    const int state = GameInput::State();
    if (state == GameInput::kChoosingPosition) {
        // Only the combination of lock and working-area display silences the notice; either one
        // alone still sends it.
        if (!(m_bLocked && m_bWorkingArea)) {
            int x = 0, y = 0;
            if (GameStateHooks().GetChosenPosition)
                GameStateHooks().GetChosenPosition(x, y);
            Send(EventType::kPositionMarkerMoved, 1, PackXLow(x, y));
        }
    } else if (GameInput::IsPlacing(state)) {
        // A drag or fling moves the view by minus the velocity, so adding the velocity to the
        // marker's screen position keeps it over the same ground. While locked,
        // UpdateWorldPosByDynamicPos does this instead.
        if (!m_bLocked) {
            d.m_fMarkerScreenX += m_fFlingVelocityX;
            d.m_fMarkerScreenY += m_fFlingVelocityY;
        }
        // Keeps the marker 20 pixels inside the 480 by 320 screen.
        d.m_fMarkerScreenX = Clamp(d.m_fMarkerScreenX, 20.0f, 460.0f);
        d.m_fMarkerScreenY = Clamp(d.m_fMarkerScreenY, 20.0f, 300.0f);
        Send(EventType::kCursorBuildingMoved, kCursorObjectHandle, 0);
    }
}

// Adds the element's distance from the screen centre to the current offset. An element at screen x
// 300 on a 480 wide output, with offset 1000, gives 1000 + 300 - 240 = 1060. The result is not
// clamped.
bool CGameView::CentreOffsetOf(int mapX, int mapY, int dy, int& ox, int& oy) const
{
    int sx = 0, sy = 0;
    if (!g_pGfxEngine)
        return false;
    g_pGfxEngine->GetScreenOffsetsByMapIndices(mapX, mapY, sx, sy);
    ox = m_rData.m_iViewOffsetX + sx - OutputWidth() / 2;
    oy = m_rData.m_iViewOffsetY + sy - OutputHeight() / 2 + dy;
    return true;
}

void CGameView::SetViewPos(int mapX, int mapY)
{
    int ox = 0, oy = 0;
    if (!m_bLocked && CentreOffsetOf(mapX, mapY, 0, ox, oy)) {
        m_rData.m_iViewOffsetX = ox;
        m_rData.m_iViewOffsetY = oy;
    }
    // Runs even when nothing moved, so the engine and the marker are still brought up to date.
    VerifyWorldOffset();
}

void CGameView::SetBuildingViewPos(int mapX, int mapY)
{
    if (m_bLocked)
        return;
    int ox = 0, oy = 0;
    // The 50 moves the view centre down, so on a 320 high screen the element shows at y 110
    // instead of 160, unless the map edge prevents it.
    if (CentreOffsetOf(mapX, mapY, 50, ox, oy)) {
        m_rData.m_iViewOffsetX = ox;
        m_rData.m_iViewOffsetY = oy;
    }
    VerifyWorldOffset();
}

void CGameView::LockViewPos(int mapX, int mapY)
{
    // Only a fresh lock starts from the current view; locking again during a glide continues from
    // the position already reached.
    if (!m_bLocked) {
        m_fLockCurrentX = static_cast<float>(m_rData.m_iViewOffsetX);
        m_fLockCurrentY = static_cast<float>(m_rData.m_iViewOffsetY);
    }
    // Preset to the current view, so without a gfx engine the target is simply where the view
    // stands.
    int ox = m_rData.m_iViewOffsetX, oy = m_rData.m_iViewOffsetY;
    CentreOffsetOf(mapX, mapY, 0, ox, oy);
    m_iLockTargetX = ox;
    m_iLockTargetY = oy;
    // A fling left active would move the view again after the unlock, or during a drag.
    StopFling();
    m_bLocked = 1;
}

void CGameView::UpdateWorldPosByDynamicPos()
{
    if (!m_bLocked)
        return;
    CGameData& d = m_rData;
    const int oldX = d.m_iViewOffsetX;
    const int oldY = d.m_iViewOffsetY;
    const int wantX = RoundAway(m_fLockCurrentX);
    const int wantY = RoundAway(m_fLockCurrentY);
    d.m_iViewOffsetX = wantX;
    d.m_iViewOffsetY = wantY;
    VerifyWorldOffset();
    // The float position is replaced only on an axis that was clamped. Otherwise it keeps its
    // fraction, so that glide steps smaller than a pixel add up.
    if (d.m_iViewOffsetX != wantX)
        m_fLockCurrentX = static_cast<float>(d.m_iViewOffsetX);
    if (d.m_iViewOffsetY != wantY)
        m_fLockCurrentY = static_cast<float>(d.m_iViewOffsetY);
    // The marker is a screen position, so it shifts against the distance the view really moved,
    // after clamping.
    if (GameInput::IsPlacing(GameInput::State())) {
        d.m_fMarkerScreenX -= static_cast<float>(d.m_iViewOffsetX - oldX);
        d.m_fMarkerScreenY -= static_cast<float>(d.m_iViewOffsetY - oldY);
    }
}

void CGameView::Zoom(int newSize)
{
    CGameData& d = m_rData;
    if (newSize <= 0 || d.m_iTriangleSize <= 0)
        return;
    // Scaling the offsets by the size ratio keeps the same map point at the centre: 1100 at size
    // 11.0 becomes 1900 at 19.0. The factor needs the old size, so the new one is stored
    // afterwards, but before the clamp that uses it.
    const double factor = static_cast<double>(newSize) / d.m_iTriangleSize;
    d.m_iViewOffsetX = RoundAway(d.m_iViewOffsetX * factor);
    d.m_iViewOffsetY = RoundAway(d.m_iViewOffsetY * factor);
    // The lock positions are pixels at the old size too and would point to another place if left
    // unscaled.
    if (m_bLocked) {
        m_iLockTargetX = RoundAway(m_iLockTargetX * factor);
        m_iLockTargetY = RoundAway(m_iLockTargetY * factor);
        m_fLockCurrentX = static_cast<float>(m_fLockCurrentX * factor);
        m_fLockCurrentY = static_cast<float>(m_fLockCurrentY * factor);
    }
    d.m_iTriangleSize = newSize;
    VerifyWorldOffset();
}

// Covers dt / 160 of the remaining gap per call, so the motion slows as it nears the target: at 16
// ms a gap of 100 shrinks by 10, then by 9. Within half a pixel on both axes it rests.
void CGameView::Glide(uint32_t dt)
{
    const float dx = static_cast<float>(m_iLockTargetX) - m_fLockCurrentX;
    const float dy = static_cast<float>(m_iLockTargetY) - m_fLockCurrentY;
    if (std::fabs(dx) <= 0.5f && std::fabs(dy) <= 0.5f)
        return;
    const float share = static_cast<float>(dt) / kGlideTime;
    m_fLockCurrentX += dx * share;
    m_fLockCurrentY += dy * share;
    UpdateWorldPosByDynamicPos();
}

// Slows the view by a fifth per frame until both speeds are at most 1 or ten frames have passed.
// The velocity shrinks before it is used, so a drag speed of 20 moves the view by 16 and then 12,
// as 12.8 is truncated.
void CGameView::Fling()
{
    if (++m_iFlingFrames > kFlingFrames) {
        m_fFlingVelocityX = m_fFlingVelocityY = 0.0f;
        m_iFlingFrames = 0;
        m_bFlingActive = 0;
        return;
    }
    if (std::fabs(m_fFlingVelocityX) > 1.0f || std::fabs(m_fFlingVelocityY) > 1.0f) {
        m_fFlingVelocityX *= 0.8f;
        m_fFlingVelocityY *= 0.8f;
        m_rData.m_iViewOffsetX -= static_cast<int>(m_fFlingVelocityX);
        m_rData.m_iViewOffsetY -= static_cast<int>(m_fFlingVelocityY);
        VerifyWorldOffset();
    } else {
        m_fFlingVelocityX = m_fFlingVelocityY = 0.0f;
        m_iFlingFrames = 0;
        m_bFlingActive = 0;
    }
}

void CGameView::UpdateMotion(uint32_t dt, int touchMode)
{
    // In touch mode 2 the glide is held back, as it would pull against the finger.
    if (m_bLocked && touchMode != 2)
        Glide(dt);
    else if (m_bFlingActive)
        Fling();
    HandleBorderScroll();
}

void CGameView::HandleBorderScroll()
{
    if (m_bLocked)
        return;
    const int step = CGameSettings::m_iScrollStepValue;
    bool moved = false;
    // Both axes are changed before the single clamp, so a corner scrolls diagonally.
    if (m_iBorderScrollX == BORDER_LEFT || m_iBorderScrollX == BORDER_RIGHT) {
        m_rData.m_iViewOffsetX += m_iBorderScrollX == BORDER_LEFT ? -step : step;
        moved = true;
    }
    if (m_iBorderScrollY == BORDER_UP || m_iBorderScrollY == BORDER_DOWN) {
        m_rData.m_iViewOffsetY += m_iBorderScrollY == BORDER_UP ? -step : step;
        moved = true;
    }
    if (moved)
        VerifyWorldOffset();
}

// The directions stay set, and HandleBorderScroll repeats them each frame, until the next call or
// ClearBorderScroll.
void CGameView::CheckForBorderScroll(int x, int y)
{
    m_iBorderScrollX = x < kBorder ? BORDER_LEFT : (x < kScreenWidth - kBorder ? BORDER_NONE : BORDER_RIGHT);
    m_iBorderScrollY = y < kBorder ? BORDER_UP : (y < kScreenHeight - kBorder ? BORDER_NONE : BORDER_DOWN);
}

void CGameView::DragBy(float dx, float dy)
{
    // The last displacement is kept as the velocity a later fling starts with, and
    // VerifyWorldOffset below applies it to a placement marker.
    m_fFlingVelocityX = dx;
    m_fFlingVelocityY = dy;
    if (m_bLocked) {
        // A locked view gives way by only a quarter, 10 pixels for a drag of 40. The target stays
        // unchanged, so the glide later brings the view back.
        m_fLockCurrentX -= 0.25f * dx;
        m_fLockCurrentY -= 0.25f * dy;
        UpdateWorldPosByDynamicPos();
    } else {
        m_rData.m_iViewOffsetX -= static_cast<int>(dx);
        m_rData.m_iViewOffsetY -= static_cast<int>(dy);
    }
    VerifyWorldOffset();
}

// Takes its speed from the last DragBy and restarts the frame count, so the fling gets its full
// length.
void CGameView::StartFling()
{
    m_bFlingActive = 1;
    m_iFlingFrames = 0;
}

void CGameView::GetCenterWorldCoordinate(int& x, int& y) const
{
    const int t = m_rData.m_iTriangleSize;
    if (t <= 0) {
        x = y = 0;
        return;
    }
    // Undoes the map projection, giving y twice the scale of x and adding y / 2 for the sideways
    // shift of the rows. At size 11.0, offsets X 0 and Y 1100 give y = 200 and x = 100. The
    // products need 64 bits from a Y offset of 16384 on.
    y = static_cast<int>(static_cast<int64_t>(m_rData.m_iViewOffsetY) * 0x20000 / t);
    x = static_cast<int>(static_cast<int64_t>(m_rData.m_iViewOffsetX) * 0x10000 / t) + y / 2;
}

float CGameView::GetZoomFactor() const
{
    return ZoomFactorOfTriangleSize(m_rData.m_iTriangleSize);
}
