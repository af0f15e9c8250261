#pragma once
// The eco-sector of a tile id read from the tile-id layer: the check the
// area searches make for every element they walk, inline.
#include "Pathing/Tiles.h"

// 0 for an id of no tile in use.
inline int EcoSectorOfTile(unsigned int id)
{
    return CTiles::InUse(id) ? CTiles::m_cTiles[id].m_uEcoSector : 0;
}
