// What is handed to the mixer: PCM WAV effects and WAV or Ogg music only.
#include <gtest/gtest.h>

#include <string>

#include "sound/SoundFileCheck.h"
#include "wavwriter/WavWriter.h"

namespace {

// Feeds generated and altered files to the two checks that decide what the mixer may get.
// IsPlayablePcmWav works on a whole file in memory, while PlayableMusicType pulls its bytes
// through a callback such as ReadBytes and answers with a mixer music type. MUS_NONE is the answer
// for a refused file.
TEST(SoundFileCheck, PcmFilesOfEveryWrittenFormatPass)
{
    const wavwriter::SWavFormat formats[] = {{22050, 1, 16}, {22050, 2, 16}, {11025, 1, 8}, {44100, 2, 8}};
    for (const auto& f : formats) {
        const std::vector<uint8_t> file = wavwriter::ToneFile(440.0, 30, f);
        EXPECT_TRUE(IsPlayablePcmWav(file.data(), file.size())) << f.rate << " " << f.channels << " " << f.bits;
    }
}

TEST(SoundFileCheck, DamagedFilesAreRefused)
{
    for (wavwriter::EDamage d : wavwriter::kAllDamages) {
        const std::vector<uint8_t> file = wavwriter::DamagedFile(d);
        EXPECT_FALSE(IsPlayablePcmWav(file.data(), file.size())) << wavwriter::DamageName(d);
    }
    // A null pointer with size 0 has to be refused without being read.
    EXPECT_FALSE(IsPlayablePcmWav(nullptr, 0));
}

TEST(SoundFileCheck, FormatRulesOneByOne)
{
    const std::vector<uint8_t> good = wavwriter::ToneFile(440.0, 30);
    const struct {
        const char* what;
        size_t offset;
        // Each row changes one byte of a valid header. Putting 0x10 in the third byte of the
        // little-endian rate adds 16 * 65536 = 1048576, far above 192000.
        uint8_t value;
    } rows[] = {
        {"three channels", 22, 3}, {"24 bits", 34, 24},   {"rate 0", 24, 0},
        {"rate above 192 kHz", 26, 0x10}, {"block align", 32, 7}, {"format chunk of 15 bytes", 16, 15},
        {"a chunk before the format", 12, 'j'},
    };
    for (const auto& r : rows) {
        std::vector<uint8_t> f = good;
        if (std::string(r.what) == "rate 0") {
            // The rate fills four bytes, and clearing byte 24 alone would leave the others set.
            f[24] = f[25] = f[26] = f[27] = 0;
        } else {
            f[r.offset] = r.value;
        }
        EXPECT_FALSE(IsPlayablePcmWav(f.data(), f.size())) << r.what;
    }
}

struct SBytes {
    std::vector<uint8_t> b;
};

bool ReadBytes(void* source, uint32_t offset, void* buffer, uint32_t size)
{
    const std::vector<uint8_t>& b = static_cast<SBytes*>(source)->b;
    // The offset is tested first because the subtraction would wrap if it were past the end.
    // Adding offset and size could wrap too: 4 + 0xFFFFFFFF gives 3 in 32 bits.
    if (offset > b.size() || size > b.size() - offset)
        return false;
    std::copy(b.begin() + offset, b.begin() + offset + size, static_cast<uint8_t*>(buffer));
    return true;
}

TEST(SoundFileCheck, MusicIsWavOrOgg)
{
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        Mix_MusicType type;
    } rows[] = {
        {"wav", wavwriter::ToneFile(220.0, 40), MUS_WAV},
        {"ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0}, MUS_OGG},
        {"midi", {'M', 'T', 'h', 'd', 0, 0, 0, 6}, MUS_NONE},
        {"tracker module", std::vector<uint8_t>(1084, 'M'), MUS_NONE},
        {"damaged wav", wavwriter::DamagedFile(wavwriter::EDamage::DataPastEnd), MUS_NONE},
        {"short", {'O', 'g'}, MUS_NONE},
    };
    for (const auto& r : rows) {
        SBytes s{r.bytes};
        EXPECT_EQ(PlayableMusicType(&ReadBytes, &s, static_cast<uint32_t>(s.b.size())), r.type) << r.what;
    }
}

} // namespace
