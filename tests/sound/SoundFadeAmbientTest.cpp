// Channel fades on the program's clock, and the ambient loops that follow
// the land bits of the resource-map square under the view centre.
#include "SoundTestSupport.h"

#include <cstring>

#include "ai/resourcemap/AIResourceMap.h"
#include "sound/SoundLUT.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"

namespace {

// Moves the clock by hand and checks how channel volumes follow it. The first two tests call
// FadeWithSpeed directly; each fade is a job that the sound system's Update advances by the time
// passed. The ambient tests build on this: Manager()->Update reads the land bits under the view
// centre, starts or fades a loop, and the system's Update carries the fade out. Both updates are
// therefore needed, with the clock moved between them. Loop handles live in the static
// s_ambientLocations, one row for each kind of loop, and a handle is the mixer channel plus 1.
class SoundFades : public SoundTest {
protected:
    SoundFades() { EXPECT_TRUE(StartSound()); }
};

TEST_F(SoundFades, AFadeRunsOnTheClockAndEndsExactlyAtItsTarget)
{
    CSoundSystem& s = *System();
    const unsigned int h = s.PlaySoundFromMemory(10, 64, true, 12);
    ASSERT_NE(h, 0u);
    s.Update();
    ASSERT_TRUE(s.FadeWithSpeed(h, 100, 50.0f));
    m_cClock.Advance(900);
    s.Update();
    // At 50 units a second, 900 ms adds 45 to the starting 10. The second 900 ms adds the other 45
    // and reaches 100, where the job is removed.
    EXPECT_EQ(s.GetVolume(h), 55);
    EXPECT_EQ(s.GetFadeJobs().size(), 1u);
    m_cClock.Advance(900);
    s.Update();
    EXPECT_EQ(s.GetVolume(h), 100);
    EXPECT_TRUE(s.GetFadeJobs().empty());
    EXPECT_FALSE(s.FadeWithSpeed(h, 100, 50.0f)) << "already there: no job";
    // Handle 0 stands for no sound, so no job is made for it.
    EXPECT_FALSE(s.FadeWithSpeed(0, 50, 50.0f));
    EXPECT_TRUE(s.GetFadeJobs().empty());
}

TEST_F(SoundFades, AFadeDownAndARetargetedJob)
{
    CSoundSystem& s = *System();
    const unsigned int h = s.PlaySoundFromMemory(100, 64, true, 12);
    s.Update();
    ASSERT_TRUE(s.FadeWithSpeed(h, 0, 100.0f));
    // The caller gives a positive speed, and the job stores it with the sign of the direction,
    // here from 100 down to 0.
    EXPECT_LT(s.GetFadeJobs().front().m_fSpeed, 0.0f);
    m_cClock.Advance(500);
    s.Update();
    EXPECT_EQ(s.GetVolume(h), 50);
    // One job per channel: a new target turns it round.
    ASSERT_TRUE(s.FadeWithSpeed(h, 80, -10.0f));
    EXPECT_EQ(s.GetFadeJobs().size(), 1u);
    EXPECT_GT(s.GetFadeJobs().front().m_fSpeed, 0.0f);
    m_cClock.Advance(1000);
    s.Update();
    // The sign of the given -10 is ignored, since 80 lies above the current 50. One second at 10
    // units therefore gives 60, and the next five seconds would give 110 but stop at the target of
    // 80.
    EXPECT_EQ(s.GetVolume(h), 60);
    m_cClock.Advance(5000);
    s.Update();
    EXPECT_EQ(s.GetVolume(h), 80);
    ASSERT_TRUE(s.FadeWithSpeed(h, 500, 1000.0f));
    m_cClock.Advance(1000);
    s.Update();
    EXPECT_EQ(s.GetVolume(h), 127) << "the mixer volume stops at 127";
}

class SoundAmbient : public SoundFades {
protected:
    SoundAmbient()
    {
        // The resource map is static and shared by the tests, so it is zeroed both here and in the
        // destructor. Bits left behind would start loops in a later test.
        std::memset(CAIResourceMap::m_cData, 0, sizeof CAIResourceMap::m_cData);
        // Dropping the calls recorded while sound started lets the tests count plays and read the
        // first volume call from zero.
        m_cMixer.Clear();
    }
    ~SoundAmbient() override { std::memset(CAIResourceMap::m_cData, 0, sizeof CAIResourceMap::m_cData); }

