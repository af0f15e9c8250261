/*
 * Sets up two mirrored sides of catapults, soldiers and war ships on a strip map and keeps them
 * busy with random move orders. WriteMap makes the map, the constructor fills the running game
 * from it, and Orders is then called with the game's ticks. The constructor keeps the ids of what
 * it placed, and Orders picks from those lists, so units that have died stay in them and are
 * looked up anew at each pick. The draws come from one running seed, so a repeatable run needs the
 * same calls in the same order on the same game state.
 */
#include "headlessgame/FightingScenario.h"

#include "logic/Statistic.h"
#include "mapobjects/Catapult.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarShip.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "mapobjects/Homling/roles/SoldierRole.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr int kSoldierTypes[2] = {HOMLING_SWORDSMAN_01, HOMLING_BOWMAN_01};
// Move-order flags of the soldiers' orders: attack-walk twice, walk only,
// guard.
constexpr int kSoldierFlags[4] = {0, 0, CSoldierRole::kWalkOnly, CSoldierRole::kGuard};

} // namespace

void CFightingScenario::WriteMap(const std::string& path)
{
    mapwriter::SMissionMap m;
    m.side = kSide;
    m.waterFrom = kWaterFrom;
    m.waterTo = kWaterTo;
    m.players = {{0, 16, kSide / 2, "Player"}, {255, kSide - 16, kSide / 2, ""}};
    mapwriter::MissionMapWriter(m).Write(path, nullptr);
}

int CFightingScenario::Kills()
{
    return g_cStatistic.GetKills(1) + g_cStatistic.GetKills(2);
}

// A linear congruential step modulo 2^32. The low bits of such a generator repeat after short
// periods, so the lowest 8 are dropped and 24 remain: from seed 0 the first draw is 3960563.
uint32_t CFightingScenario::Next()
{
    m_uSeed = m_uSeed * 1664525u + 1013904223u;
    return m_uSeed >> 8;
}

CFightingScenario::CFightingScenario(int catapults, int ships, int soldiers, uint32_t seed) : m_uSeed(seed)
{
    // Mirrors a column for player 2: x 29 stays 29 for player 1 and becomes 226 for player 2.
    auto westOrEast = [](int player, int x) { return player == 1 ? x : kSide - 1 - x; };
    // Catapults in rows near the shores, soldiers behind them.
    for (int y = 6; y < kSide - 6 && Catapults() < catapults; y += 4)
        for (int i = 0; i < 10 && Catapults() < catapults; ++i) {
            const int player = 1 + i % 2;
            // Columns 29, 26, 23, 20 and 17 for player 1, so the front one stands three fields
            // from the water. With 61 rows of ten, at most 610 catapults find a place.
            const int x = westOrEast(player, kWaterFrom - 3 - 3 * (i / 2));
            if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_WARMACHINE))
                continue;
            const int id = g_cVehicleMgr.AddVehicle(x, y, player, VEHICLE_WARMACHINE, -1, false);
            // Only a vehicle that really came into being is listed. The loops end on the list's
            // size, so a failed spot is made up for by a later one.
            if (auto* c = dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(id))) {
                c->m_uAmmo = 20;
                m_vCatapults.push_back(id);
            }
        }
    for (int y = 3; y < kSide - 3 && Soldiers() < soldiers; y += 2)
        for (int i = 0; i < 12 && Soldiers() < soldiers; ++i) {
            const int player = 1 + i % 2;
            const int x = westOrEast(player, 2 + 2 * (i / 2));
            const int idx = g_cWorld.WorldIdx(x, y);
            // Skips fields that hold an object, such as a catapult placed above, and landscape
            // types below 9.
            if (g_cWorld.MapObjectId(idx) != 0 || g_cWorld.LandscapeType(idx) < 9)
                continue;
            // The type follows the number placed, not the column: while no spot is skipped, player
            // 1 gets the swordsmen and player 2 the bowmen.
            const int id = g_cHomlingMgr.AddHomling(x, y, player, kSoldierTypes[Soldiers() % 2], 0);
            // A refused soldier ends the whole setup here, before any ship is placed.
            if (id <= 0)
                return;
            m_vSoldiers.push_back(id);
        }
    // War ships on the water, the west half player 1's.
    for (int y = 2; y < kSide - 2 && Ships() < ships; y += 2)
        for (int x = kWaterFrom; x < kWaterTo && Ships() < ships; x += 2) {
            if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_WARSHIP) ||
                g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)) != 0)
                continue;
            // Rows fill from west to east, and each offers player 1 48 spots (x 32 to 126) before
            // player 2's begin, so a small count may be all player 1's.
            const int id = g_cVehicleMgr.AddVehicle(x, y, x < kSide / 2 ? 1 : 2, VEHICLE_WARSHIP, -1, false);
            if (auto* s = dynamic_cast<CWarShip*>(CMapObjectMgr::GetEntity(id))) {
                s->m_uAmmo = 20;
                m_vShips.push_back(id);
            }
        }
}

void CFightingScenario::Orders(uint32_t tick)
{
    if (tick % 10 != 0)
        return;
    // A random field in a band of columns counted from the player's own map edge, with y from 4 to
    // 251. It takes two draws, x before y.
    auto along = [&](int player, int from, int width) {
        const int x = from + static_cast<int>(Next() % static_cast<uint32_t>(width));
        const int y = 4 + static_cast<int>(Next() % (kSide - 8));
        return Y16X16::Pack(player == 1 ? x : kSide - 1 - x, y);
    };
    static const int kFlags[4] = {4, 4, 0, 1};
    // Each draw in its own statement: argument order is the compiler's.
    for (int k = 0; k < 5; ++k) {
        if (!m_vShips.empty())
            if (IEntity* e = CMapObjectMgr::GetEntity(m_vShips[Next() % m_vShips.size()])) {
                // Towards the enemy: the far part of the water seen from the owner.
                const int flags = kFlags[Next() % 4];
                // Passing the enemy's number mirrors the band to the other side: player 1's ships
                // get x 128 to 217, player 2's 38 to 127.
                const int goal = along(3 - e->OwnerPlayer(), kSide - kWaterTo + 6, 90);
                e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, flags, goal));
            }
        if (!m_vCatapults.empty())
            if (IEntity* e = CMapObjectMgr::GetEntity(m_vCatapults[Next() % m_vCatapults.size()])) {
                const int flags = kFlags[Next() % 4];
                // Columns 14 to 29 for player 1 and 226 to 241 for player 2, all on land.
                const int goal = along(e->OwnerPlayer(), 14, kWaterFrom - 16);
                e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, flags, goal));
            }
        for (int n = 0; n < 2 && !m_vSoldiers.empty(); ++n) {
            IEntity* e = HomlingWorld::EntityOfKind(m_vSoldiers[Next() % m_vSoldiers.size()], CHomling::kKind);
            // Goal and flags are drawn even when the soldier is gone, with player 1 filling in for
            // the owner, so each pick uses four draws whether or not the soldier lives.
            const int goal = along(e ? e->OwnerPlayer() : 1, 2, kWaterFrom - 4);
            const int flags = kSoldierFlags[Next() % 4];
            if (e)
                e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, flags, goal));
        }
    }
}
