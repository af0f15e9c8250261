// Arbitrary configuration text as the sound-track sections and
// "SOUND_VOLUMES": the manager keeps only per-sound volumes in 0 to 100 and
// playlists only of titles whose files exist.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "sound_fuzz_world.h"

namespace {

void WriteTitles(CSoundFuzzWorld& world)
{
    static bool s_bWritten = false;
    if (s_bWritten)
        return;
    s_bWritten = true;
    static const uint8_t kBytes[] = {'x'};
    world.Write("Music/a.wav", kBytes, 1);
    world.Write("Extra/Music/b.wav", kBytes, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    CSoundFuzzWorld& world = CSoundFuzzWorld::Get();
    WriteTitles(world);
    CConfigManagerPtr::DeleteConfigManager();
    static const char kNothing = 0;
    CConfigManagerPtr::GetInstance()->ParseData(size ? reinterpret_cast<const char*>(data) : &kNothing,
                                                static_cast<int>(size));
    CSoundManager* manager = new CSoundManager();
    g_pSoundManager = manager;
    for (int id = 0; id < SOUND_COUNT; ++id)
        if (manager->GetSoundVolumeOf(id) < 0 || manager->GetSoundVolumeOf(id) > 100)
            std::abort();
    // The folder does not change during an input: each listed path is
    // looked up once.
    std::map<std::string, bool> exists;
    // Every race at once loads each race's titles and the menu's; one race
    // alone (the menu's too) then takes the other branch over playlists made
    // again. Loading a race gives the same titles whichever call asks, so the
    // input picks which single race follows rather than all five in turn.
    const int races[] = {-1, static_cast<int>(size % 5)};
    for (int race : races) {
        if (!manager->CreatePlaylists(race, "Extra"))
            std::abort();
        CSoundSystem& s = world.System();
        if (s.GetPlaylistCount() != 8)
            std::abort();
        for (int p = 0; p < 8; ++p) {
            const CPlaylist& list = *s.GetPlaylist(p);
            if (list.m_iTitleCount != static_cast<int>(list.m_vTitles.size()))
                std::abort();
            for (const auto& title : list.m_vTitles) {
                const std::string path = title->m_sPath.c_str();
                auto known = exists.find(path);
                if (known == exists.end())
                    known = exists.emplace(path, world.Exists(path)).first;
                if (!known->second)
                    std::abort();
            }
        }
    }
    g_pSoundManager = nullptr;
    delete manager;
    CConfigManagerPtr::DeleteConfigManager();
    return 0;
}
