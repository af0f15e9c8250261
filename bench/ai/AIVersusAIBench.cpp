// Computer players against each other in the assembled game: the
// AI-vs-AI map of 512 x 512 elements, player 1 an idle human, 7 computers
// (two of each normal race and a Zovi Vurud), 12,000 logic ticks. The AI's
// run (SGameRunHooks::AIExecute, every fifth tick) is timed by wrapping
// the installed hook; reported: AI time per logic tick and the slowest run,
// each as a share of the 50 ms tick (targets below 2 % and 25 %). The
// computers must act: a repetition whose computers made no task force and
// gained no building is an error, and so is one whose normal races have
// sector AIs (their castles and towers) but never sent a squad to attack
// nor gained a fighter. Counters give what they did: buildings and
// fighters gained, task forces, the most attack squads at once, sector
// AIs (the Zovi Vurud's temple among them), kills and losses. CPU time of
// the runs alone; each repetition is a new game of the same map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "ai/AITaskForce.h"
#include "ai/AITaskForceTypes.h"
#include "ai/AITaskForces.h"
#include "ai/IAIEnvironment.h"
#include "headlessgame/HeadlessGame.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/GameRunHooks.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapwriter/AIVersusAIMap.h"

namespace {

constexpr int kSide = 512;
constexpr int kComputers = 7;
constexpr uint32_t kTicks = 12000;
constexpr double kTickMs = 50.0;
constexpr int kBuildingTypes = 64;
// Fighters: the normal races' 29 to 44, the Zovi Vurud's shamans.
constexpr int kFirstFighter = 29, kLastFighter = 44, kShaman = 54;
constexpr int kDarkTribeRace = 3;

struct SRuns {
    double totalMs = 0.0;
    double slowestMs = 0.0;
    long runs = 0;
    void (*inner)() = nullptr;
};
SRuns g_sRuns;

void TimedAIExecute()
{
    const double a = bench::CpuMs();
    g_sRuns.inner();
    const double ms = bench::CpuMs() - a;
    g_sRuns.totalMs += ms;
    g_sRuns.slowestMs = std::max(g_sRuns.slowestMs, ms);
    ++g_sRuns.runs;
}

const std::string& Map()
{
    static const std::string s_path = [] {
        const std::string dir = bench::TempFolder("ai_versus_ai_bench");
        CHeadlessGame::UseGeneratedDataFolder(dir);
        mapwriter::SAIVersusAI o;
        o.side = kSide;
        o.computers = kComputers;
        const std::string path = dir + "/Map/aivsai512.map";
        return mapwriter::MissionMapWriter(mapwriter::AIVersusAIMap(o)).Write(path, nullptr) ? path : std::string();
    }();
    return s_path;
}

std::vector<int> Computers()
{
    std::vector<int> v;
    for (int p = 2; p <= kComputers + 1; ++p)
        v.push_back(p);
    return v;
}

// What the computers hold together.
struct SHoldings {
    int buildings = 0;
    int fighters = 0;
    static SHoldings Now()
    {
        SHoldings h;
        for (int p = 2; p <= kComputers + 1; ++p) {
            for (int t = 1; t < kBuildingTypes; ++t)
                h.buildings += g_cBuildingMgr.GetNumberOfBuildings(p, t, CBuildingMgr::FINISHED);
            for (int t = kFirstFighter; t <= kLastFighter; ++t)
                h.fighters += IAIEnvironment::HomlingGetNumberOfHomlings(p, t);
            h.fighters += IAIEnvironment::HomlingGetNumberOfHomlings(p, kShaman);
        }
        return h;
    }
};

int AttackSquads()
{
    int n = 0;
    for (CAITaskForce* tf = CAITaskForces::FirstTaskForce(); tf; tf = tf->m_pNext)
        n += tf->m_iType == AI_TASK_FORCE_TYPE_SQUAD_ATTACK || tf->m_iType == AI_TASK_FORCE_TYPE_SQUAD_SUICIDE_MISSION;
    return n;
}

// The sector AIs of the computers; the normal races' alone when asked.
int SectorAIs(bool normalOnly)
{
    int n = 0;
    for (int p = 2; p <= kComputers + 1; ++p)
        if (CAIPlayerAI* ai = g_pAI ? g_pAI->PlayerAI(p) : nullptr)
            if (!normalOnly || ai->Race() != kDarkTribeRace)
                n += ai->NumberOfSectorAIs();
    return n;
}

void BM_AIVersusAI(benchmark::State& state)
{
    if (Map().empty()) {
        state.SkipWithError("the map was not written");
        return;
    }
    double perTickShare = 0.0, slowestShare = 0.0;
    SHoldings gained;
    int taskForces = 0, attackSquads = 0, sectorAIs = 0, normalSectorAIs = 0, kills = 0, losses = 0;
    for (auto _ : state) {
        CHeadlessGame game(Map(), Computers());
        SGameRunHooks& hooks = GameRunHooks();
        if (!game.Ok() || !g_pAI || !hooks.AIExecute) {
            state.SkipWithError("the game did not start");
            return;
        }
        g_sRuns = SRuns{};
        g_sRuns.inner = hooks.AIExecute;
        hooks.AIExecute = &TimedAIExecute;
        const SHoldings start = SHoldings::Now();
        int mostAttacking = 0;
        while (g_pGameData->m_uLogicTick < kTicks) {
            const long before = g_sRuns.runs;
            game.Tick();
            if (g_sRuns.runs != before)
                mostAttacking = std::max(mostAttacking, AttackSquads());
        }
        hooks.AIExecute = g_sRuns.inner;
        const SHoldings end = SHoldings::Now();
        gained.buildings = end.buildings - start.buildings;
        gained.fighters = end.fighters - start.fighters;
        taskForces = CAITaskForces::TotalNumberOfTaskForces();
        attackSquads = mostAttacking;
        sectorAIs = SectorAIs(false);
        normalSectorAIs = SectorAIs(true);
        kills = losses = 0;
        for (int p = 1; p <= kComputers + 1; ++p) {
            kills += g_cStatistic.GetKills(p);
            losses += g_cStatistic.GetLosses(p);
        }
        state.SetIterationTime(g_sRuns.totalMs / 1e3);
        perTickShare = 100.0 * g_sRuns.totalMs / kTicks / kTickMs;
        slowestShare = 100.0 * g_sRuns.slowestMs / kTickMs;
        if (taskForces == 0 || gained.buildings <= 0) {
            state.SkipWithError("the computers did nothing");
            return;
        }
        if (normalSectorAIs > 0 && attackSquads == 0 && gained.fighters <= 0) {
            state.SkipWithError("the computers' sector AIs neither recruited nor attacked");
            return;
        }
    }
    state.counters["ai_per_tick_pct"] = perTickShare;
    state.counters["slowest_run_pct"] = slowestShare;
    state.counters["ai_runs"] = static_cast<double>(g_sRuns.runs);
    state.counters["buildings_gained"] = gained.buildings;
    state.counters["fighters_gained"] = gained.fighters;
    state.counters["task_forces"] = taskForces;
    state.counters["attack_squads_most"] = attackSquads;
    state.counters["sector_ais"] = sectorAIs;
    state.counters["normal_sector_ais"] = normalSectorAIs;
    state.counters["kills"] = kills;
    state.counters["losses"] = losses;
}

BENCHMARK(BM_AIVersusAI)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace
