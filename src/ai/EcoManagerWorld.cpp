// The eco manager's view of its eco-sector's land: which elements and
// squares are its own and where its border runs.
#include "ai/EcoManager.h"
#include "ai/EcoSquareTiles.h"
#include "Pathing/Tiles.h"
#include "world/WorldManager.h"

// The layer and map checks must come first, as the index is formed from x and y only after them.
// Off the map nothing is ours.
bool CEcoManager::IsMyEcoSector(int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y) &&
           CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(x, y)) == m_iEcoSectorId;
}

// Takes square coordinates and judges the square by its tile chain. The first tile settles whether
// it counts as ours; a later tile that differs makes it border.
bool CEcoManager::IsBorderElement(int sx, int sy)
{
    if (sx < 0 || sy < 0 || sx >= 64 || sy >= 64)
        return false;
    unsigned int t = EcoSquareTiles::FirstTile(sx, sy);
    if (t == 0 || EcoSquareTiles::IsTailTile(t))
        return false;
    const bool ours = CTiles::m_cTiles[t].m_uEcoSector == m_iEcoSectorId;
    int guard = 2 * 256 + 2;
    for (t = CTiles::m_cTiles[t].m_uSquareNext; t != 0 && guard-- > 0; t = CTiles::m_cTiles[t].m_uSquareNext) {
        const bool tail = EcoSquareTiles::IsTailTile(t);
        const bool mine = CTiles::m_cTiles[t].m_uEcoSector == m_iEcoSectorId;
        if (ours) {
            // Our land beside water or beside other land.
            if (tail || !mine)
                return true;
        } else {
            // When the first tile is foreign, one of ours has to come before any tail tile.
            if (tail)
                return false;
            if (mine)
                return true;
        }
    }
    return false;
}

// Lists squares, not elements, despite the usual packing: square (3, 5) becomes 5 * 65536 + 3 =
// 327683.
int CEcoManager::GetBorderElements(std::vector<int>& out)
{
    out.clear();
    CAI_Ecosector_Grid_Iterator walk;
    walk.Init(m_iEcoSectorId);
    for (uint32_t s = walk.GetNext(); s != CAI_Ecosector_Grid_Iterator::kEnd; s = walk.GetNext()) {
        const int sx = static_cast<int>(s & 0xFF), sy = static_cast<int>(s >> 8 & 0xFF);
        if (IsBorderElement(sx, sy))
            out.push_back(sx + sy * 65536);
    }
    return static_cast<int>(out.size());
}
