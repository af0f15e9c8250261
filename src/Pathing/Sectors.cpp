#include "Pathing/Sectors.h"

#include <cstring>

void CSectors::Reset()
{
    m_iCount = 0;
    m_iNext = 1;
    // Whole tables at once (every size -1: all bits set): a loop over the
    // 32768 ids costs every build, however small the map.
    std::memset(m_uKind, 0, sizeof m_uKind);
    std::memset(m_iSize, 0xFF, sizeof m_iSize);
    m_uKind[0] = kKindReserved;
    m_iSize[0] = 0;
}

int CSectors::NewSector(uint8_t kind)
{
    int id = m_iNext;
    for (int tries = 0; tries < kCount; ++tries, id = (id + 1) % kCount) {
        if (m_uKind[id] != 0)
            continue;
        ++m_iCount;
        m_iNext = id;
        m_uKind[id] = static_cast<uint8_t>(kind | 1);
        m_iSize[id] = 0;
        return id;
    }
    return 0;
}

void CSectors::DeleteSector(int s)
{
    if (s < 1 || s >= kCount || m_iCount < 1 || m_uKind[s] == 0)
        return;
    --m_iCount;
    m_uKind[s] = 0;
    m_iSize[s] = -1;
}

int CSectors::CountSectors(int mask) const
{
    int n = 0;
    for (int i = 0; i < kCount; ++i)
        if ((m_uKind[i] & mask) == mask)
            ++n;
    return n;
}
