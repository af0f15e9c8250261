// Saving and loading (with the consistency check) chunks 142 and 143 of a
// full wheel and a full pool, and chunk 137 of an archive with every
// sample set, against a plain copy of the same bytes. Saves go into a
// stream whose buffer is kept between runs, as the game's is.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../BenchBufferChunk.h"
#include "BenchWorld.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "logic/Effects.h"
#include "logic/FutureEvents.h"
#include "logic/StatisticArchive.h"

namespace {

// Times Save, Load and a memcpy of the saved bytes on large, filled objects. FullWheel, FullPool
// and FullArchive each build their object on the first call and keep it for the rest of the
// process, so the three benchmarks of one chunk share an instance. Each template first takes a
// snapshot with SavedBytes outside the timed loop; it sizes the output of Save, feeds Load and is
// the source of Copy.
CFutureEvents& FullWheel()
{
    static CFutureEvents* s_pWheel = [] {
        BenchWorld(1024);
        auto* wheel = new CFutureEvents();
        // Delays cycle through 1 to 64: record 0 gets 1, record 63 gets 64 and record 64 gets 1
        // again.
        for (uint32_t i = 0; i < static_cast<uint32_t>(CFutureEvents::kEventRecords); ++i)
            wheel->AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 1 + i % 64, 0, i, 0);
        return wheel;
    }();
    return *s_pWheel;
}

CEffects& FullPool()
{
    static CEffects* s_pPool = [] {
        BenchWorld(1024);
        auto* pool = new CEffects();
        // Both coordinates stay within 0 to 1023: effect 100 gets 628 and 76. The pattern repeats
        // after 1024 effects, so effect 1124 gets the same pair.
        for (int i = 0; i < 4094; ++i)
            pool->AddEffect(EFFECT_SMOKE01, 0, (i * 37) % 1024, (i * 11) % 1024, 0, 1000000, false);
        return pool;
    }();
    return *s_pPool;
}

CStatisticArchive& FullArchive()
{
    static CStatisticArchive* s_pArchive = [] {
        auto* archive = new CStatisticArchive();
        // The values run from negative to positive: i = 0 gives -300000, i = 38 gives 922. None is
        // zero, as 300000 is not a multiple of 7919.
        for (int i = 0; i < CStatisticArchive::kSampleCount; ++i)
            archive->m_aSamples[i] = i * 7919 - 300000;
        return archive;
    }();
    return *s_pArchive;
}

template <class T>
void Save(benchmark::State& state, T& object)
{
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { object.Save(c); });
    bench::CBufferChunk out(bytes.size());
    for (auto _ : state) {
        // Back to the start, so that each pass writes over the same bytes and stays within the
        // size measured above.
        out.Rewind();
        object.Save(out);
        benchmark::ClobberMemory();
    }
}

template <class T>
void Load(benchmark::State& state, T& object)
{
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { object.Save(c); });
    for (auto _ : state) {
        // A new chunk each pass starts again at the first byte; setting it up is part of the timed
        // cost.
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        object.Load(chunk);
    }
}

template <class T>
void Copy(benchmark::State& state, T& object)
{
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { object.Save(c); });
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
}

void BM_SaveChunk142(benchmark::State& s) { Save(s, FullWheel()); }
void BM_LoadChunk142(benchmark::State& s) { Load(s, FullWheel()); }
void BM_MemcpyChunk142(benchmark::State& s) { Copy(s, FullWheel()); }
void BM_SaveChunk143(benchmark::State& s) { Save(s, FullPool()); }
void BM_LoadChunk143(benchmark::State& s) { Load(s, FullPool()); }
void BM_MemcpyChunk143(benchmark::State& s) { Copy(s, FullPool()); }
void BM_SaveChunk137(benchmark::State& s) { Save(s, FullArchive()); }
void BM_LoadChunk137(benchmark::State& s) { Load(s, FullArchive()); }
void BM_MemcpyChunk137(benchmark::State& s) { Copy(s, FullArchive()); }
BENCHMARK(BM_SaveChunk137);
BENCHMARK(BM_LoadChunk137);
BENCHMARK(BM_MemcpyChunk137);
BENCHMARK(BM_SaveChunk142);
BENCHMARK(BM_LoadChunk142);
BENCHMARK(BM_MemcpyChunk142);
BENCHMARK(BM_SaveChunk143);
BENCHMARK(BM_LoadChunk143);
BENCHMARK(BM_MemcpyChunk143);

} // namespace
