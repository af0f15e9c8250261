#pragma once
// The tiling of a fuzz world that every input starts from anew, built once
// and kept while no input changes it: installed as g_pTiling, it passes
// every call on to s_cTiling and notes the ones that change the tiling.
// Before each input, Ready() builds it again when the last input made such
// a call, or when the tile layers differ from what the build left (a change
// past the interface). Equal layers and no changing call: the tiling is the
// one a new build would make, so nothing of an input stays in the next.
// What the build writes into the world besides the tile layers (the flag
// layer's blocked border and owner bits, the landscape's border stones) is
// kept as the build left it and put back before each input the tiling is
// kept for.
#include <cstring>
#include <vector>

#include "Pathing/TilesEx.h"
#include "Pathing/Tiling.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"

class CKeptTiling : public ITiling {
public:
    // The world's layers must hold the fresh world (as the build reads them):
    // its landscape and flags are then those the build leaves.
    // owners, when given, is layer 0 as the build reads it (the owner of
    // every element); else nobody owns land.
    void Ready(bool notify, const std::vector<unsigned short>* owners = nullptr)
    {
        const size_t n = static_cast<size_t>(g_cWorld.Width()) * g_cWorld.Height();
        const bool newOwners = owners ? *owners != m_vOwners : !m_vOwners.empty();
        if (newOwners)
            m_vOwners = owners ? *owners : std::vector<unsigned short>();
        if (!m_bBuilt || m_bChanged || newOwners || !SameLayers(n)) {
            if (m_bBuilt)
                s_cTiling.Done();
            if (m_vOwners.size() == n)
                std::memcpy(g_cWorld.m_pTileIds->Data(), m_vOwners.data(), n * sizeof m_vOwners[0]);
            s_cTiling.Init(static_cast<int>(g_cWorld.Width()), g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(),
                           g_cWorld.m_pTileIds->Data(), g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(),
                           notify);
            m_vLayers.assign(g_cWorld.m_pTileIds->Data(), g_cWorld.m_pTileIds->Data() + n);
            m_vLayers.insert(m_vLayers.end(), g_cWorld.m_pCatapultTileIds->Data(),
                             g_cWorld.m_pCatapultTileIds->Data() + n);
            m_vFlags.assign(g_cWorld.m_pFlags->Data(), g_cWorld.m_pFlags->Data() + n);
            m_vLandscape.assign(g_cWorld.m_pLandscape->Data(), g_cWorld.m_pLandscape->Data() + n);
            m_iUsedTiles = CTilesEx::m_iNumberOfUsedTiles;
            ++m_iBuilds;
            m_bBuilt = true;
            m_bChanged = false;
        } else {
            std::memcpy(g_cWorld.m_pFlags->Data(), m_vFlags.data(), n * sizeof m_vFlags[0]);
            std::memcpy(static_cast<void*>(g_cWorld.m_pLandscape->Data()), m_vLandscape.data(), n * sizeof m_vLandscape[0]);
        }
        g_pTiling = this;
    }

    // Counts the builds: what is read from the tiling holds until it moves.
    int Builds() const { return m_iBuilds; }

    void Init(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0,
              unsigned short* layer1, unsigned char* fog, bool notify) override
    {
        m_bChanged = true;
        s_cTiling.Init(width, gfx, flags, layer0, layer1, fog, notify);
    }
    void Done() override
    {
        m_bChanged = true;
        s_cTiling.Done();
    }
    void Update() override
    {
        m_bChanged = true;
        s_cTiling.Update();
    }
    // The tiling acts on a land element exactly when it flips the element's
    // blocked bit (it returns before any change otherwise): a call that left
    // the bit as it was changed nothing.
    void SetBlockedLand(int x, int y) override
    {
        const int before = BlockedBit(x, y);
        s_cTiling.SetBlockedLand(x, y);
        m_bChanged = m_bChanged || BlockedBit(x, y) != before;
    }
    void SetBlockedWater(int x, int y) override
    {
        m_bChanged = true;
        s_cTiling.SetBlockedWater(x, y);
    }
    void ClearBlockedLand(int x, int y) override
    {
        const int before = BlockedBit(x, y);
        s_cTiling.ClearBlockedLand(x, y);
        m_bChanged = m_bChanged || BlockedBit(x, y) != before;
    }
    void ClearBlockedWater(int x, int y) override
    {
        m_bChanged = true;
        s_cTiling.ClearBlockedWater(x, y);
    }
    void ChangeOwner(int x, int y, int owner) override
    {
        m_bChanged = true;
        s_cTiling.ChangeOwner(x, y, owner);
    }
    void DbgReCalculate(int level) override
    {
        m_bChanged = true;
        s_cTiling.DbgReCalculate(level);
    }
    int AreNeighborSquaresConnectedViaLand(int sx, int sy, int sx2, int sy2) override
    {
        return s_cTiling.AreNeighborSquaresConnectedViaLand(sx, sy, sx2, sy2);
    }
    int SectorSize(int sector) const override { return s_cTiling.SectorSize(sector); }
    int EcoSectorSize(int ecoSector) const override { return s_cTiling.EcoSectorSize(ecoSector); }
    int EcoSectorPackedPosition(int ecoSector) const override { return s_cTiling.EcoSectorPackedPosition(ecoSector); }
    int NumberOfWorldElements() const override { return s_cTiling.NumberOfWorldElements(); }
    int NumberOfLandElements() const override { return s_cTiling.NumberOfLandElements(); }
    int NumberOfWaterElements() const override { return s_cTiling.NumberOfWaterElements(); }
    int NumberOfOwnedLandElements(int owner) const override { return s_cTiling.NumberOfOwnedLandElements(owner); }
    int CheckFlagBits(int x, int y, unsigned int rows, unsigned int const* masks, unsigned int bits) override
    {
        return s_cTiling.CheckFlagBits(x, y, rows, masks, bits);
    }
    void DbgPrintTilingInfo(int level) override { s_cTiling.DbgPrintTilingInfo(level); }
    int DbgCheckTiling(int level) override { return s_cTiling.DbgCheckTiling(level); }
    void DbgCheckBlocking(int level) override { s_cTiling.DbgCheckBlocking(level); }
    int TileOwner(unsigned int tileId) const override { return s_cTiling.TileOwner(tileId); }

private:
    // -1 off the map, where the tiling does nothing.
    static int BlockedBit(int x, int y)
    {
        return g_cWorld.IsOnMap(x, y) ? g_cWorld.m_pFlags->Data()[g_cWorld.WorldIdx(x, y)] & 1 : -1;
    }
    bool SameLayers(size_t n) const
    {
        return m_vLayers.size() == 2 * n && CTilesEx::m_iNumberOfUsedTiles == m_iUsedTiles &&
               std::memcmp(m_vLayers.data(), g_cWorld.m_pTileIds->Data(), n * sizeof(unsigned short)) == 0 &&
               std::memcmp(m_vLayers.data() + n, g_cWorld.m_pCatapultTileIds->Data(), n * sizeof(unsigned short)) == 0;
    }

    std::vector<unsigned short> m_vLayers;
    std::vector<unsigned short> m_vOwners;
    std::vector<unsigned char> m_vFlags;
    std::vector<T_GFX_MAP_ELEMENT> m_vLandscape;
    int m_iUsedTiles = 0;
    int m_iBuilds = 0;
    bool m_bBuilt = false;
    bool m_bChanged = false;
};
