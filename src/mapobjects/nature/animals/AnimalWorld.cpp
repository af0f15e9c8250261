/*
 * Reads and writes the world's layers by element index: Index checks the coordinates once and
 * gives -1 off the map, which the other functions answer with false, 0 or no change.
 */
#include "mapobjects/nature/animals/AnimalWorld.h"

#include "world/WorldManager.h"

namespace AnimalWorld {

int Index(int x, int y)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
        return -1;
    return g_cWorld.WorldIdx(x, y);
}

bool IsDark(int index)
{
    return index >= 0 && (g_cWorld.Flags(index) & kFlagDark);
}

bool IsGrass(int index)
{
    return index >= 0 && (g_cWorld.LandscapeType(index) >> 4) == 1;
}

bool IsFree(int index)
{
    return index >= 0 && !(g_cWorld.Flags(index) & kFlagBlocked) && g_cWorld.RawPileId(index) == 0 &&
           g_cWorld.MapObjectId(index) == 0;
}

int MapObjectAt(int index)
{
    return index >= 0 ? g_cWorld.MapObjectId(index) : 0;
}

void SetMapObject(int index, int id)
{
    if (index >= 0)
        g_cWorld.SetMapObjectId(index, id);
}

// The id test keeps a leaving animal from wiping out another object that now holds the element.
void ClearMapObject(int index, int id)
{
    if (index >= 0 && g_cWorld.MapObjectId(index) == id)
        g_cWorld.SetMapObjectId(index, 0);
}

} // namespace AnimalWorld
