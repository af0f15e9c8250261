/*
 * Keeps one static view of a square map: its side length, the layer pointers it is given, and
 * tables of index offsets that turn a step into one addition. WorldInterfaceInit derives the
 * tables from the width, so they fit that map size alone. X and Y divide by the width, so the
 * packed conversion needs Init first and fails after WorldInterfaceDone has set it to zero.
 */
#include "Pathing/TilingWorld.h"

#include "world/HexPoints.h"
#include "world/SpiralOffsets.h"
#include "world/Y16X16.h"

int32_t CTilingWorld::m_iWorldInterfaceInitialized = 0;
int32_t CTilingWorld::m_uWorldWidthHeight = 0;
int32_t CTilingWorld::m_uWorldSize = 0;
T_GFX_MAP_ELEMENT* CTilingWorld::m_pWorldGfxMapElements = nullptr;
unsigned char* CTilingWorld::m_pWorldFlagBitsLayer = nullptr;
unsigned char* CTilingWorld::m_pWorldFogLayer = nullptr;
int32_t CTilingWorld::m_iWorldNeighborRelIndices[12] = {};
int32_t CTilingWorld::m_iWorldSortedNeighborRelIndices[6] = {};
int32_t CTilingWorld::m_iWorldSurroundingRelIndices[19] = {};

void CTilingWorld::WorldInterfaceInit(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned char* fog)
{
    m_uWorldWidthHeight = width;
    m_uWorldSize = width * width;
    m_pWorldGfxMapElements = gfx;
    m_pWorldFlagBitsLayer = flags;
    m_pWorldFogLayer = fog;
    // The six neighbours stand here twice, so entry 8 equals entry 2 (8 % 6).
    for (int i = 0; i < 12; ++i)
        m_iWorldNeighborRelIndices[i] = g_sNeighborPoints[i % 6].dx + g_sNeighborPoints[i % 6].dy * width;
    // Ascending index order: width 64 gives -65, -64, -1, 1, 64, 65.
    const int sorted[6] = {-width - 1, -width, -1, 1, width, width + 1};
    for (int i = 0; i < 6; ++i)
        m_iWorldSortedNeighborRelIndices[i] = sorted[i];
    for (int i = 0; i < 19; ++i)
        m_iWorldSurroundingRelIndices[i] = CSpiralOffsets::m_sOffsets[i].dx + CSpiralOffsets::m_sOffsets[i].dy * width;
    m_iWorldInterfaceInitialized = 1;
}

void CTilingWorld::WorldInterfaceDone()
{
    m_pWorldFlagBitsLayer = nullptr;
    m_iWorldInterfaceInitialized = 0;
    m_uWorldWidthHeight = 0;
    m_uWorldSize = 0;
    m_pWorldGfxMapElements = nullptr;
}

int32_t CTilingWorld::Packed(int index)
{
    return Y16X16::Pack(X(index), Y(index));
}

// Returns -1 when a coordinate reaches the width; unchecked, x = 64 on a map 64 wide would become
// column 0 of the next row.
int CTilingWorld::IndexOfPacked(int32_t packed)
{
    const int x = Y16X16::X(packed), y = Y16X16::Y(packed);
    if (x >= m_uWorldWidthHeight || y >= m_uWorldWidthHeight)
        return -1;
    return Index(x, y);
}
