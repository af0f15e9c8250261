/*
 * Builds the restricted set of Lua globals and replaces the standard loaders. Text loads meet in
 * LoadTextRaw, which refuses binary chunks; file loads first go through LoadNamed, which turns a
 * name into a path and reads it. The wrappers then either return nil and a message or raise an
 * error, depending on the Lua function they stand for. OpenSandboxLibraries has to run before the
 * prelude text, which copies library functions into globals.
 */
#include "Script/LuaSandbox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "Script/BoundedPatternMatch.h"
#include "Script/CLua.h"
#include "Script/CStdScriptFile.h"
#include "Script/ScriptPath.h"

namespace {

constexpr int kMaxPrintArguments = 40;
constexpr size_t kConsoleLine = 1023;
constexpr size_t kMaxRepResult = 16u * 1024u * 1024u;
// Both private statuses are negative, so they cannot be mistaken for Lua's own, which are 0 or
// above. Callers test the sign to learn whether a message is already on the stack.
constexpr int kBinaryRefused = -100;
constexpr int kNotReadable = -101;
const char* const kLoadedKey = "homlings.loaded";

// Loads text without pushing anything when it looks like a binary chunk.
int LoadTextRaw(lua_State* L, const char* buffer, size_t size, const char* chunkName)
{
    // The size test comes first because an empty buffer has no first byte to read.
    if (size > 0 && static_cast<unsigned char>(buffer[0]) == 0x1B)
        return kBinaryRefused;
    return luaL_loadbuffer(L, buffer, size, chunkName);
}

// Loads a plain name of the script folder. Pushes the function or a message
// for a status above 0; nothing for kNotReadable or kBinaryRefused. The
// C++ objects here end before any call that may raise.
int LoadNamed(lua_State* L, const char* name)
{
    char chunkName[160];
    // The leading @ tells Lua that the chunk name is a file name, which is how it then appears in
    // error messages. A longer name is cut to 159 characters.
    std::snprintf(chunkName, sizeof chunkName, "@%s", name ? name : "");
    // This status stands if the path is refused or the file gives no text.
    int status = kNotReadable;
    {
        const std::string path = ScriptFilePath(name);
        if (!path.empty()) {
            CStdScriptFile file(path.c_str());
            if (file.GetScript())
                status = LoadTextRaw(L, file.GetScript(), file.GetSize(), chunkName);
        }
    }
    return status;
}

// Leaves nil and a message for a failed load.
void PushLoadFailure(lua_State* L, int status, const char* name)
{
    if (status > 0) {
        lua_pushnil(L);
        // The message is already on top; nil moves below it, giving the usual pair of nil and
        // message.
        lua_insert(L, -2);
        return;
    }
    lua_pushnil(L);
    if (status == kBinaryRefused)
        lua_pushliteral(L, "binary chunks are not loaded");
    else
        lua_pushfstring(L, "cannot read script '%s'", name ? name : "?");
}

int SafeLoadString(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    // Without a second argument the chunk is named by its own text, as in the standard loadstring.
    const char* chunkName = luaL_optstring(L, 2, text);
    const int status = LoadTextRaw(L, text, size, chunkName);
    if (status == 0)
        return 1;
    PushLoadFailure(L, status, chunkName);
    return 2;
}

int SafeDoString(lua_State* L)
{
    // Taken before the load, so the difference at the end counts just the results: with 1 argument
    // and 3 results the top is 4, and 4 - 1 = 3. The call itself removes the function.
    const int base = lua_gettop(L);
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const int status = LoadTextRaw(L, text, size, text);
    if (status == kBinaryRefused)
        return luaL_error(L, "binary chunks are not loaded");
    // The load left its message on top, and lua_error raises that value.
    if (status != 0)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

int SafeLoadFile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const int status = LoadNamed(L, name);
    if (status == 0)
        return 1;
    PushLoadFailure(L, status, name);
    return 2;
}

int SafeDoFile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const int base = lua_gettop(L);
    const int status = LoadNamed(L, name);
    if (status > 0)
        return lua_error(L);
    // A negative status pushed nothing, so the message is made here. The binary text has no
    // placeholder and leaves the name unused.
    if (status < 0)
        return luaL_error(L, status == kBinaryRefused ? "binary chunks are not loaded" : "cannot read script '%s'",
                          name);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

// require: each plain name runs once; its first result (or true) is kept.
int SafeRequire(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    // Extra arguments are dropped so that the table of loaded names lands at index 2, which the
    // later accesses rely on.
    lua_settop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, kLoadedKey);  // 2
    lua_getfield(L, 2, name);
    // The test is for truth, so a stored false counts as not loaded and the script runs again.
    if (lua_toboolean(L, -1))
        return 1;
    lua_pop(L, 1);
    const int status = LoadNamed(L, name);
    if (status > 0)
        return lua_error(L);
    if (status < 0)
        return luaL_error(L, "module '%s' not found", name);
    lua_pushstring(L, name);
    lua_call(L, 1, 1);
    // Storing nil in a table would store nothing, and the name would look unloaded next time; true
    // takes its place.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 1);
    }
    // lua_setfield pops the value it stores, so a copy is stored and the original remains as the
    // result.
    lua_pushvalue(L, -1);
    lua_setfield(L, 2, name);
    return 1;
}

