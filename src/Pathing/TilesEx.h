#pragma once
// Tile ids: the free list from the head record 9 to the tail record 32767,
// consecutive allocation while the tiling is built (push-back mode), and
// the per-square tile lists (normal tiles first, catapult tiles last).
#include <cstdint>

#include "Pathing/Tiles.h"

class CTilesEx : public CTiles {
public:
    // Owner tiles 0 to 8, an empty free list of every other id, push-back mode.
    static void InitTiles();
    // In push-back mode: the n ids after the last used one, or 0 (with the
    // out-of-tiles report) when they would pass the last id.
    static int PushTilesBackUndef(int n);
    static void DeactivateTilesPushBackMode();
    static void CalculateListOfFreeTiles();
    static void CalculateSquareTileLists();
    static void InsertTileIntoSquareList(unsigned int t);
    static void DeleteTileFromSquareList(unsigned int t);
    // The first free id, or 0 with a report when none is left.
    static int PushTileUndef();
    // A tile of the type word at the packed position, or 0.
    static int PushTile(uint32_t type, uint32_t position);
    // A copy of t with size 0 and no links, or 0.
    static int DuplicateTile(unsigned int t);
    // Frees t (its link list is left alone); ids not in use are ignored.
    static void DeleteTile(unsigned int t);
    static void CalculateOwnerBits();

    static int32_t m_iNumberOfUsedTiles;
    static int32_t m_iLastUsedTileId;
    static int32_t m_iTilesPushBackMode;
    static int32_t m_iMaxUsedTiles;
    static int32_t m_iCalcFreeListCounter;
};
