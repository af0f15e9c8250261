// 1000 sector records stored and loaded through the class registry,
// against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchWorld.h"
#include "baselib/ChunkBytes.h"
#include "baselib/ClassRegistry.h"
#include "baselib/J6MemChunk.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/GoodTransportPriority.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"

namespace {

// Measures the bytes per second of storing, loading and copying one fixed set of sector records.
// Sectors builds the set on its first call, after the world, the class registry and the two
// priority installs, and later calls return the same vector. StoreAll writes the set in order into
// one byte stream, which the store benchmark renews each pass, the load benchmark reads back and
// the copy benchmark moves with memcpy.
constexpr int kSectors = 1000;

std::vector<CEcoSector*>& Sectors()
{
    static std::vector<CEcoSector*> s_v = [] {
        BenchWorld(256);
        RegisterClasses();
        CGoodTransportPriority::Install();
        CBuildingSupplyPriority::Install();
        std::vector<CEcoSector*> v;
        // The remainders make the records differ: i = 1000 gives 1 as the first constructor
        // argument, good 106 with 2, and soldier order 37 with 0.
        for (int i = 1; i <= kSectors; ++i) {
            CEcoSector* s = new CEcoSector(1 + i % 8, i);
            s->ChangeNrOfHomling(1, i % 50);
            s->RequestGood(100 + i % 7, 1 + i % 37);
            s->TakeSoldierOrder(29 + i % 16, i % 100);
            v.push_back(s);
        }
        return v;
    }();
    return s_v;
}

// Into a buffer that keeps its room, as the copy's target does: the figure
// is the records' cost, not the fresh pages of a growing buffer.
void StoreAll(std::vector<uint8_t>& out)
{
    // AppendSavedBytes adds to the end, so without the clear each pass would lengthen the stream
    // by another 1000 records.
    out.clear();
    AppendSavedBytes(out, [](IJ6Chunk& c) {
        for (CEcoSector* s : Sectors())
            s->Store(c);
    });
}

std::vector<uint8_t> StoreAll()
{
    std::vector<uint8_t> out;
    StoreAll(out);
    return out;
}

void BM_StoreSectors(benchmark::State& state)
{
    // This untimed first fill also builds the sectors and gives the buffer its full room.
    std::vector<uint8_t> out = StoreAll();
    for (auto _ : state) {
        StoreAll(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_StoreSectors);

void BM_LoadSectors(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = StoreAll();
    for (auto _ : state) {
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        // Reads as many records as StoreAll wrote, from a chunk that starts afresh each pass. Each
        // sector is deleted before the next is created, so the time covers allocation and release
        // too.
        for (int i = 0; i < kSectors; ++i)
            delete CPersistence::NewAs<CEcoSector>(chunk);  // world index -1: unregistered
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadSectors);

void BM_CopySectorBytes(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = StoreAll();
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CopySectorBytes);

} // namespace

BENCHMARK_MAIN();
