/*
 * Sets up catapults for two players, sends move events to one live catapult at a time and measures
 * the outcome. The constructor with a count records id, start position and starting Amount in
 * three parallel lists, and Fired, Moved, Damage and Destroyed compare these with what the ids now
 * lead to. After the constructor with only a seed the lists are empty and those four return 0,
 * while Live and Orders still work because they search the running game.
 */
#include "headlessgame/CatapultScenario.h"

#include "headlessgame/ScenarioOrders.h"
#include "mapobjects/Catapult.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/VehicleMgr.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

CCatapultScenario::CCatapultScenario(int count, uint32_t seed) : m_uSeed(seed)
{
    const int side = static_cast<int>(g_cWorld.Width());
    int placed = 0;
    for (int y = 6; y < side - 6 && placed < count; y += 5)
        for (int i = 0; i < 2 && placed < count; ++i) {
            // Player 1 in the west, player 2 in the east.
            const int player = 1 + placed % 2;
            // Player 1 searches eastward from 6 and player 2 westward from side - 7, so with a
            // side of 64 it tries 57, 54, 51. The first free field ends the search. If a row has
            // none, placed stays as it was and the same player tries next.
            for (int x = player == 1 ? 6 : side - 7; x > 4 && x < side - 5; x += player == 1 ? 3 : -3) {
                if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_WARMACHINE))
                    continue;
                const int id = g_cVehicleMgr.AddVehicle(x, y, player, VEHICLE_WARMACHINE, -1, false);
                if (auto* c = dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(id))) {
                    // Fired compares against this same 20 to tell whether rounds were spent, so
                    // the two numbers must change together.
                    c->m_uAmmo = 20;
                    m_vIds.push_back(static_cast<uint16_t>(id));
                    m_vStarts.push_back(c->m_iPosition);
                    m_vHealth.push_back(c->Amount());
                    ++placed;
                }
                break;
            }
        }
}

CCatapultScenario::CCatapultScenario(uint32_t seed) : m_uSeed(seed) {}

std::vector<uint16_t> CCatapultScenario::Live()
{
    return LiveEntities([](const IEntity& e) { return dynamic_cast<const CCatapult*>(&e) != nullptr; });
}

int CCatapultScenario::Destroyed() const
{
    int n = 0;
    // The cast gives null both for an id without an entity and for one that now belongs to another
    // kind of entity.
    for (uint16_t id : m_vIds)
        n += dynamic_cast<const CCatapult*>(CMapObjectMgr::GetEntity(id)) == nullptr;
    return n;
}

int CCatapultScenario::Damage() const
{
    int lost = 0;
    for (size_t i = 0; i < m_vIds.size(); ++i) {
        const auto* c = dynamic_cast<const CCatapult*>(CMapObjectMgr::GetEntity(m_vIds[i]));
        // A catapult that started with 100 and has 70 left adds 30; one that is gone adds its full
        // 100.
        lost += c ? m_vHealth[i] - c->Amount() : m_vHealth[i];
    }
    return lost;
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

void CCatapultScenario::Orders(uint32_t tick)
{
    if (tick % 10 != 0)
        return;
    const std::vector<uint16_t> live = Live();
    if (live.empty())
        return;
    CScenarioDraws draws(m_uSeed, tick);
    const auto Next = [&draws] { return draws.Next(); };
    const int side = static_cast<int>(g_cWorld.Width());
    const int x = 4 + static_cast<int>(Next() % static_cast<uint32_t>(side - 8));
    const int y = 4 + static_cast<int>(Next() % static_cast<uint32_t>(side - 8));
    const uint16_t id = live[Next() % live.size()];
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!dynamic_cast<CCatapult*>(e))
        return;
    // Plain moves, fighting moves and patrols (flags 4 and 1).
    static const int kFlags[4] = {0, 0, 4, 1};
    // Zero stands twice in the table, so two of the four remainders give a plain move.
    e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, kFlags[Next() % 4],
                             Y16X16::Pack(x, y)));
}
