// The generated sound bank: every effect sample and every listed title
// plays on the real mixer, and each sample has its own pitch and length.
#include "SoundTestSupport.h"

#include <filesystem>
#include <set>

#include "datagen/DataFolderGenerator.h"
#include "sound/SoundSystem.h"
#include "soundbank/SoundBankWriter.h"

namespace {

// Plays generated sound data through a real mixer and checks the files on disk. The fixture starts
// sound before each test body; the first test walks the samples by index and the second the music
// titles by name. The last test needs no mixer, so it runs without the fixture and writes a fresh
// data folder of its own.
class SoundBank : public SoundTest {
protected:
    SoundBank() { EXPECT_TRUE(StartSound()); }
};

TEST_F(SoundBank, EverySampleLoadsAndPlays)
{
    std::set<std::pair<double, int>> kinds;
    for (int s = 0; s < soundbank::kSampleCount; ++s) {
        ASSERT_EQ(System()->PlaySoundFromMemory(100, 64, false, s), 1u) << s;
        // Stopping handle 1 frees its channel, so the next sample gets handle 1 again.
        System()->StopSample(1);
        kinds.insert({soundbank::SampleFrequency(s), soundbank::SampleMilliseconds(s)});
    }
    // The set drops equal pairs, so two samples sharing both pitch and length would leave fewer
    // than 150.
    EXPECT_EQ(kinds.size(), 150u);
    EXPECT_EQ(m_cMixer.Count("FreeChunk"), 150);
}

TEST_F(SoundBank, EveryWrittenTitlePlays)
{
    for (const std::string& name : soundbank::GeneratedNames()) {
        if (name.rfind("Music/", 0) != 0)
            continue;
        EXPECT_EQ(System()->PlayStream(name.c_str(), 100, 64, false, 0), 1) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_cDir.File(soundbank::MissingMusicTitle())));
}

TEST(SoundBankFiles, DatagenWritesTheBankWithTheRest)
{
    TempDir dir;
    ASSERT_TRUE(datagen::GenerateDataFolder(dir.Path()));
    for (const std::string& name : soundbank::GeneratedNames())
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    const std::string fx(ReadFileBytes(dir.File("Config/SoundFX.cfg")).size(), ' ');
    // Only the length of the string counts: more than 970 bytes.
    EXPECT_GT(fx.size(), 97u * 10);
    uintmax_t bytes = 0;
    for (const std::string& name : soundbank::GeneratedNames())
        bytes += std::filesystem::file_size(dir.File(name));
    EXPECT_LT(bytes, 1u << 20) << "a small bank";
}

} // namespace
