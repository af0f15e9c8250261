/*
 * Builds wave files in memory from sine tones or silence, and damaged ones on purpose. ToneSamples
 * and SilenceSamples make raw sample bytes, and WavFile puts the RIFF, format and data headers
 * around them; both need the same format, since the header describes the bytes. DamagedFile mostly
 * patches a good tone file at fixed offsets, so it depends on WavFile writing exactly 44 bytes
 * before the samples. WriteFile stores the result.
 */
#include "wavwriter/WavWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "baselib/ReplaceFile.h"

namespace wavwriter {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Copies exactly four characters without the final 0, so the tag must have at least four.
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

void PutFormat(std::vector<uint8_t>& out, int tag, int channels, int rate, int bits)
{
    PutTag(out, "fmt ");
    // Length of the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put32(out, 16);
    Put16(out, static_cast<uint32_t>(tag));
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    // Bytes of one frame, a sample for each channel: 2 channels of 16 bits give 4, which at a rate
    // of 44100 makes 176400 bytes per second.
    const int align = channels * bits / 8;
    Put32(out, static_cast<uint32_t>(rate * align));
    Put16(out, static_cast<uint32_t>(align));
    Put16(out, static_cast<uint32_t>(bits));
}

// The length leaves out the RIFF tag and the length field itself, 8 bytes. Call it last, as bytes
// added later wouldn't be counted, and only with those 8 bytes in place.
void FixRiffLength(std::vector<uint8_t>& out)
{
    const uint32_t n = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
}

size_t FrameCount(int milliseconds, const SWavFormat& f)
{
    // Multiplied in 64 bits, since 44100 x 60000 already exceeds a 32-bit int. A part of a frame
    // is dropped.
    return milliseconds > 0 ? static_cast<size_t>(static_cast<int64_t>(f.rate) * milliseconds / 1000) : 0;
}

} // namespace

std::vector<uint8_t> ToneSamples(double frequency, int milliseconds, const SWavFormat& f, double amplitude)
{
    std::vector<uint8_t> out;
    const size_t frames = FrameCount(milliseconds, f);
    const double pi = std::acos(-1.0);
    for (size_t i = 0; i < frames; ++i) {
        // The phase is computed from the frame number instead of being summed up, so no rounding
        // error builds up over a long tone.
        const double s = amplitude * std::sin(2.0 * pi * frequency * static_cast<double>(i) / f.rate);
        for (int c = 0; c < f.channels; ++c) {
            // 8-bit wave samples are unsigned around 128, 16-bit ones signed around 0. The
            // amplitude must stay within -1 to 1 for the values to fit.
            if (f.bits == 8)
                out.push_back(static_cast<uint8_t>(std::lround(128.0 + 127.0 * s)));
            else
                Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767.0 * s))));
        }
    }
    return out;
}

std::vector<uint8_t> SilenceSamples(int milliseconds, const SWavFormat& f)
{
    const size_t bytes = FrameCount(milliseconds, f) * static_cast<size_t>(f.channels * f.bits / 8);
    // Silence is the middle of the range, which is 0x80 for unsigned 8-bit samples.
    return std::vector<uint8_t>(bytes, f.bits == 8 ? 0x80 : 0x00);
}

std::vector<uint8_t> WavFile(const std::vector<uint8_t>& samples, const SWavFormat& f)
{
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // Holds the place of the length until FixRiffLength fills it in.
    Put32(out, 0);
    PutTag(out, "WAVE");
    PutFormat(out, 1, f.channels, f.rate, f.bits);
    PutTag(out, "data");
    // Counts the samples without the padding byte, whereas the RIFF length, taken at the end,
    // includes it.
    Put32(out, static_cast<uint32_t>(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    // Chunks are padded to even lengths.
    if (samples.size() % 2)
        out.push_back(0);
    FixRiffLength(out);
    return out;
}

std::vector<uint8_t> ToneFile(double frequency, int milliseconds, const SWavFormat& format)
{
    return WavFile(ToneSamples(frequency, milliseconds, format), format);
}

const char* DamageName(EDamage damage)
{
    switch (damage) {
    case EDamage::Empty: return "empty";
    case EDamage::CutHeader: return "cut_header";
    case EDamage::NotWave: return "not_wave";
    case EDamage::NoFormat: return "no_format";
    case EDamage::NotPcm: return "not_pcm";
    case EDamage::ZeroChannels: return "zero_channels";
    case EDamage::DataPastEnd: return "data_past_end";
    case EDamage::CutData: return "cut_data";
    case EDamage::HugeChunk: return "huge_chunk";
    }
    return "unknown";
}

std::vector<uint8_t> DamagedFile(EDamage damage)
{
    const SWavFormat f;
    const std::vector<uint8_t> good = ToneFile(440.0, 50, f);
    std::vector<uint8_t> out;
    switch (damage) {
    case EDamage::Empty:
        break;
    case EDamage::CutHeader:
        // Ends inside the RIFF length field, after three of its four bytes.
        out.assign(good.begin(), good.begin() + 7);
        break;
    case EDamage::NotWave:
        out = good;
        // Bytes 8 to 11 hold the form type "WAVE"; the file stays a well-formed RIFF file of
        // another kind.
        out[8] = 'A';
        out[9] = 'V';
        out[10] = 'I';
        out[11] = ' ';
        break;
    case EDamage::NoFormat:
        // The chunk lengths are all correct here; just the format chunk is absent.
        PutTag(out, "RIFF");
        Put32(out, 0);
        PutTag(out, "WAVE");
        PutTag(out, "data");
        Put32(out, 4);
        Put32(out, 0);
        FixRiffLength(out);
        break;
    case EDamage::NotPcm:
        out = good;
        // The format fields start at 20, after 12 bytes of RIFF header and 8 of chunk header.
        out[20] = 2;  // MS ADPCM
        break;
    case EDamage::ZeroChannels:
        out = good;
        // Low bytes of the channel count at 22 and of the block align at 32.
        out[22] = 0;
        out[32] = 0;  // and a block align to match
        break;
    case EDamage::DataPastEnd:
        out = good;
        // Bytes 40 to 43 are the data length, low byte first, which becomes 0x0FFFFFFF.
        out[40] = 0xFF;
        out[41] = 0xFF;
        out[42] = 0xFF;
        out[43] = 0x0F;
        break;
    case EDamage::CutData:
        // Keeps the 44 header bytes and 16 bytes of samples, while the lengths still speak of the
        // whole tone.
        out.assign(good.begin(), good.begin() + 60);
        break;
    case EDamage::HugeChunk:
        PutTag(out, "RIFF");
        Put32(out, 0);
        PutTag(out, "WAVE");
        PutTag(out, "LIST");
        // The chunk's content starts at 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits, so a reader
        // that adds without a check would jump backwards.
        Put32(out, 0xFFFFFFF0u);
        // The good format and data chunks follow, from behind the 12-byte RIFF header.
        out.insert(out.end(), good.begin() + 12, good.end());
        FixRiffLength(out);
        break;
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    // A bare file name has no folder to make. The result in ec isn't looked at, because a missing
    // folder makes the write below fail.
    if (p.has_parent_path())
        fs::create_directories(p.parent_path(), ec);
    if (ReplaceFileContents(path.c_str(), bytes.data(), bytes.size()))
        return true;
    if (error)
        *error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
}

} // namespace wavwriter
