#pragma once
// The 16 by 16 squares a circle overlaps: up to 25 of the 5 by 5 squares
// around the point's square, row by row, those whose nearest element lies
// within the radius (hex distance). Pair 0 holds the count, pairs 1 to n the
// squares (column, row), pair n + 1 the end mark (-1, -1). Lives on the
// stack of every war-map search.
#include <cstdint>

class CVWList {
public:
    static constexpr int kMaxSquares = 25;

    void CalculateOverlappingSquares(int x, int y, int radius);

    int Count() const { return m_iData[0][0]; }
    int SquareX(int i) const { return m_iData[i + 1][0]; }
    int SquareY(int i) const { return m_iData[i + 1][1]; }

    int32_t m_iData[kMaxSquares + 2][2] = {};
};
