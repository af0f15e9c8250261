// Drawing the pool row by row, and the sweep of expired effects.
#include <algorithm>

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
    for (int column = first; column <= last; ++column) {
        unsigned int index = heads[column];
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
