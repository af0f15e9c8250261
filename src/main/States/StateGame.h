#pragma once
// The application state of a running game, the only one during which game
// time passes. Every frame it draws the world and runs the logic in fixed
// steps of 50 ms divided by the game speed over the lockstep queue: each due
// step delivers the commands of its tick and, when the game host grants a
// cycle, runs one logic tick (CGameRun::Run) and sends what the tick
// produced. It owns the pause counter, the autosave countdown, the end of
// the mission, the game data (g_pGameData) and the view; every event of a
// game reaches it through the state event handle.
//
// Ticks start once the game host has reported the game initialised (event
// 32, sent at the end of the first frame) and the player has left the
// loading screen (event 29).
#include <cstdint>

#include "main/GameData.h"
#include "main/States/GameView.h"
#include "main/States/IStateGame.h"
#include "main/States/MapTouchInput.h"

class CEvn_Event;
class CEvn_Logic;

class CStateGame : public IStateGame {
public:
    static constexpr uint32_t kStepLength = 50;  // ms at speed 1
    static constexpr int kSpeedOneFrame = 10;    // one frame of 50 ms steps, then speed 0
    static constexpr int kFastForwardSpeed = 40;
    static constexpr uint32_t kBurstTime = 500;  // ms of ticks back to back per frame
    static constexpr int kMaxStepsBehind = 19;
    static constexpr uint32_t kLongFrame = 500;  // frames this long do not count for the autosave
    static constexpr uint32_t kMissionEndDelay = 5000;
    static constexpr int kCanSaveTicks = 1200;
    static constexpr int kMessageBoxCannotStart = 694;
    static constexpr int kTextSaved = 1445;
    static constexpr int kTextSaveFailed = 1560;
    static constexpr int kTextYouAreOut = 1518;
    static constexpr int kTextPlayerOut = 1520;
    static constexpr int kLoadingSound = 4;

    CStateGame();
    ~CStateGame() override;

    static CGameState* DynamicCreateFunc(void* param);

    int Perform() override;
    int OnEvent(CEvn_Event& event) override;
    void InterruptEnd() override;

    int GetPauseCounter() const override { return m_iPauseCounter; }
    void Pause(bool showMenu) override;
    void Resume();
    void ReadyToGo() override { m_bTicksRunning = 1; }
    void VerifyWorldOffset() override { m_cView.VerifyWorldOffset(); }
    float GetZoomFactor() const override { return m_cView.GetZoomFactor(); }
    void GetCenterWorldCoordinate(int& x, int& y) const override { m_cView.GetCenterWorldCoordinate(x, y); }
    bool IsViewLocked() const override { return m_cView.IsLocked(); }

    // Writes a GUI input message or command of the player into the logic
    // ring buffer while the game runs and the player takes part; data is
    // array-new memory that the ring takes over (freed when dropped).
    void SendLogicMessage(uint32_t type, uint32_t wparam, uint32_t lparam, unsigned int player, uint8_t* data,
                          unsigned int dataSize);
    void ResetNextAutosaveTime();
    void UpdateMusicSettings();
    void EndGame();
    bool CanSave() const;
    void CheckShowPauseMenu();
    int GetModifierState() const { return 0; }
    void RenderFrame();
    // The HUD's time compression: speed 40 with fast-forward, or speed 1.
    void SetTimeCompression(bool on);
    void SetGameSpeed(int speed) { m_iGameSpeed = speed; }
    // The step length at the current speed: at least 1 ms.
    uint32_t StepLength() const;

    CGameData& GameData() { return m_cGameData; }
    CGameView& View() { return m_cView; }
    CMapTouchInput& Touches() { return m_cTouches; }
    int LocalPlayer() const;
    bool MapInput() const { return m_bMapInput != 0; }

    // Frame and tick state.
    uint32_t m_uNextStepTime = 0;
    uint32_t m_uRenderDuration = 0;
    uint32_t m_uLastFrameTime = 0;
    int m_iGameSpeed = 1;
    uint8_t m_bFastForward = 0;
    uint8_t m_bTicksRunning = 0;
    uint8_t m_bMapInput = 1;
    uint8_t m_bSavedMapInput = 1;
    uint8_t m_bFirstFrameDone = 0;
    uint8_t m_bEndRequested = 0;
    int m_iAutosaveState = 0;
    int m_iAutosaveCountdown = 0;
    int m_iPauseCounter = -1;
    uint8_t m_bPauseMenuRequest = 0;
    int m_iTickOfLastSave = 0;
    // When the game was decided, for the mission-end menu without an end
    // statistic.
    uint32_t m_uGameEndTime = 0;
    bool m_bStarted = false;  // CGameRun::Init succeeded

private:
    void RunSteps(uint32_t now);
    void RunOneStep();
    void CountDownAutosave(uint32_t dt);
    void Draw();
    // Event handlers.
    void OnLoadingScreenLeft();
    void OnSave(uint32_t wparam);
    void OnGameDecided(int winningTeam);
    void OnPlayerOut(int player);
    int HandOver(CEvn_Event& event, bool command);
    int LocalTeam() const;
    void StopMusic(int style);
    void FailStart();

    CGameData m_cGameData;
    CGameView m_cView;
    CMapTouchInput m_cTouches;
};

// Cleared when a game is created.
extern bool g_bCheatFastBuilding;
extern bool g_bCheatGodMode;
