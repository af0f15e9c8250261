#include "headlessgame/CatapultScenario.h"

#include "mapobjects/Catapult.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarMap.h"
#include "world/Alliances.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

CCatapultScenario::CCatapultScenario(int count, uint32_t seed) : m_uState(seed)
{
    const int side = static_cast<int>(g_cWorld.Width());
    int placed = 0;
    for (int y = 6; y < side - 6 && placed < count; y += 5)
        for (int i = 0; i < 2 && placed < count; ++i) {
            // Player 1 in the west, player 2 in the east.
            const int player = 1 + placed % 2;
            for (int x = player == 1 ? 6 : side - 7; x > 4 && x < side - 5; x += player == 1 ? 3 : -3) {
                if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_WARMACHINE))
                    continue;
                const int id = g_cVehicleMgr.AddVehicle(x, y, player, VEHICLE_WARMACHINE, -1, false);
                if (auto* c = dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(id))) {
                    c->m_uAmmo = 20;
                    m_vIds.push_back(static_cast<uint16_t>(id));
                    m_vStarts.push_back(c->m_iPosition);
                    ++placed;
                }
                break;
            }
        }
}

CCatapultScenario::CCatapultScenario(uint32_t seed) : m_uState(seed)
{
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(id)))
            m_vIds.push_back(static_cast<uint16_t>(id));
}

int CCatapultScenario::Fired() const
{
    int n = 0;
    for (uint16_t id : m_vIds) {
        const auto* c = dynamic_cast<const CCatapult*>(CMapObjectMgr::GetEntity(id));
        n += !c || c->m_uAmmo < 20;
    }
    return n;
}

int CCatapultScenario::Moved() const
{
    int n = 0;
    for (size_t i = 0; i < m_vStarts.size(); ++i) {
        const IEntity* e = CMapObjectMgr::GetEntity(m_vIds[i]);
        n += !e || e->m_iPosition != m_vStarts[i];
    }
    return n;
}

void CCatapultScenario::StartFighting()
{
    if (!CAlliances::m_iLocked) {
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::Lock();
    }
    if (CWarMap::m_iInitialized)
        return;
    CWarMap::Init();
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (IEntity* e = CMapObjectMgr::GetEntity(id); e && (e->m_uFlags & ENTITY_FLAG_READY))
            CWarMap::AddEntity(*e);
}

void CCatapultScenario::StopFighting()
{
    CWarMap::Done();
    CAlliances::Done();
}

uint32_t CCatapultScenario::Next()
{
    m_uState = m_uState * 1664525u + 1013904223u;
    return m_uState >> 8;
}

void CCatapultScenario::Orders(uint32_t tick)
{
    if (m_vIds.empty() || tick % 10 != 0)
        return;
    const int side = static_cast<int>(g_cWorld.Width());
    const int x = 4 + static_cast<int>(Next() % static_cast<uint32_t>(side - 8));
    const int y = 4 + static_cast<int>(Next() % static_cast<uint32_t>(side - 8));
    const uint16_t id = m_vIds[Next() % m_vIds.size()];
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!dynamic_cast<CCatapult*>(e))
        return;
    // Plain moves, fighting moves and patrols (flags 4 and 1).
    static const int kFlags[4] = {0, 0, 4, 1};
    e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, kFlags[Next() % 4],
                             Y16X16::Pack(x, y)));
}
