#include "Pathing/Tiles.h"

STile CTiles::m_cTiles[TileId::kCount] = {};
SSquareFirstLast CTiles::m_sSquareFirstLastTiles[CTiles::kSquareRows * CTiles::kSquareColumns] = {};
