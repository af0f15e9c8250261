// Saving and loading chunk 167 of eight players with sixteen trading
// buildings each, every good marked, against a plain copy of its bytes. A
// save goes into a stream over a buffer kept between runs (the game's
// stream keeps its save buffer for the whole save); a load starts from
// empty trade data, as the game's load does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../BenchBufferChunk.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingRoles/CInternationalTrader.h"

namespace {

constexpr int kPlayers = 8;
constexpr int kBuildings = 16;

std::vector<uint8_t> Filled()
{
    CPlayerManager::m_iNumberOfPlayer = kPlayers;
    CInternationalTrader::Free();
    CInternationalTrader t;
    for (int p = 1; p <= kPlayers; ++p) {
        CInternationalTrader::CPlayerTradeInfo* r = CInternationalTrader::Record(p);
        for (int o = 1; o <= kPlayers; ++o)
            r->m_abTradeWith[o] = o != p;
        for (int i = 0; i < kBuildings; ++i) {
            CInternationalTrader::SBuildingTradeInfo e;
            e.m_iBuildingId = 100 * p + i;
            e.m_iBuildingType = i % 2 ? CInternationalTrader::kPort : CInternationalTrader::kMarketplace;
            for (int g = 1; g < CInternationalTrader::kGoods; ++g)
                e.m_aGoods[g] = {g, (g + i) % 3 == 0 ? 0 : (g + i) % 3 == 1 ? CInternationalTrader::kImport : CInternationalTrader::kExport};
            (i % 2 ? r->m_lPorts : r->m_lMarketplaces).push_back(e);
        }
    }
    return SavedBytes([&](IJ6Chunk& c) { t.Save(c); });
}

void BM_SaveChunk167(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Filled();
    CInternationalTrader t;
    bench::CBufferChunk out(bytes.size());
    for (auto _ : state) {
        out.Rewind();
        t.Save(out);
        benchmark::ClobberMemory();
    }
}

void BM_LoadChunk167(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Filled();
    for (auto _ : state) {
        CInternationalTrader::ReInit();
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        CInternationalTrader().Load(chunk);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_MemcpyChunk167(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Filled();
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_SaveChunk167);
BENCHMARK(BM_LoadChunk167);
BENCHMARK(BM_MemcpyChunk167);

} // namespace
