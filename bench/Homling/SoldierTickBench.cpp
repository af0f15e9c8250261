// 1000 soldiers (swordsmen, bowmen, medics, axe and blowgun warriors in
// turn) of two players on a 256 x 256 mission map, 2,000 ticks of
// CGameRun::Run. The armies start 100 elements apart north of the lake.
// With orders (orders:1) four of each army are sent every 10 ticks to
// attack-walk to a seeded place on the enemy's side, so they walk, meet and
// fight; without (orders:0, the baseline beside it) they stand and guard.
// Mean and worst tick (CPU time) against the 1.25 ms tick of game speed
// 40: the target is a mean below half of it. Every repetition must end in
// the same state. Each army also has 50 tower soldiers: the start bowmen
// of 17 big guard towers of the map in two rows south of its army (two at
// the windows of each, one above its door), who shoot at enemy soldiers
// within their reach (the walking armies pass them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "headlessgame/FightingScenario.h"
#include "headlessgame/HeadlessGame.h"
#include "logic/Statistic.h"
#include "main/GameRun.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/TowerSoldierRole.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr int kTicks = 2000;
constexpr int kPerArmy = 500;
constexpr int kTowerSoldiers = 50;
constexpr int kSide = 256;
constexpr int kTypes[] = {HOMLING_SWORDSMAN_01, HOMLING_BOWMAN_01, HOMLING_MEDIC_01, HOMLING_AXEWARRIOR_01,
                          HOMLING_BLOWGUNWARRIOR_01};

std::string Map256()
{
    static const std::string path = [] {
        const std::string dir = bench::TempFolder("soldier_bench");
        CHeadlessGame::UseGeneratedDataFolder(dir);
        mapwriter::SMissionMap m;
        m.side = kSide;
        for (int player = 1; player <= 2; ++player)
            for (int i = 0, left = kTowerSoldiers; left > 0; ++i) {
                mapwriter::SMapBuilding tower;
                tower.type = BUILDING_GUARDTOWERBIG;
                // Two rows per player, the players' groups beyond each
                // other's reach; the armies' goals lie around both.
                tower.x = static_cast<uint16_t>((player == 1 ? 80 : 152) + 6 * (i % 9));
                tower.y = static_cast<uint16_t>(60 + 7 * (i / 9));
                tower.player = static_cast<uint8_t>(player);
                tower.useSoldiers = true;
                tower.soldiers[HOMLING_BOWMAN_01 - HOMLING_SWORDSMAN_01] = static_cast<uint8_t>(std::min(left, 3));
                left -= 3;
                m.buildings.push_back(tower);
            }
        const std::string p = dir + "/soldiers256.map";
        mapwriter::MissionMapWriter(m).Write(p, nullptr);
        return p;
    }();
    return path;
}

class CBattle {
public:
    CBattle()
    {
        for (int player = 1; player <= 2; ++player)
            for (int i = 0; i < kPerArmy; ++i) {
                const int dx = 2 * (i % 25), y = 10 + 2 * (i / 25);
                const int x = player == 1 ? 30 + dx : kSide - 31 - dx;
                const int id = g_cHomlingMgr.AddHomling(x, y, player, kTypes[i % 5], 0);
                if (id > 0)
                    m_vArmy[player - 1].push_back(id);
            }
        // The towers' start soldiers.
        for (int player = 1; player <= 2; ++player)
            for (int id = g_cHomlingMgr.GetFirstHomlingId(player, HOMLING_BOWMAN_01); id != 0;) {
                auto* u = dynamic_cast<CHomling*>(HomlingWorld::EntityOfKind(id, 1));
                if (!u)
                    break;
                m_iTowerSoldiers += u->Role() && u->Role()->GetHomlingRole() == IHomlingRole::TOWER_SOLDIER_ROLE;
                id = u->NextLink();
            }
    }
    int Soldiers() const { return static_cast<int>(m_vArmy[0].size() + m_vArmy[1].size()); }
    int m_iTowerSoldiers = 0;
    void Orders(uint32_t tick)
    {
        if (tick % 10 != 0)
            return;
        for (int player = 1; player <= 2; ++player) {
            const std::vector<int>& army = m_vArmy[player - 1];
            for (int k = 0; k < 4 && !army.empty(); ++k) {
                IEntity* e = HomlingWorld::EntityOfKind(army[Next() % army.size()], 1);
                // Each draw in its own statement: argument order is the compiler's.
                const int x = 80 + static_cast<int>(Next() % 96);
                const int y = 8 + static_cast<int>(Next() % 48);
                const int goal = Y16X16::Pack(player == 1 ? x : kSide - 1 - x, y);
                if (e)
                    e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, goal));
            }
        }
    }

private:
    uint32_t Next()
    {
        m_uSeed = m_uSeed * 1664525u + 1013904223u;
        return m_uSeed >> 8;
    }
    std::vector<int> m_vArmy[2];
    uint32_t m_uSeed = 4711;
};

void BM_Soldiers2000(benchmark::State& state)
{
    const bool orders = state.range(0) != 0;
    bench::CTickTimes times;
    int soldiers = 0, towers = 0, kills = 0;
    uint64_t hash = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CHeadlessGame game(Map256());
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        CBattle battle;
        soldiers = battle.Soldiers();
        towers = battle.m_iTowerSoldiers;
        state.ResumeTiming();
        for (uint32_t t = 0; t < kTicks; ++t)
            times.Time([&] {
                if (orders)
                    battle.Orders(t);
                game.Tick();
            });
        state.PauseTiming();
        hash = CGameRun::StateHash();
        kills = g_cStatistic.GetKills(1) + g_cStatistic.GetKills(2);
        state.ResumeTiming();
    }
    // The first repetition's end, which every later one must reach.
    static uint64_t s_aEnd[2] = {};
    uint64_t& end = s_aEnd[orders ? 1 : 0];
    if (end == 0)
        end = hash;
    if (hash != end) {
        state.SkipWithError("two runs ended in different states");
        return;
    }
    state.counters["soldiers"] = soldiers;
    state.counters["tower_soldiers"] = towers;
    state.counters["kills"] = kills;
    times.Report(state, 1.25);
}
BENCHMARK(BM_Soldiers2000)
    ->ArgName("orders")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

} // namespace
