#pragma once
// The game's sound layer over the sound system: sound ids played as one of
// their sample variants, volumes from the player's settings, per-sound
// volumes and the place of a sound on the map, four ambient loops that
// follow the land under the view, the race music by style, music pauses and
// the tear-down and return of sound around interruptions.
//
// Every entry point holds the recursive sound mutex and acts only when a
// sound system exists and this is the program's current manager. The class
// operations work with no manager at all: an interruption deletes it and
// only they bring it back. The pause count and the ambient handles belong
// to the class and survive re-creation.
#include <cstddef>

#include "main/ISoundManager.h"
#include "sound/EnvironmentSoundList.h"

class CSoundSystem;

class CSoundManager : public ISoundManager {
public:
    static constexpr int kCentrePan = 64;
    static constexpr int kMusicRaces = 5;
    static constexpr int kAmbientLoops = 4;

    struct SAmbientLocation {
        int m_iLandMask;
        int m_iSound;
        unsigned int m_uiHandle;
    };

    enum IPOD_QUERY { IPOD_QUERY_ALBUM, IPOD_QUERY_ARTISTS, IPOD_QUERY_SONGS, IPOD_QUERY_PLAYLISTS };

    CSoundManager();
    ~CSoundManager() override;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    void Update() override;
    void SetMusicVolume(int volume) override;
    void SetSoundVolume(int volume) override;
    int PlayBackgroundMusic(int race, int style, const char* directory) override;
    int ChangeMusicStyle(int style) override;
    void StopMusic() override;
    void StopSounds() override;
    unsigned int PlaySoundFX(int id) override;
    unsigned int PlaySoundFX(int id, int volume, int pan, int unused, bool loop) override;
    unsigned int PlayEnvironmentSound(int id, int x, int y, bool loop) override;
    bool UpdateEnvironmentSound(unsigned int handle, int x, int y) override;
    bool IsPlaying(unsigned int handle) override;

    // Master x setting x per-sound x requested volume / 1000000, 0 to 127.
    int CalcFinalVolume(int setting, int soundVolume, int volume) const;
    // Volume and pan of a sound at a map element by the view, the zoom and
    // the fog: volume 0 and pan 64 when it is not to be heard.
    void CalcPanningAndVolume(int x, int y, int& volume, int& pan) const;
    // Eight playlists with the race's titles and then the menu titles.
    bool CreatePlaylists(int race, const char* directory);
    bool LoadRaceTitles(int race, const char* directory);

    // Class operations.
    static void PauseMusic();
    static void ResumeMusic(bool keepSilent);
    static void DirectPauseMusic();
    static void DirectResumeMusic();
    // Forgets the ambient handles, so that the next Update starts the loops.
    static void ResumeSounds();
    // The mixer's music-finished callback, on the audio thread: it only
    // records; the main thread halts and frees.
    static void musicDone();
    static void DeactivateContext(int kind);
    static void ActivateContext(int kind);
    static void UpdateOtherAudioStates();

    // The media library: there is none on this platform, so the answers
    // are fixed. Texts are written into size bytes.
    static bool IPod_CanUse() { return false; }
    void IPod_Init();
    static const char* IPod_GetCurrentTrackName() { return "track 01"; }
    static int IPod_GetCurrentTrackIndex() { return 1; }
    static int IPod_GetCurrentPlaylist() { return 1; }
    static int IPod_GetState() { return 0; }
    static bool IPod_IsPaused() { return true; }
    static void IPod_Play() {}
    static void IPod_Stop() {}
    static void IPod_Pause() {}
    static void IPod_TrackNext() {}
    static void IPod_TrackPrev() {}
    static void IPod_SetPlaylist(int) {}
    static int IPod_GetItemCount() { return 70; }
    static int IPod_GetCollectionCount() { return 3; }
    void IPod_SetCollectionItem(int item);
    void IPod_SetQuery(IPOD_QUERY query);
    // The query in force; read under the sound mutex.
    int IPod_GetQuery() const { return m_iIPodQuery; }
    void IPod_GetItem(int index, char* text, size_t size);
    void IPod_GetCollectionItem(int index, char* text, size_t size);

    static int s_musicPauseCount;
    static SAmbientLocation s_ambientLocations[kAmbientLoops];

    int GetCurrentRace() const { return m_iCurrentRace; }
    int GetCurrentStyle() const { return m_iCurrentStyle; }
    int GetSoundVolumeOf(int id) const;
    int GetEffectiveMusicVolume() const { return m_iEffectiveMusicVolume; }
    int GetEffectiveSoundVolume() const { return m_iEffectiveSoundVolume; }
    const CEnvironmentSoundList& GetEnvironmentSounds() const { return m_cEnvironment; }
    bool IsIPodInitialised() const { return m_bIPodInit; }

private:
    // The sound system when this manager is the current one, after freeing
    // what the mixer's callbacks reported; else null.
    CSoundSystem* Enter() const;
    static CSoundManager* Current();

    int m_iEffectiveMusicVolume = 100;
    int m_iEffectiveSoundVolume = 100;
    int m_iCurrentRace = -2;
    int m_iCurrentStyle = 0;
    int m_iMusicVolume = 100;
    int m_iSoundVolume = 100;
    int m_iMusicMaster = 100;
    int m_iSoundMaster = 100;
    int m_aiSoundVolumes[SOUND_COUNT];
    CEnvironmentSoundList m_cEnvironment;
    int m_iIPodItem = 0;
    int m_iIPodQuery = 0;
    bool m_bIPodInit = false;

    // The result of the last playlist start, kept between calls.
    static int s_iLastPlaylistStart;
};
