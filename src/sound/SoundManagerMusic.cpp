// The race music: playlists per style from the sound-track sections of the
// configuration, and switching between styles.
#include <unistd.h>

#include <string>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "platform/DataFolder.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"

namespace {

const char* const kRaceWords[CSoundManager::kMusicRaces] = {"ROMAN", "VIKING", "MAYA", "DARK", "MENU"};
const char* const kStyleWords[MUSIC_STYLE_COUNT] = {"SETTLE", "FIGHT", "SEA", "DARK", "STARTMENU", "CREDITS", "WIN", "LOSE"};

// Asked without opening: a listed title costs one lookup and no stream.
bool FileOpens(const std::string& path)
{
    return ::access(GetFileNameWrite(path.c_str()), R_OK) == 0;
}

} // namespace

int CSoundManager::s_iLastPlaylistStart = 0;

int CSoundManager::PlayBackgroundMusic(int race, int style, const char* directory)
{
    CSoundLock lock;
    CSoundSystem* system = Enter();
    if (!system)
        return 0;
    if (race == m_iCurrentRace)
        return s_iLastPlaylistStart;
    if (race < 0 && directory) {
        system->StopStreams();
        system->CreatePlaylists(1);
        style = MUSIC_SETTLE;
    } else if (!CreatePlaylists(race, directory)) {
        return 0;
    }
    m_iCurrentStyle = style;
    m_iCurrentRace = race;
    s_iLastPlaylistStart = system->StartPlaylist(style, m_iEffectiveMusicVolume);
    return s_iLastPlaylistStart;
}

bool CSoundManager::CreatePlaylists(int race, const char* directory)
{
    CSoundLock lock;
    CSoundSystem* system = Enter();
    if (!system)
        return false;
    system->StopStreams();
    m_iCurrentRace = -2;
    system->CreatePlaylists(MUSIC_STYLE_COUNT);
    if (race < 0) {
        for (int r = 0; r < kMusicRaceMenu; ++r)
            LoadRaceTitles(r, directory);
    } else {
        LoadRaceTitles(race, directory);
    }
    // The menu titles come last, for the menu race itself a second time.
    LoadRaceTitles(kMusicRaceMenu, directory);
    return true;
}

bool CSoundManager::LoadRaceTitles(int race, const char* directory)
{
    CSoundLock lock;
    CSoundSystem* system = Enter();
    if (!system || race < 0 || race >= kMusicRaces)
        return false;
    // The lookups do not add missing keys, so reading the sections twice
    // finds the same titles.
    CConfigManager* config = CConfigManagerPtr::GetInstance();
    // The names are built in buffers kept across the sections: one
    // allocation each, not one per name.
    std::string section, fadeSection, key, path;
    for (int style = 0; style < MUSIC_STYLE_COUNT; ++style) {
        section.assign(kRaceWords[race]).append("SOUNDTRACKS_").append(kStyleWords[style]);
        fadeSection.assign(section).append("_FADETIME");
        const int count = config->GetSectionEntryCount(section.c_str());
        for (int i = 0; i < count; ++i) {
            key.assign(kRaceWords[race]).append(std::to_string(i));
            const game_string value = config->GetStringValueNoAdd(section.c_str(), key.c_str(), game_string(""));
            if (value.empty())
                continue;
            const int fadeTime = config->GetIntValueNoAdd(fadeSection.c_str(), key.c_str(), 0);
            path.assign(value.c_str());
            if (!FileOpens(path)) {
                if (!directory)
                    continue;
                path.assign(directory).append("/").append(value.c_str());
                if (!FileOpens(path))
                    continue;
            }
            const game_string title(path.c_str());
            system->AddTitleToPlaylist(style, &title, fadeTime);
        }
    }
    return true;
}

int CSoundManager::ChangeMusicStyle(int style)
{
    CSoundLock lock;
    CSoundSystem* system = Enter();
    return system ? system->ChangePlaylist(style, m_iEffectiveMusicVolume) : 0;
}

void CSoundManager::StopMusic()
{
    CSoundLock lock;
    CSoundSystem* system = Enter();
    if (!system)
        return;
    system->StopStreams();
    m_iCurrentRace = -2;
}
