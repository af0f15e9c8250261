/*
 * Runs Lua scripts for the game and gives them native functions, numbers and tables. A body
 * function with a small argument struct goes to Protected, which runs it under lua_cpcall and
 * restores the stack; the struct carries results back. Entries that run script code also open an
 * SLuaEntry, so nested ones share the outermost entry's instruction count, which CountHook
 * charges. Script errors pass through ErrorHandler into the last-error text, memory errors through
 * NoteFailure. In the other direction NativeTrampoline makes the owning CLua current, so a
 * parameterless native can reach its arguments.
 */
#include "Script/CLua.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include <lua.hpp>

#include "Script/IScriptFile.h"
#include "Script/LuaSandbox.h"
#include "Script/PreludeChunk.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/Trace.h"

CStaticConfigVarInt g_cScriptMaxMemoryKB("Script", "MaxMemoryKB", 8192);

CLua* CLua::s_pLua = nullptr;
void* CLua::s_pFile = nullptr;
int CLua::s_iTableEntryCount = 0;

namespace {

// Set by NativeTrampoline for the length of a native call, so it is null while no native runs.
CLua* s_pCurrent = nullptr;
lua_State* lua_state = nullptr;  // the library's current state
LuaConsoleListener s_pConsoleListener = nullptr;
// Static because e.what() ends with the catch block, while the text is needed afterwards to raise
// the script error.
char s_acNativeFailure[256];

// The allocator's user pointer is the CLua given to lua_newstate. It belongs to the whole state,
// so a coroutine's lua_State finds the same owner.
CLua* OwnerOf(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<CLua*>(ud);
}

// Cuts to room - 1 characters and always terminates: a 256-byte buffer keeps 255. Null gives an
// empty text.
void CopyCut(char* dst, size_t room, const char* src)
{
    std::snprintf(dst, room, "%s", src ? src : "");
}

// Runs a native; a C++ exception becomes a script error raised by the
// caller once nothing of C++ is left alive.
__attribute__((noinline)) bool CallNative(CLua::NativeFunction fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        CopyCut(s_acNativeFailure, sizeof s_acNativeFailure, e.what());
    } catch (...) {
        CopyCut(s_acNativeFailure, sizeof s_acNativeFailure, "native function failed");
    }
    return false;
}

// The real function is the closure's upvalue. Whatever the native leaves above its arguments
// becomes its results: called with 2 arguments and leaving 3 values on the stack, it returns 1.
int NativeTrampoline(lua_State* L)
{
    auto fn = reinterpret_cast<CLua::NativeFunction>(lua_touserdata(L, lua_upvalueindex(1)));
    // Natives can nest, when one runs a script that calls another, so the outer value is kept and
    // put back.
    CLua* saved = s_pCurrent;
    s_pCurrent = OwnerOf(L);
    const int base = lua_gettop(L);
    const bool ok = CallNative(fn);
    // Must come before luaL_error, which does not return.
    s_pCurrent = saved;
    if (!ok)
        return luaL_error(L, "%s", s_acNativeFailure);
    const int pushed = lua_gettop(L) - base;
    return pushed > 0 ? pushed : 0;
}

void PushNative(lua_State* L, CLua::NativeFunction fn)
{
    lua_pushlightuserdata(L, reinterpret_cast<void*>(fn));
    lua_pushcclosure(L, &NativeTrampoline, 1);
}

// The message handler of every protected run: the text goes to the
// script's _ERRORMESSAGE (while the stack of the error still stands).
int ErrorHandler(lua_State* L)
{
    // lua_isstring also accepts numbers; those become text in place at lua_tostring below. Other
    // error values are replaced by a fixed message.
    if (!lua_isstring(L, 1)) {
        lua_settop(L, 0);
        lua_pushliteral(L, "(error object is not a string)");
    }
    CLua* self = OwnerOf(L);
    self->NoteError(lua_tostring(L, 1));
    lua_pushliteral(L, "_ERRORMESSAGE");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        // Protected without a handler of its own, so an error inside _ERRORMESSAGE is dropped by
        // the settop below and cannot call this handler again.
        lua_pcall(L, 1, 0, 0);
    }
    lua_settop(L, 1);
    return 1;
}

// Pushes the table stored under a global name, made (and stored) when the
// global is nil; other values are left alone and give no table.
bool PushGlobalTable(lua_State* L, const char* name, bool create)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1))
        return true;
    const bool isNil = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!create || !isNil)
        return false;
    lua_newtable(L);
    lua_pushstring(L, name);
    // rawset takes the name and this copy, which leaves the original table on top for the caller.
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    return true;
}

