// Sound torn down and brought back: the delayed resume of an interruption,
// the more-games state's unload, shut-down, and the class operations that
// work with no manager.
#include "SoundTestSupport.h"

#include <cstring>

#include "main/GameStateHandler.h"
#include "main/ISoundManager.h"
#include "main/ISoundSystem.h"
#include "main/SoundInterruptFlags.h"
#include "main/States/GameState.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"
#include "support/TraceCapture.h"

namespace {

// Takes sound down in several ways and counts the frames until it returns. The fixture starts
// sound with the menu music and sets the race and style in CGameState, because a resume chooses
// its music from them. A test then calls DeactivateContext or MoreGamesRoundTrip, and
// FramesUntilSound drives UpdateOtherAudioStates until a manager exists again. The state under
// test is global or static: the unload flag, the resume counter and the music pause count outlive
// the manager and system objects. The last two tests cover static calls and a manager made by
// hand, so they need no running sound.
class SoundContext : public SoundTest {
protected:
    SoundContext()
    {
        EXPECT_TRUE(StartSound());
        CGameState::s_iRace = 4;
        CGameState::s_iStyle = MUSIC_STARTMENU;
        EXPECT_EQ(Manager()->PlayBackgroundMusic(4, MUSIC_STARTMENU, nullptr), 1);
    }
    // What the more-games state does: it closes sound on entry and on its
    // first frame asks for the menu music four frames later.
    static void MoreGamesRoundTrip()
    {
        CGameState::s_iRace = -1;
        CGameStateHandler::CloseSoundManager();
        g_bIGPResumeMusicFix = true;
        CGameState::s_iStyle = 4;
        // Starting the counter at 0 gives sound on frame 4, while an interruption needs 5 frames.
        // The two paths must keep these different delays.
        g_iResumeCounter = 0;
        CGameState::s_iRace = 4;
        g_bSoundsWasUnloaded = true;
    }
    // The frames after which the shell's frame step made sound again.
    int FramesUntilSound(int limit = 10)
    {
        // Frames are counted from 1, so a manager made by the first update gives 1. The limit ends
        // the loop when nothing is going to resume, and -1 then fails the caller's comparison.
        for (int frame = 1; frame <= limit; ++frame) {
            ISoundManager::UpdateOtherAudioStates();
            if (g_pSoundManager)
                return frame;
        }
        return -1;
    }
};

TEST_F(SoundContext, AnInterruptionDeletesSoundAndTheFifthFrameBringsItBackWithMusic)
{
    TraceCapture trace;
    ISoundManager::DeactivateContext(SOUND_INTERRUPT_DELAYED_RESUME);
    EXPECT_EQ(g_pSoundManager, nullptr);
    EXPECT_EQ(g_pSoundSystem, nullptr);
    EXPECT_TRUE(g_bSoundInterrupt);
    EXPECT_TRUE(g_bSoundsWasUnloaded);
    // Deactivating counts as one pause. The resume takes it back to 0 below, and that is what lets
    // the music start.
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 1);
    EXPECT_EQ(FramesUntilSound(), 5);
    EXPECT_NE(g_pSoundSystem, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Manager()->GetCurrentRace(), 4);
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 0);
    EXPECT_FALSE(g_bSoundInterrupt);
    EXPECT_FALSE(g_bSoundsWasUnloaded);
    // -1 means that no resume is being counted, so later frames leave sound alone.
    EXPECT_EQ(g_iResumeCounter, -1);
    EXPECT_TRUE(trace.Contains("CSoundManager::DeactivateContext 3"));
    EXPECT_TRUE(trace.Contains("CSoundManager::UpdateOtherAudioStates() - resuming sound code"));
    EXPECT_TRUE(trace.Contains("CSoundManager::ActivateContext 5"));
}

TEST_F(SoundContext, TheMoreGamesFlagsGiveMenuMusicOnTheFourthFrame)
{
    TraceCapture trace;
    MoreGamesRoundTrip();
    EXPECT_EQ(FramesUntilSound(), 4);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Manager()->GetCurrentRace(), 4);
    EXPECT_EQ(Manager()->GetCurrentStyle(), MUSIC_STARTMENU);
    EXPECT_FALSE(g_bIGPResumeMusicFix);
    EXPECT_TRUE(trace.Contains("CSoundManager::ActivateContext 4"));
}

TEST_F(SoundContext, AHundredCyclesLeakNothingAndEndWithMusic)
{
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        Manager()->PlaySoundFX(SOUND_GUI_CLICK01);
        // Odd passes take the interruption path and even ones the more-games path, 50 each, so
        // each path also starts from the state the other left behind.
        if (i % 2) {
            ISoundManager::DeactivateContext(SOUND_INTERRUPT_DELAYED_RESUME);
            ASSERT_EQ(FramesUntilSound(), 5);
        } else {
            MoreGamesRoundTrip();
            ASSERT_EQ(FramesUntilSound(), 4);
        }
        ASSERT_EQ(Mix_PlayingMusic(), 1);
    }
    // One open comes from the fixture and 100 from the cycles. Each cycle closes once, which
    // leaves the last device open.
    EXPECT_EQ(m_cMixer.Count("OpenAudio"), 101);
    EXPECT_EQ(m_cMixer.Count("CloseAudio"), 100);
    EXPECT_EQ(m_cMixer.Count("LoadMUSType_RW") - m_cMixer.Count("FreeMusic"), 1) << "only the playing title";
    // The click of each pass is still loaded when sound goes down, so the teardown has to free its
    // chunk for the counts to match.
    EXPECT_EQ(m_cMixer.Count("LoadWAV_RW"), m_cMixer.Count("FreeChunk"));
}

