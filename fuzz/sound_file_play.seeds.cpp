// Seeds for sound_file_play: PCM WAVs of each written format, every damaged
// kind, and the starts of files of formats the mixer must not be given.
#include <string>

#include "support/SeedWriter.h"
#include "wavwriter/WavWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("mono16", wavwriter::ToneFile(440.0, 40, {22050, 1, 16}));
    w.Add("stereo16", wavwriter::ToneFile(660.0, 30, {22050, 2, 16}));
    w.Add("mono8", wavwriter::ToneFile(330.0, 40, {11025, 1, 8}));
    w.Add("stereo8_44k", wavwriter::ToneFile(880.0, 20, {44100, 2, 8}));
    w.Add("silence", wavwriter::WavFile(wavwriter::SilenceSamples(25)));
    for (wavwriter::EDamage d : wavwriter::kAllDamages)
        w.Add(std::string("damaged_") + wavwriter::DamageName(d), wavwriter::DamagedFile(d));
    w.Add("ogg_start", std::string("OggS\0\2\0\0\0\0\0\0\0\0", 14) + std::string(40, '\x11'));
    w.Add("midi_start", std::string("MThd\0\0\0\6\0\1\0\1\0\x60MTrk", 18));
    w.Add("tracker", std::string(1080, '\0') + "M.K.");
    return w.Finish();
}
