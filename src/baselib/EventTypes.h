#pragma once
// Event type numbers of the event engine: what the shell, the game states,
// the lockstep queue, the logic and the menus send one another. Every event
// number the code sends or tests gets its name here, and only here.
#include <cstdint>

namespace EventType {

inline constexpr uint32_t kTimer = 27;            // every 100 ms from the frame pump
inline constexpr uint32_t kGameInitialized = 32;  // the game host reports the game ready
inline constexpr uint32_t kSaveGame = 48;         // save into the context's slot
inline constexpr uint32_t kShowBriefing = 118;    // main menu: open a briefing
inline constexpr uint32_t kAlwaysQueued = 4002;   // passes the in-game check of the queue

} // namespace EventType
