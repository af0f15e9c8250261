#pragma once
// The numbered script events a map script can request (1 to 24; 0 and 6
// are never sent) and what their senders pass.
namespace ScriptEvent {

inline constexpr int kFirstTickOfNewGame = 1;
inline constexpr int kFirstTickOfNewOrLoadedGame = 2;
inline constexpr int kVictoryConditionCheck = 3;
inline constexpr int kTick = 4;
inline constexpr int kFiveTicks = 5;
inline constexpr int kSpace = 7;
inline constexpr int kDragBuilding = 8;            // the input's second parameter
inline constexpr int kWarriorSent = 9;
inline constexpr int kCrushBuilding = 10;          // the selected building
inline constexpr int kBuildPrio = 11;
inline constexpr int kWorkStatus = 12;
inline constexpr int kWorkArea = 13;
inline constexpr int kShowWorkArea = 14;
inline constexpr int kZoomFactorChanged = 15;      // the new zoom value
inline constexpr int kCommand = 16;                // key code or 0
inline constexpr int kGoodArrived = 17;            // building type, good, 1
inline constexpr int kHomlingChangeType = 18;      // the new Homling type
inline constexpr int kMenuClick = 19;              // input id times 8, its two parameters
inline constexpr int kButtonClick = 20;            // the control id
inline constexpr int kMessageAreaClick = 21;
inline constexpr int kDisabledInputClick = 22;
inline constexpr int kCreateFoundationCart = 23;
inline constexpr int kProduction = 24;             // the input's two parameters

inline constexpr int kCount = 25;  // records 0 to 24

} // namespace ScriptEvent
