#pragma once
// Event type numbers of the event engine: what the shell, the game states,
// the lockstep queue, the logic and the menus send one another. Every event
// number the code sends or tests gets its name here, and only here.
#include <cstdint>

namespace EventType {

// Pointer and key input as the states read it; the key events carry the
// key code in wparam (27 back, 32 space).
inline constexpr uint32_t kPointerPressed = 11;
inline constexpr uint32_t kPointerReleased = 13;
inline constexpr uint32_t kSelectionSent = 12;    // the selection was sent off; the tutorial hears warriors sent
inline constexpr uint32_t kKeyUp = 26;            // wparam the key code; the tutorial hears space again after it
inline constexpr uint32_t kKeyPressed = 14;
inline constexpr uint32_t kKeyReleased = 16;
inline constexpr uint32_t kKeyBack = 27;
inline constexpr uint32_t kKeySpace = 32;
inline constexpr uint32_t kTerminateApplication = 113;

// Touches: wparam the touch id, lparam (y << 16) | x.
inline constexpr uint32_t kTouchBegan = 5;
inline constexpr uint32_t kTouchMoved = 6;
inline constexpr uint32_t kTouchEnded = 7;
inline constexpr uint32_t kZoom = 21;             // lparam the new triangle size (16.16)
inline constexpr uint32_t kSetViewPos = 22;       // wparam map y, lparam map x
inline constexpr uint32_t kLockViewPos = 23;      // wparam map y, lparam map x
inline constexpr uint32_t kUnlockViewPos = 24;
inline constexpr uint32_t kSetBuildingViewPos = 25;  // wparam map y, lparam map x
inline constexpr uint32_t kTimer = 27;            // every 100 ms from the frame pump
inline constexpr uint32_t kLoadingScreenLeft = 29;  // the player left the loading screen
inline constexpr uint32_t kEndGameRequested = 30;
inline constexpr uint32_t kGameInitialized = 32;  // the game host reports the game ready
inline constexpr uint32_t kGameStarted = 46;      // the first frame of a game
inline constexpr uint32_t kAskSaveContext = 47;   // answered by kSaveContext
inline constexpr uint32_t kSaveGame = 48;         // save into the context's slot; wparam 1: the map's name
inline constexpr uint32_t kGameIdle = 49;
inline constexpr uint32_t kGameDecided = 62;      // wparam the winning team
inline constexpr uint32_t kPlayerOut = 63;        // wparam the player
inline constexpr uint32_t kMinimapFilterKeys = 111;  // wparam the filter keys

// Load-type and load-game states.
inline constexpr uint32_t kLoadTypeFirst = 93;       // 93 to 96: the load-game state, parameter 0 to 3
inline constexpr uint32_t kLoadTypeLast = 96;
inline constexpr uint32_t kBackToMainMenu = 97;
inline constexpr uint32_t kBackToLoadType = 98;
inline constexpr uint32_t kLoadChosenGame = 99;      // the save named by the save-game context

// Main menu state.
inline constexpr uint32_t kStartTutorial = 117;         // the tutorial mission of the briefing
inline constexpr uint32_t kShowBriefing = 118;          // open a briefing
inline constexpr uint32_t kStartCampaignMission = 120;  // the campaign mission of the briefing

// Message box and statistics screens.
inline constexpr uint32_t kCloseMessageBox = 121;
inline constexpr uint32_t kStatisticClosed = 123;
inline constexpr uint32_t kCloseEcoStatistic = 126;

// GUI input messages to the logic (401 to 491), through the logic ring buffer.
inline constexpr uint32_t kGuiInputFirst = 401;
inline constexpr uint32_t kGuiDialogOpening = 402;   // a new dialog opens: selection and panels cleared
inline constexpr uint32_t kGuiPositionMarker = 404;  // lparam the element, x low, y high
inline constexpr uint32_t kGuiShowWorkingArea = 405;
inline constexpr uint32_t kGuiCrushBuilding = 407;   // wparam 0: cancelled
inline constexpr uint32_t kGuiBuildingSitePrio = 409;
inline constexpr uint32_t kGuiToFoundationCart = 421;
inline constexpr uint32_t kGuiBuildMenu = 430;       // lparam the build-menu record's handle
inline constexpr uint32_t kGuiSideBarFirst = 431;    // 431 to 436: the economy side bars and dialogs
inline constexpr uint32_t kGuiSideBarLast = 436;
inline constexpr uint32_t kGuiStartPlacing = 439;    // lparam the building type
inline constexpr uint32_t kGuiPanelFirst = 453;      // 453 to 463: the selection's side bars
inline constexpr uint32_t kGuiPanelLast = 463;
inline constexpr uint32_t kGuiUrgentProduction = 467;  // wparam the good, lparam the change
inline constexpr uint32_t kGuiDoubleTapUnit = 445;   // wparam the unit's type, lparam 1
inline constexpr uint32_t kGuiTap = 483;             // lparam the element, x low, y high
inline constexpr uint32_t kGuiBoxSelect = 484;       // wparam right/bottom, lparam left/top, x low
inline constexpr uint32_t kGuiBoxDrag = 485;         // wparam second, lparam first corner, x high
inline constexpr uint32_t kGuiTapWithSelection = 486;  // as kGuiTap
inline constexpr uint32_t kGuiGameStarted = 488;     // wparam 1: the GUI saw the game's first frame
inline constexpr uint32_t kGuiInputLast = 491;

// Notices to the menus. Records, texts, paths and lists cross as handles
// the receiver resolves, never as addresses.
inline constexpr uint32_t kPanelClosed = 601;        // after kCloseSideBar when a panel closes; no menu reacts
inline constexpr uint32_t kOpenContextMenu = 602;     // lparam the information record's index
inline constexpr uint32_t kCloseContextMenu = 603;
inline constexpr uint32_t kRefreshContextMenu = 604;  // lparam the information record's index
inline constexpr uint32_t kConfirmQuestion = 605;     // wparam the text's string id, lparam the action
inline constexpr uint32_t kTutorialButtonReleased = 607;  // lparam the control id of the released button
inline constexpr uint32_t kRefreshSideBar = 610;      // lparam the information record's index
inline constexpr uint32_t kOpenSideBar = 611;         // lparam the information record's index
inline constexpr uint32_t kCloseSideBar = 612;
inline constexpr uint32_t kTutorialMessage = 615;     // wparam the string id (negative: none), lparam a frame
inline constexpr uint32_t kTutorialRedArrow = 616;    // wparam a frame (0 hides), lparam the control id
inline constexpr uint32_t kTutorialMarkedButton = 617;  // wparam the marked build button
inline constexpr uint32_t kWorldMarker = 632;     // wparam x << 16 | y, lparam 1 set, 0 cleared
inline constexpr uint32_t kShowClock = 637;
inline constexpr uint32_t kOpenMinimap = 625;
inline constexpr uint32_t kCloseMinimap = 626;
inline constexpr uint32_t kShowResourceBar = 627;
inline constexpr uint32_t kHideResourceBar = 628;
inline constexpr uint32_t kTriangleSizeSet = 606;  // lparam the triangle size
inline constexpr uint32_t kCursorBuildingMoved = 608;  // wparam the cursor object handle
inline constexpr uint32_t kPositionMarkerMoved = 609;  // wparam 1, lparam the element
inline constexpr uint32_t kMissionEnd = 613;       // wparam 1 when won
inline constexpr uint32_t kMessageList = 621;      // wparam the message list handle,
inline constexpr uint32_t kMessageListUrgent = 622;  // lparam count | isNew << 16
inline constexpr uint32_t kSaveContext = 630;      // lparam the save-game context handle
inline constexpr uint32_t kGameMenuStart = 633;
inline constexpr uint32_t kMessageListAlert = 643;
inline constexpr uint32_t kMessageListQuiet = 644;

inline constexpr uint32_t kAlwaysQueued = 4002;   // passes the in-game check of the queue

// Logic commands of the players (5001 to 5050), through the lockstep queue.
inline constexpr uint32_t kLogicCommandFirst = 5001;
inline constexpr uint32_t kCmdSetWorkingArea = 5001;
inline constexpr uint32_t kCmdCrushBuilding = 5002;
inline constexpr uint32_t kCmdSwitchBuilding = 5003;
inline constexpr uint32_t kCmdPrioBuildingSite = 5004;
inline constexpr uint32_t kCmdSelectTradeDest = 5005;
inline constexpr uint32_t kCmdTransportGoods = 5006;
inline constexpr uint32_t kCmdTradeWith = 5007;
inline constexpr uint32_t kCmdTradeGoods = 5008;
inline constexpr uint32_t kCmdVehicleUnload = 5009;
inline constexpr uint32_t kCmdCatapultLoad = 5010;
inline constexpr uint32_t kCmdCreateSettlement = 5011;
inline constexpr uint32_t kCmdMorph2FoundationCart = 5012;
inline constexpr uint32_t kCmdMorph2Cart = 5013;
inline constexpr uint32_t kCmdSendTo = 5014;          // payload: entity ids
inline constexpr uint32_t kCmdMorphToCarrier = 5021;  // payload: entity ids
inline constexpr uint32_t kCmdBuild = 5025;
inline constexpr uint32_t kCmdUnitReservation = 5027;
inline constexpr uint32_t kCmdSupplyShareChange = 5028;
inline constexpr uint32_t kCmdTransportPrioChanged = 5029;
inline constexpr uint32_t kCmdDestroyBuildupVehicle = 5030;
inline constexpr uint32_t kCmdFillTower = 5031;
inline constexpr uint32_t kCmdEmptyTower = 5032;
inline constexpr uint32_t kCmdUrgentProduction = 5033;
inline constexpr uint32_t kCmdWeaponPercent = 5034;
inline constexpr uint32_t kCmdWeaponAutoproduction = 5035;
inline constexpr uint32_t kCmdSpecialistProduction = 5039;
inline constexpr uint32_t kCmdVehicleProduction = 5040;
inline constexpr uint32_t kCmdDefineGroup = 5041;     // payload: entity ids
inline constexpr uint32_t kCmdStorageGoodSwitch = 5044;
inline constexpr uint32_t kCmdUnitProduction = 5047;
inline constexpr uint32_t kCmdSelectSpellDest = 5048;
inline constexpr uint32_t kCmdDestroyWarMachine = 5049;
inline constexpr uint32_t kCmdSetTradePlayerStatus = 5050;
inline constexpr uint32_t kLogicCommandLast = 5050;

// From the menus to the in-game message list.
inline constexpr uint32_t kExecuteMessage = 6001;  // wparam the visible index
inline constexpr uint32_t kResendMessages = 6003;
inline constexpr uint32_t kRefreshMessages = 6004;

} // namespace EventType
