// The computer players' AI run on a 1024 x 1024 map: 7 player AIs, 8 test
// sector AIs whose 13 agents each run in their player's scheduler (every
// run of an agent one GetNearestNoneBlockedPosition from a blocked
// element), 2000 one-man squads walking across the map. The AI run (every
// fifth tick) against polling every agent and task force each run, beside
// it. Targets: the run 8 times cheaper than the polling, no allocation in
// a run, and AI time per logic tick below 1 % of the 50 ms tick. CPU time
// of the runs alone; the scene is warmed up before any is timed. The scene
// runs no entity updates, so after each run the squads' members drop the
// orders queued for them, as their own updates would: an undrained queue
// grows with every order and allocates inside the timed runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "Utils/OperatorNewCount.h"
#include "ai/AIAgent.h"
#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIScheduler.h"
#include "ai/AISectorAI.h"
#include "ai/AITaskForce.h"
#include "ai/AITaskForceSquad.h"
#include "ai/AITaskForceTypes.h"
#include "ai/AITaskForces.h"
#include "ai/IAIEnvironment.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameData.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/RaceTypes.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr int kSide = 1024;
constexpr int kPlayers = 8;  // 1 the human, 2 to 8 computers
constexpr int kSectorAIs = 8;
constexpr int kAgentsPerSector = 13;
constexpr int kSquads = 2000;
constexpr uint32_t kTicksPerRun = 5;
constexpr double kTickMs = 50.0;
constexpr int kWarmUpRuns = 64;
constexpr int kBlockedRadius = 3;

int StartX(int player)
{
    return 128 + 256 * ((player - 1) % 4);
}
int StartY(int player)
{
    return 256 + 512 * ((player - 1) / 4);
}

std::string Map1024()
{
    const std::string dir = bench::TempFolder("ai_run_bench");
    CHeadlessGame::UseGeneratedDataFolder(dir);
    mapwriter::SMissionMap m;
    m.side = kSide;
    const int races[] = {RACE_ROMAN, RACE_VIKING, RACE_MAYA};
    for (int p = 1; p <= kPlayers; ++p)
        m.players.push_back({races[(p - 1) % 3], StartX(p), StartY(p),
                             "Player"});
    const std::string path = dir + "/ai1024.map";
    mapwriter::MissionMapWriter(m).Write(path, nullptr);
    return path;
}

// A test sector AI: its base and its agents, which run in its player's
// scheduler.
class CBenchSectorAI final : public CAISectorAI {
public:
    CBenchSectorAI(CAIPlayerAI* playerAI, int x, int y) : CAISectorAI(playerAI) { SetCreationPosition(x, y); }
    int Execute() override { return 0; }
    void PostAIEvent(int, int, int, int) override {}
    void DbgPrint() override {}
    int IsNormalPlayerSector() override { return 1; }
};

// Searches open land from the blocked base of its sector AI on each run;
// answers 0: its own period and cost.
class CSearchAgent final : public CAIAgent {
public:
    CSearchAgent(int x, int y) : CAIAgent("BenchSearch"), m_iX(x), m_iY(y) {}
    uint32_t Execute(uint32_t, uint32_t) override
    {
        int x = m_iX, y = m_iY;
        m_lFound += IAIEnvironment::GetNearestNoneBlockedPosition(x, y);
        return 0;
    }

    long m_lFound = 0;

private:
    int m_iX, m_iY;
};

