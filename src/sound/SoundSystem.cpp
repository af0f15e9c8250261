/*
 * Plays numbered effect samples on mixer channels and streams one music title at a time through
 * MixerApi(). The audio thread only leaves reports of ended channels and music;
 * TakeAudioThreadRecords collects them on the calling thread, where chunks and music objects are
 * freed. A play goes from a free channel through LoadSample to the mixer, then m_aiEffectSlots
 * (sample to channel) and m_vChannels (channel to handle and chunk) record it, and the two must
 * stay in step. Init has to succeed before anything sounds, since playing needs m_bOpen, and
 * Update has to be called repeatedly for fades to move.
 */
#include "sound/SoundSystem.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "baselib/StdioLength.h"
#include "platform/DataFolder.h"
#include "platform/Ticks.h"
#include "sound/AudioThreadRecord.h"
#include "sound/MixerApi.h"
#include "sound/SoundFileCheck.h"
#include "sound/SoundManager.h"

namespace {

constexpr int kFrequency = 22050;
constexpr Uint16 kFormat = 0x8010;  // signed 16-bit little-endian
constexpr int kOutputChannels = 2;
// 512 frames at 22050 Hz last about 23 ms. A larger buffer would delay the start of sounds, a
// smaller one would leave less time to mix.
constexpr int kMixBuffer = 512;
constexpr int kMaxChannels = 32;  // one bit each in the callback record

// Holds SDL's audio lock: the audio thread neither mixes nor calls back
// while it is held, so the channels' playing state stays as read.
class CAudioLock {
public:
    // The lock is also taken while a caller already holds it, as when PlaySoundFromMemory calls
    // TakeAudioThreadRecords, so this relies on SDL's audio lock nesting. Each destructor gives
    // back one level.
    CAudioLock() { MixerApi().LockAudio(); }
    ~CAudioLock() { MixerApi().UnlockAudio(); }
    CAudioLock(const CAudioLock&) = delete;
    CAudioLock& operator=(const CAudioLock&) = delete;
};

// Also called when no channel is free and when a playlist is empty, so the printed text does not
// prove that loading music failed. The reason shown is whatever error the mixer last recorded.
void PrintLoadMusError()
{
    std::printf("Mix_LoadMus Error: %s\n", MixerApi().GetError());
    std::fflush(stdout);
}

// Random-access reader handed to PlayableMusicType. It succeeds only when the seek lands exactly
// on the offset and the full size is read, and it moves the file position, so PlayStream has to
// rewind afterwards.
bool ReadRw(void* source, uint32_t offset, void* buffer, uint32_t size)
{
    SDL_RWops* rw = static_cast<SDL_RWops*>(source);
    return SDL_RWseek(rw, static_cast<int>(offset), RW_SEEK_SET) == static_cast<int>(offset) &&
           SDL_RWread(rw, buffer, 1, static_cast<int>(size)) == static_cast<int>(size);
}

uint32_t RwLength(SDL_RWops* rw)
{
    // The position is left at the end of the file. A failed seek gives a negative value and is
    // reported as length 0, like an empty file.
    const int end = SDL_RWseek(rw, 0, RW_SEEK_END);
    return end > 0 ? static_cast<uint32_t>(end) : 0;
}

// The whole file, or empty.
std::vector<uint8_t> ReadWholeFile(const char* path)
{
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return bytes;
    const int length = StdioFileLength(f);
    if (length > 0) {
        bytes.resize(static_cast<size_t>(length));
        // A short read drops everything, so callers get a complete file or nothing and never a
        // truncated sample.
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            bytes.clear();
    }
    std::fclose(f);
    return bytes;
}

} // namespace

CSoundSystem* TheSoundSystem()
{
    return dynamic_cast<CSoundSystem*>(g_pSoundSystem);
}

CSoundSystem::CSoundSystem()
{
    // Channel 0 is a real channel, so -1 marks a sample that is not playing. The array has no
    // initialiser in the class and must be filled here.
    for (int& slot : m_aiEffectSlots)
        slot = -1;
}

