#pragma once
// What SDL_mixer's two callbacks report from the audio thread. They only
// record, lock-free; the main thread takes the records under the sound
// mutex and frees the finished samples and music itself.
#include <cstdint>

// The mixer's channel-finished callback.
void ChannelFinished(int channel);

namespace AudioThreadRecord {

// Called by the music-finished callback.
void MusicEnded();
// The channels finished since the last call, one bit per channel.
uint32_t TakeFinishedChannels();
// Whether a title ended since the last call.
bool TakeMusicEnded();

} // namespace AudioThreadRecord
