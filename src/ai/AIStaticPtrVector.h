#pragma once
// A fixed-size list of owned pointers in insertion order: no allocation of
// its own, so a player AI's sector AIs cost nothing per run.
#include <cstdint>

template <class T, int N>
class TAIStaticPtrVector {
public:
    int Count() const { return m_iCount; }
    bool Full() const { return m_iCount >= N; }
    static constexpr int Capacity() { return N; }
    T* operator[](int i) const { return m_pItems[i]; }
    // False (nothing kept) when full or null.
    bool Append(T* item)
    {
        if (!item || Full())
            return false;
        m_pItems[m_iCount++] = item;
        return true;
    }
    T** begin() { return m_pItems; }
    T** end() { return m_pItems + m_iCount; }
    void Clear() { m_iCount = 0; }
    // The last entry takes the place of entry i (the order is not kept).
    void RemoveSwapLast(int i)
    {
        if (i < 0 || i >= m_iCount)
            return;
        m_pItems[i] = m_pItems[--m_iCount];
        m_pItems[m_iCount] = nullptr;
    }

private:
    int32_t m_iCount = 0;
    T* m_pItems[N] = {};
};
