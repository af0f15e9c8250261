/*
 * Holds the tiling's shared static state and the work around its build: teardown, the regular
 * update, owner lookups, a full rebuild and a state hash. Layer elements hold tile ids and the
 * owner sits in the type word of the tile's record, so an owner lookup goes from element to
 * record. Done runs before a new build and clears both the pending and the initialised flag;
 * Update and StateHash test the latter before they touch links or tiles. A rebuild first turns
 * layer 0 back into owner numbers, the form the build starts from.
 */
#include "Pathing/Tiling.h"

#include "Pathing/SquareVisited.h"
#include "Pathing/TilesVisited.h"
#include "baselib/StateHash.h"
#include "world/IFogging.h"
#include "world/Water.h"

CSectors CTiling::m_cSectors;
int32_t CTiling::m_iEcoSectorSizes[CTiling::kEcoSectors] = {};
uint16_t CTiling::m_uEcoSectorAnyTileIds[CTiling::kEcoSectors] = {};
int32_t CTiling::m_iEcoSectorTileIdIterator = 0;
int32_t CTiling::m_iInitLastEcoSectorId = 0;
int32_t CTiling::m_iNumberOfWaterElements = 0;
int32_t CTiling::m_iNumberOfOwnedElements[9] = {};
int32_t CTiling::m_iInitialized = 0;
bool CTiling::m_bTilesPending = false;

CTilesVisited s_cTilesVisited;
CTiling s_cTiling;

CTiling::CTiling()
{
    m_cSectors.Reset();
    s_cSquareVisited.Reset();
}

void CTiling::Done()
{
    // Cleared ahead of the early return, so BuildPendingTiles or TakeSavedTiles called after Done
    // does nothing.
    m_bTilesPending = false;
    if (!m_iInitialized)
        return;
    m_iInitialized = 0;
    if (g_pFogging)
        g_pFogging->Done();
    CWater::Done();
    m_pTileIds[0] = m_pTileIds[1] = nullptr;
    if (m_iWorldInterfaceInitialized)
        WorldInterfaceDone();
}

void CTiling::Update()
{
    if (m_iInitialized)
        LinksGarbageCollection(16);
    if (g_pFogging)
        g_pFogging->Update();
}

int CTiling::TileOwner(unsigned int tileId) const
{
    return tileId < static_cast<unsigned int>(TileId::kCount) ? Owner(tileId) : 0;
}

void CTiling::TileOwners(const unsigned short* tileIds, unsigned char* owners, size_t count) const
{
    for (size_t i = 0; i < count; ++i) {
        const unsigned int t = tileIds[i];
        owners[i] = static_cast<unsigned char>(t < static_cast<unsigned int>(TileId::kCount) ? Owner(t) : 0);
    }
}

void CTiling::PrepareReCalculate()
{
    unsigned short* layer0 = Layer(TILING_TYPE_NORMAL);
    unsigned short* layer1 = Layer(TILING_TYPE_CATAPULT);
    for (int i = 0; i < m_uWorldSize; ++i) {
        // Needs the tile records still in place: an element of a tile owned by 3 becomes the plain
        // number 3.
        layer0[i] = static_cast<unsigned short>(Owner(layer0[i]));
        layer1[i] = 0;
    }
    ClearBorderstoneBits();
}

void CTiling::DbgReCalculate(int)
{
    if (!m_iInitialized)
        return;
    // The size and layer pointers are copied first because Done drops the tiling's own.
    const int w = m_uWorldWidthHeight;
    T_GFX_MAP_ELEMENT* gfx = m_pWorldGfxMapElements;
    unsigned char* flags = m_pWorldFlagBitsLayer;
    unsigned char* fog = m_pWorldFogLayer;
    unsigned short* layer0 = Layer(TILING_TYPE_NORMAL);
    unsigned short* layer1 = Layer(TILING_TYPE_CATAPULT);
    PrepareReCalculate();
    Done();
    Init(w, gfx, flags, layer0, layer1, fog, true);
}

void CTiling::AddSize(unsigned int tile, int delta)
{
    STile& t = m_cTiles[tile];
    // The size is part of the type word, so it is unpacked, clamped to 0..kMaxSize and packed
    // again; a clamped tile no longer has an exact count.
    int size = TileType::Size(t.m_uType) + delta;
    if (size < 0)
        size = 0;
    if (size > TileType::kMaxSize)
        size = TileType::kMaxSize;
    t.m_uType = TileType::WithSize(t.m_uType, size);
}

uint64_t CTiling::StateHash()
{
    CStateHash h;
    h.Add32(static_cast<uint32_t>(m_iInitialized));
    if (!m_iInitialized)
        return h.Value();
    h.Add32(static_cast<uint32_t>(m_uWorldWidthHeight));
    for (int t = TileId::kFirst; t <= m_iLastUsedTileId; ++t) {
        const STile& r = m_cTiles[t];
        h.Add32(r.m_uType);
        // A record not in use adds its type word to the hash and nothing else.
        if (r.m_uType >= TileType::kHead)
            continue;
        h.Add32(r.m_uSector | static_cast<uint32_t>(r.m_uEcoSector) << 16);
        h.Add32(r.m_uPosition);
        const int list = static_cast<int>(r.m_uLinks);
        for (int i = 0; i < Count(list); ++i)
            h.Add32(Links(list)[i]);
    }
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < m_uWorldSize; ++i)
            h.Add32(m_pTileIds[layer][i]);
    for (int e = 0; e < kEcoSectors; ++e)
        h.Add32(static_cast<uint32_t>(m_iEcoSectorSizes[e]));
    h.Add32(static_cast<uint32_t>(m_cSectors.m_iCount));
    return h.Value();
}
