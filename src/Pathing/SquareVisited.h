#pragma once
// Visit marks of an 18 by 18 element window: one 16 by 16 square and a
// border of one element, rows of 32 marks. Each use takes a new stamp
// (0 to 143) and clears four more mark bytes, so that every byte is cleared
// once in 144 uses and no use clears the whole window.
#include <cstdint>

class CSquareVisited {
public:
    static constexpr int kRow = 32;
    static constexpr int kMarks = 576;
    static constexpr int kStamps = 144;
    // Window offsets of the six neighbours in direction order.
    static constexpr int kNeighbor[6] = {1, kRow + 1, kRow, -1, -kRow - 1, -kRow};

    void Reset();
    // The window of the square of (x, y) on a map of width w; returns the
    // window position of (x, y), which the caller marks.
    int Init(int x, int y, int w);
    bool Visited(int v) const { return m_uMarks[v] == m_uStamp; }
    void Mark(int v) { m_uMarks[v] = m_uStamp; }
    // Whether the position lies in the 18 by 18 window.
    static bool Inside(int v) { return static_cast<unsigned>(v) < 18u * kRow && (v & (kRow - 1)) < 18; }
    int WorldIndex(int v) const { return m_iOriginIndex + (v % kRow) + m_iWidth * (v / kRow); }
    // The window position of element (x, y); outside the window when Inside
    // says so. The origin may lie at -1, so this is not done on packed values.
    int Position(int x, int y) const { return (x - m_iOriginX) + kRow * (y - m_iOriginY); }

    uint8_t m_uMarks[kMarks] = {};
    uint8_t m_uStamp = 0;
    int32_t m_iOriginPacked = 0;
    int32_t m_iOriginIndex = 0;
    int32_t m_iOriginX = 0;
    int32_t m_iOriginY = 0;
    int32_t m_iStart = 0;
    int32_t m_iWidth = 0;
};

extern CSquareVisited s_cSquareVisited;