CSoundSystem::~CSoundSystem()
{
    // Playback stops while the channel records still exist, because the chunks can only be found
    // and freed through them; the vector is cleared after that.
    StopPlayback();
    for (int ch = 0; ch < GetChannelCount(); ++ch)
        FreeChannelSample(ch);
    m_vChannels.clear();
    m_vPlaylists.clear();
    m_lFadeJobs.clear();
    // Every open is matched, so re-creating the system after an
    // interruption opens the device afresh.
    if (m_bOpen) {
        // The callbacks are unhooked before the device closes, so closing cannot call back into a
        // system that is being destroyed.
        MixerApi().HookMusicFinished(nullptr);
        MixerApi().ChannelFinished(nullptr);
        MixerApi().CloseAudio();
        m_bOpen = false;
    }
    // The close halted nothing that was still playing, but drop its reports.
    AudioThreadRecord::TakeFinishedChannels();
    AudioThreadRecord::TakeMusicEnded();
}

// Only the channel count is used; the other three arguments are ignored in favour of the constants
// above. A second call keeps an open device and only rebuilds the channels. On failure the channel
// records already exist but m_bOpen stays false, so GetChannelCount alone does not show that sound
// works.
bool CSoundSystem::Init(int, int, int, int channels)
{
    TakeAudioThreadRecords();
    FreeMusicPlaces();
    for (int& slot : m_aiEffectSlots)
        slot = -1;
    // The assignment below overwrites the records and with them the only pointers to the chunks,
    // so these are freed first.
    for (int ch = 0; ch < GetChannelCount(); ++ch)
        FreeChannelSample(ch);
    // The count is held to 1 to 32: a request for 0 gives 1 and one for 40 gives 32. Above 32 the
    // shift by the channel number in TakeAudioThreadRecords would exceed the mask's width.
    m_vChannels.assign(static_cast<size_t>(channels < 1 ? 1 : channels > kMaxChannels ? kMaxChannels : channels),
                       SChannel());
    if (!m_bOpen) {
        if (MixerApi().OpenAudio(kFrequency, kFormat, kOutputChannels, kMixBuffer) != 0) {
            // The literal is split after \xA1 because the following c is a hexadecimal digit and
            // would otherwise become part of the escape.
            std::fprintf(stderr, "\xA1" "can't open the audio mix!: %s\n", MixerApi().GetError());
            std::fflush(stderr);
            return false;
        }
        m_bOpen = true;
    }
    MixerApi().AllocateChannels(GetChannelCount());
    MixerApi().ChannelFinished(&ChannelFinished);
    MixerApi().HookMusicFinished(&CSoundManager::musicDone);
    // Reports of an earlier system's channels are not ours.
    AudioThreadRecord::TakeFinishedChannels();
    AudioThreadRecord::TakeMusicEnded();
    // Starting the clock here keeps the first Update from counting the time before Init as fade
    // time.
    m_uiLastUpdate = platform::GetTicks();
    return true;
}

// Runs at the start of most operations so that they see current slots and chunks. Taking the
// reports and checking Playing happen under one lock, so no channel can end between the two steps.
void CSoundSystem::TakeAudioThreadRecords()
{
    CAudioLock lock;
    const uint32_t finished = AudioThreadRecord::TakeFinishedChannels();
    for (int ch = 0; ch < GetChannelCount(); ++ch) {
        // Bit n stands for channel n: a mask of 8 means that channel 3 has ended.
        if (!(finished & (1u << ch)))
            continue;
        // A channel started again after its report keeps its new sample.
        if (m_bOpen && MixerApi().Playing(ch))
            continue;
        // The slot is released so that the sample can be started again. The handle in the channel
        // record stays, which is why IsRunning also asks the mixer.
        ClearSlotsOf(ch);
        FreeChannelSample(ch);
    }
    if (AudioThreadRecord::TakeMusicEnded()) {
        if (m_bOpen)
            MixerApi().HaltMusic();
        FreeMusicPlaces();
    }
}

