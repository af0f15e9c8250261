/*
 * Prepares the visit marks for a walk through one square, moving the window and the stamp
 * together.
 */
#include "Pathing/SquareVisited.h"

#include <cstring>

#include "world/Y16X16.h"

CSquareVisited s_cSquareVisited;

void CSquareVisited::Reset()
{
    std::memset(m_uMarks, 0xFF, sizeof m_uMarks);
    m_uStamp = 0;
}

int CSquareVisited::Init(int x, int y, int w)
{
    const int x0 = x & ~15, y0 = y & ~15;
    m_iWidth = w;
    m_iOriginPacked = Y16X16::Pack(x0 - 1, y0 - 1);
    m_iOriginIndex = (x0 - 1) + (y0 - 1) * w;
    m_iOriginX = x0 - 1;
    m_iOriginY = y0 - 1;
    // For (37, 20) the square starts at (32, 16), so the start is 6 + 32 * 5 = 166.
    m_iStart = (x - x0 + 1) + kRow * (y - y0 + 1);
    std::memset(&m_uMarks[m_uStamp * 4], 0xFF, 4);
    m_uStamp = static_cast<uint8_t>((m_uStamp + 1) % kStamps);
    return m_iStart;
}
