#pragma once
// The walk over the elements of a footprint: the set bits of a row vector
// in row order and, within a row, from the most significant bit. Bit b of
// row r stands for (x - anchorX + 31 - b, y - anchorY + r).
#include <cstdint>
#include <vector>

class CBuildingFlagsWalk {
public:
    CBuildingFlagsWalk(int x, int y, int anchorX, int anchorY, const std::vector<uint32_t>& rows)
        : m_iLeft(x - anchorX + 31), m_iTop(y - anchorY), m_pRows(rows.data()),
          m_iRows(static_cast<int>(rows.size())), m_uBits(m_iRows > 0 ? m_pRows[0] : 0)
    {
    }

    // True and the element of the next set bit, or false at the end.
    bool NextPosition(int& x, int& y)
    {
        while (m_uBits == 0) {
            if (++m_iRow >= m_iRows)
                return false;
            m_uBits = m_pRows[m_iRow];
        }
        const int b = 31 - __builtin_clz(m_uBits);
        m_uBits &= ~(1u << b);
        x = m_iLeft - b;
        y = m_iTop + m_iRow;
        return true;
    }

private:
    int m_iLeft;
    int m_iTop;
    const uint32_t* m_pRows;
    int m_iRows;
    int m_iRow = 0;
    uint32_t m_uBits;
};
