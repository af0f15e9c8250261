#pragma once
// The record of the running game: the ticks every subsystem reads, the
// view position and zoom, the logic's random numbers and what the game is
// (mode, map mode, outcome), taken from the set-up record when the in-game
// state is made. g_pGameData points to the one inside the running state.
#include <cstdint>

#include "Utils/game_string.h"

class CGameType;

class CGameData {
public:
    static constexpr uint32_t kRandomSeed = 290671;
    static constexpr int kStartTriangleSize = 0x100000;  // 16.0

    explicit CGameData(const CGameType& type);

    bool IsTutorial() const { return m_iGameMode == 4; }
    bool IsCampaign() const { return m_iGameMode == 3; }
    bool IsLadder() const { return m_bLadder != 0; }

    // The next logic random number, 0 to 65535. Every game starts from the
    // same seed; nothing saves the state.
    uint32_t Random();
    // The AI draws from the same state through this pointer.
    uint32_t* RandomState() { return &m_uRandomState; }

    // The valid tick of the lockstep queue: the logic's current tick.
    uint32_t m_uLogicTick = 0;
    // The queue's send tick; the gfx engine and the event engine stamp from it.
    uint32_t m_uVirtualTick = 0;
    int m_iMapSize = 0;
    int m_iViewOffsetX = 0;
    int m_iViewOffsetY = 0;
    int m_iTriangleSize = kStartTriangleSize;  // 16.16 pixels per element
    float m_fMarkerScreenX = -1.0f;
    float m_fMarkerScreenY = -1.0f;
    uint32_t m_uRandomState = kRandomSeed;
    // Logic tick of the last AI run; the AI runs every fifth tick from the
    // game's first, and a save keeps that phase.
    uint32_t m_uLastAIRunTick = 0;
    uint8_t m_bAIRunTickSet = 0;
    uint8_t m_bGameOver = 0;
    int m_iWinningTeam = -1;
    int m_iGameMode = 0;
    game_string m_strGameMode;
    int m_iMapMode = 0;
    game_string m_strMapMode;
    uint8_t m_bNetworkGame = 0;
    uint8_t m_bRenderedThisFrame = 0;
    uint8_t m_bLadder = 0;
    // The set-up's option bytes as a 32-bit, a 16-bit and an 8-bit value.
    int32_t m_iSetupWord = 0;
    uint16_t m_usSetupHalf = 0;
    uint8_t m_ucSetupByte = 0;
    // The seven goods an economy-mode game (mode 3) counts, one byte each.
    uint8_t m_aEconomyGoods[7] = {};
};

extern CGameData* g_pGameData;