// Appends as much of text as the console line still takes.
void AppendCut(char* line, size_t& used, const char* text, size_t n)
{
    // used never exceeds 1023, so this cannot wrap. With 1020 bytes used and 10 offered, 3 are
    // copied and the zero goes to line[1023], the last byte of the buffer.
    const size_t room = kConsoleLine - used;
    const size_t take = n < room ? n : room;
    std::memcpy(line + used, text, take);
    used += take;
    line[used] = 0;
}

int Print(lua_State* L)
{
    const int n = lua_gettop(L);
    if (n > kMaxPrintArguments)
        return luaL_error(L, "too many arguments");
    char line[kConsoleLine + 1];
    size_t used = 0;
    line[0] = 0;
    // Looked up at each call, so a script that replaces tostring changes what is printed. The
    // function stays on top between the passes, as each pass pops its one result.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (!s)
            return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) {
            std::fputs("\t", stdout);
            AppendCut(line, used, "\t", 1);
        }
        // Standard output gets the full text, including embedded zeros; just the console line is
        // cut.
        std::fwrite(s, 1, len, stdout);
        AppendCut(line, used, s, len);
        lua_pop(L, 1);
    }
    std::fputs("\n", stdout);
    lua_console_print(line);
    return 0;
}

int Alert(lua_State* L)
{
    size_t len = 0;
    const char* s = lua_tolstring(L, 1, &len);
    if (!s)
        return 0;
    std::fwrite(s, 1, len, stderr);
    char line[kConsoleLine + 1];
    size_t used = 0;
    line[0] = 0;
    AppendCut(line, used, s, len);
    lua_console_print(line);
    return 0;
}

// string.rep without the endless loops of an empty string or a huge count.
int SafeRep(lua_State* L)
{
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const lua_Number n = luaL_checknumber(L, 2);
    // Written as a negation so that NaN, which fails every comparison, also gives the empty
    // string.
    if (len == 0 || !(n >= 1)) {
        lua_pushliteral(L, "");
        return 1;
    }
    // Dividing the limit avoids a product that could overflow. For a 3-byte string the largest
    // count is 16777216 / 3 = 5592405. The check also precedes the conversion to size_t, so an
    // infinite or huge number never reaches it. A fraction is cut off there: 2.7 repeats twice.
    if (n > static_cast<lua_Number>(kMaxRepResult / len))
        return luaL_error(L, "string too long");
    const size_t count = static_cast<size_t>(n);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (size_t i = 0; i < count; ++i)
        luaL_addlstring(&b, s, len);
    luaL_pushresult(&b);
    return 1;
}

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name)
{
    // The opener runs through lua_call like any C function, with the library name as its argument;
    // its results are dropped.
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

void SetGlobal(lua_State* L, const char* name, lua_CFunction fn)
{
    // Assigning nil removes a global, so a null function serves as the removal.
    if (fn)
        lua_pushcfunction(L, fn);
    else
        lua_pushnil(L);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

void ClearField(lua_State* L, const char* table, const char* key)
{
    lua_getfield(L, LUA_GLOBALSINDEX, table);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, key);
    }
    lua_pop(L, 1);
}

} // namespace

