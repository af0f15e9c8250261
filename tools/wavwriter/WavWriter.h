#pragma once
// RIFF WAVE files of PCM samples: sine tones and silence of a given length,
// and damaged files of the kinds a loader must refuse.
#include <cstdint>
#include <string>
#include <vector>

namespace wavwriter {

struct SWavFormat {
    int rate = 22050;
    int channels = 1;
    int bits = 16;  // 8 (unsigned) or 16 (signed)
};

// The sample bytes of a sine tone (every channel the same).
std::vector<uint8_t> ToneSamples(double frequency, int milliseconds, const SWavFormat& format = {},
                                 double amplitude = 0.5);
std::vector<uint8_t> SilenceSamples(int milliseconds, const SWavFormat& format = {});
// A whole file: header, format chunk and the data chunk of the samples.
std::vector<uint8_t> WavFile(const std::vector<uint8_t>& samples, const SWavFormat& format = {});
std::vector<uint8_t> ToneFile(double frequency, int milliseconds, const SWavFormat& format = {});

enum class EDamage {
    Empty,             // no bytes
    CutHeader,         // the RIFF header only in part
    NotWave,           // a RIFF file of another form
    NoFormat,          // the data chunk without a format chunk
    NotPcm,            // a compressed format tag
    ZeroChannels,      // a format chunk with no channels
    DataPastEnd,       // the data chunk claims more than the file holds
    CutData,           // a sound file cut in its data
    HugeChunk,         // a chunk before the format claiming 4 GB
};
constexpr EDamage kAllDamages[] = {EDamage::Empty,        EDamage::CutHeader,   EDamage::NotWave,
                                   EDamage::NoFormat,     EDamage::NotPcm,      EDamage::ZeroChannels,
                                   EDamage::DataPastEnd,  EDamage::CutData,     EDamage::HugeChunk};
const char* DamageName(EDamage damage);
std::vector<uint8_t> DamagedFile(EDamage damage);

// False with a one-line reason when the file cannot be written; creates the
// folders on the way.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

} // namespace wavwriter
