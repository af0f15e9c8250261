#pragma once
// The in-game view: the scroll position and zoom of the game data clamped
// to the map and handed to the gfx engine, the glide to a locked position,
// the fling after a drag, and scrolling at the screen border. Screen points
// are landscape pixels, 480 by 320.
#include <cstdint>

class CGameData;

class CGameView {
public:
    static constexpr int kScreenWidth = 480;
    static constexpr int kScreenHeight = 320;
    static constexpr int kBorder = 50;         // border scroll below 50 and from 430 / 270
    static constexpr int kFlingFrames = 10;
    static constexpr float kGlideTime = 160.0f;  // ms over which the glide closes the gap
    // The handle event 608 carries: the cursor building's draw record.
    static constexpr uint32_t kCursorObjectHandle = 1;

    enum EBorderScroll { BORDER_NONE = 0, BORDER_LEFT = 1, BORDER_RIGHT = 2, BORDER_UP = 3, BORDER_DOWN = 4 };

    explicit CGameView(CGameData& data) : m_rData(data) {}

    // Clamps the view to the map and hands it to the gfx engine; tells the
    // menus where the position or placement marker is.
    void VerifyWorldOffset();
    // Centres the map element unless the view is locked; clamps in any case.
    void SetViewPos(int mapX, int mapY);
    // As SetViewPos 50 pixels below the centre; nothing at all while locked.
    void SetBuildingViewPos(int mapX, int mapY);
    // Glides to the element and keeps the view there until unlocked.
    void LockViewPos(int mapX, int mapY);
    void UnlockViewPos() { m_bLocked = 0; }
    // While locked: the view follows the glide position.
    void UpdateWorldPosByDynamicPos();
    // A new triangle size (16.16); sizes of 0 or below are ignored.
    void Zoom(int newSize);
    // The per-frame motion before drawing: the glide (unless drag-scrolling)
    // or the fling, then the border scroll.
    void UpdateMotion(uint32_t dt, int touchMode);
    void HandleBorderScroll();
    // The border-scroll directions of a screen point.
    void CheckForBorderScroll(int x, int y);
    void ClearBorderScroll() { m_iBorderScrollX = m_iBorderScrollY = BORDER_NONE; }
    // A drag by the touch's displacement: the view moves against it.
    void DragBy(float dx, float dy);
    void StartFling();
    void StopFling() { m_bFlingActive = 0; }

    // Map coordinates of the screen centre.
    void GetCenterWorldCoordinate(int& x, int& y) const;
    // 0 at triangle size 11.0, 100 at 19.0.
    float GetZoomFactor() const;
    // The view offset that puts the element at the screen point's centre
    // plus dy; false without a gfx engine.
    bool CentreOffsetOf(int mapX, int mapY, int dy, int& ox, int& oy) const;

    bool IsLocked() const { return m_bLocked != 0; }

    CGameData& m_rData;
    uint8_t m_bFlingActive = 0;
    float m_fFlingVelocityX = 0.0f;
    float m_fFlingVelocityY = 0.0f;
    int m_iFlingFrames = 0;
    int m_iBorderScrollX = BORDER_NONE;
    int m_iBorderScrollY = BORDER_NONE;
    int m_iLockTargetX = 0;
    int m_iLockTargetY = 0;
    float m_fLockCurrentX = 0.0f;
    float m_fLockCurrentY = 0.0f;
    int m_bLocked = 0;
    // Set by the working-area display: no position-marker notice while locked.
    int m_bWorkingArea = 0;

private:
    void Glide(uint32_t dt);
    void Fling();
};

// The input processor's state as the view and the touches read it.
namespace GameInput {
constexpr int kChoosingPosition = 3;
constexpr int kPlacingFirst = 4;
constexpr int kPlacingLast = 6;
constexpr int kFurtherState = 9;
int State();
bool IsPlacing(int state);
}
