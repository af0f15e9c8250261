// The dark temple's defence with four mushroom farms (ring 24, every
// target struck, no limit) among 2000 enemy units on dark land; beside it
// the floor: a loop reading only the flag byte at the same spiral offsets.
// The target is within 10 times the floor. The effect pool and the future
// events are made anew (untimed, though the pause itself is counted)
// before each call, so that every strike is stored as in a game.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../logic/BenchWorld.h"
#include "baselib/ClassRegistry.h"
#include "buildinginfo/BuildingTableFixture.h"
#include "logic/Logic.h"
#include "main/PlayerManager.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/BuildingRoles/CDarkTempleRole.h"
#include "mapobjects/BuildingRoles/CDarkTribe.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/Alliances.h"
#include "world/SpiralOffsets.h"

namespace {

constexpr int kSide = 256;
constexpr int kCentre = 128;
constexpr int kEnemies = 2000;
constexpr int kFarms = 4;
constexpr int kRing = 24;

// An enemy fighter standing in the map-object layer.
class CEnemy : public IAnimatedEntity {
public:
    CEnemy(int x, int y) : IAnimatedEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = 1;
        m_uOwner = 2 << 4;
        m_uFlags |= 2 | ENTITY_FLAG_READY;
        m_iPosition = x | y << 16;
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), m_uId);
    }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    SGfxObjectInfo m_sGfx;
};

struct SDefenceGame {
    SDefenceGame() : game(BenchWorld(kSide))
    {
        RegisterClasses();
        CBuildingMgr::SetRoleKind(CDarkTempleRole::kKind, {&CDarkTempleRole::Create, &CDarkTempleRole::m_iClassID});
        for (auto& race : table.m_aInfos)
            race[CDarkTribe::kTempleType].m_uRoleKind = CDarkTempleRole::kKind;
        g_pBuildingInfoTable = &table;
        CPlayerManager::m_cPlayerInfos[1].m_iRace = 3;
        CPlayerManager::m_cPlayerInfos[2].m_iRace = 0;
        CPlayerManager::m_iNumberOfPlayer = 2;
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::Lock();
        objects = std::make_unique<CMapObjectMgr>();
        logic = std::make_unique<CLogic>();
        g_pLogic = logic.get();
        for (int i = 0; i < kSide * kSide; ++i)
            g_cWorld.m_pFlags->m_pData[i] = 0x04;
        temple = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(kCentre - 1, kCentre - 2, 1, CDarkTribe::kTempleType, false));
        g_cBuildingMgr.ChangeNumberOfBuildings(1, CDarkTribe::kFarmType, CBuildingMgr::FINISHED, kFarms);
        // Enemies on every other element of a square around the centre.
        int made = 0;
        for (int y = kCentre - 40; y < kCentre + 40 && made < kEnemies; ++y)
            for (int x = kCentre - 40 + (y & 1); x < kCentre + 40 && made < kEnemies; x += 2)
                if (g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)) == 0) {
                    new CEnemy(x, y);
                    ++made;
                }
        const int last = CSpiralOffsets::Last(kRing);
        for (int i = 0; i <= last; ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            offsets.push_back(g_cWorld.WorldIdx(kCentre + o.dx, kCentre + o.dy));
        }
    }
    CGameData& game;
    CBuildingTableFixture table;
    std::unique_ptr<CMapObjectMgr> objects;
    std::unique_ptr<CLogic> logic;
    CBuilding* temple = nullptr;
    std::vector<int> offsets;
};

SDefenceGame& Game()
{
    static SDefenceGame s_cGame;
    return s_cGame;
}

void BM_AttackEnemies(benchmark::State& state)
{
    SDefenceGame& g = Game();
    auto& role = dynamic_cast<CDarkTempleRole&>(*g.temple->Role());
    for (auto _ : state) {
        state.PauseTiming();
        g.logic = std::make_unique<CLogic>();
        g_pLogic = g.logic.get();
        state.ResumeTiming();
        role.AttackEnemies(g.temple);
    }
    state.counters["elements"] = static_cast<double>(g.offsets.size());
}
// The untimed pause costs far more than a call: a fixed count of calls.
BENCHMARK(BM_AttackEnemies)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_FloorFlags(benchmark::State& state)
{
    SDefenceGame& g = Game();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int i : g.offsets)
            sum += g_cWorld.m_pFlags->m_pData[i];
        benchmark::DoNotOptimize(sum);
    }
    state.counters["elements"] = static_cast<double>(g.offsets.size());
}
BENCHMARK(BM_FloorFlags)->Unit(benchmark::kMicrosecond);

} // namespace
