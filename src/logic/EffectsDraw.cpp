// Drawing the pool row by row, and the sweep of expired effects.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "logic/Effects.h"
#include "logic/LogicTick.h"
#include "main/ISoundManager.h"
#include "world/WorldManager.h"

void CEffects::SetEffectsViewport(int a, int b, int c, int d, int e)
{
    const int v[5] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i)
        m_aViewport[static_cast<size_t>(i)] = std::clamp(v[i], 0, 1023);
    m_uDrawTick = LogicTick::Now();
    ResetRowWalk();
}

uint64_t CEffects::OccupiedColumns(const uint16_t (&heads)[kSquareColumns])
{
    // Four heads a word and no test of its own per head: the checked builds
    // trace every comparison, and most squares hold nothing.
    constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
    constexpr uint64_t kLaneBits = 0x0001000100010001ull;
    // Moves the bits at 0, 16, 32 and 48 to 48 to 51, with no carries.
    constexpr uint64_t kGather = 0x0001000200040008ull;
    uint64_t bits = 0;
#pragma GCC unroll 16
    for (int c = 0; c < kSquareColumns; c += 4) {
        const uint64_t w = static_cast<uint64_t>(heads[c]) | static_cast<uint64_t>(heads[c + 1]) << 16 |
                           static_cast<uint64_t>(heads[c + 2]) << 32 | static_cast<uint64_t>(heads[c + 3]) << 48;
        // Each lane's low byte becomes the or of its two bytes; adding 255
        // then sets the lane's bit 8 exactly when that is not 0.
        const uint64_t low = (w | w >> 8) & kLowBytes;
        const uint64_t nonZero = ((low + kLowBytes) >> 8) & kLaneBits;
        bits |= ((nonZero * kGather) >> 48) << c;
    }
    return bits;
}

void CEffects::BuildRowLists(int squareRow)
{
    std::fill(std::begin(m_aRowCounts), std::end(m_aRowCounts), 0);
    if (squareRow < 0 || squareRow >= kSquareRows)
        return;
    const int first = std::max(0, (m_aViewport[0] >> 4) - 1);
    const int last = std::min(kSquareColumns - 1, (m_aViewport[4] >> 4) + 1);
    // The table and the row of heads reached once through the object: the
    // checked builds test the object's type at every member access.
    CEffect* records = m_aRecords.data();
    const uint16_t* heads = m_aHeads[squareRow];
    // The occupied columns from first to last, in order.
    const uint64_t window = (~uint64_t{0} >> (kSquareColumns - 1 - last)) & (~uint64_t{0} << first);
    for (uint64_t columns = OccupiedColumns(m_aHeads[squareRow]) & window; columns; columns &= columns - 1) {
        unsigned int index = heads[std::countr_zero(columns)];
        while (index) {
            CEffect& e = records[index];
            const unsigned int next = e.m_uNext;
            const int age = AgeAtDraw(e);
            if (age >= 0) {
                if (age < e.m_iDuration) {
                    if (e.m_uSound) {
                        if (g_pSoundManager)
                            g_pSoundManager->PlayEnvironmentSound(e.m_uSound, e.m_iMapX, e.m_iMapY, false);
                        e.m_uSound = 0;
                    }
                }
                if (e.m_uType == 0 || age >= e.m_iDuration) {
                    Free(index);
                } else {
                    int& count = m_aRowCounts[e.m_iMapY & 15];
                    if (count < kRowListSize)
                        m_aRowLists[e.m_iMapY & 15][count++] = static_cast<uint16_t>(index);
                }
            }
            index = next;
        }
    }
}

SGfxObjectInfo* CEffects::FirstEffect(int row)
{
    if (row < 0)
        return nullptr;
    if ((row >> 4) != m_iCurrentSquareRow) {
        BuildRowLists(row >> 4);
        m_iCurrentSquareRow = row >> 4;
    }
    m_iReadPos = 0;
    m_iCurrentRow = row;
    return NextEffect();
}

SGfxObjectInfo* CEffects::NextEffect()
{
    if (m_iCurrentRow < 0)
        return nullptr;
    const int list = m_iCurrentRow & 15;
    if (m_iReadPos >= m_aRowCounts[list])
        return nullptr;
    const CEffect& e = m_aRecords[m_aRowLists[list][m_iReadPos++]];
    m_sGfxInfo.m_uLayer = 0;
    m_sGfxInfo.m_bVisible = 1;
    e.Visualize(m_sGfxInfo, AgeAtDraw(e));
    m_sGfxInfo.m_iMapX = e.m_iMapX;
    m_sGfxInfo.m_iMapY = e.m_iMapY;
    return &m_sGfxInfo;
}

void CEffects::SweepSquare(int row, int column)
{
    unsigned int index = m_aHeads[row][column];
    while (index) {
        const unsigned int next = m_aRecords[index].m_uNext;
        if (AgeAtDraw(m_aRecords[index]) >= m_aRecords[index].m_iDuration)
            Free(index);
        index = next;
    }
}

void CEffects::Execute()
{
    if (!g_cWorld.HasLayers())
        return;
    const int columns = std::min(static_cast<int>(g_cWorld.Width() >> 4), kSquareColumns);
    const int rows = std::min(static_cast<int>(g_cWorld.Height() >> 4), kSquareRows);
    const int squares = columns * rows;
    if (squares == 0)
        return;
    int column = static_cast<int>(m_uCursor & 0xFFFF), row = static_cast<int>(m_uCursor >> 16);
    for (int n = (squares + 31) / 32; n > 0; --n) {
        if (column >= columns)
            column = 0, ++row;
        if (row >= rows)
            row = 0;
        SweepSquare(row, column);
        ++column;
    }
    m_uCursor = static_cast<uint32_t>(column) | static_cast<uint32_t>(row) << 16;
}
