// Sound ids as effects: variants, the invalid id, and the volume rules from
// settings, masters and the per-sound volumes of "SOUND_VOLUMES".
#include "SoundTestSupport.h"

#include <set>

#include "defines/J6DefineNames.h"
#include "sound/SoundLUT.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"

namespace {

// Turns sound ids into samples and volumes and checks what reaches the mixer. An id indexes
// g_sSoundLUT, whose entry gives the first sample and the number of variants; PlaySoundFX picks
// one of them and works out a volume from the request, the setting and the per-sound value. A
// returned 0 means that nothing plays. The per-sound values are read when a manager is made, so a
// test that changes the configuration has to restart sound.
class SoundManagerEffects : public SoundTest {
protected:
    SoundManagerEffects() { EXPECT_TRUE(StartSound()); }
};

TEST(SoundLUT, RunsFollowEachOtherByTheVariantCounts)
{
    int next = 0;
    for (int id = 0; id < SOUND_COUNT; ++id) {
        EXPECT_EQ(g_sSoundLUT[static_cast<size_t>(id)].m_iFirstSample, next) << id;
        EXPECT_EQ(g_sSoundLUT[static_cast<size_t>(id)].m_iUnused, 0);
        // Each id takes as many samples as it has variants, and the next id begins right after
        // them. SOUND_FIGHT_DIE has 80 to 85, for example, so the id after it starts at 86. A gap
        // or overlap would make an id play another one's sample.
        next += g_sSoundLUT[static_cast<size_t>(id)].m_iVariants;
    }
    EXPECT_EQ(next, CSoundSystem::kSampleCount);
    const struct {
        int id, first, variants;
    } rows[] = {{SOUND_NO_SOUND, 0, 1},   {SOUND_AMB_BIRD, 1, 10},      {SOUND_AMB_OCEAN, 69, 3},
                {SOUND_FIGHT_DIE, 80, 6}, {SOUND_GUI_CLICK01, 146, 1}, {SOUND_WORK_TREEFALL, 148, 2}};
    for (const auto& r : rows) {
        EXPECT_EQ(g_sSoundLUT[static_cast<size_t>(r.id)].m_iFirstSample, r.first) << r.id;
        EXPECT_EQ(g_sSoundLUT[static_cast<size_t>(r.id)].m_iVariants, r.variants) << r.id;
    }
}

TEST(SoundIds, MatchTheDefineNamesOfTheDataFiles)
{
    const struct {
        int id;
        const char* name;
    } rows[] = {{SOUND_AMB_BIRD, "SOUND_AMB_BIRD"},       {SOUND_AMB_OCEAN, "SOUND_AMB_OCEAN"},
                {SOUND_AMB_WIND, "SOUND_AMB_WIND"},       {SOUND_AMB_DESERT, "SOUND_AMB_DESERT"},
                {SOUND_GUI_CLICK01, "SOUND_GUI_CLICK01"}, {SOUND_WORK_TREEFALL, "SOUND_WORK_TREEFALL"}};
    for (const auto& r : rows)
        EXPECT_STREQ(CJ6DefineNames::GetSoundName(r.id), r.name);
    // SOUND_COUNT is one past the last id, so it checks the upper bound of the name lookup.
    EXPECT_STREQ(CJ6DefineNames::GetSoundName(SOUND_COUNT), "<INVALID>");
}

TEST_F(SoundManagerEffects, AnIdPlaysOneOfItsOwnSamples)
{
    EXPECT_NE(Manager()->PlaySoundFX(SOUND_GUI_CLICK01), 0u);
    EXPECT_EQ(SampleOn(0), 146);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        // Stopping first keeps each new effect on channel 0, where SampleOn looks. The 200 plays
        // give each of the six variants ample chance to turn up.
        Manager()->StopSounds();
        ASSERT_NE(Manager()->PlaySoundFX(SOUND_FIGHT_DIE), 0u);
        seen.insert(SampleOn(0));
    }
    EXPECT_EQ(seen, (std::set<int>{80, 81, 82, 83, 84, 85}));
}

TEST_F(SoundManagerEffects, AnInvalidIdIsReportedAndPlaysNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(Manager()->PlaySoundFX(97), 0u);
    EXPECT_EQ(Manager()->PlaySoundFX(-3), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CSoundManager::PlaySoundFX(): Invalid sound id 97!"), std::string::npos) << out;
    // SOUND_NO_SOUND is a valid id with a sample of its own, yet playing it must also give 0.
    EXPECT_EQ(Manager()->PlaySoundFX(SOUND_NO_SOUND), 0u);
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 0);
}

