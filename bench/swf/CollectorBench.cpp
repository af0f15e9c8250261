// The player's collector over 10,000 objects in prototype chains (100
// chains of 100, each object with three members and a constructor value),
// against a plain walk of the same member tables. The collection marks
// through the members, the prototype parents and the constructor values and
// then looks at every heap entry; the walk only reads each member once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "swf/as_value.h"
#include "swf/player.h"
#include "swf/swfrt_object.h"
#include "swf/swfrt_standard_tables.h"

namespace {

using swfrt::as_object;
using swfrt::as_value;

constexpr int kChains = 100;
constexpr int kLength = 100;

struct tables {
    tables() { swfrt::standard_method_map_init(); }
    ~tables() { swfrt::clear_standard_method_map(); }
};

struct chains {
    explicit chains(bool reachable)
    {
        owner = new (swf::MEMHINT_DEFAULT) swfrt::player();
        for (int c = 0; c < kChains; ++c) {
            as_object* head = make_chain(c);
            if (reachable)
                owner->get_global()->set_member(("chain" + std::to_string(c)).c_str(), as_value(head));
        }
    }

    as_object* make_chain(int c)
    {
        as_object* child = nullptr;
        as_object* head = nullptr;
        for (int i = 0; i < kLength; ++i) {
            as_object* o = new (swf::MEMHINT_DEFAULT) as_object(owner.get_ptr());
            o->set_member("index", as_value(c * kLength + i));
            o->set_member("label", as_value("link"));
            o->set_member("peer", as_value(objects.empty() ? o : objects.back()));
            o->set_ctor(as_value(o));
            objects.push_back(o);
            if (child)
                child->set_proto(o);
            else
                head = o;
            child = o;
        }
        return head;
    }

    tables t;
    swfrt::smart_ptr<swfrt::player> owner;
    std::vector<as_object*> objects;
};

void BM_CollectLiveChains(benchmark::State& state)
{
    chains world(true);
    for (auto _ : state) {
        world.owner->set_as_garbage();
        world.owner->clear_garbage();
    }
    state.counters["heap"] = world.owner->get_heap_size();
}
BENCHMARK(BM_CollectLiveChains)->Unit(benchmark::kMicrosecond);

// The baseline: every member of every object read once.
void BM_WalkMemberTables(benchmark::State& state)
{
    chains world(true);
    for (auto _ : state) {
        long reached = 0;
        for (as_object* o : world.objects) {
            for (const auto& member : o->m_members)
                reached += member.second.to_object() != nullptr;
        }
        benchmark::DoNotOptimize(reached);
    }
}
BENCHMARK(BM_WalkMemberTables)->Unit(benchmark::kMicrosecond);

// The same chains unreachable: one collection frees them all.
void BM_CollectDeadChains(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* world = new chains(false);
        state.ResumeTiming();
        world->owner->set_as_garbage();
        world->owner->clear_garbage();
        state.PauseTiming();
        if (world->owner->get_heap_size() > 100)
            state.SkipWithError("the chains were not freed");
        delete world;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CollectDeadChains)->Unit(benchmark::kMicrosecond);

} // namespace
