#pragma once
// A 64 x 64 grass world and a game record with its tick, built once per
// process for the logic fuzz targets and their seed writers, and the game
// state of the input processor's targets.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "main/GameData.h"
#include "main/GameType.h"
#include "main/States/IStateGame.h"
#include "world/WorldManager.h"

// The running game the input processor drains the ring of.
class CLogicFuzzGame : public IStateGame {
public:
    int GetPauseCounter() const override { return 0; }
    void Pause(bool) override {}
    void ReadyToGo() override {}
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return 62.5f; }
};

inline CGameData& LogicFuzzWorld()
{
    static CGameType s_cType;
    static CGameData s_cData(s_cType);
    if (!g_cWorld.HasLayers()) {
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 64;
        g_cWorld.Construct();
        for (int i = 0; i < 64 * 64; ++i)
            (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
    }
    g_pGameData = &s_cData;
    return s_cData;
}

// A command's payload from the bytes at `at`: a length byte, then up to that
// many bytes (fewer where the input ends); a fresh copy the message takes
// over, or null for none.
inline uint8_t* TakeFuzzPayload(const uint8_t* data, size_t size, size_t& at, uint16_t& length)
{
    length = 0;
    if (at >= size)
        return nullptr;
    length = data[at++];
    length = static_cast<uint16_t>(length <= size - at ? length : size - at);
    if (!length)
        return nullptr;
    uint8_t* payload = new uint8_t[length];
    std::memcpy(payload, data + at, length);
    at += length;
    return payload;
}
