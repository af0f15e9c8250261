#pragma once
// Every call the sound layer makes into SDL_mixer and SDL's audio goes
// through this table, so that checks can wrap the real calls and record
// their arguments while the mixer plays.
#include <SDL.h>
#include <SDL_mixer.h>

struct SMixerApi {
    int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunkSize);
    void (*CloseAudio)();
    int (*AllocateChannels)(int count);
    const char* (*GetError)();
    void (*LockAudio)();
    void (*UnlockAudio)();

    SDL_RWops* (*RWFromConstMem)(const void* data, int size);
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops* src, int freeSrc);
    void (*FreeChunk)(Mix_Chunk* chunk);
    int (*PlayChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
    int (*Playing)(int channel);
    int (*HaltChannel)(int channel);
    int (*Volume)(int channel, int volume);
    int (*SetPanning)(int channel, Uint8 left, Uint8 right);
    void (*ChannelFinished)(void (*callback)(int channel));

    SDL_RWops* (*RWFromFile)(const char* path, const char* mode);
    int (*RWClose)(SDL_RWops* rw);
    Mix_Music* (*LoadMUSType_RW)(SDL_RWops* rw, Mix_MusicType type, int freeSrc);
    void (*FreeMusic)(Mix_Music* music);
    int (*PlayMusic)(Mix_Music* music, int loops);
    int (*HaltMusic)();
    int (*PlayingMusic)();
    int (*VolumeMusic)(int volume);
    void (*HookMusicFinished)(void (*callback)());
};

// The table in use; starts as the real one.
SMixerApi& MixerApi();
// The real calls.
const SMixerApi& RealMixerApi();
