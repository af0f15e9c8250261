/*
 * Fills one constant table with SDL and SDL_mixer entry points and gives out a writable copy for
 * callers, while the original stays reachable after entries of the copy are replaced.
 */
#include "sound/MixerApi.h"

namespace {

const char* GetSdlError()
{
    return SDL_GetError();
}

// SDL_RWclose is a macro in SDL 1.2, so it has no address of its own for the table.
int CloseRw(SDL_RWops* rw)
{
    return SDL_RWclose(rw);
}

SDL_RWops* FromConstMem(const void* data, int size)
{
    // SDL 1.2 has no read-only memory source; nothing writes through it.
    return SDL_RWFromMem(const_cast<void*>(data), size);
}

// Filled by position, so the order must follow the fields of SMixerApi.
const SMixerApi kReal = {
    &Mix_OpenAudio,    &Mix_CloseAudio,        &Mix_AllocateChannels, &GetSdlError,
    &SDL_LockAudio,    &SDL_UnlockAudio,       &FromConstMem,         &Mix_LoadWAV_RW,
    &Mix_FreeChunk,    &Mix_PlayChannelTimed,  &Mix_Playing,          &Mix_HaltChannel,
    &Mix_Volume,       &Mix_SetPanning,        &Mix_ChannelFinished,  &SDL_RWFromFile,
    &CloseRw,          &Mix_LoadMUSType_RW,    &Mix_FreeMusic,        &Mix_PlayMusic,
    &Mix_HaltMusic,    &Mix_PlayingMusic,      &Mix_VolumeMusic,      &Mix_HookMusicFinished,
};

} // namespace

SMixerApi& MixerApi()
{
    static SMixerApi s_api = kReal;
    return s_api;
}

const SMixerApi& RealMixerApi()
{
    return kReal;
}
