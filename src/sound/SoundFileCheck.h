#pragma once
// What the sound layer hands to SDL_mixer is checked first: effects must be
// PCM WAV files whose chunks lie inside the file, music PCM WAV or Ogg
// Vorbis. Anything else is refused before a decoder of the mixer sees it.
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>

// Reads size bytes at offset; false when they are not all there.
using SoundReadAtFn = bool (*)(void* source, uint32_t offset, void* buffer, uint32_t size);

// A PCM WAV (8 or 16 bits, 1 or 2 channels) whose format chunk comes first
// and whose data chunk lies inside the length.
bool IsPlayablePcmWav(SoundReadAtFn read, void* source, uint32_t length);
bool IsPlayablePcmWav(const uint8_t* data, size_t size);

// MUS_WAV for such a WAV, MUS_OGG for an Ogg stream, else MUS_NONE.
Mix_MusicType PlayableMusicType(SoundReadAtFn read, void* source, uint32_t length);
