// An effect played through the sound manager and stopped again, loading its
// 0.5-s sample from the file at every play, against the mixer's own load and
// free of that file; and the environment-sound lookup among 10,000 entries
// against a hash map of the same keys.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "main/GameStateHandler.h"
#include "main/ISoundManager.h"
#include "main/ISoundSystem.h"
#include "main/SubsystemFactories.h"
#include "platform/DataFolder.h"
#include "sound/EnvironmentSoundList.h"
#include "sound/SoundFactories.h"
#include "sound/SoundLUT.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"
#include "wavwriter/WavWriter.h"

namespace {

// Times a click played and stopped through the sound manager against the mixer loading and freeing
// the same file, and an environment-sound lookup against a hash map. This class writes the sample
// and starts the sound system; the two playing benchmarks reach it through Sound() and skip
// themselves if the start failed. The two lookup benchmarks need no audio and share the key list
// from Keys().
class CBenchSound {
public:
    CBenchSound()
    {
        // Must precede the audio start, when SDL reads the variable; the dummy driver needs no
        // sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/homlings_soundbench_XXXXXX";
        m_sFolder = mkdtemp(pattern) ? pattern : "/tmp";
        platform::SetDataFolderFromExecutable((m_sFolder + "/homlings").c_str());
        const int sample = g_sSoundLUT[SOUND_GUI_CLICK01].m_iFirstSample;
        m_sSample = m_sFolder + "/Snd/" + std::to_string(sample) + ".wav";
        // 500 ms at 22,050 Hz, mono and 16 bits, make 11,025 samples or 22,050 bytes of sound
        // data.
        wavwriter::WriteFile(m_sSample, wavwriter::ToneFile(440.0, 500, {22050, 1, 16}));
        InstallSoundSubsystem(SubsystemFactories());
        m_bOk = CGameStateHandler::InitSoundManager();
    }
    ~CBenchSound()
    {
        CGameStateHandler::CloseSoundManager();
        std::error_code ec;
        std::filesystem::remove_all(m_sFolder, ec);
    }
    bool m_bOk = false;
    std::string m_sFolder;
    std::string m_sSample;
};

CBenchSound& Sound()
{
    // Built at the first call, so a run of the lookup benchmarks alone starts no audio.
    static CBenchSound s_sound;
    return s_sound;
}

void BM_PlaySoundFXThenStop(benchmark::State& state)
{
    CBenchSound& s = Sound();
    if (!s.m_bOk) {
        state.SkipWithError("no sound");
        return;
    }
    for (auto _ : state) {
        const unsigned int h = g_pSoundManager->PlaySoundFX(SOUND_GUI_CLICK01);
        // A handle of 0 means nothing was played; timing on would measure the failure path.
        if (!h) {
            state.SkipWithError("nothing played");
            return;
        }
        // Part of the timed work: the loop comes round far sooner than the half-second sample
        // ends, so unstopped sounds would pile up.
        TheSoundSystem()->StopSample(h);
    }
}
BENCHMARK(BM_PlaySoundFXThenStop);

void BM_BareMixerLoadAndFree(benchmark::State& state)
{
    CBenchSound& s = Sound();
    if (!s.m_bOk) {
        state.SkipWithError("no sound");
        return;
    }
    for (auto _ : state) {
        // The final 1 has the mixer close the file handle itself, which leaves only the chunk to
        // free.
        Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromFile(s.m_sSample.c_str(), "rb"), 1);
        benchmark::DoNotOptimize(c);
        Mix_FreeChunk(c);
    }
}
BENCHMARK(BM_BareMixerLoadAndFree);

struct SKey {
    int id, x, y;
    bool operator==(const SKey& o) const { return id == o.id && x == o.x && y == o.y; }
};
struct SKeyHash {
    size_t operator()(const SKey& k) const
    {
        // Keys() draws x and y below 1024, so they fit their 20-bit fields and different keys give
        // different numbers. Id 1, x 2, y 3 becomes 2^40 + 2 * 2^20 + 3.
        return std::hash<long long>()((static_cast<long long>(k.id) << 40) ^ (static_cast<long long>(k.x) << 20) ^ k.y);
    }
};

std::vector<SKey> Keys()
{
    std::vector<SKey> keys;
    // The fixed seed gives both lookup benchmarks the same keys in the same order.
    std::mt19937 rng(7);
    for (int i = 0; i < 10000; ++i)
        keys.push_back(SKey{static_cast<int>(rng() % 97), static_cast<int>(rng() % 1024), static_cast<int>(rng() % 1024)});
    return keys;
}

void BM_EnvironmentListFind(benchmark::State& state)
{
    const std::vector<SKey> keys = Keys();
    CEnvironmentSoundList list;
    // Looking first keeps a repeated key from being added twice. The values run from 1 to 8.
    for (size_t i = 0; i < keys.size(); ++i)
        if (!list.Find(keys[i].id, keys[i].x, keys[i].y))
            list.Add(static_cast<unsigned int>(i % 8) + 1, keys[i].id, keys[i].x, keys[i].y);
    size_t i = 0;
    for (auto _ : state) {
        // Every key asked for was entered before, so only successful lookups are timed.
        const SKey& k = keys[i++ % keys.size()];
        benchmark::DoNotOptimize(list.Find(k.id, k.x, k.y));
    }
}
BENCHMARK(BM_EnvironmentListFind);

void BM_UnorderedMapFind(benchmark::State& state)
{
    const std::vector<SKey> keys = Keys();
    std::unordered_map<SKey, unsigned int, SKeyHash> map;
    // emplace leaves an existing key alone, so the first value stays, as in the list above.
    for (size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], static_cast<unsigned int>(i % 8) + 1);
    size_t i = 0;
    for (auto _ : state) {
        const SKey& k = keys[i++ % keys.size()];
        benchmark::DoNotOptimize(map.find(k));
    }
}
BENCHMARK(BM_UnorderedMapFind);

} // namespace