// CloseSoundManager alone does not set g_bSoundsWasUnloaded, and without that flag the frame step
// never starts its counter. The pause count still works with no manager, since it is static.
TEST_F(SoundContext, WithNoSoundLeftTheFramesDoNothing)
{
    CGameStateHandler::CloseSoundManager();
    for (int frame = 0; frame < 10; ++frame)
        ISoundManager::UpdateOtherAudioStates();
    EXPECT_EQ(g_pSoundManager, nullptr) << "nothing unloaded it: nothing to resume";
    EXPECT_EQ(g_iResumeCounter, -1);
    CSoundManager::PauseMusic();
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 1);
    CSoundManager::ResumeMusic(false);
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 0);
    // With nothing left to delete, a shut-down must not raise the unload flag, or the frames after
    // it would bring sound back.
    ISoundManager::DeactivateContext(SOUND_INTERRUPT_SHUTDOWN);
    EXPECT_FALSE(g_bSoundsWasUnloaded);
}

TEST_F(SoundContext, ShutDownPausesAndDeletesBoth)
{
    ISoundManager::DeactivateContext(SOUND_INTERRUPT_SHUTDOWN);
    EXPECT_EQ(g_pSoundManager, nullptr);
    EXPECT_EQ(g_pSoundSystem, nullptr);
    EXPECT_FALSE(g_bSoundInterrupt);
    EXPECT_EQ(g_iResumeCounter, -1);
    EXPECT_EQ(m_cMixer.Count("CloseAudio"), 1);
}

TEST_F(SoundContext, ASecondPauseDuringTheInterruptionKeepsTheMusicOffAfterIt)
{
    ISoundManager::DeactivateContext(SOUND_INTERRUPT_DELAYED_RESUME);
    // The count is now 2, one from the interruption and one from this call. The delayed resume
    // removes just its own, so sound returns on frame 5 with the music still off.
    CSoundManager::PauseMusic();  // the game's own pause, counted
    EXPECT_EQ(FramesUntilSound(), 5);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 1);
    // This takes the count from 1 to 0, and reaching 0 restarts the music.
    CSoundManager::ResumeMusic(false);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST(SoundMutex, AnUnlockWithoutLockIsReportedAndTheProgramGoesOn)
{
    testing::internal::CaptureStdout();
    ISoundManager::MutexUnlock();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Can't unlock mutex!"), std::string::npos);
    // Two locks on one thread need two unlocks. The second unlock is the one captured, and its
    // silence shows that the mutex was still held after the first.
    ISoundManager::MutexLock();
    ISoundManager::MutexLock();
    ISoundManager::MutexUnlock();
    testing::internal::CaptureStdout();
    ISoundManager::MutexUnlock();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "recursive";
}

TEST(SoundMediaLibrary, AnswersAreFixedAndTextsFitTheirBuffers)
{
    CSoundManager m;
    EXPECT_FALSE(CSoundManager::IPod_CanUse());
    EXPECT_STREQ(CSoundManager::IPod_GetCurrentTrackName(), "track 01");
    EXPECT_EQ(CSoundManager::IPod_GetCurrentTrackIndex(), 1);
    EXPECT_EQ(CSoundManager::IPod_GetCurrentPlaylist(), 1);
    EXPECT_EQ(CSoundManager::IPod_GetState(), 0);
    EXPECT_TRUE(CSoundManager::IPod_IsPaused());
    EXPECT_EQ(CSoundManager::IPod_GetItemCount(), 70);
    EXPECT_EQ(CSoundManager::IPod_GetCollectionCount(), 3);
    m.IPod_Init();
    EXPECT_TRUE(m.IsIPodInitialised());
    m.IPod_SetCollectionItem(7);
    char text[32];
    m.IPod_GetItem(12, text, sizeof text);
    EXPECT_STREQ(text, "7. track 12");
    char small[5];
    m.IPod_GetItem(12, small, sizeof small);
    // Five bytes hold four characters and the terminator, so "7. track 12" is cut to "7. t".
    EXPECT_STREQ(small, "7. t");
    const char* words[] = {"album", "Artists", "Songs", "Playlists"};
    for (int q = 0; q < 4; ++q) {
        m.IPod_SetQuery(static_cast<CSoundManager::IPOD_QUERY>(q));
        m.IPod_GetCollectionItem(2, text, sizeof text);
        // The query picks the word and the index is appended, so query 0 with item 2 gives "album
        // 2".
        EXPECT_EQ(std::string(text), std::string(words[q]) + " 2");
    }
    std::strcpy(text, "unchanged");
    // The collection count is 3, so the valid items are 0 to 2. Item 3 leaves the caller's buffer
    // as it was.
    m.IPod_GetCollectionItem(3, text, sizeof text);
    EXPECT_STREQ(text, "unchanged");
}

} // namespace
