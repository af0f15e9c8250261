#pragma once
// The local player's attack warnings: a warning with the place of a hit,
// suppressed while an earlier one near the same place is still fresh, so
// that a battle does not flood the message list. Fifteen filters, not
// saved: a new or loaded game starts with all of them free.
#include <array>
#include <cstdint>

class CAttackMsgFilter {
public:
    static constexpr int kLifetime = 600;
    static constexpr int kRadius = 25;  // within this a fresh warning suppresses

    // 0 when the filter already holds a warning; otherwise it takes this one.
    int Activate(int tick, int x, int y);
    bool IsInRadius(int x, int y) const;

    bool m_bActive = false;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iExpiry = 0;  // the tick after which the filter is stale
};

class CAttackMsgList {
public:
    static constexpr int kFilters = 15;
    static constexpr int kTextAttack = 1539;

    // Warns the local player of an attack at (x, y) unless a fresh warning
    // lies near. One pass: a filter further down that still covers the
    // place suppresses the warning even when an earlier one was free.
    void SendAttackMessage(int x, int y);
    void Clear();

    std::array<CAttackMsgFilter, kFilters> m_aFilters{};
};

extern CAttackMsgList g_cAttackMsgList;

// The warnings of the lightning bolt (and the soldiers) go through the list;
// a new or loaded game clears it. InstallLogic calls it.
void InstallAttackMessages();
