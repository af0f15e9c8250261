#pragma once
// Ambient life's way into the logic's effect pool and event wheel, which it
// shares with the logic: it takes a record only while a reserve stays free,
// so that however the camera steers it, the logic's own bookings (freezes,
// enslavements, spells, shots) find room.
#include <cstdint>

class IEffects;

namespace AmbientPools {

inline constexpr int kEventReserve = 2048;
inline constexpr int kEffectReserve = 512;

// The running game's effect pool, or null.
IEffects* Effects();
// The pool while more than the reserve is free, else null.
IEffects* EffectsToTake();
// Books the next step of a moving effect (future event kind 7) while more
// than the reserve of events is free; false when it was not booked.
bool BookUpdate(uint32_t delay, uint32_t param1, uint32_t param2);

} // namespace AmbientPools
