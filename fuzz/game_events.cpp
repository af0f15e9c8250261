// The in-game state fed a stream of events, speeds, pauses and frames with
// an injected clock and no renderer, menus or sound: every frame ends (no
// step of 0 ms, no endless catch-up), zoom sizes of 0 or below change
// nothing, and every command the state takes over is freed by the end.
#include <cstdint>
#include <cstring>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "baselib/Net/INetworkEngine.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/ShellNetGameInfo.h"
#include "main/States/GameStateEventHandle.h"
#include "main/States/StateGame.h"
#include "platform/Ticks.h"

namespace {

// Turns the input into ten-byte records that drive one in-game state: an event from this table, a
// speed, a pause or resume, or a frame after a clock step. The globals the state needs are built
// anew for each input and torn down at its end, so that no input sees the last one's state. A trap
// marks a broken rule. The seed writer names events by their position here, so reordering entries
// changes what its seeds mean, and a new length changes the modulo that picks them.
const uint32_t kTypes[] = {
    EventType::kTouchBegan,       EventType::kTouchMoved,      EventType::kTouchEnded,    EventType::kZoom,
    EventType::kSetViewPos,       EventType::kLockViewPos,     EventType::kUnlockViewPos, EventType::kSetBuildingViewPos,
    EventType::kLoadingScreenLeft, EventType::kEndGameRequested, EventType::kAskSaveContext, EventType::kSaveGame,
    EventType::kGameIdle,         EventType::kGameDecided,     EventType::kPlayerOut,     EventType::kMinimapFilterKeys,
    EventType::kTimer,            EventType::kExecuteMessage,  EventType::kResendMessages, EventType::kRefreshMessages,
    EventType::kGuiInputFirst,    EventType::kGuiTap,          EventType::kLogicCommandFirst, EventType::kLogicCommandLast,
    EventType::kGameInitialized,
};

// Copying avoids a misaligned read, as words start at offsets 2 and 6 of a record. The value takes
// the host's byte order.
uint32_t Word(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Slot 0 is the local human and slot 1 a computer player in team 1. Both objects made here are
// freed with the game state, not by the caller.
void SetUpGame()
{
    g_pGameType = new CGameType();
    CGameType& t = *g_pGameType;
    t.m_iMapSize = 64;
    t.m_iNumberOfPlayers = 2;
    t.m_abSlotEmpty[0] = t.m_abSlotEmpty[1] = 0;
    t.m_aiControl[0] = CGameType::CONTROL_HUMAN;
    t.m_aiControl[1] = CGameType::CONTROL_COMPUTER;
    t.m_aiAddress[0] = CGameType::kLocalAddress;
    t.m_aiTeam[1] = 1;
    g_pNetworkEngine = new INetworkEngine(false, g_cShellNetGameInfo);
    g_pNetworkEngine->Start(true, 1, 2, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Declared first, so it outlives every object this function deletes.
    platform::CManualClock clock(1000);
    // The result is not kept: the engine is reached, and later deleted, through g_pEvnEngine.
    new IEventEngine();
    g_pGameStateEventHandle = new CGameStateEventHandle();
    g_pEvnEngine->RegisterHandle(g_pGameStateEventHandle);
    SetUpGame();
    auto* game = static_cast<CStateGame*>(CStateGame::DynamicCreateFunc(nullptr));
    CGameStateHandler::m_s_pCurrentState = game;
    game->Perform();

    // A tail shorter than ten bytes is ignored: 25 bytes give two records.
    for (size_t at = 0; at + 10 <= size; at += 10) {
        const uint8_t* r = data + at;
        const uint32_t wparam = Word(r + 2);
        const uint32_t lparam = Word(r + 6);
        switch (r[0] % 5) {
        case 0:
        case 1: {
            const uint32_t type = kTypes[r[1] % (sizeof kTypes / sizeof kTypes[0])];
            const int size0 = game->GameData().m_iTriangleSize;
            // Commands carry a heap payload of four zero bytes, which the receiving side takes
            // over; nothing here frees it.
            if (type >= EventType::kLogicCommandFirst && type <= EventType::kLogicCommandLast)
                g_pEvnEngine->SendAMessage(CEvn_Logic(type, wparam, lparam, 1, new uint8_t[4]{}, 4));
            else
                g_pEvnEngine->SendAMessage(CEvn_Event(type, wparam, lparam));
            // The size is lparam read as signed, so 0x80000000 counts as below 0 and must leave
            // the triangle size as it was.
            if (type == EventType::kZoom && static_cast<int>(lparam) <= 0 && game->GameData().m_iTriangleSize != size0)
                __builtin_trap();
            break;
        }
        case 2:
            game->SetGameSpeed(r[1]);
            break;
        case 3:
            // Bit 0 chooses pause or resume and bit 1 is the pause argument: 1 gives Pause(0), 3
            // gives Pause(2), 2 resumes.
            if (r[1] & 1)
                game->Pause(r[1] & 2);
            else
                game->Resume();
            break;
        default:
            // Steps run from 0 to 2040, so a frame may also find that no time has passed.
            clock.Advance(r[1] * 8u);
            game->Perform();
            // Catching up in steps below 1 would never end.
            if (game->StepLength() < 1)
                __builtin_trap();
            break;
        }
    }

    // The state goes first, while the event handle and engine still exist.
    delete game;  // also the network engine and the set-up record
    CGameStateHandler::m_s_pCurrentState = nullptr;
    // These statics outlive the input, so a switch left queued would carry over into the next one.
    CGameStateHandler::m_listQueuedStates.clear();
    CGameStateHandler::m_bWantSwitch = 0;
    delete g_pGameStateEventHandle;
    g_pGameStateEventHandle = nullptr;
    delete g_pEvnEngine;
    g_pEvnEngine = nullptr;
    return 0;
}