class CScene {
public:
    CScene() : m_cGame(Map1024(), Computers())
    {
        if (!m_cGame.Ok() || !g_pAI)
            return;
        for (int s = 0; s < kSectorAIs; ++s) {
            const int player = 2 + s % (kPlayers - 1);
            CAIPlayerAI* ai = g_pAI->PlayerAI(player);
            if (!ai)
                return;
            const int bx = StartX(player) + 40 * (s / (kPlayers - 1)), by = StartY(player);
            Block(bx, by);
            m_vSectors.push_back(std::make_unique<CBenchSectorAI>(ai, bx, by));
            for (int a = 0; a < kAgentsPerSector; ++a) {
                m_vAgents.push_back(std::make_unique<CSearchAgent>(bx, by));
                ai->Scheduler().AddAgent(m_vAgents.back().get(), 25 + 10 * static_cast<uint32_t>(a),
                                         32 + 4 * static_cast<uint32_t>(a), CAIScheduler::kDefaultPriority);
            }
        }
        for (int i = 0; i < kSquads; ++i) {
            const int player = 2 + i % (kPlayers - 1);
            const int k = i / (kPlayers - 1);
            const int x = StartX(player) - 40 + 2 * (k % 40), y = StartY(player) + 20 + 2 * (k / 40);
            const int id = g_cHomlingMgr.AddHomling(x, y, player, HOMLING_SWORDSMAN_01, 0);
            auto* squad = static_cast<CAITaskForceSquad*>(
                CAITaskForces::CreateTaskForce(player, AI_TASK_FORCE_TYPE_SQUAD_ATTACK));
            if (id <= 0 || !squad)
                continue;
            m_vUnits.push_back(id);
            squad->AddEntity(id, AI_TASK_FORCE_ADD_END);
            // Across the map: many stages of a walk.
            const int gx = kSide - 1 - x, gy = kSide - 1 - y;
            if (squad->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Y16X16::Pack(gx, gy), 0) == 1)
                ++m_iWalking;
        }
        for (int i = 0; i < kWarmUpRuns; ++i) {
            Run();
            DrainOrders();
        }
        m_bOk = m_iWalking > 0 && static_cast<int>(m_vAgents.size()) == kSectorAIs * kAgentsPerSector;
    }

    bool Ok() const { return m_bOk; }
    int Walking() const { return m_iWalking; }

    // One AI run as the game makes it every fifth tick.
    void Run()
    {
        g_pGameData->m_uLogicTick += kTicksPerRun;
        g_pAI->Execute();
    }
    // Empties each member's event queue, keeping its capacity, as the
    // entity's update does between two AI runs of the game.
    void DrainOrders()
    {
        for (int id : m_vUnits)
            if (auto* e = dynamic_cast<IAnimatedEntity*>(CMapObjectMgr::GetEntity(id)))
                e->ClearAllQueuedEvents();
    }
    // Every agent and task force each run.
    void Poll()
    {
        g_pGameData->m_uLogicTick += kTicksPerRun;
        IAIEnvironment::UpdateTickCounter();
        const uint32_t now = IAIEnvironment::m_uTickCounter;
        for (CAITaskForce* tf = CAITaskForces::FirstTaskForce(); tf; tf = tf->m_pNext) {
            tf->m_uDelay = 0;
            tf->Execute();
        }
        for (auto& a : m_vAgents)
            a->Execute(now, CAIScheduler::kRunBudget);
    }

private:
    static std::vector<int> Computers()
    {
        std::vector<int> c;
        for (int p = 2; p <= kPlayers; ++p)
            c.push_back(p);
        return c;
    }
    static void Block(int cx, int cy)
    {
        for (int y = cy - kBlockedRadius; y <= cy + kBlockedRadius; ++y)
            for (int x = cx - kBlockedRadius; x <= cx + kBlockedRadius; ++x)
                if (g_cWorld.IsOnMap(x, y))
                    g_cWorld.m_pFlags->Data()[g_cWorld.WorldIdx(x, y)] |= WORLD_FLAG_BLOCKED;
    }

    CHeadlessGame m_cGame;
    std::vector<std::unique_ptr<CBenchSectorAI>> m_vSectors;
    std::vector<std::unique_ptr<CSearchAgent>> m_vAgents;
    std::vector<int> m_vUnits;
    int m_iWalking = 0;
    bool m_bOk = false;
};

CScene& Scene()
{
    static CScene s_cScene;
    return s_cScene;
}

template <class Step>
void TimeRuns(benchmark::State& state, Step&& step)
{
    CScene& scene = Scene();
    if (!scene.Ok()) {
        state.SkipWithError("the scene did not start");
        return;
    }
    uint64_t allocations = 0;
    long runs = 0;
    for (auto _ : state) {
        const uint64_t before = OperatorNewCount();
        const double a = bench::CpuMs();
        step(scene);
        const double ms = bench::CpuMs() - a;
        allocations += OperatorNewCount() - before;
        ++runs;
        state.SetIterationTime(ms / 1e3);
        scene.DrainOrders();
    }
    state.counters["allocations_per_run"] = runs ? static_cast<double>(allocations) / runs : 0.0;
    state.counters["walking_squads"] = scene.Walking();
    state.counters["agents"] = kSectorAIs * kAgentsPerSector;
    state.counters["task_forces"] = CAITaskForces::TotalNumberOfTaskForces();
}

void BM_AIRun(benchmark::State& state)
{
    TimeRuns(state, [](CScene& s) { s.Run(); });
    state.counters["tick_ms"] = kTickMs;
}
void BM_PollEverything(benchmark::State& state)
{
    TimeRuns(state, [](CScene& s) { s.Poll(); });
}

BENCHMARK(BM_AIRun)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PollEverything)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