void CSoundSystem::Update()
{
    TakeAudioThreadRecords();
    const uint32_t now = platform::GetTicks();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFFB to 5 gives 10
    // ms.
    const int elapsed = static_cast<int>(now - m_uiLastUpdate);
    m_uiLastUpdate = now;
    UpdateFades(elapsed);
}

void CSoundSystem::UpdateFades(int elapsedMs)
{
    for (auto it = m_lFadeJobs.begin(); it != m_lFadeJobs.end();) {
        SFadeJob& job = *it;
        // The speed is per second and the time in milliseconds: speed -50 over 20 ms lowers the
        // volume by 1. The fraction is kept in the job, so steps smaller than one unit add up over
        // several updates.
        job.m_fCurrent += static_cast<float>(elapsedMs) * job.m_fSpeed / 1000.0f;
        const bool finished = job.m_fSpeed < 0.0f ? job.m_fCurrent <= job.m_fTarget : job.m_fCurrent >= job.m_fTarget;
        // The last step may overshoot, so the value is set to the target exactly before it reaches
        // the mixer.
        if (finished)
            job.m_fCurrent = job.m_fTarget;
        // Jobs can outlive a change of the channel count in Init. One for a channel that no longer
        // exists still runs to its end and is removed, but touches no volume.
        if (m_bOpen && job.m_uiChannel < static_cast<unsigned int>(GetChannelCount())) {
            int volume = static_cast<int>(job.m_fCurrent);
            volume = volume < 0 ? 0 : volume > kMaxEffectVolume ? kMaxEffectVolume : volume;
            MixerApi().Volume(static_cast<int>(job.m_uiChannel), volume);
        }
        it = finished ? m_lFadeJobs.erase(it) : std::next(it);
    }
}

Mix_Chunk* CSoundSystem::LoadSample(int sample)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%d.wav", "Snd/", sample);
    const std::string path = GetFileNameWrite(name);
    const std::vector<uint8_t> bytes = ReadWholeFile(path.c_str());
    // The data is checked before the mixer parses it; a missing or unreadable file arrives here as
    // an empty vector.
    if (!IsPlayablePcmWav(bytes.data(), bytes.size()))
        return nullptr;
    // The RWops only points into bytes, which must therefore live until the loader has finished.
    SDL_RWops* rw = MixerApi().RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The loader converts into its own buffer and closes the source.
    return rw ? MixerApi().LoadWAV_RW(rw, 1) : nullptr;
}

// The work is split into two locked parts with the file loading between them, so the audio thread
// is not held up by disk access. The pan argument is ignored.
unsigned int CSoundSystem::PlaySoundFromMemory(int volume, int, bool loop, int sample)
{
    if (volume <= 0 || sample < 0 || sample >= kSampleCount || !m_bOpen)
        return 0;
    int channel = -1;
    {
        // Under the lock the slots and the playing state agree.
        CAudioLock lock;
        TakeAudioThreadRecords();
        for (int ch = 0; ch < GetChannelCount() && channel < 0; ++ch)
            if (!MixerApi().Playing(ch))
                channel = ch;
    }
    if (channel < 0) {
        PrintLoadMusError();
        return 0;
    }
    // A sample that is still playing is not restarted, and the new volume and loop flag have no
    // effect on it. With slot 4 the caller gets handle 5.
    if (m_aiEffectSlots[sample] != -1)
        return static_cast<unsigned int>(m_aiEffectSlots[sample]) + 1;

    // Loaded at every play and freed when the channel ends: no sample
    // stays in memory beyond its playing.
    Mix_Chunk* chunk = LoadSample(sample);
    if (!chunk)
        return 0;
    CAudioLock lock;
    // Only this thread starts channels, so the free one is still free; what
    // finished meanwhile is freed before the channel takes the new sample.
    TakeAudioThreadRecords();
    FreeChannelSample(channel);
    // A channel keeps the volume of its previous sound, so it is set before each start; 200
    // becomes MIX_MAX_VOLUME.
    MixerApi().Volume(channel, volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume);
    // A loop count of -1 repeats without end and 0 plays once; the last -1 sets no time limit.
    const int played = MixerApi().PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1);
    // The chunk belongs to this method until it is recorded below. If the mixer refused or chose
    // another channel, that channel is halted before the chunk it plays is freed.
    if (played != channel) {
        if (played >= 0)
            MixerApi().HaltChannel(played);
        MixerApi().FreeChunk(chunk);
        return 0;
    }
    m_aiEffectSlots[sample] = channel;
    m_vChannels[static_cast<size_t>(channel)] = SChannel{static_cast<unsigned int>(channel) + 1, chunk};
    return static_cast<unsigned int>(channel) + 1;
}

