// The program in this process, on SDL's dummy video driver with an
// off-screen GL context and an injected clock: the staged start-up of the
// logo state, the frame pump's events (quit, SIGTERM, activation, touches)
// and the clean end; and the built program failing to start SDL video.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramSupport.h"
#include "ShellTestSupport.h"
#include "baselib/ChunkTypes.h"
#include "baselib/IEventEngine.h"
#include "baselib/J6MapFile.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/Lib3DGL.h"
#include "main/Main.h"
#include "main/States/StateLogos.h"
#include "main/States/StateMainMenu.h"
#include "platform/Ticks.h"
#include "platform/TouchScreenPalmPre.h"
#include "support/TraceCapture.h"

namespace {

constexpr uint32_t kStep = 100;  // ms of the test's clock per pass

class ProgramInProcess : public ::testing::Test {
protected:
    ProgramInProcess() { ResetSettingsToBuiltIn(); }

    // Runs until stop(pass) asks for SDL's quit event, advancing the clock by
    // kStep after every pass.
    int Run(const std::function<bool(int)>& stop)
    {
        return RunHomlingsInProcess(m_cData.Executable(), [&](int pass) {
            if (stop(pass))
                PushQuit();
            m_cClock.Advance(kStep);
        });
    }

    platform::CManualClock m_cClock{0};
    CFakeSubsystems m_cFakes;
    CDataFolderScope m_cData;
    CDummySdlDrivers m_cVideo;
};

const char* StateName(CGameState* s)
{
    if (!s)
        return "none";
    if (dynamic_cast<CStateLogos*>(s))
        return "logos";
    if (dynamic_cast<CStateMainMenu*>(s))
        return "mainmenu";
    return "other";
}

TEST_F(ProgramInProcess, LogoSequenceRunsItsStagesOnTimeAndQuitEndsCleanly)
{
    TraceCapture trace;
    std::vector<std::string> states;
    bool sawMainMenu = false;
    const int rc = Run([&](int pass) {
        states.push_back(StateName(CGameStateHandler::m_s_pCurrentState));
        sawMainMenu = sawMainMenu || g_pMenuMain != nullptr;
        return g_pMenuMain != nullptr || pass > 200;
    });
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(sawMainMenu);
    EXPECT_EQ(states.front(), "logos");
    EXPECT_TRUE(trace.Contains("Switched state to CStateLogos with param = 0"));

    // Pass n runs at (n - 1) * 100 ms. Stage 1 on the logo state's second frame.
    EXPECT_EQ(LoggedAt("GUI.Created"), 100);
    EXPECT_EQ(LoggedAt("GUI.LoadSWF GUI.swf"), 100);
    // More than 3000 ms after stage 1 began: 3100 is not more.
    EXPECT_EQ(LoggedAt("GUI.SwitchMenu " + std::to_string(SHELL_MENU_LOGOS)), 3200);
    // Stage 2 one frame later.
    EXPECT_EQ(LoggedAt("Sound.SystemCreated"), 3300);
    EXPECT_EQ(LoggedAt("Sound.SystemInit 22050,1,16,8"), 3300);
    // Queued when more than 5000 ms have passed since stage 2 began (8400),
    // switched in at the start of the next frame.
    EXPECT_EQ(LoggedAt("GUI.SwitchMenu " + std::to_string(SHELL_MENU_SPLASH)), 8500);
    EXPECT_EQ(LoggedAt("Sound.Music 4,4"), 8500);
    EXPECT_EQ(states.size(), 87u) << "the quit pushed after pass 86 is polled by pass 87";
    EXPECT_EQ(states[84], "logos");
    EXPECT_EQ(states[85], "mainmenu");

    // The end saved the settings, with the first run over.
    ResetSettingsToBuiltIn();
    CDataFolderScope reread(false);
    J6::CMapFile file;
    ASSERT_TRUE(file.Open(m_cData.Path("Save/homlings.sav").c_str(), J6::CMapFile::kOpenRead, true));
    ASSERT_EQ(file.LoadChunkObject(ChunkType::kSettings, 0, g_cGameSettings, J6_CHUNK_REQUIRED), 1);
    file.Close();
    EXPECT_EQ(CGameSettings::m_iFirstRun, 0);
    EXPECT_EQ(CGameSettings::m_iMusicVolume, 50);
    EXPECT_EQ(g_pEvnEngine, nullptr) << "shut down";
    EXPECT_EQ(g_pTouchScreenEngine, nullptr);
}

TEST_F(ProgramInProcess, DriverIsGoneAfterTheRun)
{
    bool drove = false;
    const int rc = Run([&](int pass) {
        drove = drove || g_pDriver != nullptr;
        return pass >= 3;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(drove);
    EXPECT_EQ(g_pDriver, nullptr) << "no dangling driver after the program ends";
}

TEST_F(ProgramInProcess, TerminationSignalEndsLikeQuit)
{
    int lastPass = 0;
    const int rc = RunHomlingsInProcess(m_cData.Executable(), [&](int pass) {
        lastPass = pass;
        if (pass == 3)
            raise(SIGTERM);  // SDL turns it into its quit event
        if (pass > 50)
            PushQuit();
        m_cClock.Advance(kStep);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(lastPass, 4) << "the quit event arrives with the next poll";
    EXPECT_TRUE(std::filesystem::exists(m_cData.Path("Save/homlings.sav")));
}

TEST_F(ProgramInProcess, SuspendedApplicationPerformsNoFramesUntilResumed)
{
    testing::internal::CaptureStdout();
    std::vector<int> stages;
    const int rc = Run([&](int pass) {
        auto* logos = dynamic_cast<CStateLogos*>(CGameStateHandler::m_s_pCurrentState);
        stages.push_back(logos ? logos->GetStage() : -1);
        if (pass == 1)
            PushActivation(false);  // polled by pass 2
        if (pass == 6)
            PushActivation(true);   // polled by pass 7
        return pass == 8;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    // Pass 1 enters stage 1; pass 2 still performs, then the pump suspends;
    // passes 3 to 7 perform nothing; pass 8 performs again.
    EXPECT_NE(out.find("\nSuspend application here"), std::string::npos);
    EXPECT_NE(out.find("\nResume application here"), std::string::npos);
    EXPECT_EQ(LoggedAt("GUI.Created"), 100) << "stage 1 ran on pass 2";
    EXPECT_EQ(CountLogged("GUI.SwitchMenu " + std::to_string(SHELL_MENU_LOGOS)), 0);
}

TEST_F(ProgramInProcess, MouseEventsReachTheTouchEngineEvenWithAQuitAmongThem)
{
    CGameSettings::m_iScreenOrientation = 1;
    int queued = -1;
    position2d<short> point;
    const int rc = RunHomlingsInProcess(m_cData.Executable(), [&](int pass) {
        if (pass == 2) {
            PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
            PushQuit();
            PushMouse(SDL_MOUSEMOTION, 12, 20);
            PushMouse(SDL_MOUSEBUTTONUP, 12, 20);
        }
        if (pass == 3 && g_pTouchScreenEngine) {
            queued = g_pTouchScreenEngine->getQueuedCount();
            if (const position2d<short>* p = g_pTouchScreenEngine->getTouchPoint(0))
                point = *p;
        }
        if (pass > 20)
            PushQuit();
        m_cClock.Advance(kStep);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(queued, 3) << "down, move and up, the quit notwithstanding";
    EXPECT_EQ(point, (position2d<short>{20, 308})) << "orientation 1 turns (12, 20) to (20, 308)";
}

TEST(Program, FailingSdlVideoPrintsTheErrorAndExits1)
{
    const std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "the program is not built (HOMLINGS_BUILD_DIR)";
    CDataFolderScope data;
    std::filesystem::create_symlink(program, data.Executable());
    SChildResult r;
    ASSERT_TRUE(RunChild({data.Executable()}, {{"SDL_VIDEODRIVER", "no-such-driver"}}, r));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("SDL error: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_FALSE(std::filesystem::exists(data.Path("Save/homlings.sav"))) << "nothing else ran";
}

} // namespace
