// Read-only questions about the tiling.
#include "Pathing/Tiling.h"
#include "world/Y16X16.h"

int CTiling::SectorSize(int sector) const
{
    if (sector < 0 || sector >= CSectors::kCount)
        return 0;
    const int size = m_cSectors.m_iSize[sector];
    return size < 0 ? 0 : size;
}

int CTiling::EcoSectorSize(int ecoSector) const
{
    // The cast turns a negative number into a huge one, so one comparison refuses both ends of the
    // range.
    if (static_cast<unsigned int>(ecoSector) >= static_cast<unsigned int>(kEcoSectors))
        return 0;
    const int size = m_iEcoSectorSizes[ecoSector];
    return size < 0 ? 0 : size;
}

// Tries the cached tile of the eco-sector first, then goes once round the tile records from where
// the last search stopped. Though const, it changes the static cache and iterator. 0 means that no
// tile was found.
int CTiling::EcoSectorPackedPosition(int e) const
{
    if (e < 1 || e >= kEcoSectors || m_iEcoSectorSizes[e] < 1)
        return 0;
    const unsigned int cached = m_uEcoSectorAnyTileIds[e];
    // The cached tile may since have been freed or moved to another eco-sector, so both are tested
    // before its position is used.
    if (InUse(cached) && m_cTiles[cached].m_uEcoSector == e)
        return static_cast<int>(m_cTiles[cached].m_uPosition);
    const int last = m_iLastUsedTileId;
    if (m_iEcoSectorTileIdIterator < TileId::kFirst || m_iEcoSectorTileIdIterator > last)
        m_iEcoSectorTileIdIterator = TileId::kFirst;
    const int from = m_iEcoSectorTileIdIterator;
    auto look = [e](int t) {
        const STile& tile = m_cTiles[t];
        if (tile.m_uType >= TileType::kHead || tile.m_uEcoSector == 0)
            return false;
        // Each owned tile passed on the way refreshes the cache of its own eco-sector, so one
        // search also shortens later ones for other sectors.
        m_uEcoSectorAnyTileIds[tile.m_uEcoSector] = static_cast<uint16_t>(t);
        return tile.m_uEcoSector == e;
    };
    for (int t = from; t <= last; ++t)
        if (look(t)) {
            m_iEcoSectorTileIdIterator = t;
            return static_cast<int>(m_cTiles[t].m_uPosition);
        }
    // The part before the start comes second: from 30 with last 40, ids 30 to 40 are looked at,
    // then kFirst to 29.
    for (int t = TileId::kFirst; t < from; ++t)
        if (look(t)) {
            m_iEcoSectorTileIdIterator = t;
            return static_cast<int>(m_cTiles[t].m_uPosition);
        }
    m_iEcoSectorTileIdIterator = TileId::kFirst;
    return 0;
}

int CTiling::NumberOfWorldElements() const
{
    // At least 1 even without a world, so a caller can divide by it.
    return m_uWorldSize < 1 ? 1 : m_uWorldSize;
}

int CTiling::NumberOfLandElements() const
{
    return m_uWorldSize - m_iNumberOfWaterElements;
}

int CTiling::NumberOfWaterElements() const
{
    return m_iNumberOfWaterElements;
}

int CTiling::NumberOfOwnedLandElements(int owner) const
{
    return owner >= 0 && owner <= 8 ? m_iNumberOfOwnedElements[owner] : 0;
}

// Finds direct links only: a land tile in the first square's list must be linked to a land tile
// whose reference element lies in the second. A second square off the map matches nothing and
// gives 0.
int CTiling::AreNeighborSquaresConnectedViaLand(int sx, int sy, int sx2, int sy2)
{
    const int squares = m_uWorldWidthHeight / 16;
    if (!m_iInitialized || sx < 0 || sy < 0 || sx >= squares || sy >= squares)
        return 0;
    for (unsigned t = SquareList(sx, sy).first; t != 0; t = m_cTiles[t].m_uSquareNext) {
        if (!(m_cTiles[t].m_uType & TileType::kLand))
            continue;
        const int list = static_cast<int>(m_cTiles[t].m_uLinks);
        for (int i = 0; i < Count(list); ++i) {
            const STile& u = m_cTiles[Links(list)[i]];
            const int32_t p = static_cast<int32_t>(u.m_uPosition);
            if ((u.m_uType & TileType::kLand) && (Y16X16::X(p) >> 4) == sx2 && (Y16X16::Y(p) >> 4) == sy2)
                return 1;
        }
    }
    return 0;
}

// Returns 1 when no element picked by the masks has one of the bits set. Bit 31 of a row's mask
// stands for x itself: 0x08000000 is empty in its first four bits, then shifted to 0x80000000 with
// base 4, and so tests x + 4. With zero rows the answer is 1.
int CTiling::CheckFlagBits(int x, int y, unsigned int rows, unsigned int const* masks, unsigned int bits)
{
    if (!m_iInitialized || !masks)
        return 0;
    const int w = m_uWorldWidthHeight;
    for (unsigned int i = 0; i < rows; ++i) {
        uint32_t mask = masks[i];
        const int line = y + static_cast<int>(i);
        for (int base = 0; mask != 0; base += 4, mask <<= 4) {
            for (int k = 0; k < 4; ++k) {
                if (!(mask & (0x80000000u >> k)))
                    continue;
                const int ex = x + base + k;
                // Elements off the map never pass.
                if (ex < 0 || line < 0 || ex >= w || line >= w)
                    return 0;
                if (m_pWorldFlagBitsLayer[Index(ex, line)] & bits)
                    return 0;
            }
        }
    }
    return 1;
}
