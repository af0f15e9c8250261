// One logic tick on the 512 x 512 building benchmark world with 4000
// buildings of the working role kinds (simple, work-up, ranch, smith,
// workshop, gatherer, mine, farm, storage area, residence, eye-catcher),
// each with a worker double that is back one tick after its job and finds
// its inputs full and its outputs empty; beside the same world with the
// yardstick role, in the same run. The target is at most 3 times the
// yardstick's tick.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../Pile/BuildingBenchWorld.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/IPileRole.h"
#include "mapobjects/Pile/PileSubsystem.h"
#include "mapobjects/PileTypes.h"

namespace {

using namespace BuildingBench;

struct SKind {
    int m_iType, m_iKind;
};
// A building type for each working role kind.
constexpr SKind kKinds[] = {{10, 1}, {11, 2}, {12, 3}, {21, 4}, {23, 5}, {13, 6},
                            {14, 7}, {15, 8}, {34, 12}, {16, 14}, {17, 19}};
constexpr int kWorkerType = 20;

// Back in its building one tick after it was sent; the building's input
// piles are then full and its output piles empty.
class CInstantWorker : public IAnimatedEntity {
public:
    CInstantWorker(int building) : IAnimatedEntity(CMapObjectMgr::GetFreeSlot()), m_iBuilding(building)
    {
        m_uKind = 1;
    }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void SetEvent(const CEntityEvent& e) override
    {
        if (e.m_iType >= 1 && e.m_iType <= 6)
            RegisterForLogicUpdate(1);
    }
    void LogicUpdate() override
    {
        CBuilding* b = CBuildingMgr::GetBuilding(m_iBuilding);
        if (!b || !b->Role())
            return;
        Refill(*b);
        ++s_iReturns;
        b->Role()->HomlingEnter(b, m_uId);
    }
    static void Refill(CBuilding& b)
    {
        for (uint16_t id : b.Observers().Ids())
            if (CPile* p = CPileMgr::PileAt(id)) {
                if (p->m_uRoleId == IPileRole::DELIVER)
                    p->IncreaseUnforeseen(CPile::kMaxAmount);
                else if (p->m_uRoleId == IPileRole::PRODUCTION)
                    p->DecreaseUnforeseen(CPile::kMaxAmount);
            }
    }
    static inline int64_t s_iReturns = 0;
    int m_iBuilding;
    SGfxObjectInfo m_sGfx;
};

void Records(CBenchTable& table)
{
    for (auto& race : table.m_aInfos)
        for (const SKind& k : kKinds) {
            SBuildingInfos& r = race[k.m_iType];
            r.m_uRoleKind = static_cast<uint8_t>(k.m_iKind);
            r.m_uHitPoints = 10;
            r.m_iWorkerType = kWorkerType;
            r.m_uProductionDelay = 0;
            r.m_iWorkingRadius = 6;
            r.m_vProducts = {7};
            r.m_iEnsignDY = 3;
            r.m_iDoorDY = 2;
            r.m_iPileCount = 2;
            const bool storage = k.m_iKind == 12, workshop = k.m_iKind == 5;
            r.m_aPiles[0] = SPileInfo{1, 0, static_cast<uint8_t>(storage ? 0 : GOOD_LOG),
                                      static_cast<uint8_t>(storage ? IPileRole::TRADE : IPileRole::DELIVER)};
            r.m_aPiles[1] = SPileInfo{2, 0, static_cast<uint8_t>(storage ? 0 : workshop ? GOOD_IRONBAR : GOOD_BOARD),
                                      static_cast<uint8_t>(storage ? IPileRole::TRADE
                                                           : workshop ? IPileRole::DELIVER
                                                                      : IPileRole::PRODUCTION)};
        }
}

int KindOf(int n)
{
    return kKinds[n % (sizeof kKinds / sizeof kKinds[0])].m_iType;
}

void Tick(benchmark::State& state, SBenchGame& g)
{
    const int64_t returns = CInstantWorker::s_iReturns, visits = CBenchRole::s_iVisits;
    for (auto _ : state) {
        ++g.game.m_uLogicTick;
        g.logic->Effects()->SetEffectsViewport(0, 0, 0, 0, 0);
        g.logic->LogicUpdate();
    }
    state.counters["buildings"] = g.buildings;
    state.counters["piles"] = g_cPileMgr.NumPiles();
    state.counters["yardstick visits/tick"] =
        static_cast<double>(CBenchRole::s_iVisits - visits) / static_cast<double>(state.iterations());
    state.counters["jobs/tick"] =
        static_cast<double>(CInstantWorker::s_iReturns - returns) / static_cast<double>(state.iterations());
}

SBenchGame& Game()
{
    static SBenchGame s_cGame;
    return s_cGame;
}

void BM_TickYardstickRole(benchmark::State& state)
{
    SBenchGame& g = Game();
    if (g.buildings == 0 || g_cBuildingMgr.GetFirstBuildingId(1, kType) == 0) {
        g.Managers();
        CBuildingMgr::SetRoleKind(1, {&CBenchRole::Create, &CBenchRole::s_uClassID});
        g.Populate();
    }
    Tick(state, g);
}
BENCHMARK(BM_TickYardstickRole);

void BM_TickWorkingRoles(benchmark::State& state)
{
    SBenchGame& g = Game();
    if (g.buildings == 0 || g_cBuildingMgr.GetFirstBuildingId(1, kType) != 0) {
        g.Managers();
        InstallPileSubsystem();
        InstallBuildingRoles();
        Records(g.table);
        g.Populate(&KindOf);
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (CBuilding* b = CBuildingMgr::GetBuilding(id))
                if (b->Role()->GetBuildingRole() != 12) {
                    // As if the worker the role ordered had come in.
                    CInstantWorker::Refill(*b);
                    b->Role()->HomlingEnter(b, (new CInstantWorker(id))->m_uId);
                    b->Role()->m_uState = 3;
                }
    }
    Tick(state, g);
}
BENCHMARK(BM_TickWorkingRoles);

} // namespace
