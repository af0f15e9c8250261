// Block pool against new/delete and std::pmr::unsynchronized_pool_resource:
// 32767 Homling-sized objects (the Homling manager's capacity) are taken and
// given back, last in first out and in a fixed random order. Each figure is
// per object (one allocation and one release).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <random>
#include <vector>

#include "baselib/MemoryAllocator.h"

namespace {

// Runs the same two allocation patterns over three allocators, each wrapped in a small type with
// Alloc and Free so that the templates can take any of them. A round allocates all objects in
// index order, writes to each one and then releases them all, in reverse or shuffled order. The
// allocator lives across rounds, so later rounds run on one that has already been used.
constexpr int kObjects = 32767;

// Stand-in for a Homling record: a few hundred bytes with pointers.
struct SHomlingSized {
    void* vtable;
    char fields[224];
};

struct Pool {
    MemoryAllocator pool{sizeof(SHomlingSized), 32};
    void* Alloc() { return pool.alloc(sizeof(SHomlingSized)); }
    void Free(void* p) { pool.release(p); }
};

struct NewDelete {
    // Without parentheses, new leaves the fields uninitialised, so no clearing is timed.
    void* Alloc() { return new SHomlingSized; }
    void Free(void* p) { delete static_cast<SHomlingSized*>(p); }
};

struct Pmr {
    std::pmr::unsynchronized_pool_resource res;
    void* Alloc() { return res.allocate(sizeof(SHomlingSized), alignof(SHomlingSized)); }
    // A memory resource must be given the same size and alignment on release as on allocation.
    void Free(void* p) { res.deallocate(p, sizeof(SHomlingSized), alignof(SHomlingSized)); }
};

const std::vector<int>& RandomOrder()
{
    static const std::vector<int> order = [] {
        std::vector<int> v(kObjects);
        for (int i = 0; i < kObjects; ++i)
            v[i] = i;
        // Shuffling the indices 0 to 32766 keeps each exactly once, so every object is released
        // once. The fixed seed gives all three allocators the same order.
        std::shuffle(v.begin(), v.end(), std::mt19937(290671));
        return v;
    }();
    return order;
}

template <class A>
void BM_Lifo(benchmark::State& state)
{
    A a;
    std::vector<void*> live(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) {
            live[i] = a.Alloc();
            // Writes the first word of the object, so the memory is really touched.
            static_cast<SHomlingSized*>(live[i])->vtable = &live[i];
        }
        for (int i = kObjects - 1; i >= 0; --i)
            a.Free(live[i]);
        // Makes the compiler treat the stores as observed, so it cannot drop them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

template <class A>
void BM_Random(benchmark::State& state)
{
    A a;
    const std::vector<int>& order = RandomOrder();
    std::vector<void*> live(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) {
            live[i] = a.Alloc();
            static_cast<SHomlingSized*>(live[i])->vtable = &live[i];
        }
        for (int i : order)
            a.Free(live[i]);
        benchmark::ClobberMemory();
    }
    // One item is an allocation with its release, 32767 per round.
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(BM_Lifo<Pool>)->Name("Lifo/MemoryAllocator");
BENCHMARK(BM_Lifo<NewDelete>)->Name("Lifo/new_delete");
BENCHMARK(BM_Lifo<Pmr>)->Name("Lifo/pmr_unsynchronized_pool");
BENCHMARK(BM_Random<Pool>)->Name("Random/MemoryAllocator");
BENCHMARK(BM_Random<NewDelete>)->Name("Random/new_delete");
BENCHMARK(BM_Random<Pmr>)->Name("Random/pmr_unsynchronized_pool");

} // namespace