// Turns a handle into a channel, or -1 for 0, an out-of-range handle or one whose record was
// cleared by a stop. A handle names the channel and not one particular play, so a later sound on
// the same channel gets the same value.
int CSoundSystem::ChannelOf(unsigned int handle) const
{
    if (handle == 0 || handle > static_cast<unsigned int>(GetChannelCount()))
        return -1;
    const int channel = static_cast<int>(handle) - 1;
    return m_vChannels[static_cast<size_t>(channel)].m_uiHandle == handle ? channel : -1;
}

bool CSoundSystem::IsRunning(unsigned int handle)
{
    TakeAudioThreadRecords();
    const int channel = ChannelOf(handle);
    return channel >= 0 && m_bOpen && MixerApi().Playing(channel) != 0;
}

int CSoundSystem::GetVolume(unsigned int handle)
{
    if (handle == 0 || handle > static_cast<unsigned int>(GetChannelCount()) || !m_bOpen)
        return 0;
    // A volume of -1 asks the mixer for the current value without changing it.
    return MixerApi().Volume(static_cast<int>(handle) - 1, -1);
}

bool CSoundSystem::ChangePan(unsigned int handle, int pan)
{
    if (handle == 0 || handle > static_cast<unsigned int>(GetChannelCount()) || !m_bOpen)
        return false;
    pan = pan < 0 ? 0 : pan > 127 ? 127 : pan;
    // One side stays at 255 while the other falls in a straight line. Pan 32 gives left 255 and
    // right 127; pan 96 gives left 125 and right 255. The divisors differ because there are 64
    // steps below the centre and 63 above it.
    const int left = pan <= 64 ? 255 : 255 * (127 - pan) / 63;
    const int right = pan >= 64 ? 255 : 255 * pan / 64;
    return MixerApi().SetPanning(static_cast<int>(handle) - 1, static_cast<Uint8>(left), static_cast<Uint8>(right)) != 0;
}

void CSoundSystem::ChangeAllSoundsVolume(int volume)
{
    // Channel -1 addresses all channels. A channel with a running fade gets the fade's own volume
    // again at the next update.
    if (m_bOpen)
        MixerApi().Volume(-1, volume);
}

void CSoundSystem::ClearSlotsOf(int channel)
{
    // The slots are indexed by sample, so finding a channel means searching them all.
    for (int& slot : m_aiEffectSlots)
        if (slot == channel)
            slot = -1;
}

// The channel must be in range and no longer playing. Clearing the pointer makes a second call
// harmless.
void CSoundSystem::FreeChannelSample(int channel)
{
    SChannel& record = m_vChannels[static_cast<size_t>(channel)];
    if (record.m_pChunk) {
        MixerApi().FreeChunk(record.m_pChunk);
        record.m_pChunk = nullptr;
    }
}

void CSoundSystem::StopSampleByIndex(int channel)
{
    TakeAudioThreadRecords();
    if (channel < 0 || channel >= GetChannelCount() || !m_bOpen || !MixerApi().Playing(channel))
        return;
    // Halting makes the mixer report the channel as finished. The chunk is not freed here but by
    // the second TakeAudioThreadRecords, which finds that report.
    MixerApi().HaltChannel(channel);
    m_vChannels[static_cast<size_t>(channel)].m_uiHandle = 0;
    ClearSlotsOf(channel);
    TakeAudioThreadRecords();
}

void CSoundSystem::StopSample(unsigned int handle)
{
    const int channel = ChannelOf(handle);
    if (channel >= 0)
        StopSampleByIndex(channel);
}

