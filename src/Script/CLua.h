#pragma once
// The game's handle on one Lua state. Scripts are outside data: the state
// opens only the base, string, math and table libraries, loads text chunks
// only, counts instructions per entry and caps its memory. Every entry into
// the interpreter is protected; script errors end the run or call, the game
// goes on.
//
// Native functions take no parameters: during a call they read their
// arguments by position through CLua::Current() and push their results; a
// native that pushes nothing returns nothing. Results are numbers, never
// booleans.
#include <cstddef>
#include <cstdint>

#include "Script/LuaSetUpArena.h"
#include "baselib/ConfigTypeString.h"

struct lua_State;
class IScriptFile;

// A define-name entry with a second text (the GUI control table's shape).
struct SConfigTypeTwoStrings {
    int32_t m_iValue;
    const char* m_pszName;
    const char* m_pszSecond;
};

enum EScriptType { SCRIPT_INT = 0, SCRIPT_FLOAT = 1, SCRIPT_DOUBLE = 2, SCRIPT_USERDATA = 3, SCRIPT_STRING = 4, SCRIPT_NIL = 5 };

class CLua {
public:
    using NativeFunction = void (*)();
    struct SFuncInfo {
        const char* name;
        NativeFunction func;
    };
    struct SVarInfo {
        const char* name;
        double value;
    };
    // A type list's key as ExportTableTypes cuts it, measured.
    struct STypeKey {
        const char* name;
        size_t length;
        double value;
    };

    // Instructions between two looks at the budget, and the budget of one
    // run or call from the program (nested entries share it).
    static constexpr int kHookPeriod = 1000;
    static constexpr int64_t kInstructionLimit = 10000000;
    // The calls of one list (one script event) together: a call that runs
    // out of its budget leaves the others one whole budget, yet a list of
    // endless calls cannot hold the game for a budget per call.
    static constexpr int64_t kListInstructionLimit = 2 * kInstructionLimit;

    CLua();
    ~CLua();
    CLua(const CLua&) = delete;
    CLua& operator=(const CLua&) = delete;

    bool ExecuteString(const char* text);
    // The path as it stands (the program's own files only).
    bool ExecuteScript(const char* path);
    bool ExecuteScript(const char* buffer, size_t size, const char* chunkName);
    bool ExecuteScript(IScriptFile& file);

    void ExportFunction(NativeFunction fn, const char* name);
    void ExportFunctions(const SFuncInfo* list);
    void ExportTableFunction(const char* table, NativeFunction fn, const char* name);
    void ExportTableFunctions(const char* table, const SFuncInfo* list);
    void ExportTableVar(const char* table, const char* name, double value);
    void ExportTableVars(const char* table, const SVarInfo* list);
    // Keys are the names with as many leading characters cut as the prefix
    // has (whether the name carries it or not); names not longer are skipped.
    void ExportTableTypes(const char* table, const char* prefix, const SConfigTypeString* entries, int count);
    void ExportTableTypes(const char* table, const char* prefix, const SConfigTypeTwoStrings* entries, int count);
    // The same keys cut once, for a list that never changes (the game's
    // own): exporting them measures no name again. CutTypeKeys writes at
    // most room keys, skipped names left out, and returns how many.
    static int CutTypeKeys(const char* prefix, const SConfigTypeString* entries, int count, STypeKey* keys, int room);
    // The same keys in the order that fills a table made at its final
    // size as setting them one by one fills a growing one (TypeKeyPlan):
    // used when the table is made here, the keys in their own order when
    // the global already holds one.
    struct SSizedKeys {
        const STypeKey* keys;
        int count;
        int size;  // 0: none
    };
    void ExportTableKeys(const char* table, const STypeKey* keys, int count, const SSizedKeys* sized = nullptr);

    // Arguments of the native call in progress (position 1 on). A missing or
    // non-numeric argument reads 0; numbers truncate toward zero and
    // saturate at the 32-bit range, NaN reads 0.
    int GetInt(int n);
    double GetNumber(int n);
    // Null when missing or no text; valid until the native returns.
    const char* GetString(int n);
    bool IsNumber(int n);
    bool IsPresent(int n);  // given and not nil
    int ArgCount();
    void dbgCheckParam(int n) {}
    void PushNumber(double value);
    void PushString(const char* text);
    void Get(EScriptType type, void* destination);
    void Push(EScriptType type, const void* value);

