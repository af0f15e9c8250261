#pragma once
// The tiling as the world and the game subsystems see it. The tiling lies
// above the world; it installs itself in g_pTiling, and the world skips
// every call while the pointer is null. Without a tiling, tile layer 0 holds
// each element's owner 0 to 8, which is what the world fills it with before
// the tiling is built.
#include <cstddef>
#include <cstdint>

#include "world/GfxMapElement.h"

class ITiling {
public:
    // Builds everything from the world layers; notify is true for a new
    // game from an editor map. Initialises the ship water on layer1.
    virtual void Init(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0,
                      unsigned short* layer1, unsigned char* fog, bool notify) = 0;
    // For a save that carries the tiling's own tables, read right after the
    // layers: as Init without notices, except that the tiling may leave its
    // tiles to those tables instead of building them first.
    virtual void InitForSavedTables(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0,
                                    unsigned short* layer1, unsigned char* fog)
    {
        Init(width, gfx, flags, layer0, layer1, fog, false);
    }
    virtual void Done() = 0;
    // Once per logic tick: link compaction, then the fog of war.
    virtual void Update() = 0;
    virtual void SetBlockedLand(int x, int y) = 0;
    virtual void SetBlockedWater(int x, int y) = 0;
    virtual void ClearBlockedLand(int x, int y) = 0;
    virtual void ClearBlockedWater(int x, int y) = 0;
    virtual void ChangeOwner(int x, int y, int owner) = 0;
    virtual int AreNeighborSquaresConnectedViaLand(int sx, int sy, int sx2, int sy2) = 0;
    virtual int SectorSize(int sector) const = 0;
    virtual int EcoSectorSize(int ecoSector) const = 0;
    virtual int EcoSectorPackedPosition(int ecoSector) const = 0;
    virtual int NumberOfWorldElements() const = 0;
    virtual int NumberOfLandElements() const = 0;
    virtual int NumberOfWaterElements() const = 0;
    virtual int NumberOfOwnedLandElements(int owner) const = 0;
    // 1 when no element of the shape has any of the flag bits; row i of the
    // shape is masks[i], bit 31 for x, bit 0 for x + 31, on line y + i.
    virtual int CheckFlagBits(int x, int y, unsigned int rows, unsigned int const* masks, unsigned int bits) = 0;
    virtual void DbgPrintTilingInfo(int) = 0;
    virtual int DbgCheckTiling(int) = 0;
    virtual void DbgReCalculate(int) = 0;
    virtual void DbgCheckBlocking(int) = 0;
    // The owner nibble (0 to 8) of the type word of a tile id of layer 0.
    virtual int TileOwner(unsigned int tileId) const = 0;
    // TileOwner of each of count tile ids, for a whole layer at once.
    virtual void TileOwners(const unsigned short* tileIds, unsigned char* owners, size_t count) const
    {
        for (size_t i = 0; i < count; ++i)
            owners[i] = static_cast<unsigned char>(TileOwner(tileIds[i]));
    }

    // Layer 0 (normal tiling) and layer 1 (catapult tiling and water flags),
    // owned by the world; null while no tiling is built.
    static unsigned short* m_pTileIds[2];
    // Per 16 by 16 square (row sy + 1, 64 columns): its non-land elements halved.
    static uint8_t m_uSquareNumberOfWaterElementsDiv2[66 * 64];

protected:
    ~ITiling() = default;
};

extern ITiling* g_pTiling;
