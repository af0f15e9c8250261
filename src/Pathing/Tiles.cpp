/*
 * Holds the storage of the tile pool and answers point queries, going from map index to tile id in
 * layer 0 and from there to the record.
 */
#include "Pathing/Tiles.h"

#include "Pathing/TileSector.h"
#include "Pathing/TilingTypes.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

STile CTiles::m_cTiles[TileId::kCount] = {};
SSquareFirstLast CTiles::m_sSquareFirstLastTiles[CTiles::kSquareRows * CTiles::kSquareColumns] = {};

int CTiles::EcoSectorIdAt(int worldIdx)
{
    const unsigned short* ids = ITiling::m_pTileIds[0];
    const int elements = static_cast<int>(g_cWorld.m_uWidth * g_cWorld.m_uHeight);
    if (!ids || worldIdx < 0 || worldIdx >= elements)
        return 0;
    return EcoSectorOfTile(ids[worldIdx]);
}

int CTiles::LandSectorIdAt(int worldIdx)
{
    const unsigned short* ids = ITiling::m_pTileIds[0];
    const int elements = static_cast<int>(g_cWorld.m_uWidth * g_cWorld.m_uHeight);
    if (!ids || worldIdx < 0 || worldIdx >= elements)
        return 0;
    const unsigned tile = ids[worldIdx];
    // The water test comes after InUse, so the type word is read only for an id in use.
    return InUse(tile) && !(m_cTiles[tile].m_uType & TileType::kWater) ? m_cTiles[tile].m_uSector : 0;
}

int CTiles::EcoSectorIdAtPosition(int position)
{
    const int x = Y16X16::X(position);
    const int y = Y16X16::Y(position);
    // Both coordinates are checked before the index is formed, since an x past the row end could
    // give the valid index of an element in another row.
    if (position < 0 || !g_cWorld.IsOnMap(x, y))
        return 0;
    return EcoSectorIdAt(g_cWorld.WorldIdx(x, y));
}
