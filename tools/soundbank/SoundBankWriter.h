#pragma once
// The game's generated sounds, since no sound of the game exists:
//   Snd/0.wav .. Snd/149.wav     one short tone per effect sample, each of
//                                its own pitch and length
//   Music/<RACE>_<STYLE>_<n>.wav a short tone per music title
//   Config/SoundTracks.cfg       the sound-track sections of every race and
//                                style, with their fade times; the Roman
//                                settle list names one title that is not
//                                written
//   Config/SoundFX.cfg           "SOUND_VOLUMES", every sound at 100
#include <string>
#include <vector>

namespace soundbank {

constexpr int kSampleCount = 150;
constexpr int kRaceCount = 5;
constexpr int kStyleCount = 8;

extern const char* const kRaceWords[kRaceCount];
extern const char* const kStyleWords[kStyleCount];

// The pitch (Hz) and length (ms) of effect sample n.
double SampleFrequency(int sample);
int SampleMilliseconds(int sample);
std::string SampleName(int sample);

// Titles of a race's style as the configuration lists them (the missing
// one included).
std::vector<std::string> MusicTitles(int race, int style);
// The listed title that is not written.
std::string MissingMusicTitle();
int MusicMilliseconds(int race, int style, int title);

// "[<RACE>SOUNDTRACKS_<STYLE>]" sections and their "_FADETIME" sections.
std::string SoundTracksConfig();
// "[SOUND_VOLUMES]" with every sound's define name.
std::string SoundFxConfig(const std::vector<std::string>& soundNames);

std::vector<std::string> GeneratedNames();

// Writes everything below folder; false with a one-line reason.
bool WriteSoundBank(const std::string& folder, const std::vector<std::string>& soundNames, bool keepExisting,
                    std::string* error);

} // namespace soundbank
