#pragma once
// Event type numbers of the event engine: what the shell, the game states,
// the lockstep queue, the logic and the menus send one another. Every event
// number the code sends or tests gets its name here, and only here.
#include <cstdint>

namespace EventType {

// Touch input: wparam the touch id, lparam (y << 16) | x.
inline constexpr uint32_t kTouchBegan = 5;
inline constexpr uint32_t kTouchMoved = 6;
inline constexpr uint32_t kTouchEnded = 7;

inline constexpr uint32_t kTimer = 27;            // every 100 ms from the frame pump
inline constexpr uint32_t kGameInitialized = 32;  // the game host reports the game ready
inline constexpr uint32_t kSaveGame = 48;         // save into the context's slot

// Main menu state.
inline constexpr uint32_t kStartTutorial = 117;         // the tutorial mission of the briefing
inline constexpr uint32_t kShowBriefing = 118;          // open a briefing
inline constexpr uint32_t kStartCampaignMission = 120;  // the campaign mission of the briefing

// GUI input messages of the input processor.
inline constexpr uint32_t kFirstGuiInput = 401;
inline constexpr uint32_t kLastGuiInput = 491;

inline constexpr uint32_t kAlwaysQueued = 4002;   // passes the in-game check of the queue

// Logic commands, executed through the lockstep queue at a later tick.
inline constexpr uint32_t kFirstCommand = 5001;
inline constexpr uint32_t kCmdSetWorkingArea = 5001;
inline constexpr uint32_t kCmdCrushBuilding = 5002;
inline constexpr uint32_t kCmdSwitchBuilding = 5003;
inline constexpr uint32_t kCmdCatapultLoad = 5010;
inline constexpr uint32_t kCmdSendTo = 5014;          // payload: entity ids
inline constexpr uint32_t kCmdMorphToCarrier = 5021;  // payload: entity ids
inline constexpr uint32_t kCmdDestroyBuildupVehicle = 5030;
inline constexpr uint32_t kCmdDefineGroup = 5041;     // payload: entity ids
inline constexpr uint32_t kLastCommand = 5050;

} // namespace EventType