template <typename T>
T* Args(lua_State* L)
{
    return static_cast<T*>(lua_touserdata(L, 1));
}

// Memory errors skip the message handler: they are noted here.
void NoteFailure(lua_State* L, CLua* self, int status)
{
    if (status != LUA_ERRMEM)
        return;
    self->NoteError("not enough memory");
    CTrace::Print("SCRIPT ERROR: %s", "not enough memory");
    (void)L;
}

struct SRun {
    CLua* self;
    const char* buffer;  // null: the compatibility prelude
    size_t size;
    const char* name;
    // Starts as -1, so a body that raises before the run never looks like success; 0 means the
    // script ran to its end.
    int status;
};

// Reports two levels of failure: an error in the script ends up in status, while an error in this
// body itself makes Protected return false. Run needs both to be good.
int RunBody(lua_State* L)
{
    SRun* a = Args<SRun>(L);
    lua_pushcfunction(L, &ErrorHandler);
    const int handler = lua_gettop(L);
    int status = a->buffer ? LoadScriptText(L, a->buffer, a->size, a->name) : PreludeChunk::Load(L);
    if (status == 0) {
        status = lua_pcall(L, 0, 0, handler);
        NoteFailure(L, a->self, status);
    } else {
        // A chunk that does not load reports like a failed run.
        lua_pushcfunction(L, &ErrorHandler);
        // Puts the handler under the load message, so that it is called as an ordinary function
        // with the message as its argument.
        lua_insert(L, -2);
        lua_pcall(L, 1, 0, 0);
    }
    a->status = status;
    return 0;
}

struct SCall {
    int ref;            // registry reference, or LUA_NOREF for a global
    const char* global;
    int argc;
    const double* argv;
    int status;
};

// Calls a global when a name is given, else the registry reference. A missing or non-function
// value gives status -1 without an error text.
int CallBody(lua_State* L)
{
    SCall* a = Args<SCall>(L);
    lua_pushcfunction(L, &ErrorHandler);
    const int handler = lua_gettop(L);
    if (a->global) {
        lua_pushstring(L, a->global);
        lua_rawget(L, LUA_GLOBALSINDEX);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, a->ref);
    }
    if (!lua_isfunction(L, -1)) {
        a->status = -1;
        return 0;
    }
    for (int i = 0; i < a->argc; ++i)
        lua_pushnumber(L, a->argv[i]);
    a->status = lua_pcall(L, a->argc, 0, handler);
    NoteFailure(L, OwnerOf(L), a->status);
    return 0;
}

// One export: a null table means a global function; otherwise isFunction decides whether fn or
// value is stored under name.
struct SExport {
    const char* table;
    const char* name;
    CLua::NativeFunction fn;
    double value;
    bool isFunction;
};

int ExportBody(lua_State* L)
{
    SExport* a = Args<SExport>(L);
    if (!a->table) {
        lua_pushstring(L, a->name);
        PushNative(L, a->fn);
        lua_rawset(L, LUA_GLOBALSINDEX);
        return 0;
    }
    // When the global name holds something other than a table, the export is dropped and that
    // value stays.
    if (!PushGlobalTable(L, a->table, true))
        return 0;
    lua_pushstring(L, a->name);
    if (a->isFunction)
        PushNative(L, a->fn);
    else
        lua_pushnumber(L, a->value);
    // The stack is table, key, value here, so the table is at -3. What remains afterwards is
    // discarded when the protected call returns.
    lua_rawset(L, -3);
    return 0;
}

// A whole list into one table in one protected call: the same keys set in
// the same order as one call per entry, without a call frame each.
struct SExportList {
    const char* table;
    const void* entries;
    int count;
    size_t cut;  // prefix length a type name must exceed
    // The name (null: skipped) and value of entry i, or its function.
    void (*entry)(const SExportList& list, int i, const char*& name, double& value, CLua::NativeFunction& fn);
};

int ExportListBody(lua_State* L)
{
    const SExportList* a = Args<SExportList>(L);
    bool pushed = false;  // the table is made at the first entry set
    for (int i = 0; i < a->count; ++i) {
        const char* name = nullptr;
        double value = 0;
        CLua::NativeFunction fn = nullptr;
        a->entry(*a, i, name, value, fn);
        if (!name)
            continue;
        // Making the table this late means that a list whose names are all skipped creates no
        // global at all.
        if (!pushed && !PushGlobalTable(L, a->table, true))
            return 0;
        pushed = true;
        lua_pushstring(L, name);
        if (fn)
            PushNative(L, fn);
        else
            lua_pushnumber(L, value);
        lua_rawset(L, -3);
    }
    return 0;
}

