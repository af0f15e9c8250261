#pragma once
// Sector ids: per id its kind (0 free, 1 the reserved sector 0, 3 normal
// tiles, 9 catapult tiles) and its size in elements of layer 0.
#include <cstdint>

class CSectors {
public:
    static constexpr int kCount = 32768;
    static constexpr uint8_t kKindReserved = 1;
    static constexpr uint8_t kKindNormal = 3;
    static constexpr uint8_t kKindCatapult = 9;

    // Count 0, search from 1, every id free, sector 0 reserved with size 0.
    void Reset();
    // A free id of the kind with size 0; 0 when none is left.
    int NewSector(uint8_t kind);
    void DeleteSector(int s);
    int CountSectors(int mask) const;

    int32_t m_iCount = 0;
    uint8_t m_uKind[kCount] = {};
    int32_t m_iSize[kCount] = {};
    int32_t m_iNext = 1;
};
