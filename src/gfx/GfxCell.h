#pragma once
// The renderer's reading of a landscape element (world/GfxMapElement.h):
// byte 0 height, byte 1 ground type, byte 2 shade (bits 0-3), two map bits
// (4-5, bit 5 stops the water waves), dark land (6) and dark crossing (7),
// byte 3 old fog (0-2), new fog (3-5), redraw (6) and border stone (7).
#include <cstdint>

#include "world/GfxMapElement.h"

namespace GfxCell {

constexpr uint8_t kShadeMask = 0x0F;
constexpr uint8_t kNoWavesBit = 0x20;
constexpr uint8_t kDarkLandBit = kGfxDarkLandBit;
constexpr uint8_t kDarkCrossingBit = 0x80;
constexpr uint8_t kRedrawBit = 0x40;
constexpr uint8_t kBorderstoneBit = 0x80;
constexpr int kFlatShade = 8;

inline int Height(const T_GFX_MAP_ELEMENT& e) { return e.m_uGfx0; }
inline int Ground(const T_GFX_MAP_ELEMENT& e) { return e.m_uLandscapeType; }
inline int Shade(const T_GFX_MAP_ELEMENT& e) { return e.m_uGfx2 & kShadeMask; }
inline void SetShade(T_GFX_MAP_ELEMENT& e, int shade)
{
    e.m_uGfx2 = static_cast<uint8_t>((e.m_uGfx2 & ~kShadeMask) | (shade & kShadeMask));
}
inline bool IsDarkLand(const T_GFX_MAP_ELEMENT& e) { return (e.m_uGfx2 & kDarkLandBit) != 0; }
inline bool IsDarkCrossing(const T_GFX_MAP_ELEMENT& e) { return (e.m_uGfx2 & kDarkCrossingBit) != 0; }
inline bool HasNoWaves(const T_GFX_MAP_ELEMENT& e) { return (e.m_uGfx2 & kNoWavesBit) != 0; }
inline void SetBit2(T_GFX_MAP_ELEMENT& e, uint8_t bit, bool on)
{
    e.m_uGfx2 = static_cast<uint8_t>(on ? e.m_uGfx2 | bit : e.m_uGfx2 & ~bit);
}
inline int OldFog(const T_GFX_MAP_ELEMENT& e) { return e.m_uGfx3 & 7; }
inline int NewFog(const T_GFX_MAP_ELEMENT& e) { return (e.m_uGfx3 >> 3) & 7; }
inline bool NeedsRedraw(const T_GFX_MAP_ELEMENT& e) { return (e.m_uGfx3 & kRedrawBit) != 0; }
inline void MarkRedraw(T_GFX_MAP_ELEMENT& e) { e.m_uGfx3 = static_cast<uint8_t>(e.m_uGfx3 | kRedrawBit); }
inline void ClearRedraw(T_GFX_MAP_ELEMENT& e) { e.m_uGfx3 = static_cast<uint8_t>(e.m_uGfx3 & ~kRedrawBit); }
inline bool IsBorderstone(const T_GFX_MAP_ELEMENT& e) { return (e.m_uGfx3 & kBorderstoneBit) != 0; }

} // namespace GfxCell
