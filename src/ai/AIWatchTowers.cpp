/*
 * Watches up to 16 positions and recomputes the enemy influence around them a little per call.
 * AddWatchTower fills a free slot, Calculate stores its sum, and CalculateAndCallback picks slots
 * by a budget and a cyclic cursor and reports them.
 */
#include "ai/AIWatchTowers.h"

#include <cstddef>

#include "world/InfluMap.h"
#include "world/SpiralOffsets.h"

namespace {

CAIWatchTowers s_cWatchTowers;

// Stands in for a null callback, so m_pCallback can be called without a test.
void NoCallback(int, int) {}

constexpr int kSquareSide = 16;
constexpr int kSquares = 64;
constexpr uint32_t kSumMask = 0xFFFFFF;

} // namespace

IAIWatchTowers* g_pWatchTowers = &s_cWatchTowers;

void CAIWatchTowers::Clear()
{
    for (CAIWatchTower& t : m_aTowers)
        t = {kUnused, 0};
    m_pCallback = &NoCallback;
    m_iBudget = 0;
    m_iCursor = 0;
}

int CAIWatchTowers::AddWatchTower(int x, int y, int party)
{
    if (party < 1 || party > 8 || x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF)
        return -1;
    for (int s = 0; s < kSlots; ++s)
        if (m_aTowers[s].m_uPosition == kUnused) {
            m_aTowers[s] = {static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16,
                            static_cast<uint32_t>(party) << 24};
            return s;
        }
    return -1;
}

void CAIWatchTowers::RemoveWatchTower(int slot)
{
    if (slot >= 0 && slot < kSlots)
        m_aTowers[slot] = {kUnused, 0};
}

void CAIWatchTowers::RegisterCallback(Callback callback)
{
    m_pCallback = callback ? callback : &NoCallback;
}

int CAIWatchTowers::UsedSlots() const
{
    int n = 0;
    for (const CAIWatchTower& t : m_aTowers)
        n += t.m_uPosition != kUnused;
    return n;
}

bool CAIWatchTowers::Calculate(int slot)
{
    CAIWatchTower& t = m_aTowers[slot];
    const int sx = t.X() / kSquareSide, sy = t.Y() / kSquareSide;
    const int party = t.Party();
    int sum = 0;
    for (int i = 0; i < kNeighbourhood; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<std::size_t>(i)];
        const int x = sx + o.dx, y = sy + o.dy;
        if (x >= 0 && y >= 0 && x < kSquares && y < kSquares)
            sum += CInfluMap::EnemyInfluence(x, y, party);
    }
    // Clamped to 24 bits because the party shares the word. The comparison uses the clamped value,
    // so a move from -5 to -2 counts as no change.
    const uint32_t stored = sum < 0 ? 0 : static_cast<uint32_t>(sum) > kSumMask ? kSumMask : static_cast<uint32_t>(sum);
    const bool changed = stored != (t.m_uValue & kSumMask);
    t.m_uValue = (t.m_uValue & ~kSumMask) | stored;
    return changed;
}

void CAIWatchTowers::CalculateAndCallback()
{
    const int used = UsedSlots();
    if (used == 0)
        return;
    // With 3 slots in use the budget goes to -3, is raised to 12 and one slot is computed; the
    // next falls due five calls later, so each slot comes up every 15 calls. With 16 in use the
    // first call computes two.
    m_iBudget -= used;
    while (m_iBudget < 0) {
        m_iBudget += kBudgetStep;
        // The next used slot in cyclic order.
        for (int n = 0; n < kSlots; ++n) {
            const int s = m_iCursor;
            m_iCursor = (m_iCursor + 1) % kSlots;
            if (m_aTowers[s].m_uPosition == kUnused)
                continue;
            const bool changed = Calculate(s);
            m_pCallback(s, (changed ? 2 : 0) | (m_aTowers[s].Sum() > 0 ? 1 : 0));
            break;
        }
    }
}

// Leaves budget, cursor and callback alone; the next budgeted pass reports changes against the
// sums stored here.
void CAIWatchTowers::CalculateAll()
{
    for (int s = 0; s < kSlots; ++s)
        if (m_aTowers[s].m_uPosition != kUnused)
            Calculate(s);
}
