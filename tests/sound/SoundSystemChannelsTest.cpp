// Effects on the real mixer: channels, handles, the one-instance rule, full
// channels, files that do not load, and who frees a finished sample.
#include "SoundTestSupport.h"

#include "sound/SoundSystem.h"
#include "wavwriter/WavWriter.h"

namespace {

class SoundSystemChannels : public SoundTest {
protected:
    SoundSystemChannels() { EXPECT_TRUE(StartSound()); }
};

TEST_F(SoundSystemChannels, OpensTheMixerWithTheFixedOutput)
{
    // 22050 Hz, signed 16-bit little-endian samples, stereo, and a buffer of 512 sample frames.
    EXPECT_EQ(m_cMixer.Last("OpenAudio"), (std::vector<long>{22050, 0x8010, 2, 512}));
    EXPECT_EQ(m_cMixer.Last("AllocateChannels"), (std::vector<long>{8}));
    EXPECT_TRUE(System()->IsOpen());
}

TEST_F(SoundSystemChannels, TheLowestFreeChannelPlaysAndHandlesAreChannelPlusOne)
{
    CSoundSystem& s = *System();
    EXPECT_EQ(s.PlaySoundFromMemory(100, 64, false, 12), 1u);
    EXPECT_EQ(s.PlaySoundFromMemory(100, 64, false, 13), 2u);
    EXPECT_EQ(s.PlaySoundFromMemory(100, 64, false, 14), 3u);
    // Handle 2 is channel 1, the middle one of three, so the next play shows that a gap is filled
    // before channel 3 is used.
    s.StopSample(2);
    EXPECT_FALSE(s.IsRunning(2));
    EXPECT_EQ(s.GetEffectSlot(13), -1);
    EXPECT_EQ(s.PlaySoundFromMemory(100, 64, false, 20), 2u) << "the freed channel 1 is the lowest";
    // Channel 0 can be followed through its handle.
    EXPECT_TRUE(s.IsRunning(1));
    EXPECT_EQ(s.GetChannelHandle(0), 1u);
    // Channel, loops, ticks and result: channel 1 was asked for by number, plays once without a
    // time limit, and was granted.
    EXPECT_EQ(m_cMixer.Last("PlayChannelTimed"), (std::vector<long>{1, 0, -1, 1}));
}

TEST_F(SoundSystemChannels, APlayingSampleAskedAgainAnswersItsHandleAndStartsNothing)
{
    CSoundSystem& s = *System();
    const unsigned int h = s.PlaySoundFromMemory(100, 64, false, 12);
    ASSERT_NE(h, 0u);
    // Counted before the second request, to show that the repeat doesn't even read the file again.
    const int loads = m_cMixer.Count("LoadWAV_RW");
    // A different volume makes no difference; the sample is recognised by its id.
    EXPECT_EQ(s.PlaySoundFromMemory(50, 64, false, 12), h);
    EXPECT_EQ(m_cMixer.Count("LoadWAV_RW"), loads);
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 1);
}

TEST_F(SoundSystemChannels, EightBusyChannelsRefuseEveryRequest)
{
    CSoundSystem& s = *System();
    // Asked for as repeating sounds, which take channels 0 to 7 and so get handles 1 to 8.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(s.PlaySoundFromMemory(100, 64, true, 30 + i), static_cast<unsigned int>(i) + 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.PlaySoundFromMemory(100, 64, false, 50), 0u);
    // Sample 30 holds handle 1, yet the answer is 0: with all channels busy the refusal comes
    // before the one-instance rule.
    EXPECT_EQ(s.PlaySoundFromMemory(100, 64, false, 30), 0u) << "even a sample that plays already";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Mix_LoadMus Error: "), std::string::npos) << out;
}

TEST_F(SoundSystemChannels, VolumeZeroAndSamplesOutsideTheBankPlayNothing)
{
    CSoundSystem& s = *System();
    EXPECT_EQ(s.PlaySoundFromMemory(0, 64, false, 12), 0u);
    EXPECT_EQ(s.PlaySoundFromMemory(100, 64, false, -1), 0u);
    EXPECT_EQ(s.PlaySoundFromMemory(100, 64, false, 150), 0u);
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 0);
}

TEST_F(SoundSystemChannels, MissingOrDamagedFilesGiveNoHandleAndLeaveSlotAndRecordEmpty)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    for (wavwriter::EDamage d : wavwriter::kAllDamages)
        cases.emplace_back(wavwriter::DamageName(d), wavwriter::DamagedFile(d));
    // The empty bytes are never written; the name alone makes the loop leave the file out.
    cases.emplace_back("missing", std::vector<uint8_t>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string path = m_cDir.File("Snd/77.wav");
        // Clears what an earlier case or the generated bank may have left, so the missing case
        // finds no file.
        std::remove(path.c_str());
        if (c.first != "missing")
            m_cDir.Write("Snd/77.wav", c.second);
        EXPECT_EQ(System()->PlaySoundFromMemory(100, 64, false, 77), 0u);
        EXPECT_EQ(System()->GetEffectSlot(77), -1);
        // Channel 0 is the one a successful play would have taken, as nothing else is running.
        EXPECT_EQ(System()->GetChannelHandle(0), 0u);
    }
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 0);
    EXPECT_EQ(m_cMixer.Count("LoadWAV_RW"), 0) << "refused before the mixer's loader";
}

