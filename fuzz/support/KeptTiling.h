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
// A tiling the last input changed through the interface is put back from a
// copy of everything the build made (the tables a save keeps, the counters
// and both tile layers) when the build told nobody and read no owners or
// fog: that build is the same for every input and has nothing outside those
// tables to tell. Otherwise it is built again.
#include <cstring>
#include <memory>
#include <vector>

#include "Pathing/Links.h"
#include "Pathing/Tiles.h"
#include "Pathing/TilesEx.h"
#include "Pathing/Tiling.h"
#include "world/IFogging.h"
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
        const bool plain = !notify && m_vOwners.empty() && !g_pFogging;
        if (m_bBuilt && !m_bRebuild && !newOwners && plain && m_pBuilt && m_vLayers.size() == 2 * n && OnWorld() &&
            (m_bChanged || !SameLayers(n))) {
            m_pBuilt->Restore();
            std::memcpy(g_cWorld.m_pTileIds->Data(), m_vLayers.data(), n * sizeof m_vLayers[0]);
            std::memcpy(g_cWorld.m_pCatapultTileIds->Data(), m_vLayers.data() + n, n * sizeof m_vLayers[0]);
            m_bChanged = false;
        }
        if (!m_bBuilt || m_bRebuild || m_bChanged || newOwners || !SameLayers(n)) {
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
            if (plain) {
                if (!m_pBuilt)
                    m_pBuilt = std::make_unique<SBuilt>();
                m_pBuilt->Take();
            } else {
                m_pBuilt.reset();
            }
            ++m_iBuilds;
            m_bBuilt = true;
            m_bChanged = false;
            m_bRebuild = false;
        } else {
            // Kept or put back: the flags and landscape as the build left them.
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
        m_bRebuild = true;
        s_cTiling.Init(width, gfx, flags, layer0, layer1, fog, notify);
    }
    void Done() override
    {
        m_bRebuild = true;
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
    // What a build of the tiling makes besides the world's layers.
    struct SBuilt {
        STile tiles[TileId::kCount];
        SSquareFirstLast squares[CTiles::kSquareRows * CTiles::kSquareColumns];
        uint16_t links[CLinks::kEntries];
        int32_t minFreeLinks, maxUsedLinks, linksPushBack;
        int32_t usedTiles, lastUsedTile, tilesPushBack, maxUsedTiles, freeListCounter;
        CSectors sectors;
        int32_t ecoSizes[CTiling::kEcoSectors];
        uint16_t ecoAnyTile[CTiling::kEcoSectors];
        int32_t ecoIterator, initLastEco, waterElements, owned[9];
        uint8_t waterDiv2[sizeof ITiling::m_uSquareNumberOfWaterElementsDiv2];

        void Take()
        {
            std::memcpy(tiles, CTiles::m_cTiles, sizeof tiles);
            std::memcpy(squares, CTiles::m_sSquareFirstLastTiles, sizeof squares);
            std::memcpy(links, CLinks::m_cLinks, sizeof links);
            minFreeLinks = CLinks::m_iMinFreeLinksId;
            maxUsedLinks = CLinks::m_iMaxUsedLinksId;
            linksPushBack = CLinks::m_iLinksPushBackMode;
            usedTiles = CTilesEx::m_iNumberOfUsedTiles;
            lastUsedTile = CTilesEx::m_iLastUsedTileId;
            tilesPushBack = CTilesEx::m_iTilesPushBackMode;
            maxUsedTiles = CTilesEx::m_iMaxUsedTiles;
            freeListCounter = CTilesEx::m_iCalcFreeListCounter;
            sectors = CTiling::m_cSectors;
            std::memcpy(ecoSizes, CTiling::m_iEcoSectorSizes, sizeof ecoSizes);
            std::memcpy(ecoAnyTile, CTiling::m_uEcoSectorAnyTileIds, sizeof ecoAnyTile);
            ecoIterator = CTiling::m_iEcoSectorTileIdIterator;
            initLastEco = CTiling::m_iInitLastEcoSectorId;
            waterElements = CTiling::m_iNumberOfWaterElements;
            std::memcpy(owned, CTiling::m_iNumberOfOwnedElements, sizeof owned);
            std::memcpy(waterDiv2, ITiling::m_uSquareNumberOfWaterElementsDiv2, sizeof waterDiv2);
        }
        void Restore() const
        {
            std::memcpy(CTiles::m_cTiles, tiles, sizeof tiles);
            std::memcpy(CTiles::m_sSquareFirstLastTiles, squares, sizeof squares);
            std::memcpy(CLinks::m_cLinks, links, sizeof links);
            CLinks::m_iMinFreeLinksId = minFreeLinks;
            CLinks::m_iMaxUsedLinksId = maxUsedLinks;
            CLinks::m_iLinksPushBackMode = linksPushBack;
            CTilesEx::m_iNumberOfUsedTiles = usedTiles;
            CTilesEx::m_iLastUsedTileId = lastUsedTile;
            CTilesEx::m_iTilesPushBackMode = tilesPushBack;
            CTilesEx::m_iMaxUsedTiles = maxUsedTiles;
            CTilesEx::m_iCalcFreeListCounter = freeListCounter;
            CTiling::m_cSectors = sectors;
            std::memcpy(CTiling::m_iEcoSectorSizes, ecoSizes, sizeof ecoSizes);
            std::memcpy(CTiling::m_uEcoSectorAnyTileIds, ecoAnyTile, sizeof ecoAnyTile);
            CTiling::m_iEcoSectorTileIdIterator = ecoIterator;
            CTiling::m_iInitLastEcoSectorId = initLastEco;
            CTiling::m_iNumberOfWaterElements = waterElements;
            std::memcpy(CTiling::m_iNumberOfOwnedElements, owned, sizeof owned);
            std::memcpy(ITiling::m_uSquareNumberOfWaterElementsDiv2, waterDiv2, sizeof waterDiv2);
        }
    };

    // The tiling reads the world's own layers (not those of a world since made).
    static bool OnWorld()
    {
        return CTiling::Layer(TILING_TYPE_NORMAL) == g_cWorld.m_pTileIds->Data() &&
               CTiling::Layer(TILING_TYPE_CATAPULT) == g_cWorld.m_pCatapultTileIds->Data() &&
               CTilingWorld::m_pWorldFlagBitsLayer == g_cWorld.m_pFlags->Data() &&
               CTilingWorld::m_pWorldGfxMapElements == g_cWorld.m_pLandscape->Data();
    }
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
    std::unique_ptr<SBuilt> m_pBuilt;
    int m_iUsedTiles = 0;
    int m_iBuilds = 0;
    bool m_bBuilt = false;
    bool m_bChanged = false;
    // An input built or ended the tiling itself.
    bool m_bRebuild = false;
};
