#include "headlessgame/FightingScenario.h"

#include "Pathing/Walking.h"
#include "main/GameData.h"
#include "mapobjects/Catapult.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/WarShip.h"
#include "mapobjects/WarriorBehavior.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/HexPoints.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr int kStepTicks = 8;
int s_iAttacks = 0;

// A people unit with the behaviour, driven as the soldier role drives it.
class CScenarioSoldier : public IMovingEntity, public CWarriorBehavior {
public:
    CScenarioSoldier(int id, int selectionKind, int player, int x, int y) : IMovingEntity(id)
    {
        m_uKind = ENTITY_KIND_HOMLING;
        m_uType = 2;
        m_uOwner = static_cast<uint8_t>(player << 4);
        m_uFlags = ENTITY_FLAG_READY | ENTITY_FLAG_VISIBLE | ENTITY_FLAG_TARGET_BITS |
                   static_cast<uint32_t>(selectionKind);
        m_uAmount = 10;
        m_iPosition = Y16X16::Pack(x, y);
        SetWalking(CWalking::Create(WALKING_TYPE_NORMAL, player));
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), m_uId);
        CWarMap::AddEntity(*this);
        WarriorInit(*this, 0, 0);
        RegisterForLogicUpdate(1 + id % kStepTicks);
    }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    int MaxHitpoints() const override { return 10; }
    void LogicUpdate() override
    {
        m_iWait = 1;
        WarriorLogicUpdate(*this, g_pGameData->m_uLogicTick, 0);
        RegisterForLogicUpdate(m_iWait);
    }
    void Order(int goal, int flags) { WarriorInit(*this, goal, flags); }

    int WarriorTaskWalkOneStep(IMovingEntity&) override
    {
        const int r = Walking()->Walk(m_iPosition);
        Step(r & WalkResult::kDirectionMask);
        return r;
    }
    int WarriorTaskIdleWalk(IMovingEntity&) override
    {
        const int r = Walking()->IdleWalk(m_iPosition, 0);
        Step(r & WalkResult::kDirectionMask);
        return r;
    }
    void WarriorTaskAttack(IMovingEntity&, int, T_WARRIOR_ATTACK) override
    {
        ++s_iAttacks;
        m_iWait = 16;
    }
    void WarriorTaskFinished(IMovingEntity&) override
    {
        WarriorInit(*this, 0, 0);
        m_iWait = 16;
    }

private:
    void Step(int direction)
    {
        if (direction >= 6) {
            m_iWait = kStepTicks;
            return;
        }
        const int x = X() + g_sNeighborPoints[direction].dx;
        const int y = Y() + g_sNeighborPoints[direction].dy;
        if (!g_cWorld.IsOnMap(x, y)) {
            m_iWait = kStepTicks;
            return;
        }
        const int to = g_cWorld.WorldIdx(x, y);
        if (g_cWorld.MapObjectId(to) != 0 || !Walking()->IsNotBlocked(to)) {
            m_iWait = 2;
            return;
        }
        const int previous = m_iPosition;
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(X(), Y()), 0);
        g_cWorld.SetMapObjectId(to, m_uId);
        m_iPosition = Y16X16::Pack(x, y);
        m_uDirection = static_cast<uint8_t>(direction);
        CWarMap::NotifyMove(*this, previous);
        m_iWait = kStepTicks;
    }

    int m_iWait = 1;
    SGfxObjectInfo m_sGfx;
};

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

int CFightingScenario::SoldierAttacks()
{
    return s_iAttacks;
}

uint32_t CFightingScenario::Next()
{
    m_uSeed = m_uSeed * 1664525u + 1013904223u;
    return m_uSeed >> 8;
}

CFightingScenario::CFightingScenario(int catapults, int ships, int soldiers, uint32_t seed) : m_uSeed(seed)
{
    s_iAttacks = 0;
    auto westOrEast = [](int player, int x) { return player == 1 ? x : kSide - 1 - x; };
    // Catapults in rows near the shores, soldiers behind them.
    for (int y = 6; y < kSide - 6 && Catapults() < catapults; y += 4)
        for (int i = 0; i < 10 && Catapults() < catapults; ++i) {
            const int player = 1 + i % 2;
            const int x = westOrEast(player, kWaterFrom - 3 - 3 * (i / 2));
            if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_WARMACHINE))
                continue;
            const int id = g_cVehicleMgr.AddVehicle(x, y, player, VEHICLE_WARMACHINE, -1, false);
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
            if (g_cWorld.MapObjectId(idx) != 0 || g_cWorld.LandscapeType(idx) < 9)
                continue;
            const int id = CMapObjectMgr::GetFreeSlot();
            if (id <= 0)
                return;
            new CScenarioSoldier(id, 1 + Soldiers() % 2, player, x, y);
            m_vSoldiers.push_back(id);
        }
    // War ships on the water, the west half player 1's.
    for (int y = 2; y < kSide - 2 && Ships() < ships; y += 2)
        for (int x = kWaterFrom; x < kWaterTo && Ships() < ships; x += 2) {
            if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_WARSHIP) ||
                g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)) != 0)
                continue;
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
    auto along = [&](int player, int from, int width) {
        const int x = from + static_cast<int>(Next() % static_cast<uint32_t>(width));
        const int y = 4 + static_cast<int>(Next() % (kSide - 8));
        return Y16X16::Pack(player == 1 ? x : kSide - 1 - x, y);
    };
    static const int kFlags[4] = {4, 4, 0, 1};
    static const int kOrders[4] = {CWarriorBehavior::ORDER_ATTACK_MOVE, CWarriorBehavior::ORDER_ATTACK_MOVE,
                                   CWarriorBehavior::ORDER_MOVE, CWarriorBehavior::ORDER_HOLD};
    // Each draw in its own statement: argument order is the compiler's.
    for (int k = 0; k < 5; ++k) {
        if (!m_vShips.empty())
            if (IEntity* e = CMapObjectMgr::GetEntity(m_vShips[Next() % m_vShips.size()])) {
                // Towards the enemy: the far part of the water seen from the owner.
                const int flags = kFlags[Next() % 4];
                const int goal = along(3 - e->OwnerPlayer(), kSide - kWaterTo + 6, 90);
                e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, flags, goal));
            }
        if (!m_vCatapults.empty())
            if (IEntity* e = CMapObjectMgr::GetEntity(m_vCatapults[Next() % m_vCatapults.size()])) {
                const int flags = kFlags[Next() % 4];
                const int goal = along(e->OwnerPlayer(), 14, kWaterFrom - 16);
                e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, flags, goal));
            }
        for (int n = 0; n < 2 && !m_vSoldiers.empty(); ++n) {
            auto* s = dynamic_cast<CScenarioSoldier*>(CMapObjectMgr::GetEntity(m_vSoldiers[Next() % m_vSoldiers.size()]));
            const int goal = along(s ? s->OwnerPlayer() : 1, 2, kWaterFrom - 4);
            const int order = kOrders[Next() % 4];
            if (s)
                s->Order(goal, order);
        }
    }
}
