#pragma once
// What the shell asks of the running game (the in-game state, built with the
// game itself). It derives from this interface and sets g_pGame while it
// exists; outside a game g_pGame is null and the shell skips these calls.
#include "main/States/GameState.h"

class CLogicRingBuffer;

class IStateGame : public CGameState {
public:
    // The ring the logic takes this tick's commands from; made by
    // CGameRun::Init and deleted by CGameRun::Exit.
    CLogicRingBuffer* m_pLogicRingBuffer = nullptr;
    // Set after each rendered frame, cleared at the start of each frame.
    uint8_t m_bFrameDrawn = 0;
    // The working areas of buildings are shown.
    uint8_t m_bWorkingAreaView = 0;
    // The application was interrupted (a call, the home button).
    uint8_t m_bInterrupted = 0;

    // -1 while the loading screen is shown, 0 running, above 0 the pauses in force.
    virtual int GetPauseCounter() const = 0;
    // Pauses the game; with showMenu the pause menu is asked for.
    virtual void Pause(bool showMenu) = 0;
    // The game host reported the game initialised (event 32).
    virtual void ReadyToGo() = 0;
    // Clamps the view to the map after the renderer was rebuilt.
    virtual void VerifyWorldOffset() = 0;
    // The zoom in percent (ZoomFactorOfTriangleSize of the current size).
    virtual float GetZoomFactor() const = 0;
    // The map element under the view centre; (-1, -1) without a view.
    virtual void GetCenterWorldCoordinate(int& x, int& y) const { x = y = -1; }
    // The view is held on a place (taps on the minimap do nothing then).
    virtual bool IsViewLocked() const { return false; }
};

// The zoom in percent of a triangle size in 16.16 fixed point: 0 at 11.0,
// 62.5 at 16.0, 100 at 19.0.
float ZoomFactorOfTriangleSize(int triangleSize);

// The running in-game state, or null.
extern IStateGame* g_pGame;
