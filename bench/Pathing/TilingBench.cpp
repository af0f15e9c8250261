// The tile-level route search against a plain element-level A* on a
// generated 1024 x 1024 world (1000 seeded reachable pairs), and updating
// the tiling element by element against rebuilding it after each change
// on 256 x 256. Each run reports its median and p99 time per search or
// operation, nodes expanded and allocations per search, and the link
// pool's high-water mark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <queue>
#include <vector>

#include "Pathing/AStarTiling.h"
#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/Tiling.h"
#include "Utils/OperatorNewCount.h"
#include "world/Grid.h"
#include "world/HexPoints.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"
#include "worldgen/WorldGen.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generates a world whose obstacles grow with its side and builds the tiling on it. Side 1024
// gives 16 lakes, 512 rocks and 16384 trees; side 256 gives 4, 128 and 1024. Apply comes before
// Init because Init is handed pointers to the world's layers.
void BuildWorld(uint32_t side, uint32_t seed)
{
    worldgen::SOptions o;
    o.side = side;
    o.seed = seed;
    o.lakes = static_cast<int>(side / 64);
    o.rocks = static_cast<int>(side / 2);
    o.trees = static_cast<int>(side * side / 64);
    o.players = 4;
    worldgen::Apply(worldgen::Generate(o));
    g_pTiling = &s_cTiling;
    s_cTiling.Init(static_cast<int>(side), g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(),
                   g_cWorld.m_pTileIds->Data(), g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), true);
}

// Looks up the element's tile in the level 0 id table and accepts land that is not shore. Pairs
// picks its ends with the same test that CElementAStar uses for passable elements, so both
// searches can work on the same pairs.
bool LandElement(int index)
{
    const unsigned int t = CTiling::m_pTileIds[0][index];
    return CTiles::InUse(t) && (CTiles::m_cTiles[t].m_uType & TileType::kLand) && !(CTiles::m_cTiles[t].m_uType & TileType::kShore);
}

// A* over the elements, the textbook way: a std::priority_queue of
// (f, element), step cost 1, the hex distance as heuristic, and the land
// elements of the tiling as the passable ones.
class CElementAStar {
public:
    explicit CElementAStar(int side) : m_iSide(side) {}
    // Returns true once the goal is taken from the queue and false when the queue runs empty. Both
    // indices must lie inside the map; the start itself is not tested for land.
    bool FindPath(int start, int goal)
    {
        m_iExpanded = 0;
        // -1 marks an element not reached yet. Both vectors are made anew for each search, so
        // their allocation and filling count in its time and its allocations.
        std::vector<int> g(static_cast<size_t>(m_iSide) * m_iSide, -1);
        std::vector<uint8_t> closed(g.size(), 0);
        using Entry = std::pair<int, int>;
        // std::greater puts the smallest f on top; equal f falls to the lower element index, which
        // keeps the order repeatable.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const int gx = goal % m_iSide, gy = goal / m_iSide;
        auto h = [&](int i) { return Grid::Distance(gx - i % m_iSide, gy - i / m_iSide); };
        g[static_cast<size_t>(start)] = 0;
        open.push({h(start), start});
        while (!open.empty()) {
            const int cur = open.top().second;
            open.pop();
            // A cheaper way to an element pushes a second entry instead of changing the first. The
            // outdated entry surfaces later and is dropped here, so an element is expanded and
            // counted once.
            if (closed[static_cast<size_t>(cur)])
                continue;
            closed[static_cast<size_t>(cur)] = 1;
            ++m_iExpanded;
            if (cur == goal)
                return true;
            const int x = cur % m_iSide, y = cur / m_iSide;
            for (const auto& d : g_sNeighborPoints) {
                const int nx = x + d.dx, ny = y + d.dy;
                // Checked on x and y before the index is formed: x = -1 would otherwise turn into
                // the last element of the row above.
                if (nx < 0 || ny < 0 || nx >= m_iSide || ny >= m_iSide)
                    continue;
                const int n = nx + ny * m_iSide;
                if (!LandElement(n))
                    continue;
                const int ng = g[static_cast<size_t>(cur)] + 1;
                // Only a first visit or a strictly shorter way goes on. With g = 5 stored, ng = 5
                // is skipped and ng = 4 replaces it.
                if (g[static_cast<size_t>(n)] >= 0 && g[static_cast<size_t>(n)] <= ng)
                    continue;
                g[static_cast<size_t>(n)] = ng;
                open.push({ng + h(n), n});
            }
        }
        return false;
    }
    // Elements closed by the latest search, the goal included. FindPath resets it, so read it
    // before the next search.
    int m_iExpanded = 0;

private:
    int m_iSide;
};

struct SPair {
    int start, goal;
};

