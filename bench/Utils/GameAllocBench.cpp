// Tracked allocation against the system heap, with 100,000 blocks alive so
// that the block registry is at its working size.
//  - AllocFree: each iteration releases one live block chosen at random and
//    allocates a replacement (one pair, cold memory).
//  - AllocFreeHot: allocates a block and releases it at once (one pair,
//    warm memory), the other 100,000 blocks staying alive.
//  - Realloc: resizes one live block chosen at random.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Utils/GameAlloc.h"

namespace {

// The heap top is neither trimmed nor grown page by page while timing, so
// that page faults and brk calls do not decide which variant looks faster.
const int s_iHeapSettings = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    return 0;
}();

constexpr int kLive = 100000;
constexpr int kSteps = 1 << 16;

struct Pattern {
    std::vector<uint32_t> index;
    std::vector<uint32_t> size;
    Pattern()
    {
        uint32_t s = 290671;
        for (int i = 0; i < kSteps; ++i) {
            s = s * 1812433253u + 1;
            index.push_back((s >> 8) % kLive);
            s = s * 1812433253u + 1;
            size.push_back(8 + (s >> 16) % 249);  // 8..256 bytes
        }
    }
};

const Pattern& Steps()
{
    static const Pattern p;
    return p;
}

struct System {
    static void* Alloc(unsigned n) { return std::malloc(n); }
    static void* Realloc(void* p, unsigned n) { return std::realloc(p, n); }
    static void Free(void* p) { std::free(p); }
};

struct Tracked {
    static void* Alloc(unsigned n) { return GameAlloc(n, __FILE__, __LINE__); }
    static void* Realloc(void* p, unsigned n) { return GameRealloc(p, n, __FILE__, __LINE__); }
    static void Free(void* p) { GameFree(p); }
};

template <class Heap>
std::vector<void*> Fill()
{
    const Pattern& p = Steps();
    std::vector<void*> live(kLive);
    for (int i = 0; i < kLive; ++i)
        live[i] = Heap::Alloc(p.size[i % kSteps]);
    return live;
}

template <class Heap>
void Drain(std::vector<void*>& live)
{
    for (void* b : live)
        Heap::Free(b);
}

template <class Heap>
void BM_AllocFree(benchmark::State& state)
{
    const Pattern& p = Steps();
    std::vector<void*> live = Fill<Heap>();
    unsigned k = 0;
    for (auto _ : state) {
        uint32_t i = p.index[k];
        Heap::Free(live[i]);
        live[i] = Heap::Alloc(p.size[k]);
        benchmark::DoNotOptimize(live[i]);
        k = (k + 1) & (kSteps - 1);
    }
    Drain<Heap>(live);
}

template <class Heap>
void BM_AllocFreeHot(benchmark::State& state)
{
    const Pattern& p = Steps();
    std::vector<void*> live = Fill<Heap>();
    unsigned k = 0;
    for (auto _ : state) {
        void* b = Heap::Alloc(p.size[k]);
        benchmark::DoNotOptimize(b);
        Heap::Free(b);
        k = (k + 1) & (kSteps - 1);
    }
    Drain<Heap>(live);
}

template <class Heap>
void BM_Realloc(benchmark::State& state)
{
    const Pattern& p = Steps();
    std::vector<void*> live = Fill<Heap>();
    unsigned k = 0;
    for (auto _ : state) {
        uint32_t i = p.index[k];
        live[i] = Heap::Realloc(live[i], p.size[k] * 2);
        benchmark::DoNotOptimize(live[i]);
        k = (k + 1) & (kSteps - 1);
    }
    Drain<Heap>(live);
}

BENCHMARK(BM_AllocFree<System>)->Name("AllocFree/malloc");
BENCHMARK(BM_AllocFree<Tracked>)->Name("AllocFree/GameAlloc");
BENCHMARK(BM_AllocFreeHot<System>)->Name("AllocFreeHot/malloc");
BENCHMARK(BM_AllocFreeHot<Tracked>)->Name("AllocFreeHot/GameAlloc");
BENCHMARK(BM_Realloc<System>)->Name("Realloc/realloc");
BENCHMARK(BM_Realloc<Tracked>)->Name("Realloc/GameRealloc");

} // namespace