// Keys cut beforehand: the table is made only when there is one.
struct SKeyList {
    const char* table;
    const CLua::STypeKey* keys;
    int count;
    const CLua::SSizedKeys* sized;
};

int ExportKeysBody(lua_State* L)
{
    const SKeyList* a = Args<SKeyList>(L);
    const CLua::STypeKey* keys = a->keys;
    int count = a->count;
    lua_pushstring(L, a->table);
    lua_rawget(L, LUA_GLOBALSINDEX);
    // Only a missing global can be made at its final size; an existing table may already hold
    // other keys, so it takes the keys in their plain order.
    const bool made = lua_isnil(L, -1) && a->sized && a->sized->size > 0;
    lua_pop(L, 1);
    if (made) {
        keys = a->sized->keys;
        count = a->sized->count;
        // Reserves the hash part up front, so that filling the table does not rehash it step by
        // step.
        lua_createtable(L, 0, a->sized->size);
        lua_pushstring(L, a->table);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_GLOBALSINDEX);
    } else if (!PushGlobalTable(L, a->table, true)) {
        return 0;
    }
    for (const CLua::STypeKey *k = keys, *end = keys + count; k != end; ++k) {
        // Pushed by length, so the key does not depend on a terminator and is not measured again.
        lua_pushlstring(L, k->name, k->length);
        lua_pushnumber(L, k->value);
        lua_rawset(L, -3);
    }
    return 0;
}

// A type name's key: the name past its prefix, or none when nothing is left.
size_t TypeKeyLength(const char* name, size_t cut)
{
    const size_t length = name ? std::strlen(name) : 0;
    return length > cut ? length - cut : 0;
}

template <typename T>
void TypeEntry(const SExportList& list, int i, const char*& name, double& value, CLua::NativeFunction&)
{
    const T& e = static_cast<const T*>(list.entries)[i];
    name = TypeKeyLength(e.m_pszName, list.cut) ? e.m_pszName + list.cut : nullptr;
    value = e.m_iValue;
}

void VarEntry(const SExportList& list, int i, const char*& name, double& value, CLua::NativeFunction&)
{
    const CLua::SVarInfo& v = static_cast<const CLua::SVarInfo*>(list.entries)[i];
    name = v.name;
    value = v.value;
}

// Entries reach here with a non-null func, because ExportTableFunctions stops counting at the
// first null; ExportListBody takes a null fn to mean a number.
void FunctionEntry(const SExportList& list, int i, const char*& name, double&, CLua::NativeFunction& fn)
{
    const CLua::SFuncInfo& f = static_cast<const CLua::SFuncInfo*>(list.entries)[i];
    name = f.name;
    fn = f.func;
}

struct STableWalk {
    const char* name;
    int count;
    bool dump;
};

// Counts the entries of a global table and, for a dump, reads each one too. A global that is no
// table leaves the count at 0.
int TableWalkBody(lua_State* L)
{
    STableWalk* a = Args<STableWalk>(L);
    if (!PushGlobalTable(L, a->name, false))
        return 0;
    const int t = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        ++a->count;
        if (a->dump) {
            // Keys read as text and values as numbers, as the dump did;
            // the key is copied so that the walk is not disturbed.
            lua_pushvalue(L, -2);
            (void)lua_tostring(L, -1);
            (void)lua_tonumber(L, -2);
            lua_pop(L, 1);
        }
        // Removes the value but keeps the key, which lua_next needs to find the following entry.
        lua_pop(L, 1);
    }
    return 0;
}

struct SGlobals {
    CLua::GlobalVisitor visit;
    void* user;
};

// The visitor runs in the middle of the walk, so it must not add globals: lua_next is undefined
// once new keys are assigned during a traversal.
int GlobalsBody(lua_State* L)
{
    SGlobals* a = Args<SGlobals>(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        // Tests the exact types, because lua_tostring on a numeric key would change it in place
        // and upset lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER)
            a->visit(lua_tostring(L, -2), lua_tonumber(L, -1), a->user);
        lua_pop(L, 1);
    }
    return 0;
}

struct SGlobalValue {
    const char* table;
    const char* name;
    // Input for kind 0; the result for kinds 1 to 3, where the tests give 0 or 1.
    double value;
    int kind;  // 0 set number, 1 read number, 2 nil test, 3 function test, 4 create table
};

