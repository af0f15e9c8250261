#pragma once
// A plain table behind INetGameInfo, for code that has no player manager of
// its own (replays, tools) and for the tests of the queue.
#include <cstdint>

#include "baselib/Net/INetGameInfo.h"

class CNetGameInfoTable : public INetGameInfo {
public:
    struct SSlot {
        uint32_t m_uiControlType = 0;
        uint8_t m_ucInGame = 0;
    };
    static constexpr int kSlots = 9;  // indexed by slot, 1 to 8 in use

    uint32_t GetControlType(int slot) const override { return IsSlot(slot) ? m_aSlots[slot].m_uiControlType : 0; }
    uint8_t GetInGameFlag(int slot) const override { return IsSlot(slot) ? m_aSlots[slot].m_ucInGame : 0; }
    int GetLocalPlayer() const override { return m_iLocalPlayer; }
    uint32_t GetStartingTick() const override { return m_uiStartingTick; }

    void SetSlot(int slot, uint32_t controlType, uint8_t inGame)
    {
        if (IsSlot(slot))
            m_aSlots[slot] = SSlot{controlType, inGame};
    }
    void SetInGame(int slot, uint8_t inGame)
    {
        if (IsSlot(slot))
            m_aSlots[slot].m_ucInGame = inGame;
    }

    SSlot m_aSlots[kSlots];
    int m_iLocalPlayer = 1;
    uint32_t m_uiStartingTick = 0;

private:
    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }
};
