#pragma once
// The queue of a breadth-first tile walk. A walk queues a tile at most
// once, so it never holds more than the 32768 tile ids.
#include <cstdint>

#include "Pathing/TilingTypes.h"

class CTileQueue {
public:
    void Clear() { m_iHead = m_iTail = 0; }
    bool Empty() const { return m_iHead == m_iTail; }
    void Push(unsigned int t)
    {
        if (m_iTail < TileId::kCount)
            m_uTiles[m_iTail++] = static_cast<uint16_t>(t);
    }
    unsigned int Pop() { return m_uTiles[m_iHead++]; }

private:
    int32_t m_iHead = 0;
    int32_t m_iTail = 0;
    uint16_t m_uTiles[TileId::kCount] = {};
};
