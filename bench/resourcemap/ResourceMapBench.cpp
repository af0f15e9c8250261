// The resource map's cost on a 1024 x 1024 map: Init against one plain pass
// that reads the same layers (target: within 4 times), and one Update slice
// against Init (target: 30 times cheaper).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ai/resourcemap/AIResourceMap.h"
#include "world/WorldManager.h"

namespace {

constexpr unsigned int kSide = 1024;

void MakeWorld()
{
    if (g_cWorld.HasLayers() && g_cWorld.Width() == kSide)
        return;
    g_cWorld.Destruct();
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
    g_cWorld.Construct();
    uint32_t r = 5;
    const uint8_t types[] = {0x00, 0x10, 0x10, 0x10, 0x20, 0x40, 0x50, 0x60, 0x80, 0x90};
    for (unsigned int i = 0; i < kSide * kSide; ++i) {
        r = r * 1812433253u + 1u;
        const uint32_t v = r >> 16;
        T_GFX_MAP_ELEMENT& e = g_cWorld.m_pLandscape->m_pData[i];
        e.m_uLandscapeType = types[(i / 97 + (i / kSide) / 61) % 10];
        e.m_uGfx0 = static_cast<uint8_t>(v % 24);
        g_cWorld.m_pFlags->m_pData[i] = static_cast<uint8_t>(v % 17 == 0 ? 0x01 : v % 23 == 0 ? 0x04 : 0);
        g_cWorld.m_pResources->m_pData[i] = static_cast<uint8_t>(v % 9 == 0 ? 0x71 : v % 31 == 0 ? 0x25 : 0);
    }
}

// What any summary must do at least: read each element's landscape,
// height, flags and resource byte once.
void BM_PlainPass(benchmark::State& state)
{
    MakeWorld();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (unsigned int i = 0; i < kSide * kSide; ++i) {
            const T_GFX_MAP_ELEMENT& e = g_cWorld.m_pLandscape->m_pData[i];
            sum += e.m_uLandscapeType + e.m_uGfx0 + g_cWorld.m_pFlags->m_pData[i] +
                   g_cWorld.m_pResources->m_pData[i];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

void BM_Init(benchmark::State& state)
{
    MakeWorld();
    for (auto _ : state)
        CAIResourceMap::Init();
}
BENCHMARK(BM_Init)->Unit(benchmark::kMillisecond);

void BM_UpdateSlice(benchmark::State& state)
{
    MakeWorld();
    CAIResourceMap::Init();
    for (auto _ : state)
        CAIResourceMap::Update();
    state.counters["squares"] = CAIResourceMap::SquaresPerUpdate();
}
BENCHMARK(BM_UpdateSlice)->Unit(benchmark::kMillisecond);

} // namespace