void CSoundSystem::StopPlayback()
{
    TakeAudioThreadRecords();
    StopStreams();
    if (m_bOpen)
        for (int ch = 0; ch < GetChannelCount() && ch < 8; ++ch)
            if (MixerApi().Playing(ch))
                MixerApi().HaltChannel(ch);
    for (int& slot : m_aiEffectSlots)
        slot = -1;
    // Collects the reports caused by the halts above and frees their chunks.
    TakeAudioThreadRecords();
}

// Keeps at most one job for a channel. The sign of the speed is ignored, since the direction
// follows from the target: going from 100 to 40 at 20 stores -20 and takes three seconds.
bool CSoundSystem::FadeWithSpeed(unsigned int handle, int target, float speed)
{
    if (handle == 0 || handle > static_cast<unsigned int>(GetChannelCount()))
        return false;
    const unsigned int channel = handle - 1;
    const float magnitude = std::fabs(speed);
    for (SFadeJob& job : m_lFadeJobs) {
        if (job.m_uiChannel == channel) {
            job.m_fTarget = static_cast<float>(target);
            // A running fade turns round from the value it has reached, fraction included, instead
            // of asking the mixer for its rounded volume.
            job.m_fSpeed = job.m_fTarget < job.m_fCurrent ? -magnitude : magnitude;
            return true;
        }
    }
    const int volume = GetVolume(handle);
    if (volume == target)
        return false;
    m_lFadeJobs.push_front(SFadeJob{channel, static_cast<float>(volume), static_cast<float>(target),
                                    target < volume ? -magnitude : magnitude});
    return true;
}

void CSoundSystem::CreatePlaylists(int count)
{
    m_vPlaylists.clear();
    for (int i = 0; i < count; ++i)
        m_vPlaylists.push_back(std::make_unique<CPlaylist>());
}

bool CSoundSystem::AddTitleToPlaylist(int playlist, const game_string* path, int fadeTime)
{
    if (m_vPlaylists.empty() || playlist < 0 || playlist >= GetPlaylistCount() || !path)
        return false;
    CPlaylist& list = *m_vPlaylists[static_cast<size_t>(playlist)];
    auto entry = std::make_unique<CPlaylist::SEntry>();
    entry->m_sPath = *path;
    entry->m_iFadeTime = fadeTime;
    list.m_vTitles.push_back(std::move(entry));
    // StartPlaylist decides about looping from this count, so it must match the number of titles.
    ++list.m_iTitleCount;
    return true;
}

const CPlaylist* CSoundSystem::GetPlaylist(int index) const
{
    return index >= 0 && index < GetPlaylistCount() ? m_vPlaylists[static_cast<size_t>(index)].get() : nullptr;
}

int CSoundSystem::StartPlaylist(int playlist, int volume)
{
    if (m_vPlaylists.empty())
        return 0;
    if (playlist < 0 || playlist >= GetPlaylistCount())
        return -1;
    CPlaylist& list = *m_vPlaylists[static_cast<size_t>(playlist)];
    list.m_iActiveTitle = 0;
    if (list.m_vTitles.empty()) {
        PrintLoadMusError();
        return -1;
    }
    // The start menu loops its first title; a lone title loops except for
    // the win and lose jingles.
    const bool loop = playlist == MUSIC_STARTMENU ||
                      (list.m_iTitleCount == 1 && playlist != MUSIC_WIN && playlist != MUSIC_LOSE);
    return PlayStream(list.m_vTitles[0]->m_sPath.c_str(), volume, 64, loop, playlist);
}

int CSoundSystem::ChangePlaylist(int playlist, int volume)
{
    if (m_vPlaylists.empty() || playlist < 0 || playlist >= GetPlaylistCount())
        return 0;
    CPlaylist& list = *m_vPlaylists[static_cast<size_t>(playlist)];
    const int remembered = list.m_iActiveTitle;
    const CPlaylist* current = GetPlaylist(m_iCurrentPlaylist);
    // The new playlist takes over the title position of the current one: from title 2, a list of
    // five starts at its own title 2, while a list of two starts at 0.
    const int active = current ? current->m_iActiveTitle : 0;
    list.m_iActiveTitle = active >= 0 && active < static_cast<int>(list.m_vTitles.size()) ? active : 0;
    if (!list.m_vTitles.empty()) {
        const int result = PlayStream(list.m_vTitles[static_cast<size_t>(list.m_iActiveTitle)]->m_sPath.c_str(), volume,
                                      64, false, playlist);
        if (result != 0) {
            m_iCurrentPlaylist = playlist;
            return result;
        }
    }
    list.m_iActiveTitle = remembered >= 0 && remembered < static_cast<int>(list.m_vTitles.size()) ? remembered : 0;
    return 0;
}

