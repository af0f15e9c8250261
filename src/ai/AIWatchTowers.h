#pragma once
// Watched positions and the enemy military influence around each: per
// slot the sum, over the 19 squares of the hexagonal neighbourhood of the
// position's 16 x 16 square, of the total influence minus that of the
// slot's party (team). A budgeted pass recomputes about one slot in 15
// calls per slot in use and reports it through a callback. Nothing of the
// game watches a position yet.
#include <cstdint>

class IAIWatchTowers {
public:
    // slot, flags: bit 1 the sum changed, bit 0 it is above 0.
    using Callback = void (*)(int slot, int flags);

    virtual int AddWatchTower(int x, int y, int party) = 0;
    virtual void RemoveWatchTower(int slot) = 0;
    virtual void RegisterCallback(Callback callback) = 0;
    virtual void CalculateAndCallback() = 0;
    virtual void CalculateAll() = 0;

protected:
    ~IAIWatchTowers() = default;
};

struct CAIWatchTower {
    uint32_t m_uPosition;  // x | y << 16; 0xFFFFFFFF: slot unused
    uint32_t m_uValue;     // party << 24 | last sum (24 bits)

    int X() const { return static_cast<int>(m_uPosition & 0xFFFF); }
    int Y() const { return static_cast<int>(m_uPosition >> 16); }
    int Party() const { return static_cast<int>(m_uValue >> 24); }
    int Sum() const { return static_cast<int>(m_uValue & 0xFFFFFF); }
};

class CAIWatchTowers final : public IAIWatchTowers {
public:
    static constexpr int kSlots = 16;
    static constexpr uint32_t kUnused = 0xFFFFFFFFu;
    static constexpr int kNeighbourhood = 19;
    static constexpr int kBudgetStep = 15;

    CAIWatchTowers() { Clear(); }

    // The slot, -1 when all are used or the party is not a team 1 to 8.
    int AddWatchTower(int x, int y, int party) override;
    void RemoveWatchTower(int slot) override;
    void RegisterCallback(Callback callback) override;
    void CalculateAndCallback() override;
    void CalculateAll() override;
    void Clear();

    const CAIWatchTower& Slot(int slot) const { return m_aTowers[slot]; }
    int UsedSlots() const;

private:
    // The new sum stored; whether it changed.
    bool Calculate(int slot);

    CAIWatchTower m_aTowers[kSlots];
    Callback m_pCallback;
    int32_t m_iBudget = 0;
    int32_t m_iCursor = 0;
};

extern IAIWatchTowers* g_pWatchTowers;
