/*
 * Guards the world queries of the unit code against positions off the map. Coordinates or a packed
 * position become an element index, with -1 for anything off the map, and the layer, owner and
 * flag reads turn a negative index into 0. They test just the sign, so an index should come from
 * Index or IndexOf.
 */
#include "mapobjects/Homling/HomlingWorld.h"

#include "Pathing/Tiles.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldManager.h"

namespace HomlingWorld {

int RaceOfPlayer(int player)
{
    // The low four bits of the stored value are the race: 0x13 gives 3.
    return player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace & 0x0F : 0;
}

uint32_t Random()
{
    return g_pGameData ? g_pGameData->Random() : 0;
}

bool IsOnMap(int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y);
}

int Index(int x, int y)
{
    return IsOnMap(x, y) ? g_cWorld.WorldIdx(x, y) : -1;
}

int IndexOf(int packed)
{
    // The low half is x, the high half y: 0x00050003 gives x 3 and y 5. The unsigned cast keeps a
    // set top bit from being dragged into y.
    return Index(static_cast<int>(static_cast<uint32_t>(packed) & 0xFFFF), static_cast<int>(static_cast<uint32_t>(packed) >> 16));
}

int SectorIdAt(int index)
{
    return index >= 0 ? CTiles::EcoSectorIdAt(index) : 0;
}

CEcoSector* SectorAt(int index)
{
    return g_cESMgr.GetEcoSector(SectorIdAt(index));
}

CEcoSector* OwnSectorAt(int index, int player)
{
    CEcoSector* s = SectorAt(index);
    return s && s->m_uPlayer == player ? s : nullptr;
}

int OwnerAt(int index)
{
    return index >= 0 ? g_cWorld.OwnerId(index) : 0;
}

void SetLayer(int index, int id)
{
    if (index >= 0)
        g_cWorld.SetMapObjectId(index, id);
}

void ClearLayer(int index, int id)
{
    if (index >= 0 && g_cWorld.MapObjectId(index) == id)
        g_cWorld.SetMapObjectId(index, 0);
}

int LayerAt(int index)
{
    return index >= 0 ? g_cWorld.MapObjectId(index) : 0;
}

uint8_t FlagsAt(int index)
{
    return index >= 0 ? g_cWorld.Flags(index) : 0;
}

IEntity* EntityOfKind(int id, int kind)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->m_uKind == kind ? e : nullptr;
}

} // namespace HomlingWorld
