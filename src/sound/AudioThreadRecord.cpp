/*
 * Carries the callbacks' reports between threads in an atomic bit mask and an atomic flag. Taking
 * reads and clears in one step, so a report arriving meanwhile is kept for the next call.
 */
#include "sound/AudioThreadRecord.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_uiFinishedChannels{0};
std::atomic<bool> g_bMusicEnded{false};

} // namespace

void ChannelFinished(int channel)
{
    // The mask has 32 bits; shifting by more would be undefined.
    if (channel >= 0 && channel < 32)
        g_uiFinishedChannels.fetch_or(1u << channel, std::memory_order_acq_rel);
}

namespace AudioThreadRecord {

void MusicEnded()
{
    g_bMusicEnded.store(true, std::memory_order_release);
}

uint32_t TakeFinishedChannels()
{
    return g_uiFinishedChannels.exchange(0, std::memory_order_acq_rel);
}

bool TakeMusicEnded()
{
    return g_bMusicEnded.exchange(false, std::memory_order_acq_rel);
}

} // namespace AudioThreadRecord