    static void SetLand(int x, int y, uint8_t bits)
    {
        // A square is 16 units wide and the rows are shifted by one, so (240, 160) lands in row
        // 11, column 15.
        CAIResourceMap::m_cData[(y >> 4) + 1][x >> 4][CAIResourceMap::kLandBits] = bits;
    }
    // One logic tick and the sound-system updates of its 100 ms.
    void Tick()
    {
        // The manager goes first so that a fade it requests is already advanced by the two system
        // updates of the same tick.
        Manager()->Update();
        m_cClock.Advance(50);
        System()->Update();
        m_cClock.Advance(50);
        System()->Update();
    }
    bool IsSampleOf(int sample, int id) const
    {
        const SSoundLUTEntry& e = g_sSoundLUT[static_cast<size_t>(id)];
        // The run is half open: with first sample 69 and 3 variants, 69 to 71 match and 72 does
        // not.
        return sample >= e.m_iFirstSample && sample < e.m_iFirstSample + e.m_iVariants;
    }
};

TEST_F(SoundAmbient, OceanLandStartsTheOceanLoopQuietAndFadesItUpToItsVolume)
{
    SetLand(240, 160, 0x02);
    Manager()->Update();
    // This shows that the view centre was looked up; SetLand has to mark the same point.
    EXPECT_EQ(m_cGfx.m_vClosestAsked.back(), (std::pair<int, int>(240, 160)));
    const unsigned int h = CSoundManager::s_ambientLocations[0].m_uiHandle;
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(IsSampleOf(SampleOn(static_cast<int>(h) - 1), SOUND_AMB_OCEAN));
    const std::vector<long> play = m_cMixer.Calls("PlayChannelTimed").front().args;
    EXPECT_EQ(play[1], -1) << "looped";
    // The loop starts at volume 1, not 0, and the fade raises it from there.
    EXPECT_EQ(m_cMixer.Calls("Volume").front().args, (std::vector<long>{static_cast<long>(h) - 1, 1}));
    EXPECT_EQ(m_cMixer.Last("SetPanning"), (std::vector<long>{static_cast<long>(h) - 1, 255, 255})) << "pan 64";
    for (int i = 0; i < 100 && System()->GetVolume(h) < 84; ++i)
        Tick();
    EXPECT_EQ(System()->GetVolume(h), 84);
    // One more tick must neither overshoot 84 nor start a second loop.
    Tick();
    EXPECT_EQ(System()->GetVolume(h), 84);
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 1) << "one loop, started once";
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(CSoundManager::s_ambientLocations[row].m_uiHandle, 0u);
}

TEST_F(SoundAmbient, EachLandBitStartsItsOwnLoop)
{
    const struct {
        uint8_t bits;
        int row;
        // 0x20, 0x40 and both together share row 3, so two wind bits still give a single loop.
        int id;
    } rows[] = {{0x02, 0, SOUND_AMB_OCEAN}, {0x04, 1, SOUND_AMB_RIVER}, {0x08, 2, SOUND_AMB_DESERT},
                {0x20, 3, SOUND_AMB_WIND},  {0x40, 3, SOUND_AMB_WIND},  {0x60, 3, SOUND_AMB_WIND}};
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.bits));
        Manager()->StopSounds();
        // Forgetting the handles makes each case start fresh. Otherwise row 3 would still hold the
        // handle of the 0x20 case when 0x40 is tried.
        CSoundManager::ResumeSounds();
        SetLand(240, 160, r.bits);
        Manager()->Update();
        const unsigned int h = CSoundManager::s_ambientLocations[r.row].m_uiHandle;
        ASSERT_NE(h, 0u);
        EXPECT_TRUE(IsSampleOf(SampleOn(static_cast<int>(h) - 1), r.id));
    }
}

