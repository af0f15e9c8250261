#pragma once
// The world grid: every per-element layer of the map, the per-map neighbour
// index tables, and the accessors through which units, buildings, piles,
// the logic and the renderer read and change them. One object, g_cWorld,
// exists for the life of the program; the game run builds its layers from
// an editor map or a save, saves them, and deletes them when the game ends.
//
// Every accessor is a direct array access by element index (x + y * W):
// route search, scanners and every moving unit call them per step. Index
// and pair forms take positions on the map; they check nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/GfxMapElement.h"
#include "world/NeighborRelIndices.h"
#include "world/SurroundingHexPointsIndices.h"
#include "world/TSparseMap.h"
#include "world/WorldLayerTypes.h"

namespace J6 {
class CMapFile;
}
struct SMiniMapColor;

class CWorldManager {
public:
    // The icon of a trade-route dot.
    static constexpr int kIconTradeRoute = 17;
    static constexpr uint32_t kMaxSide = 1024;
    static constexpr uint32_t kSideStep = 16;
    static constexpr int kMaxOwner = 8;

    // No layers.
    CWorldManager();
    // Empty layers of the size.
    CWorldManager(unsigned int width, unsigned int height);
    // The layers of a saved game (LoadMap).
    CWorldManager(J6::CMapFile& file, unsigned int side);
    virtual ~CWorldManager();
    CWorldManager(const CWorldManager&) = delete;
    CWorldManager& operator=(const CWorldManager&) = delete;

    // A side length the loaders accept: a multiple of 16 from 16 to 1024.
    static bool IsValidSide(unsigned int side);

    // Builds all ten layers for the current size, zero-filled. When memory
    // runs out, or the size is 0 or above 1024, the world is left without
    // layers; nothing escapes.
    void Construct();
    // Deletes every layer; safe without layers.
    void Destruct();
    // Forgets the layers without deleting them.
    void Clear();
    void SetGlobalVars() {}
    void ClearGlobalVars() {}
    bool HasLayers() const { return m_pLandscape != nullptr; }

    // Save-game chunks 200 to 210 (WorldManagerChunks.cpp).
    int SaveMap(J6::CMapFile& file);
    // Raises CJ6InvalidMapException on a side the loaders refuse, a missing
    // chunk, a chunk of the wrong length or an owner above 8; the world is
    // then left without layers. With tilingTablesFollow the tiling is
    // initialised for the saved tables that the caller reads next
    // (ITiling::InitForSavedTables) instead of being built.
    int LoadMap(J6::CMapFile& file, unsigned int side, bool tilingTablesFollow = false);
    // A new game from an editor map: the landscape chunk (the game run
    // passes 13) and the object chunk 6, for the game's map side. Raises as
    // LoadMap does.
    int LoadGfxData(J6::CMapFile& file, int landscapeChunk, unsigned int side);

    unsigned int Width() const { return m_uWidth; }
    unsigned int Height() const { return m_uHeight; }
    bool IsOnMap(int x, int y) const
    {
        return static_cast<unsigned int>(x) < m_uWidth && static_cast<unsigned int>(y) < m_uHeight;
    }
    int WorldIdx(int x, int y) const { return x + y * static_cast<int>(m_uWidth); }

    // Queries.
    int HomlingId(int index) const;
    int HomlingId(int x, int y) const { return HomlingId(WorldIdx(x, y)); }
    int BuildingId(int index) const;
    int BuildingId(int x, int y) const { return BuildingId(WorldIdx(x, y)); }
    int PileId(int index) const;
    int PileId(int x, int y) const { return PileId(WorldIdx(x, y)); }
    // 1 when the element holds no map object and no neighbour holds a
    // vehicle mark; neighbours off the map count as empty.
    int CheckBlockable(int x, int y) const;
    // The tower-area size (last spiral index) and radius of a military building type.
    static void GetBuildingInfluenceInfo(int buildingType, int& size, int& radius);
    // The colour of the element on the minimap, or null.
    const SMiniMapColor* GetMiniMapColor(unsigned int index) const;

    // Changes.
    void SetPileId(int index, int pileId);
    void SetPileId(int x, int y, int pileId) { SetPileId(WorldIdx(x, y), pileId); }
    // Through the tiling: blocks or unblocks the element.
    void SetGround(int index, int type);
    // The same without the tiling, for building a world.
    void SetGroundInit(int index, int type);
    void IncreaseWalkCount(int index);
    void DecreaseWalkCount(int index);
    // Marks a straight line with the trade-route icon.
    void TraceLine(int x1, int y1, int x2, int y2);
    // Recomputes ownership around (x, y) from the manned military buildings
    // in reach (WorldManagerOwner.cpp); (x, y) lies on the map.
    void SetOwner(int x, int y);
    // Sets the tower-area flag on the building's area where the player owns
    // the land; other building types change nothing.
    void SetTowerBits(int x, int y, int buildingType, int player);

    // Element access.
    int LandscapeType(int index) const { return m_pLandscape->m_pData[index].m_uLandscapeType; }
    int MapObjectId(int index) const { return m_pMapObjectIds->m_pData[index]; }
    void SetMapObjectId(int index, int id) { m_pMapObjectIds->m_pData[index] = static_cast<uint16_t>(id); }
    int RawPileId(int index) const { return m_pPileIds->m_pData[index]; }
    uint8_t Flags(int index) const { return m_pFlags->m_pData[index]; }
    uint8_t WalkWearByte(int index) const { return m_pWalkWear->m_pData[index]; }
    // The owner 0 to 8 of an element (WorldOwnerId of this world).
    int OwnerId(int index) const;
    // OwnerId of every element, in element order (the layers must exist).
    std::vector<unsigned char> OwnerIds() const;

    // A deterministic hash of the logic state of the layers: the bytes of
    // the save chunks 200, 201, 202, 205, 207, 209 and 210 in that order.
    // The tile-id layers, which the tiling rebuilds, and the icon and fog
    // layers, which travel elsewhere, are not part of it.
    uint64_t StateHash() const;

    uint32_t m_uHeight = 0;
    uint32_t m_uWidth = 0;
    CNeighborRelIndices m_cNeighborRelIndices;
    CSurroundingHexPointsIndices m_cSurroundingHexPointsIndices;
    CRenderMap* m_pLandscape = nullptr;
    TMap<unsigned short>* m_pPileIds = nullptr;
    TMap<unsigned short>* m_pMapObjectIds = nullptr;
    CHelperObjMap* m_pIcons = nullptr;
    TFlagMap<unsigned char>* m_pFlags = nullptr;
    TMap<unsigned char>* m_pResources = nullptr;
    TMap<unsigned short>* m_pTileIds = nullptr;
    TMap<unsigned short>* m_pCatapultTileIds = nullptr;
    CWalkCountMoveCostMap* m_pWalkWear = nullptr;
    TMap<unsigned char>* m_pFog = nullptr;

private:
    bool ChangeGroundIfAllowed(int index, int type);
    void InitTiling(bool newGame);
    // Construct; with filled false the layers a save's load overwrites
    // whole are left unfilled.
    void Construct(bool filled);
};

extern CWorldManager g_cWorld;

// The owner 0 to 8 of an element: the owner of its tile in the walking
// tiling (before the tiling is built, tile layer 0 holds the owner itself).
int WorldOwnerId(int index);
// Row-order reads of the icon layer for the renderer.
void WorldSetNumberOfNextLine(int row);
int WorldGetIconObjectByX(int x);
const SMiniMapColor* GetMiniMapColor(unsigned int index);
