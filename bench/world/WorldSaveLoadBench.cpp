// Saving and loading every layer of a 1024 x 1024 world (chunks 200 to 210)
// against memcpy of the same bytes, the physical limit of both directions.
// A save writes the chunks through the container into a file of the page
// cache (its commit, sync and rename are not timed); a load reads them from
// the mapped file into freshly built layers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "baselib/J6MapFile.h"
#include "world/WorldManager.h"

namespace {

constexpr unsigned int kSide = 1024;
// Bytes per element over the nine chunks: 4 + 2 + 2 + 1 + 2 + 2 + 1 + 1 + 1.
constexpr size_t kBytes = static_cast<size_t>(kSide) * kSide * 16;

std::string Folder()
{
    static const std::string dir = [] {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/world_bench.XXXXXX";
        return std::string(mkdtemp(tmpl.data()));
    }();
    return dir;
}

void FillWorld()
{
    if (g_cWorld.HasLayers())
        return;
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
    g_cWorld.Construct();
    std::mt19937 rng(7);
    const size_t n = static_cast<size_t>(kSide) * kSide;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t r = static_cast<uint32_t>(rng());
        std::memcpy(&(*g_cWorld.m_pLandscape)[i], &r, 4);
        (*g_cWorld.m_pPileIds)[i] = static_cast<uint16_t>(r >> 3);
        (*g_cWorld.m_pMapObjectIds)[i] = static_cast<uint16_t>(r >> 7);
        (*g_cWorld.m_pFlags)[i] = static_cast<uint8_t>(r >> 11);
        (*g_cWorld.m_pResources)[i] = static_cast<uint8_t>(r >> 13);
        (*g_cWorld.m_pTileIds)[i] = static_cast<uint16_t>(r % 9);
        (*g_cWorld.m_pWalkWear)[i] = static_cast<uint8_t>(r >> 17);
    }
}

std::string SavedFile()
{
    static const std::string path = [] {
        FillWorld();
        const std::string p = Folder() + "/world.sav";
        J6::CMapFile f;
        f.Open(p.c_str(), 10, false);
        g_cWorld.SaveMap(f);
        f.Close();
        return p;
    }();
    return path;
}

void BM_MemcpyLayers(benchmark::State& state)
{
    std::vector<uint8_t> src(kBytes, 1), dst(kBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpyLayers)->Unit(benchmark::kMillisecond);

void BM_SaveMap(benchmark::State& state)
{
    FillWorld();
    const std::string path = Folder() + "/save.sav";
    for (auto _ : state) {
        J6::CMapFile f;
        f.Open(path.c_str(), 10, false);
        g_cWorld.SaveMap(f);
        state.PauseTiming();
        f.Close();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_SaveMap)->Unit(benchmark::kMillisecond);

void BM_LoadMap(benchmark::State& state)
{
    const std::string path = SavedFile();
    J6::CMapFile f;
    f.Open(path.c_str(), 6, false);
    for (auto _ : state)
        g_cWorld.LoadMap(f, kSide);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

} // namespace
