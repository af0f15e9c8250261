// The Lua table AI called with arbitrary functions, arities and values
// taken from the input: never a crash, never an error, nothing returned.
// Byte 0 picks the function, byte 1 the arity (0 to 7), then one byte per
// argument picks its kind (number, NaN, infinities, 2^31, -2^31, string,
// table, boolean, nil) with four more bytes for a number's value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <lua.hpp>

#include "Script/CLua.h"
#include "ai/AIScripting.h"
#include "ai_fuzz_world.h"

namespace {

const char* const kFunctions[] = {"DbgTst",      "DefineRegion",  "SetPlayerVar",  "AttackNow",
                                  "DarkTribeUseShamans", "DarkTribeUseDarkGardeners",
                                  "DarkTribeDbgIgnoreFighters", "GuardRegion", "DbgPrt", "CastGratisSpell",
                                  "SetFlagBits", "ClearFlagBits", "NewSquad",      "DeactivateAllPlayerAIs"};
constexpr size_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

std::string Value(const uint8_t*& p, const uint8_t* end)
{
    const uint8_t kind = p < end ? *p++ : 0;
    int32_t v = 0;
    for (int i = 0; i < 4 && p < end; ++i)
        v = static_cast<int32_t>(static_cast<uint32_t>(v) << 8 | *p++);
    switch (kind % 11) {
    case 0: return std::to_string(v % 20);
    case 1: return std::to_string(v);
    case 2: return "0/0";
    case 3: return "1/0";
    case 4: return "-1/0";
    case 5: return "2^31";
    case 6: return "-2^31";
    case 7: return v & 1 ? "'AttackDelay'" : "'x'";
    case 8: return "{1, 2}";
    case 9: return v & 1 ? "true" : "false";
    default: return "nil";
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    AIFuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SAIFuzzWorld& world = AIFuzzWorld();
    static CLua s_lua;
    static const bool s_exported = [] {
        ExportAIScriptTable(s_lua);
        return true;
    }();
    (void)s_exported;
    if (!world.ok || size < 2)
        return 0;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const char* function = kFunctions[*p++ % kFunctionCount];
    const int arity = *p++ % 8;
    std::string text = std::string("n = select('#', AI.") + function + "(";
    for (int i = 0; i < arity; ++i)
        text += (i ? ", " : "") + Value(p, end);
    text += "))";
    if (!s_lua.ExecuteString(text.c_str()) || s_lua.GetTableNumber("_G", "n") != 0)
        __builtin_trap();
    lua_gc(s_lua.State(), LUA_GCCOLLECT, 0);
    return 0;
}
