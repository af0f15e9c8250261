// 100,000 table entries, each a new string, made by a script in a fresh
// game Lua state (every block through the capped allocator hook and the
// game allocator) against the same chunk in a fresh plain state on the
// library's stock realloc allocator. The states are made and closed outside
// the timing: Lua 5.1 collects no garbage when an allocation fails, so a
// second run in the same capped state could meet the first one's garbage.
#include <benchmark/benchmark.h>

#include <memory>

#include <lua.hpp>

#include "Script/CLua.h"

namespace {

const char* const kEntries = "local t = {} for i = 1, 100000 do t[i] = 'v' .. i end entries = #t";

void BM_CappedAllocatorHook(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto lua = std::make_unique<CLua>();
        state.ResumeTiming();
        if (!lua->ExecuteString(kEntries))
            state.SkipWithError(lua->LastError());
        state.PauseTiming();
        lua.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CappedAllocatorHook)->Repetitions(5);

void BM_StockReallocAllocator(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        state.ResumeTiming();
        if (luaL_dostring(L, kEntries) != 0)
            state.SkipWithError(lua_tostring(L, -1));
        state.PauseTiming();
        lua_close(L);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_StockReallocAllocator)->Repetitions(5);

} // namespace
