// Arbitrary bytes as an effect sample and as a music title on the real mixer
// (dummy driver): the effect gives 0 or a live handle, the title 1 or -1, and
// stopping leaves no sample or music loaded.
#include <cstdint>
#include <cstdlib>

#include "sound_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CSoundFuzzWorld& world = CSoundFuzzWorld::Get();
    CSoundSystem& s = world.System();
    world.Write("Snd/5.wav", data, size);
    world.Write("Music/fuzz.wav", data, size);
    const unsigned int h = s.PlaySoundFromMemory(100, 64, false, 5);
    if (h > 8 || (h != 0 && !s.IsRunning(h)))
        std::abort();
    s.StopSample(h);
    if (s.GetEffectSlot(5) != -1 || s.GetChannelHandle(0) != 0)
        std::abort();
    const int r = s.PlayStream("Music/fuzz.wav", 100, 64, false, 0);
    if (r != 1 && r != -1)
        std::abort();
    if ((r == 1) != (s.GetLoadedMusicCount() == 1))
        std::abort();
    s.StopStreams();
    if (s.GetLoadedMusicCount() != 0)
        std::abort();
    return 0;
}
