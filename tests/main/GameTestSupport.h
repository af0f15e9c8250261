#pragma once
// A running in-game state over the real event engine, lockstep queue and
// player table, with the fakes of the subsystems above the shell and an
// injected clock. The logic tick is a hook that counts its calls and drains
// the logic ring buffer as the input processor would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/States/StateGame.h"
#include "platform/Ticks.h"

// What the logic tick took out of the ring.
struct STakenCommand {
    uint32_t m_uType;
    uint32_t m_uWParam;
    uint32_t m_uLParam;
    uint32_t m_uLogicTick;
    std::vector<uint8_t> m_vPayload;
};

// An event as the GUI procedure saw it first, with the save context's name
// at that moment.
struct SSeenEvent {
    SEventStruct m_sEvent;
    std::string m_strContext;
    uint32_t m_uTime;
};

class GameTest : public ::testing::Test {
protected:
    GameTest();
    ~GameTest() override;

    // Creates the state with the set-up of two players (local human 1,
    // computer 2) on a 64-element map and runs its first frame.
    void Create();
    // The set-up record and the started network engine Create uses.
    void SetUpGame();
    // Create, leave the loading screen, and run frames of 10 ms until the
    // first tick ran.
    void StartRunning();
    // Ends the game as the state switch does, for the next case of a table.
    void TearDownGame();
    void Frame(uint32_t advance);
    // Frames of frameMs until ms have passed; the ticks run meanwhile.
    int RunsDuring(uint32_t ms, uint32_t frameMs);
    int Send(uint32_t type, uint32_t wparam = 0, uint32_t lparam = 0);
    std::string SlotPath(const char* slot) const;
    // Saves the running game into the slot; the message it gave.
    int SaveInto(const char* slot);
    // Loads the save at path as the main menu does, through the handler's
    // state switch (which ends the running game first).
    bool Load(const std::string& path);
    int Seen(uint32_t type) const;
    const SSeenEvent* LastSeen(uint32_t type) const;
    CStateGame& Game() { return *m_pGame; }
    CGameData& Data() { return m_pGame->GameData(); }

public:
    static int s_iRuns;
    // Milliseconds the clock moves inside each tick.
    static uint32_t s_uTickCost;
    static std::vector<STakenCommand> s_vTaken;
    static std::vector<SSeenEvent> s_vSeen;
    static int s_iInputState;
    static uint32_t s_uSelectionType;
    static bool s_bUnitSelected;
    static int s_aiUnit[3];  // type, x, y
    static std::vector<std::string> s_vHookLog;

protected:
    platform::CManualClock m_cClock{1000};
    CDataFolderScope m_cData{false};
    CFakeSubsystems m_cFakes;
    CStateGame* m_pGame = nullptr;

private:
    ISoundManager* m_pSavedSoundManager = nullptr;
    SGameRunHooks m_sSavedRun;
    SGameStateHooks m_sSavedState;
};