TEST_F(SoundSystemChannels, EveryPlayLoadsTheFileAndTheEndFreesItOnTheMainThread)
{
    CSoundSystem& s = *System();
    const std::thread::id main = std::this_thread::get_id();
    // Twenty rounds are more than the eight channels, so a channel that wasn't given back would
    // soon change the handle from 1.
    for (int i = 0; i < 20; ++i) {
        const unsigned int h = s.PlaySoundFromMemory(100, 64, false, 12);
        ASSERT_EQ(h, 1u);
        FinishChannelOnOtherThread(0);
        // Only the i samples of earlier rounds are freed so far. The end has been reported, but
        // the chunk waits for Update on the main thread.
        EXPECT_EQ(m_cMixer.Count("FreeChunk"), i) << "nothing freed on the audio thread";
        s.Update();
        EXPECT_EQ(m_cMixer.Count("FreeChunk"), i + 1);
        EXPECT_EQ(s.GetEffectSlot(12), -1);
    }
    EXPECT_EQ(m_cMixer.Count("LoadWAV_RW"), 20);
    for (const SMixerCall& c : m_cMixer.Calls("FreeChunk"))
        EXPECT_EQ(c.thread, main);
}

TEST_F(SoundSystemChannels, AnEndReportedBeforeAPlayNeverFreesTheNewSample)
{
    CSoundSystem& s = *System();
    ASSERT_EQ(s.PlaySoundFromMemory(100, 64, false, 12), 1u);
    // Leaves a report for channel 0 pending, and the next play uses that same channel. Were the
    // report handled after that play, it would free sample 13 in place of 12.
    FinishChannelOnOtherThread(0);
    // The next play takes the report first: the old sample goes, the new stays.
    ASSERT_EQ(s.PlaySoundFromMemory(100, 64, false, 13), 1u);
    s.Update();
    EXPECT_TRUE(s.IsRunning(1));
    // The one chunk freed is that of sample 12.
    EXPECT_EQ(m_cMixer.Count("FreeChunk"), 1);
    EXPECT_EQ(s.GetEffectSlot(13), 0);
}

TEST_F(SoundSystemChannels, StopPlaybackHaltsEveryChannelAndTheMusicAndFreesTheSamples)
{
    CSoundSystem& s = *System();
    for (int i = 0; i < 5; ++i)
        s.PlaySoundFromMemory(100, 64, true, 60 + i);
    ASSERT_EQ(s.PlayStream("Music/MENU_STARTMENU_0.wav", 100, 64, true, 4), 1);
    s.StopPlayback();
    // No Update is needed here: the five samples are already freed when StopPlayback returns.
    EXPECT_EQ(m_cMixer.Count("FreeChunk"), 5);
    EXPECT_EQ(s.GetLoadedMusicCount(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.GetEffectSlot(60 + i), -1);
        EXPECT_FALSE(s.IsRunning(static_cast<unsigned int>(i) + 1));
    }
}

TEST_F(SoundSystemChannels, PanFromLeftOnlyThroughBothFullToRightOnly)
{
    const struct {
        // The middle, 64, is full on both sides, and moving away from it lowers only the far side.
        // The values fit 255 * 32 / 64 = 127 on the right for pan 32 and 255 * 31 / 63 = 125 on
        // the left for pan 96, both cut to whole numbers. Values out of range act as the nearest
        // end, so -5 is as 0 and 300 as 127.
        int pan;
        long left, right;
    } rows[] = {{0, 255, 0}, {32, 255, 127}, {64, 255, 255}, {96, 125, 255}, {127, 0, 255}, {-5, 255, 0}, {300, 0, 255}};
    CSoundSystem& s = *System();
    const unsigned int h = s.PlaySoundFromMemory(100, 64, true, 12);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pan);
        EXPECT_TRUE(s.ChangePan(h, r.pan));
        EXPECT_EQ(m_cMixer.Last("SetPanning"), (std::vector<long>{0, r.left, r.right}));
    }
    EXPECT_FALSE(s.ChangePan(0, 64));
}

TEST_F(SoundSystemChannels, RecreatingTheSystemClosesAndOpensTheMixerEachTime)
{
    for (int i = 0; i < 10; ++i) {
        // Leaves a sample playing, so every StopSound has a chunk to free.
        System()->PlaySoundFromMemory(100, 64, true, 12);
        StopSound();
        ASSERT_TRUE(StartSound());
    }
    // The fixture's constructor opened the mixer once before the ten rounds, and the last one
    // opened is still in use, so there is one close fewer.
    EXPECT_EQ(m_cMixer.Count("OpenAudio"), 11);
    EXPECT_EQ(m_cMixer.Count("CloseAudio"), 10);
    EXPECT_EQ(m_cMixer.Count("FreeChunk"), m_cMixer.Count("LoadWAV_RW"));
}

} // namespace
