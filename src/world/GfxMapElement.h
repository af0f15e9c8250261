#pragma once
// The 4-byte landscape element of the landscape layer. Byte 1 is the
// landscape type; the renderer owns the other bytes and reads the layer
// directly. Byte 2 of an editor map carries 0x40 for dark land; byte 3
// holds the fog values (bits 0-2 old, bits 3-5 new) and the renderer's own
// marks (bits 6-7, bit 7 the border stone).
#include <cstdint>

struct T_GFX_MAP_ELEMENT {
    uint8_t m_uGfx0;
    uint8_t m_uLandscapeType;
    uint8_t m_uGfx2;
    uint8_t m_uGfx3;
};
static_assert(sizeof(T_GFX_MAP_ELEMENT) == 4, "stored as 4 bytes");

inline constexpr uint8_t kGfxDarkLandBit = 0x40;  // byte 2 of an editor map element