int GlobalValueBody(lua_State* L)
{
    SGlobalValue* a = Args<SGlobalValue>(L);
    switch (a->kind) {
    case 0:
        lua_pushstring(L, a->name);
        lua_pushnumber(L, a->value);
        lua_rawset(L, LUA_GLOBALSINDEX);
        break;
    case 1:
        a->value = 0;
        if (PushGlobalTable(L, a->table, false)) {
            lua_pushstring(L, a->name);
            lua_rawget(L, -2);
            // Takes true numbers only: a string such as "5" reads as 0 here, although lua_isnumber
            // would accept it.
            if (lua_type(L, -1) == LUA_TNUMBER)
                a->value = lua_tonumber(L, -1);
        }
        break;
    case 2:
    case 3:
        lua_pushstring(L, a->name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        a->value = a->kind == 2 ? lua_isnil(L, -1) : lua_isfunction(L, -1);
        break;
    // Replaces whatever the global held with a new empty table, unlike PushGlobalTable, which
    // keeps an existing value.
    default:
        lua_pushstring(L, a->name);
        lua_newtable(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
        break;
    }
    return 0;
}

// Argument 1 points at m_iErrorHandlerRef. If opening the libraries raises, that field keeps its
// negative start value and CallRefs takes its slower path.
int CreateBody(lua_State* L)
{
    OpenSandboxLibraries(L);
    // The handler of the calls from the program, taken from the registry so
    // that nothing before such a call allocates.
    lua_pushcfunction(L, &ErrorHandler);
    *static_cast<int*>(lua_touserdata(L, 1)) = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

// Stack slots a call from the program uses: handler, function, arguments.
constexpr int kCallSlots = 2 + 3;

// The range is tested before the cast because converting an out-of-range double to int32_t is
// undefined in C++. Thus 3.9 gives 3, -3.9 gives -3 and 1e10 gives 2147483647.
int32_t Saturate(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 2147483647.0)
        return 2147483647;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(d);  // toward zero
}

} // namespace

// Keeps the budget of the outermost entry for the nested ones.
struct SLuaEntry {
    // Tied to a scope so that every return path lowers the depth again; a lost LeaveBudget would
    // stop later entries from getting a fresh count.
    explicit SLuaEntry(CLua& lua, int64_t spent = 0) : m_rLua(lua) { lua.EnterBudget(spent); }
    ~SLuaEntry() { m_rLua.LeaveBudget(); }
    CLua& m_rLua;
};

namespace {

// What one call of a list may still spend: its own budget, or less when the
// calls before it used up most of the list's.
struct SListBudget {
    int64_t left = CLua::kListInstructionLimit;
    // The instructions the next call starts with as already spent.
    int64_t Spent() const { return left >= CLua::kInstructionLimit ? 0 : CLua::kInstructionLimit - (left > 0 ? left : 0); }
    // Charges the difference, not the end value, because start may hold a head start or the count
    // of an enclosing run.
    void Charge(int64_t start, int64_t end) { left -= end - start; }
};

} // namespace

void lua_console_print(const char* text)
{
    if (s_pConsoleListener)
        s_pConsoleListener(text);
}

void SetLuaConsoleListener(LuaConsoleListener listener)
{
    s_pConsoleListener = listener;
}

CLua::CLua()
{
    const int kb = g_cScriptMaxMemoryKB.m_iValue;
    // The default of 8192 gives 8388608 bytes; zero or less means no cap. Set before lua_newstate,
    // which already allocates through this object.
    m_uMemoryCap = kb > 0 ? static_cast<size_t>(kb) * 1024u : 0u;
    m_bSettingUp = true;
    m_pState = lua_newstate(&CLua::Allocate, this);
    lua_state = m_pState;
    // The object stays usable without a state: Protected and the argument readers test m_pState
    // and return their failure values.
    if (!m_pState) {
        m_bSettingUp = false;
        m_cSetUp.Close();
        return;
    }
    // The set-up makes tables and names that all live as long as the state:
    // collecting while they grow would only walk them again and again.
    lua_gc(m_pState, LUA_GCSTOP, 0);
    if (lua_cpcall(m_pState, &CreateBody, &m_iErrorHandlerRef) != 0) {
        CTrace::Print("CLua: the libraries could not be opened");
        lua_settop(m_pState, 0);
    }
    {
        // m_bSettingUp is still true here, so this entry for the prelude does not end the set-up.
        SLuaEntry entry(*this);
        SRun run{this, nullptr, 0, nullptr, -1};
        Protected(&RunBody, &run);
    }
    m_bSettingUp = false;
}

// lua_close releases its blocks through Allocate with this object as user data, so it has to run
// here, while the members still exist.
CLua::~CLua()
{
    m_bClosing = true;
    if (m_pState)
        lua_close(m_pState);
    m_pState = nullptr;
    lua_state = nullptr;
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

CLua* CLua::Current()
{
    return s_pCurrent;
}

// Runs every kHookPeriod instructions, or at each one after the budget is gone. Memory is relieved
// only while the run may still go on.
void CLua::CountHook(lua_State* L, lua_Debug*)
{
    CLua* self = OwnerOf(L);
    if (!self->m_bRanTooLong)
        self->RelieveMemory(L);
    self->Spend(L, self->m_bRanTooLong ? 1 : kHookPeriod);
}

// With a cap of 8388608 bytes nothing happens below 6291456. If a collection then leaves 6500000
// in use, the next waits until 7548576, so a state full of live data is not collected again at
// every hook.
void CLua::RelieveMemory(lua_State* L)
{
    // At most once per eighth of the cap the state grew by since the last.
    if (m_uMemoryCap == 0 || m_uMemoryUsed < m_uMemoryCap / 4 * 3 ||
        m_uMemoryUsed < m_uUsedAfterCollect + m_uMemoryCap / 8)
        return;
    lua_gc(L, LUA_GCCOLLECT, 0);
    m_uUsedAfterCollect = m_uMemoryUsed;
}

void CLua::ChargeWork(lua_State* L, int64_t instructions)
{
    if (instructions > 0)
        OwnerOf(L)->Spend(L, instructions);
}

// Raises only above the limit. Counting from 0 in steps of 1000, the hook after 10000000
// instructions still passes and the one after 10001000 ends the run. Once the flag is set, each
// further charge raises as well. luaL_error does not return, so callers must hold nothing that
// needs cleaning up.
void CLua::Spend(lua_State* L, int64_t instructions)
{
    m_iInstructions += instructions;
    if (m_iInstructions <= kInstructionLimit && !m_bRanTooLong)
        return;
    if (!m_bRanTooLong) {
        m_bRanTooLong = true;
        // From now on every instruction fails, so that no pcall in the
        // script can swallow the end of the run.
        lua_sethook(L, &CLua::CountHook, LUA_MASKCOUNT, 1);
    }
    luaL_error(L, "script ran too long");
}

void CLua::EnterBudget(int64_t spent)
{
    // The first entry after the constructor ends the set-up. Exports go through Protected without
    // an entry, so those made before it still fill the arena with collection stopped.
    if (!m_bSettingUp && m_cSetUp.IsOpen()) {
        m_cSetUp.Close();
        lua_gc(m_pState, LUA_GCRESTART, 0);
    }
    lua_state = m_pState;
    // Only the outermost entry resets the count, the flag and the error text. A nested entry
    // ignores spent; otherwise a script could renew its budget by having a native call back into
    // Lua.
    if (m_iEntryDepth++ == 0) {
        m_iInstructions = spent;
        m_bRanTooLong = false;
        m_acLastError[0] = 0;
        // Also undoes the one-instruction hook that Spend sets when a run is ended.
        lua_sethook(m_pState, &CLua::CountHook, LUA_MASKCOUNT, kHookPeriod);
    }
}

void CLua::LeaveBudget()
{
    // Count, flag and error text stay as they are, so that RanTooLong, LastError and the charge in
    // CallRefs can read them after the call.
    --m_iEntryDepth;
}

void CLua::NoteError(const char* text)
{
    CopyCut(m_acLastError, sizeof m_acLastError, text);
}

// False means that there is no state or that body raised. A script error caught by a pcall inside
// body still gives true, so callers of RunBody and CallBody check the struct's status too.
bool CLua::Protected(int (*body)(lua_State*), void* user)
{
    if (!m_pState)
        return false;
    lua_state = m_pState;
    const int top = lua_gettop(m_pState);
    const int status = lua_cpcall(m_pState, body, user);
    // The message is copied before lua_settop drops it, since its pointer is only good while Lua
    // holds the string.
    if (status != 0)
        NoteError(lua_isstring(m_pState, -1) ? lua_tostring(m_pState, -1) : "error");
    lua_settop(m_pState, top);
    return status == 0;
}

bool CLua::Run(const char* buffer, size_t size, const char* chunkName)
{
    if (!m_pState || !buffer)
        return false;
    SLuaEntry entry(*this);
    SRun run{this, buffer, size, chunkName, -1};
    if (!Protected(&RunBody, &run))
        return false;
    return run.status == 0;
}

// The text serves as its own chunk name, which Lua shows shortened in error messages.
bool CLua::ExecuteString(const char* text)
{
    return text && Run(text, std::strlen(text), text);
}

// Reads the whole file and runs it under its path as chunk name. If seeking or telling fails, text
// stays null and the result is false; an empty file still runs, as a chunk of size 0.
bool CLua::ExecuteScript(const char* path)
{
    if (!path)
        return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    char* text = nullptr;
    size_t size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long n = std::ftell(f);
        if (n >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            size = static_cast<size_t>(n);
            text = new char[size + 1];
            // The number of bytes really read replaces the file size, so a short read never passes
            // uninitialized bytes on.
            size = std::fread(text, 1, size, f);
        }
    }
    std::fclose(f);
    const bool ok = text && Run(text, size, path);
    delete[] text;
    return ok;
}

bool CLua::ExecuteScript(const char* buffer, size_t size, const char* chunkName)
{
    // Lua shows a chunk name that starts with "=" as it stands, without the sign.
    return Run(buffer, size, chunkName ? chunkName : "=buffer");
}

bool CLua::ExecuteScript(IScriptFile& file)
{
    if (!file.GetScript())
        return false;
    return Run(file.GetScript(), file.GetSize(), "=script");
}

void CLua::ExportFunction(NativeFunction fn, const char* name)
{
    if (!fn || !name)
        return;
    SExport e{nullptr, name, fn, 0, true};
    Protected(&ExportBody, &e);
}

// The list ends at the first entry lacking a name or a function. Each export is protected on its
// own, so a failed one does not hold back the rest.
void CLua::ExportFunctions(const SFuncInfo* list)
{
    for (; list && list->name && list->func; ++list)
        ExportFunction(list->func, list->name);
}

void CLua::ExportTableFunction(const char* table, NativeFunction fn, const char* name)
{
    if (!table || !fn || !name)
        return;
    SExport e{table, name, fn, 0, true};
    Protected(&ExportBody, &e);
}

void CLua::ExportTableFunctions(const char* table, const SFuncInfo* list)
{
    int count = 0;
    while (list && list[count].name && list[count].func)
        ++count;
    // Returns before anything is made, so an empty list does not create the table.
    if (!table || count == 0)
        return;
    SExportList e{table, list, count, 0, &FunctionEntry};
    Protected(&ExportListBody, &e);
}

void CLua::ExportTableVar(const char* table, const char* name, double value)
{
    if (!table || !name)
        return;
    SExport e{table, name, nullptr, value, false};
    Protected(&ExportBody, &e);
}

void CLua::ExportTableVars(const char* table, const SVarInfo* list)
{
    int count = 0;
    while (list && list[count].name)
        ++count;
    if (!table || count == 0)
        return;
    SExportList e{table, list, count, 0, &VarEntry};
    Protected(&ExportListBody, &e);
}

void CLua::ExportTableTypes(const char* table, const char* prefix, const SConfigTypeString* entries, int count)
{
    if (!table || !entries || count <= 0)
        return;
    SExportList e{table, entries, count, prefix ? std::strlen(prefix) : 0, &TypeEntry<SConfigTypeString>};
    Protected(&ExportListBody, &e);
}

void CLua::ExportTableTypes(const char* table, const char* prefix, const SConfigTypeTwoStrings* entries, int count)
{
    if (!table || !entries || count <= 0)
        return;
    SExportList e{table, entries, count, prefix ? std::strlen(prefix) : 0, &TypeEntry<SConfigTypeTwoStrings>};
    Protected(&ExportListBody, &e);
}

// The keys point into the entries' own names and copy no text, so those names must outlive the
// keys. Stops quietly when room is full; null entries give 0.
int CLua::CutTypeKeys(const char* prefix, const SConfigTypeString* entries, int count, STypeKey* keys, int room)
{
    const size_t cut = prefix ? std::strlen(prefix) : 0;
    int n = 0;
    for (int i = 0; entries && i < count && n < room; ++i) {
        const char* name = entries[i].m_pszName;
        if (const size_t length = TypeKeyLength(name, cut))
            keys[n++] = STypeKey{name + cut, length, static_cast<double>(entries[i].m_iValue)};
    }
    return n;
}

void CLua::ExportTableKeys(const char* table, const STypeKey* keys, int count, const SSizedKeys* sized)
{
    if (!table || !keys || count <= 0)
        return;
    SKeyList e{table, keys, count, sized};
    Protected(&ExportKeysBody, &e);
}

// This is the height of the stack, so results already pushed count too. A native should read its
// arguments before it pushes: with one argument given, its first result would appear at position
// 2.
int CLua::ArgCount()
{
    return m_pState ? lua_gettop(m_pState) : 0;
}

// The range test keeps out zero and negative positions, which Lua would treat as invalid or as
// counted from the top.
bool CLua::IsPresent(int n)
{
    return m_pState && n >= 1 && n <= lua_gettop(m_pState) && !lua_isnil(m_pState, n);
}

bool CLua::IsNumber(int n)
{
    return IsPresent(n) && lua_isnumber(m_pState, n);
}

double CLua::GetNumber(int n)
{
    dbgCheckParam(n);
    if (!IsNumber(n))
        return 0;
    return lua_tonumber(m_pState, n);
}

int CLua::GetInt(int n)
{
    return Saturate(GetNumber(n));
}

const char* CLua::GetString(int n)
{
    dbgCheckParam(n);
    if (!IsPresent(n) || !lua_isstring(m_pState, n))
        return nullptr;
    // A number is turned into text in its stack slot; IsNumber still accepts it afterwards, as Lua
    // reads numeric strings as numbers.
    return lua_tostring(m_pState, n);
}

void CLua::PushNumber(double value)
{
    if (m_pState)
        lua_pushnumber(m_pState, value);
}

void CLua::PushString(const char* text)
{
    if (!m_pState)
        return;
    if (text)
        lua_pushstring(m_pState, text);
    else
        lua_pushnil(m_pState);
}

// Reads argument 1 whatever the type. Types without a case, such as SCRIPT_USERDATA and
// SCRIPT_NIL, leave the destination unchanged.
void CLua::Get(EScriptType type, void* destination)
{
    if (!destination)
        return;
    switch (type) {
    case SCRIPT_INT:
        *static_cast<int*>(destination) = GetInt(1);
        break;
    case SCRIPT_FLOAT:
        *static_cast<float*>(destination) = static_cast<float>(GetNumber(1));
        break;
    case SCRIPT_DOUBLE:
        *static_cast<double*>(destination) = GetNumber(1);
        break;
    case SCRIPT_STRING:
        *static_cast<const char**>(destination) = GetString(1);
        break;
    default:
        break;
    }
}

// For numbers, value points at the number and must not be null. For SCRIPT_STRING it is the text
// itself, whereas Get writes through a pointer to a const char*.
void CLua::Push(EScriptType type, const void* value)
{
    switch (type) {
    case SCRIPT_INT:
        PushNumber(*static_cast<const int*>(value));
        break;
    case SCRIPT_FLOAT:
        PushNumber(*static_cast<const float*>(value));
        break;
    case SCRIPT_DOUBLE:
        PushNumber(*static_cast<const double*>(value));
        break;
    case SCRIPT_STRING:
        PushString(static_cast<const char*>(value));
        break;
    default:
        if (m_pState)
            lua_pushnil(m_pState);
        break;
    }
}

// A raw comparison, so an __eq metamethod is not called.
bool CLua::EqualObjects(int a, int b)
{
    return m_pState && lua_rawequal(m_pState, a, b) != 0;
}

int CLua::CountTableEntries(const char* name)
{
    if (!name)
        return 0;
    STableWalk walk{name, 0, false};
    s_pLua = this;
    Protected(&TableWalkBody, &walk);
    s_pLua = nullptr;
    s_iTableEntryCount = 0;
    // Zero when the global is missing or no table, as the walk then never starts.
    return walk.count;
}

void CLua::DbgDumpTable(const char* name)
{
    if (!name)
        return;
    STableWalk walk{name, 0, true};
    s_pLua = this;
    Protected(&TableWalkBody, &walk);
    s_pLua = nullptr;
}

void CLua::BeginBlock()
{
    if (!m_pState)
        return;
    // Only 32 levels are recorded, yet deeper ones still raise the depth so that each EndBlock
    // meets its own BeginBlock. Values pushed in a deeper block stay until the 32nd level ends.
    if (m_iBlockDepth < static_cast<int>(sizeof m_aBlocks / sizeof m_aBlocks[0]))
        m_aBlocks[m_iBlockDepth] = lua_gettop(m_pState);
    ++m_iBlockDepth;
}

void CLua::EndBlock()
{
    if (!m_pState || m_iBlockDepth == 0)
        return;
    --m_iBlockDepth;
    // Only ever shrinks the stack: if it is already lower, lua_settop would fill the gap with
    // nils.
    if (m_iBlockDepth < static_cast<int>(sizeof m_aBlocks / sizeof m_aBlocks[0]) &&
        lua_gettop(m_pState) > m_aBlocks[m_iBlockDepth])
        lua_settop(m_pState, m_aBlocks[m_iBlockDepth]);
}

int CLua::Ref(int index)
{
    if (!m_pState)
        return LUA_NOREF;
    // luaL_ref pops what it stores, so a copy is given and the value at index stays. A nil yields
    // LUA_REFNIL, which CallRefs counts as a failed call.
    lua_pushvalue(m_pState, index);
    return luaL_ref(m_pState, LUA_REGISTRYINDEX);
}

void CLua::Unref(int ref)
{
    if (m_pState)
        luaL_unref(m_pState, LUA_REGISTRYINDEX, ref);
}

bool CLua::CallRef(int ref, int argc, const double* argv)
{
    return CallRefs(&ref, 1, argc, argv) == 0;
}

// Without a state or a list of references every call counts as failed. When this is the outermost
// entry, each call clears the last error and the ran-too-long flag, so afterwards those describe
// the last call alone.
int CLua::CallRefs(const int* refs, int count, int argc, const double* argv)
{
    if (!m_pState || count <= 0 || !refs)
        return count > 0 ? count : 0;
    lua_State* L = m_pState;
    const int top = lua_gettop(L);
    // The short path needs the stored handler, at most 3 arguments and 5 free slots. With Lua's
    // usual LUA_MINSTACK of 20 that allows up to 15 values already on the stack.
    const bool direct = m_iErrorHandlerRef >= 0 && argc >= 0 && argc <= kCallSlots - 2 && top + kCallSlots <= LUA_MINSTACK;
    int failed = 0;
    SListBudget budget;
    if (!direct) {
        for (int i = 0; i < count; ++i) {
            // Built before start is read, because an outermost entry sets m_iInstructions to the
            // head start.
            SLuaEntry entry(*this, budget.Spent());
            const int64_t start = m_iInstructions;
            SCall call{refs[i], nullptr, argc, argv, -1};
            failed += !(refs[i] != LUA_NOREF && refs[i] != LUA_REFNIL && Protected(&CallBody, &call) && call.status == 0);
            budget.Charge(start, m_iInstructions);
        }
        return failed;
    }
    // Once per requested function and tick. Up to each pcall nothing can
    // raise: the values come from the registry, numbers allocate nothing,
    // and the stack keeps LUA_MINSTACK free slots above the top of every
    // entry (checked above).
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_iErrorHandlerRef);
    const int handler = top + 1;
    for (int i = 0; i < count; ++i) {
        SLuaEntry entry(*this, budget.Spent());
        const int64_t start = m_iInstructions;
        lua_rawgeti(L, LUA_REGISTRYINDEX, refs[i]);
        int status = -1;
        if (refs[i] != LUA_NOREF && refs[i] != LUA_REFNIL && lua_isfunction(L, -1)) {
            for (int a = 0; a < argc; ++a)
                lua_pushnumber(L, argv[a]);
            status = lua_pcall(L, argc, 0, handler);
            NoteFailure(L, this, status);
        }
        // Drops an error message or a value that was no function, but keeps the handler for the
        // next reference.
        lua_settop(L, handler);
        failed += status != 0;
        budget.Charge(start, m_iInstructions);
    }
    lua_settop(L, top);
    return failed;
}