// 1000 pairs of land elements the tile search connects.
const std::vector<SPair>& Pairs()
{
    // Runs on the first call only, and later calls do not rebuild the world. The search benchmarks
    // therefore need the 1024 world still in place, and are registered ahead of the blocking ones,
    // which replace it with a 256 world.
    static const std::vector<SPair> pairs = [] {
        BuildWorld(1024, 3);
        std::vector<SPair> r;
        worldgen::CRandom rng(11);
        CWaypoints out;
        while (r.size() < 1000) {
            const int a = rng.Range(0, 1024 * 1024 - 1), b = rng.Range(0, 1024 * 1024 - 1);
            // The cheap land test spares a route search for pairs that could not be used anyway.
            if (!LandElement(a) || !LandElement(b))
                continue;
            // Only a result of 1 counts as connected. An index splits into x and y by the side:
            // 2049 is x = 1, y = 2.
            if (CAStarTiling::FindPath(Y16X16::Pack(a % 1024, a / 1024), Y16X16::Pack(b % 1024, b / 1024), out, 0) == 1)
                r.push_back({a, b});
        }
        return r;
    }();
    return pairs;
}

// Sorts the caller's times in place and reads the percentiles by index: of 1000 times, entry 500
// is the median and entry 990 the p99. The vector must not be empty, since entries are read and
// the counts divided by its size.
void Report(benchmark::State& state, std::vector<double>& times, double nodes, double allocations)
{
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[times.size() * 99 / 100];
    state.counters["nodes_per_search"] = nodes / static_cast<double>(times.size());
    state.counters["allocs_per_search"] = allocations / static_cast<double>(times.size());
}

void BM_TileAStar(benchmark::State& state)
{
    const std::vector<SPair>& pairs = Pairs();
    CWaypoints out;
    for (auto _ : state) {
        std::vector<double> times;
        times.reserve(pairs.size());
        double nodes = 0;
        const uint64_t before = OperatorNewCount();
        for (const SPair& p : pairs) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(CAStarTiling::FindPath(Y16X16::Pack(p.start % 1024, p.start / 1024),
                                                            Y16X16::Pack(p.goal % 1024, p.goal / 1024), out, 0));
            times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            nodes += AStarTiling::s_iExpandedTiles;
        }
        // The vector was reserved, so every allocation counted is a search's.
        Report(state, times, nodes, static_cast<double>(OperatorNewCount() - before));
    }
}
BENCHMARK(BM_TileAStar)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ElementAStar(benchmark::State& state)
{
    const std::vector<SPair>& pairs = Pairs();
    // The side must match the world Pairs builds, because it turns indices into x and y.
    CElementAStar search(1024);
    for (auto _ : state) {
        std::vector<double> times;
        times.reserve(pairs.size());
        double nodes = 0;
        const uint64_t before = OperatorNewCount();
        for (const SPair& p : pairs) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(search.FindPath(p.start, p.goal));
            times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            nodes += search.m_iExpanded;
        }
        Report(state, times, nodes, static_cast<double>(OperatorNewCount() - before));
    }
}
BENCHMARK(BM_ElementAStar)->Iterations(1)->Unit(benchmark::kMillisecond);

// Block or free one element of 256 x 256: incrementally, or by a rebuild
// after the change (fewer operations, since each costs a whole build).
void RunOperations(benchmark::State& state, bool rebuild, int operations)
{
    for (auto _ : state) {
        state.PauseTiming();
        BuildWorld(256, 5);
        // The link count right after a full build, the baseline against which the high-water mark
        // is read.
        const int fresh = CLinks::m_iMaxUsedLinksId;
        int highWater = fresh;
        worldgen::CRandom rng(21);
        std::vector<double> times;
        times.reserve(static_cast<size_t>(operations));
        state.ResumeTiming();
        for (int op = 0; op < operations; ++op) {
            // Keeps two elements away from each edge of the 256 map. The element's present state
            // is not looked at, so an operation may block what is blocked already.
            const int x = rng.Range(2, 253), y = rng.Range(2, 253);
            const bool block = rng.Range(0, 1) == 0;
            const auto t0 = Clock::now();
            if (rebuild) {
                // Sets or clears bit 0 of the element's flags directly, then lets the tiling
                // recalculate from the flags.
                unsigned char& f = g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)];
                f = static_cast<unsigned char>(block ? (f | 1) : (f & ~1));
                s_cTiling.DbgReCalculate(0);
            } else if (block) {
                s_cTiling.SetBlockedLand(x, y);
            } else {
                s_cTiling.ClearBlockedLand(x, y);
            }
            // Update runs on operations 0, 16, 32 and so on, inside the timed span. That is 625 of
            // 10000 samples, a larger share than the one percent above the p99.
            if (!rebuild && op % 16 == 0)
                s_cTiling.Update();
            times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            highWater = std::max(highWater, static_cast<int>(CLinks::m_iMaxUsedLinksId));
        }
        state.PauseTiming();
        Report(state, times, 0, 0);
        // No search ran here, so the two counters Report has just filled with zeros are taken out
        // again.
        state.counters.erase("nodes_per_search");
        state.counters.erase("allocs_per_search");
        state.counters["links_fresh_build"] = fresh;
        state.counters["links_high_water"] = highWater;
        state.ResumeTiming();
    }
}

void BM_IncrementalBlocking(benchmark::State& state) { RunOperations(state, false, 10000); }
void BM_RebuildPerBlocking(benchmark::State& state) { RunOperations(state, true, 200); }
BENCHMARK(BM_IncrementalBlocking)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildPerBlocking)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
