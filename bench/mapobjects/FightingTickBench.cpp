// 500 catapults, 500 war ships and 1000 soldiers of two players on a
// 256 x 256 mission map, open water between the players' land strips in
// the west and the east, 2,000 ticks of CGameRun::Run with seeded fighting
// moves: the mean and the worst tick against the 1.25 ms tick of game
// speed 40 (the mean should stay below it). The soldiers are people units
// that own the warrior behaviour and do with its four tasks what the
// soldier role does: real walking steps, idle steps, recorded attacks,
// back to guard when finished.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Pathing/Walking.h"
#include "headlessgame/HeadlessGame.h"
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

constexpr int kTicks = 2000;
constexpr int kSide = 256;
constexpr int kCatapults = 500;
constexpr int kWarShips = 500;
constexpr int kSoldiers = 1000;
constexpr int kStepTicks = 8;
// Land west of kWaterFrom and from kWaterTo on; water between (the ship
// map takes at most four ships to a 16 x 16 square).
constexpr int kWaterFrom = 32;
constexpr int kWaterTo = 224;

std::string Map256()
{
    static const std::string path = [] {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/fighting_bench.XXXXXX";
        const std::string dir = mkdtemp(tmpl.data());
        CHeadlessGame::UseDataFolder(dir);
        mapwriter::SMissionMap m;
        m.side = kSide;
        m.waterFrom = kWaterFrom;
        m.waterTo = kWaterTo;
        m.players = {{0, 16, kSide / 2, "Player"}, {255, kSide - 16, kSide / 2, ""}};
        const std::string p = dir + "/fighting256.map";
        mapwriter::MissionMapWriter(m).Write(p, nullptr);
        return p;
    }();
    return path;
}

// A people unit with the behaviour, driven as the soldier role drives it.
class CBenchSoldier : public IMovingEntity, public CWarriorBehavior {
public:
    CBenchSoldier(int id, int selectionKind, int player, int x, int y) : IMovingEntity(id)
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
    void Order(int goal, int flags)
    {
        WarriorInit(*this, goal, flags);
    }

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

    static inline int s_iAttacks = 0;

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

struct SArmy {
    std::vector<int> catapults, ships;
    std::vector<CBenchSoldier*> soldiers;
};

uint32_t Next(uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

SArmy Deploy()
{
    SArmy a;
    auto westOrEast = [](int player, int x) { return player == 1 ? x : kSide - 1 - x; };
    // Catapults in rows near the shores, soldiers behind them.
    for (int y = 6; y < kSide - 6 && static_cast<int>(a.catapults.size()) < kCatapults; y += 4)
        for (int i = 0; i < 10 && static_cast<int>(a.catapults.size()) < kCatapults; ++i) {
            const int player = 1 + i % 2;
            const int x = westOrEast(player, kWaterFrom - 3 - 3 * (i / 2));
            if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_WARMACHINE))
                continue;
            const int id = g_cVehicleMgr.AddVehicle(x, y, player, VEHICLE_WARMACHINE, -1, false);
            if (auto* c = dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(id))) {
                c->m_uAmmo = 20;
                a.catapults.push_back(id);
            }
        }
    for (int y = 3; y < kSide - 3 && static_cast<int>(a.soldiers.size()) < kSoldiers; y += 2)
        for (int i = 0; i < 12 && static_cast<int>(a.soldiers.size()) < kSoldiers; ++i) {
            const int player = 1 + i % 2;
            const int x = westOrEast(player, 2 + 2 * (i / 2));
            const int idx = g_cWorld.WorldIdx(x, y);
            if (g_cWorld.MapObjectId(idx) != 0 || g_cWorld.LandscapeType(idx) < 9)
                continue;
            const int id = CMapObjectMgr::GetFreeSlot();
            if (id <= 0)
                return a;
            a.soldiers.push_back(new CBenchSoldier(id, 1 + static_cast<int>(a.soldiers.size() % 2), player, x, y));
        }
    // War ships on the water, the west half player 1's.
    for (int y = 2; y < kSide - 2 && static_cast<int>(a.ships.size()) < kWarShips; y += 2)
        for (int x = kWaterFrom; x < kWaterTo && static_cast<int>(a.ships.size()) < kWarShips; x += 2) {
            if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_WARSHIP) ||
                g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)) != 0)
                continue;
            const int id = g_cVehicleMgr.AddVehicle(x, y, x < kSide / 2 ? 1 : 2, VEHICLE_WARSHIP, -1, false);
            if (auto* s = dynamic_cast<CWarShip*>(CMapObjectMgr::GetEntity(id))) {
                s->m_uAmmo = 20;
                a.ships.push_back(id);
            }
        }
    return a;
}

