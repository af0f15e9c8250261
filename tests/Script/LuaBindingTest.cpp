/*
 * Exercises the Lua state wrapper from C++: what a script can reach, how long it may run and how
 * much memory it may hold, how values and functions are exported into it, and how script files are
 * read. Tests run a piece of Lua, then read the outcome back as a global number, which is why Lua
 * conditions are turned into 1 or 0. Listeners and exported functions are plain function pointers
 * without a context argument, so they pass data through file-level statics. These, the allocation
 * countdown and g_memoryAllocSize outlive a single state, so a test that changes one puts it back.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <lua.hpp>

#include "Script/CLua.h"
#include "Script/CStdScriptFile.h"
#include "Script/LuaSandbox.h"
#include "Script/ScriptPath.h"
#include "ScriptTestSupport.h"
#include "Utils/GameAlloc.h"

namespace {

// Points at a vector local to the running test, which owns it; while it is null, KeepConsole drops
// the text.
std::vector<std::string>* s_pConsole = nullptr;
void KeepConsole(const char* text)
{
    if (s_pConsole)
        s_pConsole->push_back(text);
}

std::vector<std::string>* s_pOpened = nullptr;
void KeepOpened(const char* path)
{
    if (s_pOpened)
        s_pOpened->push_back(path);
}

// Carries the argument out to the test, because an exported function has neither C++ parameters
// nor a return value.
int s_iArgument = 0;
void ReadArgument()
{
    s_iArgument = CLua::Current()->GetInt(1);
}
void PushTwo()
{
    // The pushed number becomes the result of the call in the script, so T.two() yields 2.
    CLua::Current()->PushNumber(2);
}

TEST(LuaSandbox, DangerousLibrariesAndFunctionsAreAbsent)
{
    CLua lua;
    const char* const absent[] = {"io",          "os",       "debug",  "package",  "coroutine",      "load",
                                  "string.dump", "newproxy", "gcinfo", "getfenv",  "collectgarbage", "math.random",
                                  "math.randomseed", "loadlib", "module"};
    for (const char* name : absent) {
        SCOPED_TRACE(name);
        // For "io" the script reads: __absent = (io == nil) and 1 or 0. A dotted name such as
        // string.dump also needs its table to exist, since indexing nil would raise an error and
        // fail the assertion.
        ASSERT_TRUE(lua.ExecuteString((std::string("__absent = (") + name + " == nil) and 1 or 0").c_str()));
        EXPECT_EQ(GlobalNumber(lua, "__absent"), 1);
    }
}

TEST(LuaSandbox, BinaryChunksAreRefusedAndTextRuns)
{
    CLua lua;
    EXPECT_FALSE(lua.ExecuteString("\x1bLua"));
    // The decimal escape \27 gives the same first byte as \x1b above, the mark of a precompiled
    // chunk. loadstring reports a refusal by returning nil instead of raising, so the run itself
    // succeeds and ok carries the answer.
    ASSERT_TRUE(lua.ExecuteString("f, e = loadstring('\\27Lua') ok = (f == nil) and 1 or 0"));
    EXPECT_EQ(GlobalNumber(lua, "ok"), 1);
    ASSERT_TRUE(lua.ExecuteString("f = loadstring('x = 5') f()"));
    EXPECT_EQ(GlobalNumber(lua, "x"), 5);
    const char bytecode[] = "\x1bLuaQ";
    // The size leaves out the terminating zero, so exactly the five bytes of the text are passed.
    EXPECT_FALSE(lua.ExecuteScript(bytecode, sizeof bytecode - 1, nullptr));
}

TEST(LuaSandbox, FilesAreReadOnlyByPlainNamesBelowTheScriptFolder)
{
    ScriptFolder folder;
    folder.Write("sub.txt", "fromsub = 7");
    // Gives '../x' a real target, so its refusal cannot be mistaken for a missing file.
    folder.Dir().Write("x", "escaped = 1");
    std::vector<std::string> opened;
    s_pOpened = &opened;
    CStdScriptFile::SetOpenListener(&KeepOpened);
    CLua lua;
    // Each text must raise an error to count as refused; loadfile only returns nil on failure,
    // hence the assert around it. The four backslashes reach the script's string as a single one.
    const char* const hostile[] = {"dofile('../x')", "dofile('/etc/passwd')", "assert(loadfile('../x'))",
                                   "require('..\\\\x')", "dofile('a/b')", "dofile('')"};
    for (const char* text : hostile) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(lua.ExecuteString(text));
    }
    // The names are turned down before any open is tried, not because an open failed.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(lua.ExecuteString("dofile('sub.txt')"));
    EXPECT_EQ(GlobalNumber(lua, "fromsub"), 7);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("/Script/sub.txt"), std::string::npos);
    // An unset global reads as 0, so this holds only if the file outside never ran.
    EXPECT_EQ(GlobalNumber(lua, "escaped"), 0);
    // The listener and the pointer must go before the local vector does, or a later open would
    // write to a dead object.
    CStdScriptFile::SetOpenListener(nullptr);
    s_pOpened = nullptr;
}

TEST(LuaSandbox, PlainNamesTable)
{
    // Two dots in a row are refused even without a separator, as in "x..y", while single dots,
    // dashes and underscores pass.
    struct Case {
        const char* name;
        bool plain;
    } const cases[] = {{"sub.txt", true},    {"A-b_9.lua", true}, {"..", false},         {"../x", false},
                       {"/etc/passwd", false}, {"a/b", false},    {"a\\b", false},       {"", false},
                       {"x..y", false},        {"tab\t", false},  {"StartResources.txt", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainScriptName(c.name), c.plain);
    }
    EXPECT_FALSE(IsPlainScriptName(nullptr));
    // A name of 129 characters is too long even when each character is allowed.
    EXPECT_FALSE(IsPlainScriptName(std::string(129, 'a').c_str()));
}

TEST(LuaSandbox, AnEndlessLoopEndsWithinItsBudgetAndTheNextRunRuns)
{
    CLua lua;
    EXPECT_FALSE(lua.ExecuteString("while 1 do end"));
    EXPECT_TRUE(lua.RanTooLong());
    EXPECT_NE(std::string(lua.LastError()).find("too long"), std::string::npos);
    // A pcall inside the script does not swallow the end of the run.
    EXPECT_FALSE(lua.ExecuteString("while 1 do pcall(function() while 1 do end end) end"));
    EXPECT_TRUE(lua.ExecuteString("after = 1"));
    // The flag describes the latest run only: a run that ends normally clears it.
    EXPECT_FALSE(lua.RanTooLong());
    EXPECT_EQ(GlobalNumber(lua, "after"), 1);
    // The result is empty, so no memory limit would end this call; it has to come back in spite of
    // the huge repeat count, with length 0.
    EXPECT_TRUE(lua.ExecuteString("e = string.rep('', 1e15) n = #e"));
    EXPECT_EQ(GlobalNumber(lua, "n"), 0);
}

TEST(LuaSandbox, AGrowingTableHitsTheCapAndClosingGivesTheMemoryBack)
{
    const int before = g_memoryAllocSize;
    {
        // The inner scope destroys the state before the final comparison, which then shows whether
        // every counted byte came back.
        CLua lua;
        EXPECT_GT(g_memoryAllocSize, before);
        // The table is a global and so stays live, which leaves nothing to collect. Ten million
        // entries at even eight bytes each would need 80 MB, against a cap of 8192 * 1024 =
        // 8388608 bytes.
        EXPECT_FALSE(lua.ExecuteString("t = {} for i = 1, 1e7 do t[i] = i end"));
        EXPECT_NE(std::string(lua.LastError()).find("not enough memory"), std::string::npos);
        EXPECT_LE(lua.MemoryUsed(), 8192u * 1024u);
        EXPECT_TRUE(lua.ExecuteString("t = nil ok = 1"));
    }
    EXPECT_EQ(g_memoryAllocSize, before);
}

// The library collects nothing when an allocation fails: near the cap the
// state collects its garbage itself, so only live data ends a run.
TEST(LuaSandbox, GarbageAloneDoesNotHitTheCap)
{
    CLua lua;
    // The table is local, so the first run's strings are garbage by the second run, which needs
    // the same room again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(lua.ExecuteString("local t = {} for i = 1, 100000 do t[i] = 'v' .. i end n = #t"))
            << lua.LastError();
        EXPECT_EQ(GlobalNumber(lua, "n"), 100000);
    }
    EXPECT_LE(lua.MemoryUsed(), 8192u * 1024u);
}

TEST(LuaSandbox, AnInjectedAllocationFailureIsAScriptError)
{
    const int before = g_memoryAllocSize;
    {
        CLua lua;
        // The countdown is the number of heap requests that still succeed: 0 makes the very next
        // one fail, and -1 switches the failures off.
        SetAllocFailureCountdown(0);
        // The result is kept in a variable so that failures are off again before the test's own
        // checks run.
        const bool ok = lua.ExecuteString("t = {} for i = 1, 1000 do t[i] = 'x' .. i end");
        SetAllocFailureCountdown(-1);
        EXPECT_FALSE(ok);
        EXPECT_NE(std::string(lua.LastError()).find("not enough memory"), std::string::npos);
        EXPECT_TRUE(lua.ExecuteString("y = 1"));
    }
    EXPECT_EQ(g_memoryAllocSize, before);
}

// A shrink the heap refuses keeps the old block; the count must still follow
// the size the state goes on to free it with, or the cap comes ever sooner.
TEST(LuaSandbox, ARefusedShrinkKeepsTheCountEqualToTheStates)
{
    // The collection halves the long concatenation's buffer; some of the
    // heap requests below fail, whichever the countdown reaches first.
    for (int succeeding = 0; succeeding < 40; ++succeeding) {
        // A fresh state for each countdown keeps one round's failure from changing where the next
        // one strikes.
        CLua lua;
        ASSERT_TRUE(lua.ExecuteString("s = string.rep('x', 200000) .. 'y' function f() s = nil collectgarbage('collect') end"));
        SetAllocFailureCountdown(succeeding);
        lua.ExecuteString("f()");
        SetAllocFailureCountdown(-1);
        lua_State* L = lua.State();
        // Lua reports its total in two parts, whole kilobytes and the remaining bytes: 200500
        // bytes come back as 195 and 820, and 195 * 1024 + 820 is 200500 again.
        const size_t counted = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024u + lua_gc(L, LUA_GCCOUNTB, 0);
        EXPECT_EQ(lua.MemoryUsed(), counted) << succeeding << " requests succeeding";
    }
}

TEST(LuaBinding, GetIntTruncatesAndSaturates)
{
    CLua lua;
    lua.ExportFunction(&ReadArgument, "read");
    // Truncation goes toward zero, so -2.9 gives -2 and not -3. Values beyond the int range stop
    // at its ends: 2^31 is one too many and gives 2147483647. NaN, a missing argument and values
    // that are no number give 0, but a numeric string is converted.
    struct Case {
        const char* argument;
        int expected;
    } const cases[] = {{"2.9", 2},   {"-2.9", -2},         {"", 0},           {"0/0", 0},
                       {"2^31", 2147483647}, {"-2^31 - 5", INT32_MIN}, {"1/0", 2147483647}, {"-1/0", INT32_MIN},
                       {"'abc'", 0}, {"'12'", 12},         {"{}", 0},          {"nil", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // No case expects -7, so a call that never reached ReadArgument would show.
        s_iArgument = -7;
        ASSERT_TRUE(lua.ExecuteString((std::string("read(") + c.argument + ")").c_str()));
        EXPECT_EQ(s_iArgument, c.expected);
    }
}

TEST(LuaBinding, TableExportsCreateAndExtendTables)
{
    CLua lua;
    lua.ExportTableFunction("T", &PushTwo, "two");
    // Must add to the table made by the line above; if it replaced it, T.two would be nil and the
    // script would fail.
    lua.ExportTableVar("T", "ONE", 1);
    ASSERT_TRUE(lua.ExecuteString("r = T.two() + T.ONE"));
    EXPECT_EQ(GlobalNumber(lua, "r"), 3);
    // A null name ends the list, so this one has no entries.
    const CLua::SVarInfo none[] = {{nullptr, 0}};
    lua.ExportTableVars("Empty", none);
    EXPECT_TRUE(lua.IsGlobalNil("Empty"));
    // The prefix is cut by its length and not compared: "XXXXXLONGER" loses five characters and
    // becomes LONGER. "GOOD_" and "SHORT" are exactly five long, leave no key and are skipped, so
    // two entries remain.
    const SConfigTypeString goods[] = {{37, "GOOD_WINE"}, {5, "GOOD_"}, {6, "SHORT"}, {7, "XXXXXLONGER"}};
    lua.ExportTableTypes("Goods", "GOOD_", goods, 4);
    EXPECT_EQ(lua.GetTableNumber("Goods", "WINE"), 37);
    EXPECT_EQ(lua.GetTableNumber("Goods", "LONGER"), 7);
    EXPECT_EQ(lua.CountTableEntries("Goods"), 2);
    EXPECT_EQ(lua.CountTableEntries("NoSuchTable"), 0);
}

// A list goes into its table in one call: the keys land where one call per
// entry puts them (a script's pairs order stays), a list without a name to
// set makes no table, and a global that is no table is left alone.
TEST(LuaBinding, AListExportsAsOneCallPerEntryWould)
{
    CLua lua;
    std::vector<SConfigTypeString> types;
    std::vector<std::string> names;
    // 7919 shares no factor with 1000, so the 300 numbers are all different but out of order: 0,
    // 919, 838 and so on. The names are complete before any c_str() is taken, because growth of
    // the vector could move the strings.
    for (int i = 0; i < 300; ++i)
        names.push_back("BUILDING_T" + std::to_string(i * 7919 % 1000));
    for (int i = 0; i < 300; ++i) {
        types.push_back({i, names[static_cast<size_t>(i)].c_str()});
        // Skips the nine characters of "BUILDING_", the prefix that the list export below cuts
        // itself.
        lua.ExportTableVar("B", names[static_cast<size_t>(i)].c_str() + 9, i);
    }
    lua.ExportTableTypes("A", "BUILDING_", types.data(), static_cast<int>(types.size()));
    // The order of pairs depends on how a table was filled and grown, so the script writes both
    // tables as key=value lists in visiting order and compares them place by place.
    ASSERT_TRUE(lua.ExecuteString("local a, b = {}, {} "
                                  "for k, v in pairs(A) do a[#a + 1] = k .. '=' .. v end "
                                  "for k, v in pairs(B) do b[#b + 1] = k .. '=' .. v end "
                                  "same = #a == 300 and #b == 300 and 1 or 0 "
                                  "for i = 1, 300 do if a[i] ~= b[i] then same = 0 end end"));
    EXPECT_EQ(GlobalNumber(lua, "same"), 1);
    const SConfigTypeString shortOnly[] = {{5, "GOOD_"}, {6, "GOOD"}};
    lua.ExportTableTypes("NoneLong", "GOOD_", shortOnly, 2);
    EXPECT_TRUE(lua.IsGlobalNil("NoneLong"));
    ASSERT_TRUE(lua.ExecuteString("Taken = 4"));
    const CLua::SVarInfo vars[] = {{"X", 1}, {nullptr, 0}};
    lua.ExportTableVars("Taken", vars);
    EXPECT_EQ(GlobalNumber(lua, "Taken"), 4);
}

// Keys cut once export as their type list does: the same keys, values and
// pairs order, short and missing names left out, no table without a key,
// and a global that is no table left alone.
TEST(LuaBinding, KeysCutOnceExportAsTheirTypeList)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("BUILDING_T" + std::to_string(i * 7919 % 1000));
    std::vector<SConfigTypeString> scrambled;
    for (int i = 0; i < 300; ++i)
        scrambled.push_back({i, names[static_cast<size_t>(i)].c_str()});
    struct SCase {
        const char* prefix;
        std::vector<SConfigTypeString> list;
        const char* before;  // run before the exports
    };
    // The lists cover skipped names, no usable key at all, a repeated key, an empty and a null
    // prefix, many keys, and globals that already hold a number or a table.
    const SCase cases[] = {
        {"GOOD_", {{37, "GOOD_WINE"}, {5, "GOOD_"}, {6, "SHORT"}, {7, "XXXXXLONGER"}}, ""},
        {"GOOD_", {{5, "GOOD_"}, {6, "GOOD"}, {7, nullptr}}, ""},
        {"", {{1, "A"}, {2, "B"}, {3, "A"}, {4, ""}}, ""},
        {nullptr, {{1, "X"}, {2, nullptr}, {-3, "Y"}}, ""},
        {"BUILDING_", scrambled, ""},
        {"GOOD_", {{37, "GOOD_WINE"}}, "A = 4 B = 4"},
        {"GOOD_", {{37, "GOOD_WINE"}}, "A = { WINE = 1, BEER = 2 } B = { WINE = 1, BEER = 2 }"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.before);
        SCOPED_TRACE(c.list.size());
        CLua lua;
        ASSERT_TRUE(lua.ExecuteString(c.before));
        const int count = static_cast<int>(c.list.size());
        lua.ExportTableTypes("A", c.prefix, c.list.data(), count);
        std::vector<CLua::STypeKey> keys(c.list.size());
        const int n = CLua::CutTypeKeys(c.prefix, c.list.data(), count, keys.data(), count);
        lua.ExportTableKeys("B", keys.data(), n);
        // A value that is no table is compared by its text, so a global left at 4 lists as "4" and
        // one never made as "nil". An empty table would list as an empty string, which the size
        // check below rejects.
        ASSERT_TRUE(lua.ExecuteString("local function list(t) "
                                      "  if type(t) ~= 'table' then return tostring(t) end "
                                      "  local s = '' "
                                      "  for k, v in pairs(t) do s = s .. k .. '=' .. v .. ',' end "
                                      "  return s "
                                      "end "
                                      "same = list(A) == list(B) and 1 or 0 "
                                      "size = string.len(list(A))"));
        EXPECT_EQ(GlobalNumber(lua, "same"), 1);
        EXPECT_GT(GlobalNumber(lua, "size"), 0);
    }
    // At most room keys are written.
    const SConfigTypeString goods[] = {{5, "GOOD_"}, {37, "GOOD_WINE"}, {7, "GOOD_BEER"}};
    // The second element is a guard: it keeps its text only if the call respects a room of 1.
    CLua::STypeKey keys[2] = {{nullptr, 0, 0}, {"untouched", 9, 0}};
    // "GOOD_" yields no key and takes up no room, so WINE gets the single place and BEER is left
    // out.
    ASSERT_EQ(CLua::CutTypeKeys("GOOD_", goods, 3, keys, 1), 1);
    EXPECT_EQ(std::string(keys[0].name, keys[0].length), "WINE");
    EXPECT_EQ(keys[0].value, 37);
    EXPECT_STREQ(keys[1].name, "untouched");
}

TEST(LuaBinding, PrintReachesStdoutWholeAndTheConsoleCut)
{
    std::vector<std::string> console;
    s_pConsole = &console;
    SetLuaConsoleListener(&KeepConsole);
    CLua lua;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(lua.ExecuteString("print(string.rep('a', 1000), string.rep('b', 99))"));
    const std::string out = testing::internal::GetCapturedStdout();
    // 1000 letters, a tab, 99 letters and a newline make 1101.
    EXPECT_EQ(out.size(), 1101u);
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].size(), 1023u);
    EXPECT_EQ(console[0], out.substr(0, 1023));
    // Builds a call with 41 arguments, which print refuses with an error.
    std::string many = "print(1";
    for (int i = 0; i < 40; ++i)
        many += ",1";
    EXPECT_FALSE(lua.ExecuteString((many + ")").c_str()));
    SetLuaConsoleListener(nullptr);
    s_pConsole = nullptr;
}

TEST(LuaBinding, CompatibilityGlobalsBehaveAsBefore)
{
    CLua lua;
    ASSERT_TRUE(lua.ExecuteString("setglobal('g', 4) a = getglobal('g') + getn({1, 2}) + strlen('abc')"
                                  " local t = {} tinsert(t, 9) b = t[1] + floor(2.5) + mod(7, 4)"
                                  " c = floor(sin(90) + 0.5) count = 0 foreach({x = 1, y = 2}, function() count = count + 1 end)"));
    // 4 from the global, 2 elements and 3 characters make 9; below, 9 + 2 + 3 makes 14.
    EXPECT_EQ(GlobalNumber(lua, "a"), 9);
    EXPECT_EQ(GlobalNumber(lua, "b"), 14);
    EXPECT_EQ(GlobalNumber(lua, "c"), 1);
    EXPECT_EQ(GlobalNumber(lua, "count"), 2);
    EXPECT_TRUE(lua.IsGlobalNil("random"));
}

// A state gets the prelude as compiled bytes: its functions fail with the
// same messages (source, line, local names) as after a load of its text.
TEST(LuaBinding, ThePreludeFailsAsItsTextWould)
{
    const char* const calls[] = {"sin('x')", "atan2(1, {})", "deg(nil)", "setglobal(nil, 1)", "rad('r')"};
    CLua lua;
    // The messages of the state's own prelude must be gathered first: running the text afterwards
    // defines the same functions again in this state.
    std::vector<std::string> compiled;
    for (const char* call : calls) {
        EXPECT_FALSE(lua.ExecuteString(call));
        compiled.push_back(lua.LastError());
    }
    ASSERT_TRUE(lua.ExecuteString(CompatibilityPrelude()));
    for (size_t i = 0; i < compiled.size(); ++i) {
        SCOPED_TRACE(calls[i]);
        EXPECT_FALSE(lua.ExecuteString(calls[i]));
        EXPECT_EQ(compiled[i], lua.LastError());
        // Lua names a chunk loaded from a string as [string "..."] followed by a colon and the
        // line, so this pair of characters marks the position.
        EXPECT_NE(compiled[i].find("]:"), std::string::npos) << "a line number";
    }
}

TEST(ScriptFile, ReadsWholeFilesAndNothingOfMissingOnes)
{
    ScriptFolder folder;
    const std::string path = folder.Write("a.txt", "abc");
    CStdScriptFile file(path.c_str());
    ASSERT_NE(file.GetScript(), nullptr);
    EXPECT_EQ(file.GetSize(), 3u);
    // A zero follows the contents but is not part of the size.
    EXPECT_EQ(file.GetScript()[3], 0);
    const std::string empty = folder.Write("e.txt", "");
    CStdScriptFile none(empty.c_str());
    // An empty file has a script of size 0, while a missing one has a null script; the runs below
    // depend on that difference, since empty text is a valid chunk.
    ASSERT_NE(none.GetScript(), nullptr);
    EXPECT_EQ(none.GetSize(), 0u);
    CStdScriptFile missing((folder.Dir().Path() + "/nothing").c_str());
    EXPECT_EQ(missing.GetScript(), nullptr);
    CStdScriptFile null(nullptr);
    EXPECT_EQ(null.GetSize(), 0u);
    CLua lua;
    EXPECT_FALSE(lua.ExecuteScript(missing));
    EXPECT_TRUE(lua.ExecuteScript(none));
}

} // namespace
