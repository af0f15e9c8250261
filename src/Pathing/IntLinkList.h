#pragma once
// A work list of one tile's links while they are computed. A tile lies in
// one 16 by 16 square, so it touches at most the other elements of the
// 18 by 18 window around it: the list has room for that many.
#include <cstdint>

class CIntLinkList {
public:
    static constexpr int kMaxLinks = 18 * 18 - 1;

    void Init(int tile)
    {
        m_iCount = 0;
        m_iOwner = tile;
    }
    // Whether t is among the links, searching from the last one.
    bool SearchBackwards(int t) const
    {
        for (int i = m_iCount - 1; i >= 0; --i)
            if (m_iLinks[i] == t)
                return true;
        return false;
    }
    // Appends t; false when the list is full.
    bool Push(int t)
    {
        if (m_iCount >= kMaxLinks)
            return false;
        m_iLinks[m_iCount++] = t;
        return true;
    }

    int32_t m_iCount = 0;
    int32_t m_iOwner = 0;
    int32_t m_iLinks[kMaxLinks] = {};
};
