#pragma once
// One tile record of the tile pool, 20 bytes; other subsystems read the
// fields directly. A free record keeps the previous free id in the sector
// and eco-sector halves and the next free id in the reference position.
#include <cstdint>

struct STile {
    uint32_t m_uType;
    uint16_t m_uSector;
    uint16_t m_uEcoSector;
    uint32_t m_uPosition;  // reference element, packed (y high, x low)
    uint16_t m_uSquarePrev;
    uint16_t m_uSquareNext;
    uint32_t m_uLinks;     // index of its link list in the link pool

    uint32_t FreePrev() const { return m_uSector | static_cast<uint32_t>(m_uEcoSector) << 16; }
    void SetFreePrev(uint32_t id)
    {
        m_uSector = static_cast<uint16_t>(id);
        m_uEcoSector = static_cast<uint16_t>(id >> 16);
    }
    uint32_t FreeNext() const { return m_uPosition; }
    void SetFreeNext(uint32_t id) { m_uPosition = id; }
};
static_assert(sizeof(STile) == 20, "the tile record is 20 bytes");
