/*
 * Issues one pseudo-random order per call against the global building, pile and world managers.
 * Orders draws a position, a player and a raw value r, lists the live entities through Live, takes
 * one building and one pile through Pick, and lets the tick modulo 9 choose the action. The object
 * keeps only its seed between ticks; everything else is read afresh from the running world.
 */
#include "headlessgame/BuildingPileScenario.h"

#include "headlessgame/ScenarioOrders.h"
#include "logic/IFutureEvents.h"
#include "logic/Logic.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/LandscapeProperties.h"
#include "world/WorldManager.h"

namespace {

// Entities marked UNIQUE_ID_KILLED are left out, so one that is still listed after being killed is
// neither counted nor picked for an order.
template <class T>
std::vector<uint16_t> Live()
{
    return LiveEntities([](const IEntity& e) {
        return dynamic_cast<const T*>(&e) != nullptr && !(e.m_uUniqueId & UNIQUE_ID_KILLED);
    });
}

// Takes r modulo the list size: ids {7, 9, 12} with r = 8 give index 2, entity 12. An empty list
// gives null before the modulo could divide by zero, so callers must test the result.
template <class T>
T* Pick(const std::vector<uint16_t>& ids, uint32_t r)
{
    return ids.empty() ? nullptr : dynamic_cast<T*>(CMapObjectMgr::GetEntity(ids[r % ids.size()]));
}

} // namespace

int CBuildingPileScenario::Buildings()
{
    return static_cast<int>(Live<CBuilding>().size());
}

int CBuildingPileScenario::Piles()
{
    return static_cast<int>(Live<CPile>().size());
}

void CBuildingPileScenario::Orders(uint32_t tick)
{
    CScenarioDraws draws(m_uSeed, tick);
    const int side = static_cast<int>(g_cWorld.Width());
    // Stays four fields off the edges: a side of 64 gives 4 to 59. The side must be greater than 8
    // for the modulo to have a positive divisor.
    const int x = 4 + static_cast<int>(draws.Next() % static_cast<uint32_t>(side - 8));
    const int y = 4 + static_cast<int>(draws.Next() % static_cast<uint32_t>(side - 8));
    const int player = 1 + static_cast<int>(draws.Next() % 2);
    const uint32_t r = draws.Next();
    const std::vector<uint16_t> buildings = Live<CBuilding>();
    const std::vector<uint16_t> piles = Live<CPile>();
    // Both draws are made even when a list is empty or the case below ignores the entity.
    CBuilding* b = Pick<CBuilding>(buildings, draws.Next());
    CPile* p = Pick<CPile>(piles, draws.Next());
    switch (tick % 9) {
    case 0:
    case 5:
    {
        // Where the ground fits, as the building menu places them.
        const int type = 1 + static_cast<int>(r % 40);
        if (g_cBuildingMgr.CheckForBuild(x, y, player, type, 2) >= 0)
            g_cBuildingMgr.AddBuilding(x, y, player, type, (r >> 8) & 1);
        break;
    }
    case 1:
    case 6:
        // Piles lie on land, as the game drops them.
        if (!IsWaterLandscape(g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uLandscapeType))
            g_cPileMgr.AddPile(x, y, 1 + static_cast<int>(r % 37), 1 + static_cast<int>((r >> 8) % 8),
                           static_cast<int>((r >> 12) % 4));
        break;
    case 2:
        // The low bit of r chooses the action and higher bits its value: r = 0x25 is odd, and 2 %
        // 3 + 1 grows the pile by 3.
        if (p && (r & 1))
            p->IncreaseUnforeseen(1 + static_cast<int>((r >> 4) % 3));
        else if (p)
            p->ExecuteChangeGoodTypeUnforseen(1 + static_cast<int>((r >> 4) % 37));
        break;
    case 3:
        if (p && b && (r & 1))
            p->AttachAndIncAmountComing(b->m_uId);
        else if (p && b && p->FreeGoods() > 0)
            p->AttachAndIncAmountLeaving(b->m_uId, 1, static_cast<T_OBSERVER_TARGET>(2));
        else if (p && b)
            p->DetachEntity(b->m_uId);
        break;
    case 4:
        if (p)
            g_cPileMgr.DeletePile(p->m_uId);
        if (b && g_pLogic && (r & 1))
            g_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 1 + (r >> 4) % 40, b->m_uId,
                                                       1 + (r >> 10) % 3, 0);
        break;
    case 7:
        // In the second branch, 3 minus the owner turns player 1 into 2 and 2 into 1.
        if (b && (r & 1))
            g_cBuildingMgr.DestroyBuilding(b->X() - 1, b->Y() + 1, static_cast<int>((r >> 4) % 3) - 1);
        else if (b)
            g_cBuildingMgr.ChangeOwnerIdOfBuilding(b->m_uId, 3 - b->Player());
        break;
    default: {
        // Ground turned to rock or back to grass, as the logic's ground
        // changes do it (the tiling follows).
        const int index = g_cWorld.WorldIdx(x, y);
        const int ground = g_cWorld.m_pLandscape->m_pData[index].m_uLandscapeType;
        if (ground == kLandscapeGrass && !g_cWorld.MapObjectId(index) && !g_cWorld.PileId(index))
            g_cWorld.SetGround(index, 80);
        else if (ground == 80)
            g_cWorld.SetGround(index, kLandscapeGrass);
        break;
    }
    }
}