bool CLua::CallGlobal(const char* name, int argc, const double* argv)
{
    if (!m_pState || !name)
        return false;
    SLuaEntry entry(*this);
    SCall call{LUA_NOREF, name, argc, argv, -1};
    return Protected(&CallBody, &call) && call.status == 0;
}

// Starts at 1 and treats a null name or a failed lookup as nil, so a caller never takes a global
// for present by mistake.
bool CLua::IsGlobalNil(const char* name)
{
    SGlobalValue v{nullptr, name, 1, 2};
    return !name || !Protected(&GlobalValueBody, &v) || v.value != 0;
}

bool CLua::IsGlobalFunction(const char* name)
{
    SGlobalValue v{nullptr, name, 0, 3};
    return name && Protected(&GlobalValueBody, &v) && v.value != 0;
}

void CLua::SetGlobalNumber(const char* name, double value)
{
    if (!name)
        return;
    SGlobalValue v{nullptr, name, value, 0};
    Protected(&GlobalValueBody, &v);
}

// Both a missing table and a value that is not a number give 0, so a stored 0 cannot be told from
// an absent key.
double CLua::GetTableNumber(const char* table, const char* key)
{
    if (!table || !key)
        return 0;
    SGlobalValue v{table, key, 0, 1};
    return Protected(&GlobalValueBody, &v) ? v.value : 0;
}

void CLua::CreateTable(const char* name)
{
    if (!name)
        return;
    SGlobalValue v{nullptr, name, 0, 4};
    Protected(&GlobalValueBody, &v);
}

// Runs the visitor inside the protected walk but without opening a budget entry, so the last error
// of an earlier run is not cleared by it.
void CLua::ForEachNumberGlobal(GlobalVisitor visit, void* user)
{
    if (!visit)
        return;
    SGlobals g{visit, user};
    Protected(&GlobalsBody, &g);
}