TEST_F(SoundAmbient, LeavingTheLandFadesTheLoopToSilenceThenStopsItAndForgetsIt)
{
    SetLand(240, 160, 0x02);
    // Thirty ticks are 3 seconds, enough for the fade to reach the full 84.
    for (int i = 0; i < 30; ++i)
        Tick();
    const unsigned int h = CSoundManager::s_ambientLocations[0].m_uiHandle;
    ASSERT_EQ(System()->GetVolume(h), 84);
    SetLand(240, 160, 0);
    int ticks = 0;
    // The row keeps its handle for as long as the fade runs, so the loop waits for it to become 0,
    // with 100 ticks as the limit.
    while (CSoundManager::s_ambientLocations[0].m_uiHandle && ticks < 100) {
        EXPECT_TRUE(System()->IsRunning(h)) << "stopped only after reaching 0";
        Tick();
        ++ticks;
    }
    EXPECT_EQ(CSoundManager::s_ambientLocations[0].m_uiHandle, 0u);
    // More than two ticks proves a gradual fade; an immediate stop would clear the row at once.
    EXPECT_GT(ticks, 2);
    EXPECT_FALSE(System()->IsRunning(h));
    EXPECT_EQ(m_cMixer.Last("HaltChannel"), (std::vector<long>{static_cast<long>(h) - 1}));
    EXPECT_EQ(m_cMixer.Count("FreeChunk"), 1);
}

TEST_F(SoundAmbient, AViewOffTheMapOrALoopThatEndedIsForgotten)
{
    SetLand(240, 160, 0x04);
    Manager()->Update();
    const unsigned int h = CSoundManager::s_ambientLocations[1].m_uiHandle;
    ASSERT_NE(h, 0u);
    FinishChannelOnOtherThread(static_cast<int>(h) - 1);
    // A centre of -1 is off the map, so the update clears the ended loop's row without starting
    // another. The play count therefore stays at 1.
    m_cGfx.m_iCentreX = -1;
    Manager()->Update();
    EXPECT_EQ(CSoundManager::s_ambientLocations[1].m_uiHandle, 0u);
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 1);
}

TEST_F(SoundAmbient, AHandleOnChannelZeroIsFollowedAndStopped)
{
    SetLand(240, 160, 0x08);
    Manager()->Update();
    // Channel 0 must give handle 1, because 0 in a row means that no loop is held. Code that took
    // the channel number for the handle would lose this loop.
    ASSERT_EQ(CSoundManager::s_ambientLocations[2].m_uiHandle, 1u) << "channel 0";
    SetLand(240, 160, 0);
    for (int i = 0; i < 100 && CSoundManager::s_ambientLocations[2].m_uiHandle; ++i)
        Tick();
    EXPECT_EQ(CSoundManager::s_ambientLocations[2].m_uiHandle, 0u);
    EXPECT_EQ(Mix_Playing(0), 0);
}

TEST_F(SoundAmbient, HandlesSurviveTheManagersRecreationAndResumeSoundsForgetsThem)
{
    SetLand(240, 160, 0x02);
    Manager()->Update();
    const unsigned int h = CSoundManager::s_ambientLocations[0].m_uiHandle;
    ASSERT_NE(h, 0u);
    delete g_pSoundManager;
    g_pSoundManager = nullptr;
    ASSERT_TRUE(StartSound());
    // The rows are static, so a new manager finds the old handle and can go on following that
    // loop.
    EXPECT_EQ(CSoundManager::s_ambientLocations[0].m_uiHandle, h);
    CSoundManager::ResumeSounds();
    EXPECT_EQ(CSoundManager::s_ambientLocations[0].m_uiHandle, 0u);
    Manager()->Update();
    EXPECT_NE(CSoundManager::s_ambientLocations[0].m_uiHandle, 0u) << "started again";
}

} // namespace
