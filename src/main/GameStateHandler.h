#pragma once
// The application controller. It creates the program's singletons in three
// start-up stages (0 before the first frame, 1 and 2 from the logo state),
// runs one application frame per Perform (timers, the state switch, touch
// processing, the sound update and the drawing order of a frame), owns the
// queue of pending state changes and tears everything down in Kill. Every
// member is static.
//
// A state asks for its successor by appending {factory, parameter} to the
// queue and setting m_bWantSwitch (Switch does both); the switch happens at
// the start of the next frame and consumes one entry.
#include <cstdint>
#include <list>

class CGameState;

struct SStateCommand {
    CGameState* (*m_pFactory)(void*) = nullptr;
    void* m_pParam = nullptr;
};

class CGameStateHandler {
public:
    // Frame timing.
    static constexpr int kMaxFrameTime = 500;
    static constexpr int kTimerPeriod = 100;        // event 27 when more than 99 ms gathered
    static constexpr int kSoundPeriod = 50;         // sound update when more than 49 ms gathered
    static constexpr int kUnloadSpritesPeriod = 50; // memory-warning pass when more than 49 ms gathered

    CGameStateHandler() = delete;

    // Stage 0, 1 or 2; any other stage only restarts the frame clock. Always 1.
    static int Init(int stage);
    // One frame; 0 ends the application.
    static int Perform();
    static void Queue(CGameState* (*factory)(void*), void* param);
    static void Switch(CGameState* (*factory)(void*), void* param);
    static void Kill();

    static int InitConfigManager();
    static void LoadAllConfigFiles();
    static int InitGuiManager();
    static int InitStringEngine();
    static int InitTouchScreenEngine();
    static int InitGfxEngine();
    static int InitGfxManager();
    static bool InitSoundManager();
    static void CloseSoundManager();
    static void ChangeScreenOrientation();
    static int RebuildGfxEngine();
    static bool BuildInitRenderCfg(bool rebuild);
    static void Pause();
    static void Resume();
    static void OnReceiveMemoryWarning();
    // A game of the map: a fresh set-up record filled by StartDummyGame, the
    // lockstep engine started for its players and the in-game state queued
    // (LaunchGame); 0 when the map cannot be read.
    static int StartGame(const char* mapName);
    // Fills the set-up record (made when there is none) from a map as a
    // quick start does. The map is a "Map/..." name of the data folder or
    // any path; one into the data folder is stored as its "Map/..." name.
    static bool StartDummyGame(const char* mapName);
    // The end of every start of a new game: a new lockstep engine started
    // for the players, and the in-game state queued with the switch set.
    static void LaunchGame(int players);

    static CGameState* m_s_pCurrentState;
    static std::list<SStateCommand> m_listQueuedStates;
    static uint8_t m_bWantSwitch;
    static uint32_t m_uiLastTime;
    static int m_iHandleMemoryWarning;
    static int m_iUnloadSpritesDeltaTime;
    static int m_iTimerMsgDeltaTime;
    static int m_iSoundEngineDeltaTime;

private:
    static void InitStage0();
    static void InitStage1();
    // The state switch of a frame; false ends the application.
    static bool SwitchState();
    static void ApplyScreenOrientation();
};

// Whether the more-games screen of the phone is shown; never on this platform.
bool IsInIGP();
