#pragma once
// The stack of a flood fill over the elements of one tile: a tile lies in
// one square, and every fill marks or rewrites an element when it pushes
// it, so 256 entries suffice; pushes beyond are dropped.
#include <cstdint>

class CElementStack {
public:
    static constexpr int kCapacity = 18 * 18;

    void Clear() { m_iCount = 0; }
    bool Empty() const { return m_iCount == 0; }
    void Push(int v)
    {
        if (m_iCount < kCapacity)
            m_iItems[m_iCount++] = v;
    }
    int Pop() { return m_iItems[--m_iCount]; }

private:
    int32_t m_iCount = 0;
    int32_t m_iItems[kCapacity] = {};
};
