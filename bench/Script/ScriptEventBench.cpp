// One TICK event sent to 1, 16 and 64 requested trivial functions of a map
// script (CGameScriptManager::SendGameEventCall), against the bare loop of
// lua_rawgeti and lua_pcall over the same functions in a plain state. The
// tick of game speed 40 lasts 1.25 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "Script/CGameScriptManager.h"
#include "logic/ScriptEvents.h"

namespace {

// n functions, each counting its calls, all requested for TICK.
std::string Script(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "function f" + std::to_string(i) + "() calls = calls + 1 end\n";
    s += "calls = 0\nfunction register_functions()\n";
    for (int i = 0; i < n; ++i)
        s += "  reg_func(f" + std::to_string(i) + ") request_event(f" + std::to_string(i) + ", Events.TICK)\n";
    return s + "end\n";
}

void BM_SendGameEventCallTick(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = Script(n);
    CGameScriptManager m;
    m.NewGame(text.c_str(), static_cast<int>(text.size()));
    m.StartScript();
    if (m.RequestCount(ScriptEvent::kTick) != n)
        state.SkipWithError("the functions were not requested");
    for (auto _ : state)
        m.SendGameEventCall(ScriptEvent::kTick);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SendGameEventCallTick)->Arg(1)->Arg(16)->Arg(64)->Repetitions(5);

void BM_BareRawgetiPcall(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string text = "calls = 0\n";
    for (int i = 0; i < n; ++i)
        text += "function f" + std::to_string(i) + "() calls = calls + 1 end\n";
    luaL_dostring(L, text.c_str());
    std::vector<int> refs;
    for (int i = 0; i < n; ++i) {
        lua_getglobal(L, ("f" + std::to_string(i)).c_str());
        refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }
    for (auto _ : state)
        for (int ref : refs) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pcall(L, 0, 0, 0);
        }
    state.SetItemsProcessed(state.iterations() * n);
    lua_close(L);
}
BENCHMARK(BM_BareRawgetiPcall)->Arg(1)->Arg(16)->Arg(64)->Repetitions(5);

} // namespace
