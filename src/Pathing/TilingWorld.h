/*
 * Exposes a square map's layers as static data addressed by row-major element index, with the
 * conversions between index and coordinates.
 */
#pragma once
// The tiling's view of the world layers, set while the tiling is built.
#include <cstdint>

#include "world/GfxMapElement.h"

class CTilingWorld {
public:
    static void WorldInterfaceInit(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned char* fog);
    static void WorldInterfaceDone();

    static int Index(int x, int y) { return x + y * m_uWorldWidthHeight; }
    // X and Y undo Index: with width 64, (3, 2) is 131, and 131 % 64 = 3, 131 / 64 = 2.
    static int X(int index) { return index % m_uWorldWidthHeight; }
    static int Y(int index) { return index / m_uWorldWidthHeight; }
    static int32_t Packed(int index);
    static int IndexOfPacked(int32_t packed);
    // The index is not checked, so the caller must keep it within m_uWorldSize and the layers must
    // be set.
    static bool IsBlocked(int index) { return m_pWorldFlagBitsLayer[index] & 1; }
    static int LandscapeType(int index) { return m_pWorldGfxMapElements[index].m_uLandscapeType; }

    static int32_t m_iWorldInterfaceInitialized;
    static int32_t m_uWorldWidthHeight;
    static int32_t m_uWorldSize;
    static T_GFX_MAP_ELEMENT* m_pWorldGfxMapElements;
    static unsigned char* m_pWorldFlagBitsLayer;
    static unsigned char* m_pWorldFogLayer;
    static int32_t m_iWorldNeighborRelIndices[12];
    static int32_t m_iWorldSortedNeighborRelIndices[6];
    static int32_t m_iWorldSurroundingRelIndices[19];
};