TEST_F(SoundManagerEffects, VolumeRules)
{
    // The three values cover a normal percentage, one below 0 and one far above 100.
    AddConfig("Config/Volumes.cfg", "[SOUND_VOLUMES]\r\n{\r\nSOUND_GUI_CLICK02 = 50\r\nSOUND_AMB_BEES = -40\r\n"
                                    "SOUND_AMB_FIRE = 99999999\r\n}\r\n");
    StopSound();
    ASSERT_TRUE(StartSound());  // the manager reads the volumes when it is made
    const struct {
        const char* what;
        int setting;
        int id;
        int requested;
        long mixerVolume;  // -1: nothing plays
    } rows[] = {
        {"all at 100", 100, SOUND_GUI_CLICK01, 100, 100},
        {"per-sound 50", 100, SOUND_GUI_CLICK02, 100, 50},
        {"setting 50, requested 1: at least 1", 50, SOUND_GUI_CLICK01, 1, 1},
        {"setting 0", 0, SOUND_GUI_CLICK01, 100, -1},
        {"requested 0", 100, SOUND_GUI_CLICK01, 0, -1},
        {"negative per-sound volume counts as 0, raised to 1", 100, SOUND_AMB_BEES, 100, 1},
        {"huge per-sound volume counts as 100", 100, SOUND_AMB_FIRE, 100, 100},
        {"huge request stops at 127", 100, SOUND_GUI_CLICK01, 1000000, 127},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Manager()->StopSounds();
        Manager()->SetSoundVolume(r.setting);
        // SetSoundVolume sends volumes to the channels itself, so its calls are cleared to leave
        // just those made by the play.
        m_cMixer.Clear();
        const unsigned int h = Manager()->PlaySoundFX(r.id, r.requested, 64, 100, false);
        if (r.mixerVolume < 0) {
            EXPECT_EQ(h, 0u);
            EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 0);
        } else {
            ASSERT_EQ(h, 1u);
            EXPECT_EQ(m_cMixer.Last("Volume"), (std::vector<long>{0, r.mixerVolume}));
            // Passing -1 asks for the volume without changing it, so this confirms what the mixer
            // really holds.
            EXPECT_EQ(Mix_Volume(0, -1), r.mixerVolume);
        }
    }
}

TEST_F(SoundManagerEffects, SettingsAreLimitedToWhatTheMixerTakes)
{
    Manager()->SetSoundVolume(200);
    // The setting goes to all 8 channels at once, and 200 is cut to 127. Music below has a lower
    // limit of 100.
    EXPECT_EQ(ChannelVolumes(), std::vector<int>(8, 127));
    EXPECT_EQ(Manager()->GetEffectiveSoundVolume(), 127);
    Manager()->SetSoundVolume(-20);
    EXPECT_EQ(ChannelVolumes(), std::vector<int>(8, 0));
    Manager()->SetMusicVolume(150);
    EXPECT_EQ(Mix_VolumeMusic(-1), 100);
    Manager()->SetMusicVolume(40);
    EXPECT_EQ(Mix_VolumeMusic(-1), 40);
    EXPECT_EQ(Manager()->CalcFinalVolume(100, 100, 100), 100);
    // The factors work as percentages: 50 percent of 50 is 25. In the next case 100, 100 and 500
    // would give 500, which is cut to 127.
    EXPECT_EQ(Manager()->CalcFinalVolume(50, 50, 100), 25);
    EXPECT_EQ(Manager()->CalcFinalVolume(100, 100, 500), 127);
}

TEST_F(SoundManagerEffects, AManagerThatIsNotTheCurrentOnePlaysNothing)
{
    // Making a second manager does not replace the current one, so its effect calls return 0 even
    // though the sound system is running.
    CSoundManager other;
    EXPECT_EQ(other.PlaySoundFX(SOUND_GUI_CLICK01), 0u);
    EXPECT_EQ(other.PlayEnvironmentSound(SOUND_GUI_CLICK01, 240, 160, false), 0u);
    EXPECT_EQ(m_cMixer.Count("PlayChannelTimed"), 0);
    StopSound();
    CSoundManager alone;
    EXPECT_EQ(alone.PlaySoundFX(SOUND_GUI_CLICK01), 0u);
    EXPECT_TRUE(alone.IsPlaying(3)) << "with no sound system everything counts as playing";
}

} // namespace
