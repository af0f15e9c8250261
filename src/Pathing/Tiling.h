#pragma once
// The tiling of the world: tiles (connected elements of one square sharing
// a type word), their links, sectors (tiles of one kind reachable through
// links) and eco-sectors (tiles of one owner reachable through links). It
// is built once from the world layers and kept current element by element
// as land and water are blocked and freed; nothing is rebuilt per change.
// All data are static; there is one object, s_cTiling, reached through
// g_pTiling. Work: TilingBuild.cpp (the build), TilingBlocking.cpp,
// TilingSplitMerge.cpp, TilingUpkeep.cpp (sector and eco-sector checks),
// TilingWalks.cpp, TilingQueries.cpp, TilingBorderStones.cpp, TilingOwner.cpp
// (owner changes).
#include <algorithm>
#include <cstdint>

#include "Pathing/IntLinkList.h"
#include "Pathing/Sectors.h"
#include "Pathing/TilesAndLinks.h"
#include "Pathing/TilingTypes.h"
#include "Pathing/TilingWorld.h"
#include "world/ITiling.h"

class CTiling : public ITiling, public CTilingWorld, public CTilesAndLinks {
public:
    static constexpr int kEcoSectors = 16384;

    CTiling();
    CTiling(const CTiling&) = delete;
    CTiling& operator=(const CTiling&) = delete;

    void Init(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0, unsigned short* layer1,
              unsigned char* fog, bool notify) override;
    void InitForSavedTables(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0,
                            unsigned short* layer1, unsigned char* fog) override;
    // After InitForSavedTables: the build, when no saved tables replace it.
    static void BuildPendingTiles();
    // After InitForSavedTables: the saved tables are in; what the build
    // would have derived from its tiles is derived from theirs.
    static void TakeSavedTiles();
    static bool TilesPending() { return m_bTilesPending; }
    void Done() override;
    void Update() override;
    void SetBlockedLand(int x, int y) override;
    void SetBlockedWater(int x, int y) override;
    void ClearBlockedLand(int x, int y) override;
    void ClearBlockedWater(int x, int y) override;
    void ChangeOwner(int x, int y, int owner) override;
    int AreNeighborSquaresConnectedViaLand(int sx, int sy, int sx2, int sy2) override;
    int SectorSize(int sector) const override;
    int EcoSectorSize(int ecoSector) const override;
    int EcoSectorPackedPosition(int ecoSector) const override;
    int NumberOfWorldElements() const override;
    int NumberOfLandElements() const override;
    int NumberOfWaterElements() const override;
    int NumberOfOwnedLandElements(int owner) const override;
    int CheckFlagBits(int x, int y, unsigned int rows, unsigned int const* masks, unsigned int bits) override;
    void DbgPrintTilingInfo(int) override {}
    int DbgCheckTiling(int) override { return 0; }
    void DbgReCalculate(int) override;
    void DbgCheckBlocking(int) override {}
    int TileOwner(unsigned int tileId) const override;
    void TileOwners(const unsigned short* tileIds, unsigned char* owners, size_t count) const override;

    int DbgCheckSectors() { return 0; }
    int DbgCheckEcoSectors() { return 0; }
    int DbgCheckTileSizes() { return 0; }
    void DbgPrintLinkList() {}

    // A hash of the tile records, link lists, sectors, eco-sectors and both
    // tile layers: equal for equal histories.
    static uint64_t StateHash();

    // The reference elements of the tiles of (x, y)'s square, chosen as the
    // build chooses them (TilingReference.cpp).
    static void SetReferencePositions(T_TILING_TYPE type, int x, int y);

    // Build steps. Prepare: the world's layers, the border, fog and water
    // (false when the map cannot be tiled); BuildTiles: the tiles, links,
    // sectors and what follows from them.
    bool Prepare(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0,
                 unsigned short* layer1, unsigned char* fog);
    static void BuildTiles(bool notify);
    static void BlockBorder();
    static void CalcAllTiles();
    static void CalcAllTileLinks();
    static void CalcSectorIds(bool notify);
    static void CalcNotifyAll(bool notify);
    static int32_t SearchForNearestTileElement(int32_t position, int tile, T_TILING_TYPE type);

    // Border-stone bits (bit 7 of byte 3 of a gfx element).
    static void CalculateBorderstoneBits();
    static void CalculateBorderstoneBit(int x, int y);
    static void CalculateBorderstoneBits7(int x, int y);
    static void ClearBorderstoneBits();