// Every 10 ticks a few units of each kind get an order: war ships a
// fighting move, a plain move or a patrol anywhere on the water (most
// often towards the enemy's shore); catapults and soldiers along their
// own shore, where the enemy ships come into range.
void Orders(SArmy& a, uint32_t tick, uint32_t& seed)
{
    if (tick % 10 != 0)
        return;
    auto along = [&](int player, int from, int width) {
        const int x = from + static_cast<int>(Next(seed) % static_cast<uint32_t>(width));
        const int y = 4 + static_cast<int>(Next(seed) % (kSide - 8));
        return Y16X16::Pack(player == 1 ? x : kSide - 1 - x, y);
    };
    static const int kFlags[4] = {4, 4, 0, 1};
    static const int kOrders[4] = {CWarriorBehavior::ORDER_ATTACK_MOVE, CWarriorBehavior::ORDER_ATTACK_MOVE,
                                   CWarriorBehavior::ORDER_MOVE, CWarriorBehavior::ORDER_HOLD};
    for (int k = 0; k < 5; ++k) {
        if (!a.ships.empty())
            if (IEntity* e = CMapObjectMgr::GetEntity(a.ships[Next(seed) % a.ships.size()])) {
                // Towards the enemy: the far part of the water seen from the owner.
                const int p = 3 - e->OwnerPlayer();
                e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove,
                                         kFlags[Next(seed) % 4], along(p, kSide - kWaterTo + 6, 90)));
            }
        if (!a.catapults.empty())
            if (IEntity* e = CMapObjectMgr::GetEntity(a.catapults[Next(seed) % a.catapults.size()]))
                e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove,
                                         kFlags[Next(seed) % 4], along(e->OwnerPlayer(), 14, kWaterFrom - 16)));
        for (int n = 0; n < 2 && !a.soldiers.empty(); ++n) {
            CBenchSoldier* s = a.soldiers[Next(seed) % a.soldiers.size()];
            s->Order(along(s->OwnerPlayer(), 2, kWaterFrom - 4), kOrders[Next(seed) % 4]);
        }
    }
}

void BM_Fighting2000(benchmark::State& state)
{
    double worst = 0.0;
    double total = 0.0;
    SArmy counts;
    for (auto _ : state) {
        state.PauseTiming();
        CHeadlessGame game(Map256());
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        SArmy army = Deploy();
        counts.catapults.assign(army.catapults.size(), 0);
        counts.ships.assign(army.ships.size(), 0);
        counts.soldiers.assign(army.soldiers.size(), nullptr);
        CBenchSoldier::s_iAttacks = 0;
        uint32_t seed = 4711;
        state.ResumeTiming();
        for (uint32_t t = 0; t < kTicks; ++t) {
            const auto a = std::chrono::steady_clock::now();
            Orders(army, t, seed);
            game.Tick();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
            worst = std::max(worst, ms);
            total += ms;
        }
    }
    state.counters["catapults"] = static_cast<double>(counts.catapults.size());
    state.counters["war_ships"] = static_cast<double>(counts.ships.size());
    state.counters["soldiers"] = static_cast<double>(counts.soldiers.size());
    state.counters["soldier_attacks"] = CBenchSoldier::s_iAttacks;
    state.counters["mean_tick_ms"] = total / (static_cast<double>(state.iterations()) * kTicks);
    state.counters["worst_tick_ms"] = worst;
}
BENCHMARK(BM_Fighting2000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
