#pragma once
// One visit bit per tile id for the tile walks; the caller clears it before
// a series of marking walks.
#include <cstdint>
#include <cstring>

class CTilesVisited {
public:
    void Clear() { std::memset(m_uBits, 0, sizeof m_uBits); }
    bool Test(unsigned int t) const { return (m_uBits[t >> 5] >> (t & 31)) & 1u; }
    void Set(unsigned int t) { m_uBits[t >> 5] |= 1u << (t & 31); }

private:
    uint32_t m_uBits[32768 / 32] = {};
};

extern CTilesVisited s_cTilesVisited;
