// The program with its real sound layer: with an audio driver that does not
// exist it says so once, runs silent to the main menu and ends normally;
// with SDL's dummy driver the menu music plays.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "datagen/DataFolderGenerator.h"
#include "main/GameSettings.h"
#include "main/ISoundManager.h"
#include "main/ISoundSystem.h"
#include "main/Main.h"
#include "main/ShellVideo.h"
#include "main/States/StateMainMenu.h"
#include "main/SubsystemFactories.h"
#include "platform/Ticks.h"
#include "sound/SoundFactories.h"
#include "support/TempDir.h"

namespace {

// The defaults describe a failed run, so whatever the run doesn't reach shows up as a failed
// check.
struct SRun {
    int rc = -1;
    bool reachedMenu = false;
    bool soundAtMenu = false;
    bool musicAtMenu = false;
    std::string err;
};

// Runs the whole program once under the given SDL audio driver, with fresh factories, a generated
// data folder and a hand-driven clock, and reports what the hook saw at the main menu. The
// caller's factories are put back before it returns.
SRun RunWithAudioDriver(const char* driver)
{
    const SSubsystemFactories saved = SubsystemFactories();
    SubsystemFactories() = SSubsystemFactories();
    InstallSoundSubsystem(SubsystemFactories());
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", driver, 1);
    CGameSettings::m_bNeedDisplayLangScreen = false;
    TempDir dir;
    datagen::GenerateDataFolder(dir.Path());
    // The entries of argv are plain char pointers, so the string must be writable and must outlive
    // the run.
    std::string exe = dir.File("homlings");
    char* argv[] = {exe.data(), nullptr};

    // The hook below captures nothing, so it reaches this call's run and clock through statics.
    // They point at locals and are valid only until the function returns.
    static SRun* s_run = nullptr;
    static platform::CManualClock* s_clock = nullptr;
    SRun run;
    platform::CManualClock clock(0);
    s_run = &run;
    s_clock = &clock;
    SMainHooks hooks;
    hooks.video = &HeadlessVideo();
    hooks.delay = [](uint32_t) {};
    hooks.afterPass = [](int pass, void*) {
        // Looks only on the first pass with a menu, so the shut-down that follows can't overwrite
        // what was seen.
        if (g_pMenuMain && !s_run->reachedMenu) {
            s_run->reachedMenu = true;
            s_run->soundAtMenu = g_pSoundSystem != nullptr;
            s_run->musicAtMenu = Mix_PlayingMusic() != 0;
        }
        // The pass limit ends a run that never gets to the menu; reachedMenu then stays false and
        // the test fails instead of hanging.
        if (s_run->reachedMenu || pass > 200) {
            SDL_Event quit;
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        // The delay hook doesn't wait, so time moves only here, by 100 for each pass.
        s_clock->Advance(100);
    };
    testing::internal::CaptureStderr();
    run.rc = HomlingsMain(1, argv, &hooks);
    run.err = testing::internal::GetCapturedStderr();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    SubsystemFactories() = saved;
    return run;
}

TEST(SoundProgram, WithoutAnAudioDeviceItRunsSilentToTheMainMenu)
{
    const SRun run = RunWithAudioDriver("no_such_driver");
    EXPECT_EQ(run.rc, 0);
    EXPECT_TRUE(run.reachedMenu);
    EXPECT_FALSE(run.soundAtMenu);
    EXPECT_NE(run.err.find("can't open the audio mix!: "), std::string::npos) << run.err;
    // The missing device must be reported by its own message alone, not by a general SDL error as
    // well.
    EXPECT_EQ(run.err.find("SDL error"), std::string::npos) << run.err;
    EXPECT_EQ(g_pSoundManager, nullptr);
}

TEST(SoundProgram, WithTheDummyDriverTheMenuMusicPlaysAndShutDownClosesSound)
{
    const SRun run = RunWithAudioDriver("dummy");
    EXPECT_EQ(run.rc, 0);
    EXPECT_TRUE(run.reachedMenu);
    EXPECT_TRUE(run.soundAtMenu);
    EXPECT_TRUE(run.musicAtMenu);
    EXPECT_EQ(run.err.find("can't open"), std::string::npos) << run.err;
    EXPECT_EQ(g_pSoundManager, nullptr) << "the shut-down's deactivation deletes it";
    EXPECT_EQ(g_pSoundSystem, nullptr);
}

} // namespace
