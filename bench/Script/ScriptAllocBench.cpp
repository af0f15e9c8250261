// 100,000 table entries, each a new string, made by a script in the game's
// Lua state (every block through the capped allocator hook and the game
// allocator) against the same chunk in a plain state on the library's stock
// realloc allocator.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "Script/CLua.h"

namespace {

const char* const kEntries = "local t = {} for i = 1, 100000 do t[i] = 'v' .. i end entries = #t";

void BM_CappedAllocatorHook(benchmark::State& state)
{
    CLua lua;
    for (auto _ : state)
        if (!lua.ExecuteString(kEntries))
            state.SkipWithError(lua.LastError());
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CappedAllocatorHook);

void BM_StockReallocAllocator(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (auto _ : state)
        if (luaL_dostring(L, kEntries) != 0)
            state.SkipWithError(lua_tostring(L, -1));
    state.SetItemsProcessed(state.iterations() * 100000);
    lua_close(L);
}
BENCHMARK(BM_StockReallocAllocator);

} // namespace