// Checks the file, loads it and then replaces the music held before. The volume and pan arguments
// are ignored; ChangeStreamVolume sets the volume.
int CSoundSystem::PlayStream(const char* path, int, int, bool loop, int playlist)
{
    TakeAudioThreadRecords();
    if (playlist < 0 || playlist >= kMusicPlaces || !path) {
        PrintLoadMusError();
        return -1;
    }
    SDL_RWops* file = m_bOpen ? MixerApi().RWFromFile(GetFileNameWrite(path), "rb") : nullptr;
    if (file) {
        const Mix_MusicType type = PlayableMusicType(&ReadRw, file, RwLength(file));
        Mix_Music* music = nullptr;
        // Sets an error text so that the message printed below has a fitting reason.
        if (type == MUS_NONE)
            Mix_SetError("not a playable music file");
        else if (SDL_RWseek(file, 0, RW_SEEK_SET) == 0)
            music = MixerApi().LoadMUSType_RW(file, type, 0);
        if (!music) {
            MixerApi().RWClose(file);
            file = nullptr;
        }
        CAudioLock lock;
        TakeAudioThreadRecords();
        // The old title is halted before its music object and file go away, as it may still be
        // reading from them.
        MixerApi().HaltMusic();
        FreeMusicPlaces();
        m_asMusic[playlist] = SMusicPlace{music, file};
    } else {
        PrintLoadMusError();
    }
    SMusicPlace& place = m_asMusic[playlist];
    if (!place.m_pMusic) {
        PrintLoadMusError();
        return -1;
    }
    // -1 repeats the title without end, 1 plays it through once.
    if (MixerApi().PlayMusic(place.m_pMusic, loop ? -1 : 1) != 0) {
        PrintLoadMusError();
        return -1;
    }
    return 1;
}

void CSoundSystem::FreeMusicPlaces()
{
    // The music object goes before the file it reads from. Resetting the place lets this run again
    // without freeing anything twice.
    for (SMusicPlace& place : m_asMusic) {
        if (place.m_pMusic)
            MixerApi().FreeMusic(place.m_pMusic);
        if (place.m_pFile)
            MixerApi().RWClose(place.m_pFile);
        place = SMusicPlace();
    }
}

void CSoundSystem::StopStreams()
{
    CAudioLock lock;
    if (m_bOpen)
        MixerApi().HaltMusic();
    // The end report of the stopped title is dropped here; left in place, it would make the next
    // TakeAudioThreadRecords halt whatever music had started since.
    AudioThreadRecord::TakeMusicEnded();
    FreeMusicPlaces();
}

void CSoundSystem::FreeMusic()
{
    FreeMusicPlaces();
}

void CSoundSystem::ChangeStreamVolume(int volume)
{
    if (m_bOpen)
        MixerApi().VolumeMusic(volume);
}

int CSoundSystem::GetEffectSlot(int sample) const
{
    // -1 stands both for a sample that is not playing and for a number outside the bank.
    return sample >= 0 && sample < kSampleCount ? m_aiEffectSlots[sample] : -1;
}

unsigned int CSoundSystem::GetChannelHandle(int channel) const
{
    return channel >= 0 && channel < GetChannelCount() ? m_vChannels[static_cast<size_t>(channel)].m_uiHandle : 0;
}

int CSoundSystem::GetLoadedMusicCount() const
{
    int n = 0;
    for (const SMusicPlace& place : m_asMusic)
        n += place.m_pMusic != nullptr;
    return n;
}