    // Tile walks over the link lists, breadth-first from a start tile.
    static void WalkTilesSetVisited(int start);
    static void WalkTilesSectorSetVisited(int start);
    static void WalkTilesEcoSectorSetVisited(int start);
    static int WalkTilesEcoSectorSetVisitedAndCountSize(int start);
    static void WalkTilesChangeSector(int start, int sector);
    static void WalkTilesChangeEcoSector(int start, int ecoSector);
    static void WalkTilesChangeEcoSectorAndNotify(int start, int ecoSector);
    static void WalkTileNotifyEcoSectorChange(int tile, int oldEcoSector, int ecoSector);
    static void WalkTileChangeTileId(int from, int to);

    // Element updates.
    static void SetBlockingEx(T_TILING_TYPE type, int x, int y);
    static void ClearBlockingEx(T_TILING_TYPE type, int x, int y);
    static void NCalcNewTileId(uint32_t type);
    static void NUpdateLinksAndCheckTileSpliting();
    static int CheckBorderLink(int32_t position, int tile);
    static void NCheckTileSplit();
    static int SplitTile(T_TILING_TYPE type, int32_t position);
    static void ChangeTileIds(T_TILING_TYPE type, int index, int tile);
    static void NCheckTileMerge();
    static void MergeTiles(int a, int b);
    static int CalcIntLinkList(CIntLinkList& list, T_TILING_TYPE type, int32_t position);
    static void CalcTileLinks(int tile);
    static void RecalcTileLinks(int tile);
    static void PrepareReCalculate();
    static int DbgCheckTileLinkList(int tile, int other);
    static int DbgCheckTileLink(int tile, int other);

    // Sector and eco-sector upkeep.
    static void NRemoveElementFromTile();
    static void NotifyChangeEcoSector(int index, int oldId, int newId, bool notify);
    // The sizes' part of it: one element from oldId to newId (either may be 0).
    static void CountEcoSectorMove(int oldId, int newId)
    {
        if (oldId != 0 && m_iEcoSectorSizes[oldId] > 0)
            --m_iEcoSectorSizes[oldId];
        if (newId != 0)
            ++m_iEcoSectorSizes[newId];
    }
    // As count such moves.
    static void CountEcoSectorMoves(int oldId, int newId, int count)
    {
        if (oldId == newId) {
            for (int i = 0; i < count; ++i)
                CountEcoSectorMove(oldId, newId);
            return;
        }
        if (oldId != 0 && m_iEcoSectorSizes[oldId] > 0)
            m_iEcoSectorSizes[oldId] = std::max(m_iEcoSectorSizes[oldId] - count, 0);
        if (newId != 0)
            m_iEcoSectorSizes[newId] += count;
    }
    static void NCheckSectorAndEcoSectorDelete();
    static void NCheckEcoSectorDelete();
    static void NCheckSectorSplit();
    static void NCheckEcoSectorSplit(int owner);
    static void NCheckSectorJoin();
    static void MergeSectors(int a, int b);
    static void NCheckSectorMerge(int sector);
    static int MergeEcoSectors(int a, int b);
    static void NCheckEcoSectorJoin(int owner);
    static void NCheckEcoSectorMerge();

    // Owner changes (TilingOwner.cpp): enclosed blocked land goes to the
    // owner of the element (x, y).
    static void BlockedLandSurroundingCheck(int x, int y);
    static void FillBlockedLand(int index, int owner);
    // A new eco-sector id from the economy, or 0 with a report when it
    // handed out none the tiling may use.
    static int NewEcoSectorId(int owner);

    static unsigned short* Layer(T_TILING_TYPE type) { return m_pTileIds[type]; }
    static int Owner(unsigned int tile) { return TileType::Owner(m_cTiles[tile].m_uType); }
    static bool IsOwnedBy(unsigned int tile, int owner) { return tile != 0 && Owner(tile) == owner; }
    static void AddSize(unsigned int tile, int delta);

    static CSectors m_cSectors;
    static int32_t m_iEcoSectorSizes[kEcoSectors];
    static uint16_t m_uEcoSectorAnyTileIds[kEcoSectors];
    static int32_t m_iEcoSectorTileIdIterator;
    static int32_t m_iInitLastEcoSectorId;
    static int32_t m_iNumberOfWaterElements;
    static int32_t m_iNumberOfOwnedElements[9];
    static int32_t m_iInitialized;

private:
    // Initialised for saved tables that have not come yet.
    static bool m_bTilesPending;
};

extern CTiling s_cTiling;