    // Stack positions of two values: equal by Lua's value equality.
    bool EqualObjects(int a, int b);
    int CountTableEntries(const char* name);
    void DbgDumpTable(const char* name);

    // Blocks: values pushed after BeginBlock are dropped by EndBlock.
    void BeginBlock();
    void EndBlock();
    // A locked reference to the value at a stack position (-1: none).
    int Ref(int index);
    void Unref(int ref);
    // Calls the referenced function with number arguments, protected and
    // within the instruction budget; results are dropped. False on an error
    // or when the reference is no function.
    bool CallRef(int ref, int argc, const double* argv);
    // CallRef for each reference in order (the script events' path), each
    // call with a budget of its own within the list's; the number of calls
    // that failed.
    int CallRefs(const int* refs, int count, int argc, const double* argv);
    // Calls a global function with number arguments; false when missing.
    bool CallGlobal(const char* name, int argc, const double* argv);
    bool IsGlobalNil(const char* name);
    bool IsGlobalFunction(const char* name);
    void SetGlobalNumber(const char* name, double value);
    // Raw read of a number in a global table; 0 when absent.
    double GetTableNumber(const char* table, const char* key);
    void CreateTable(const char* name);
    // Every global whose value is a number, in the table's order.
    using GlobalVisitor = void (*)(const char* name, double value, void* user);
    void ForEachNumberGlobal(GlobalVisitor visit, void* user);

    lua_State* State() const { return m_pState; }
    // The state of the native call in progress (the last one entered).
    static CLua* Current();

    // The number of bytes the state holds and its cap (bytes; 0: none).
    size_t MemoryUsed() const { return m_uMemoryUsed; }
    void SetMemoryCap(size_t bytes) { m_uMemoryCap = bytes; }
    // Whether the last run or call ran out of its instruction budget.
    bool RanTooLong() const { return m_bRanTooLong; }
    // The last error message (cut), "" after a clean run.
    const char* LastError() const { return m_acLastError; }

    // Hooks of the library (class-static so the interpreter can reach them).
    static void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize);
    static void CountHook(lua_State* L, struct lua_Debug* ar);
    // Work a library function did inside C, in instructions: charged to the
    // run in progress; past its budget the run ends (raises).
    static void ChargeWork(lua_State* L, int64_t instructions);
    // Records an error of the run in progress (called by the error handler).
    void NoteError(const char* text);

    // Walk state of the table walks (not re-entrant).
    static CLua* s_pLua;
    static void* s_pFile;
    static int s_iTableEntryCount;

private:
    friend struct SLuaEntry;
    bool Run(const char* buffer, size_t size, const char* chunkName);
    // Runs body(L, user) protected; false when it raised.
    bool Protected(int (*body)(lua_State*), void* user);
    // spent: instructions counted as spent already by an outermost entry.
    void EnterBudget(int64_t spent);
    void LeaveBudget();
    void Spend(lua_State* L, int64_t instructions);
    // Near the cap, a full collection: the library collects nothing when an
    // allocation fails, so garbage alone could end a run.
    void RelieveMemory(lua_State* L);

    lua_State* m_pState = nullptr;
    size_t m_uMemoryUsed = 0;
    size_t m_uMemoryCap = 0;
    size_t m_uUsedAfterCollect = 0;
    int64_t m_iInstructions = 0;
    int m_iEntryDepth = 0;
    int m_iErrorHandlerRef = -1;  // registry reference (LUA_NOREF until made)
    bool m_bRanTooLong = false;
    int m_aBlocks[32] = {};
    int m_iBlockDepth = 0;
    char m_acLastError[256] = {};
    // Serves the blocks of the set-up (until the first run from outside).
    LuaSetUpArena m_cSetUp;
    bool m_bSettingUp = false;
    bool m_bClosing = false;
};

// Receives every print and _ALERT line (cut to 1023 characters). Does
// nothing in the program; tests install a listener.
void lua_console_print(const char* text);
using LuaConsoleListener = void (*)(const char* text);
void SetLuaConsoleListener(LuaConsoleListener listener);
