#pragma once
// The audio back end over SDL_mixer: effect samples on the mixer's channels
// (at most one instance of each sample, loaded from its file at every play),
// channel fades on the program's clock, and the music as streamed titles in
// playlists, one per music style.
//
// A handle is the mixer channel + 1, so 0 always means no sound. Only the
// main thread calls in, under the sound mutex; the mixer's callbacks only
// record (AudioThreadRecord) and every operation first frees what they
// reported.
#include <SDL_mixer.h>

#include <list>
#include <memory>
#include <vector>

#include "Utils/game_string.h"
#include "main/ISoundSystem.h"
#include "sound/Playlist.h"

class CSoundSystem : public ISoundSystem {
public:
    static constexpr int kSampleCount = 150;
    static constexpr int kMusicPlaces = 8;
    static constexpr int kMaxEffectVolume = 127;
    static constexpr int kMaxMusicVolume = 100;

    struct SFadeJob {
        unsigned int m_uiChannel;
        float m_fCurrent;
        float m_fTarget;
        // Volume units per second, negative when fading down.
        float m_fSpeed;
    };

    CSoundSystem();
    ~CSoundSystem() override;
    CSoundSystem(const CSoundSystem&) = delete;
    CSoundSystem& operator=(const CSoundSystem&) = delete;

    // Opens the mixer (22050 Hz, signed 16-bit, stereo, 512 samples) with
    // the given number of channels; false, after the "can't open the audio
    // mix!" line on standard error, when it cannot be opened.
    bool Init(int frequency, int stereo, int bits, int channels) override;
    // Advances the fades by the time since the last call.
    void Update() override;
    void UpdateFades(int elapsedMs);

    // The sample's handle: 0 for volume 0, a sample outside the bank, no free
    // channel or a file that does not load; the running handle when the
    // sample plays already. The pan is set separately (ChangePan).
    unsigned int PlaySoundFromMemory(int volume, int pan, bool loop, int sample);
    bool IsRunning(unsigned int handle);
    int GetVolume(unsigned int handle);
    // 0 to 127, 64 the centre: both speakers full at 64, one alone at 0 or 127.
    bool ChangePan(unsigned int handle, int pan);
    void ChangeAllSoundsVolume(int volume);
    void StopSampleByIndex(int channel);
    void StopSample(unsigned int handle);
    // The music and every channel.
    void StopPlayback();
    // False for handle 0 and when the channel has the target volume already.
    bool FadeWithSpeed(unsigned int handle, int target, float speed);

    void CreatePlaylists(int count);
    void InitPlaylist(int, int) {}
    bool AddTitleToPlaylist(int playlist, const game_string* path, int fadeTime);
    // 1 playing, -1 when nothing could be played.
    int StartPlaylist(int playlist, int volume);
    // 0 when the playlist does not exist or has no titles.
    int ChangePlaylist(int playlist, int volume);
    // 1 when the title plays, -1 when it cannot be loaded.
    int PlayStream(const char* path, int volume, int pan, bool loop, int playlist);
    void StopStreams();
    void FreeMusic();
    void ChangeStreamVolume(int volume);

    // Frees what the mixer's callbacks reported finished.
    void TakeAudioThreadRecords();

    bool IsOpen() const { return m_bOpen; }
    int GetChannelCount() const { return static_cast<int>(m_vChannels.size()); }
    int GetEffectSlot(int sample) const;
    unsigned int GetChannelHandle(int channel) const;
    int GetPlaylistCount() const { return static_cast<int>(m_vPlaylists.size()); }
    const CPlaylist* GetPlaylist(int index) const;
    int GetCurrentPlaylist() const { return m_iCurrentPlaylist; }
    const std::list<SFadeJob>& GetFadeJobs() const { return m_lFadeJobs; }
    // Loaded music objects (at most one).
    int GetLoadedMusicCount() const;

private:
    struct SChannel {
        unsigned int m_uiHandle = 0;
        Mix_Chunk* m_pChunk = nullptr;
    };
    struct SMusicPlace {
        Mix_Music* m_pMusic = nullptr;
        SDL_RWops* m_pFile = nullptr;
    };

    int ChannelOf(unsigned int handle) const;
    void ClearSlotsOf(int channel);
    void FreeChannelSample(int channel);
    void FreeMusicPlaces();
    Mix_Chunk* LoadSample(int sample);

    bool m_bOpen = false;
    std::vector<SChannel> m_vChannels;
    int m_aiEffectSlots[kSampleCount];
    SMusicPlace m_asMusic[kMusicPlaces];
    std::vector<std::unique_ptr<CPlaylist>> m_vPlaylists;
    int m_iCurrentPlaylist = 0;
    std::list<SFadeJob> m_lFadeJobs;
    uint32_t m_uiLastUpdate = 0;
};

// The program's sound system, or null when there is none or it is another
// kind of ISoundSystem.
CSoundSystem* TheSoundSystem();