int LoadScriptText(lua_State* L, const char* buffer, size_t size, const char* chunkName)
{
    const int status = LoadTextRaw(L, buffer, size, chunkName);
    // Callers expect a Lua status with a message on the stack, so the private code is translated
    // into a syntax error.
    if (status == kBinaryRefused) {
        lua_pushliteral(L, "binary chunks are not loaded");
        return LUA_ERRSYNTAX;
    }
    return status;
}

void OpenSandboxLibraries(lua_State* L)
{
    // The libraries come first: opening the base library later would put back the globals that are
    // removed or replaced below.
    OpenLibrary(L, luaopen_base, "");
    OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);

    // The base library also brings the coroutines and the collector.
    const char* const removed[] = {"coroutine", "collectgarbage", "gcinfo", "newproxy", "getfenv", "setfenv", "load"};
    for (const char* name : removed)
        SetGlobal(L, name, nullptr);
    ClearField(L, LUA_STRLIBNAME, "dump");
    ClearField(L, LUA_MATHLIBNAME, "random");
    ClearField(L, LUA_MATHLIBNAME, "randomseed");
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    lua_pushcfunction(L, &SafeRep);
    lua_setfield(L, -2, "rep");
    lua_pop(L, 1);
    BoundedPatternMatch::Open(L);

    SetGlobal(L, "loadstring", &SafeLoadString);
    SetGlobal(L, "dostring", &SafeDoString);
    SetGlobal(L, "loadfile", &SafeLoadFile);
    SetGlobal(L, "dofile", &SafeDoFile);
    SetGlobal(L, "require", &SafeRequire);
    SetGlobal(L, "print", &Print);
    SetGlobal(L, "_ALERT", &Alert);
    // SafeRequire indexes this table without a check, so it must exist before a script can call
    // require.
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kLoadedKey);
}

const char* CompatibilityPrelude()
{
    // The aliases take the library functions as they stand when the text runs, so strrep is the
    // limited rep. The trigonometric globals work in degrees: sin(90) computes m.sin(90 * pi /
    // 180), which is 1, and asin(1) gives 90.
    return R"LUA(
local s, m, t, G = string, math, table, _G
local rawget, rawset = rawget, rawset
function getglobal(n) return G[n] end
function setglobal(n, v) G[n] = v end
function rawgetglobal(n) return rawget(G, n) end
function rawsetglobal(n, v) rawset(G, n, v) end
foreach, foreachi, getn = t.foreach, t.foreachi, t.getn
tinsert, tremove, sort = t.insert, t.remove, t.sort
strlen, strsub, strlower, strupper, strrep = s.len, s.sub, s.lower, s.upper, s.rep
strfind, strbyte, strchar, format, gsub = s.find, s.byte, s.char, s.format, s.gsub
abs, ceil, floor, sqrt, min, max = m.abs, m.ceil, m.floor, m.sqrt, m.min, m.max
exp, log, log10, frexp, ldexp, mod, PI = m.exp, m.log, m.log10, m.frexp, m.ldexp, m.fmod, m.pi
local r, d = m.pi / 180, 180 / m.pi
function sin(x) return m.sin(x * r) end
function cos(x) return m.cos(x * r) end
function tan(x) return m.tan(x * r) end
function asin(x) return m.asin(x) * d end
function acos(x) return m.acos(x) * d end
function atan(x) return m.atan(x) * d end
function atan2(y, x) return m.atan2(y, x) * d end
function deg(x) return x * d end
function rad(x) return x * r end
)LUA";
}
