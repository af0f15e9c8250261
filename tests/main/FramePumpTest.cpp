// frame_done's handling of activation events: the running game is paused
// only when it is neither loading nor paused already, the application is
// suspended and resumed, and every activation notifies music playback.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramSupport.h"
#include "main/Main.h"
#include "main/States/IStateGame.h"
#include "platform/PDL.h"

namespace {

class CPausableGame : public IStateGame {
public:
    explicit CPausableGame(int pauseCounter) : m_iPauseCounter(pauseCounter) { g_pGame = this; }
    ~CPausableGame() override { g_pGame = nullptr; }
    int Perform() override { return 1; }
    int GetPauseCounter() const override { return m_iPauseCounter; }
    void Pause(bool showMenu) override { m_vPauses.push_back(showMenu); }
    void ReadyToGo() override {}
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return 62.5f; }

    int m_iPauseCounter;
    std::vector<bool> m_vPauses;
};

class FramePump : public ::testing::Test {
protected:
    FramePump()
    {
        isSuspended = 0;
        PDL_Quit();
        m_bSdl = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == 0;
    }
    ~FramePump() override
    {
        isSuspended = 0;
        exitApp = 0;
        PDL_Quit();
        SDL_Quit();
    }

    // One pass of the pump over the activation event; what it printed.
    std::string Pump(bool gained, Uint8 state = SDL_APPACTIVE)
    {
        SDL_Event e;
        e.type = SDL_ACTIVEEVENT;
        e.active.gain = gained ? 1 : 0;
        e.active.state = state;
        SDL_PushEvent(&e);
        testing::internal::CaptureStdout();
        frame_done();
        return testing::internal::GetCapturedStdout();
    }

    CDummySdlDrivers m_cDrivers;
    bool m_bSdl = false;
};

TEST_F(FramePump, LosingActivationPausesOnlyARunningUnpausedGame)
{
    ASSERT_TRUE(m_bSdl) << SDL_GetError();
    struct SCase {
        const char* name;
        int pauseCounter;
        std::vector<bool> pauses;
    };
    const SCase cases[] = {
        {"running", 0, {true}},
        {"loading", -1, {}},
        {"paused already", 2, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPausableGame game(c.pauseCounter);
        EXPECT_EQ(Pump(false), "\nSuspend application here");
        EXPECT_EQ(isSuspended, 1);
        EXPECT_TRUE(platform::PdlState().musicPlaying);
        EXPECT_EQ(game.m_vPauses, c.pauses);
        EXPECT_EQ(Pump(true), "\nResume application here");
        EXPECT_EQ(isSuspended, 0);
        EXPECT_EQ(game.m_vPauses, c.pauses) << "regaining does not pause";
    }
}

TEST_F(FramePump, GainWhileNotSuspendedOnlyPrintsAndNotifiesMusic)
{
    ASSERT_TRUE(m_bSdl) << SDL_GetError();
    EXPECT_EQ(Pump(true), "\nResume application here");
    EXPECT_EQ(isSuspended, 0);
    EXPECT_TRUE(platform::PdlState().musicPlaying);
}

TEST_F(FramePump, FocusOfPointerOrKeyboardIsNoActivation)
{
    ASSERT_TRUE(m_bSdl) << SDL_GetError();
    // On a desktop the pointer leaving the window is no trip to the background.
    EXPECT_EQ(Pump(false, SDL_APPMOUSEFOCUS), "");
    EXPECT_EQ(Pump(false, SDL_APPINPUTFOCUS), "");
    EXPECT_EQ(isSuspended, 0);
    EXPECT_FALSE(platform::PdlState().musicPlaying);
}

} // namespace
