/*
 * Drives a script manager through its life and reads the results back as Lua globals. A game
 * begins with NewGame or Load, StartScript then lets the script register its functions and request
 * events, and Update sends those events to the functions. Save turns the state into bytes, which
 * the tests load into a second manager or damage on purpose. Further tests cover the scripts read
 * from a folder and the tables exported to Lua. The debug functions hang on a process-wide config
 * variable, so the test that switches it on also sets it back.
 */
#include <cmath>

#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "Script/CScriptManager.h"
#include "Script/ScriptExports.h"
#include "Script/ScriptTables.h"
#include "ScriptTestSupport.h"
#include "baselib/ChunkBytes.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/ConfigVar.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "main/GameStateHooks.h"
#include "support/TraceCapture.h"

namespace {

// A script that counts the calls of its event functions in globals.
const char* const kCounting = R"(
runs = (runs or '') .. 'x'
function tick() ticks = (ticks or 0) + 1 end
function first() firsts = (firsts or 0) + 1 end
function both() boths = (boths or 0) + 1 end
function victory() victories = (victories or 0) + 1 end
function register_functions()
  reg_func(tick) reg_func(first) reg_func(both) reg_func(tick) reg_func(victory)
  request_event(tick, Events.TICK)
  request_event(first, Events.FIRST_TICK_OF_NEW_GAME)
  request_event(both, Events.FIRST_TICK_OF_NEW_OR_LOADED_GAME)
end
function new_game() news = (news or '') .. 'x' end
)";

// A global that was not set reads as 0, which lets the tests check with 0 that a function did not
// run.
double Global(CGameScriptManager& m, const char* name)
{
    return GlobalNumber(*m.Lua(), name);
}

// StartScript must follow NewGame: after both, the script body has run twice and new_game once.
void NewAndStart(CGameScriptManager& m, const char* text)
{
    m.NewGame(text, static_cast<int>(std::strlen(text)));
    m.StartScript();
}

std::vector<uint8_t> Saved(CGameScriptManager& m)
{
    return SavedBytes([&](IJ6Chunk& c) { m.Save(c); });
}

// An exception from Load passes through to the caller; the test of damaged chunks relies on that.
void LoadBytes(CGameScriptManager& m, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    m.Load(chunk);
}

TEST(GameScriptManager, ANewGameSendsOneThenTwoOnceAndRunsTheBodyTwice)
{
    CGameScriptManager m;
    NewAndStart(m, kCounting);
    // Five reg_func calls name tick twice, so four distinct functions remain.
    EXPECT_EQ(m.ScriptManager()->FunctionCount(), 4);  // tick once
    for (uint32_t t = 1; t <= 3; ++t)
        m.Update(t);
    // The script appends an 'x' per run, so the string length is the number of runs. Lua takes the
    // lengths here because Global reads numbers.
    ASSERT_TRUE(m.Lua()->ExecuteString("nruns = #runs nnews = #news"));
    EXPECT_EQ(Global(m, "nruns"), 2);
    EXPECT_EQ(Global(m, "nnews"), 1);
    EXPECT_EQ(Global(m, "firsts"), 1);
    EXPECT_EQ(Global(m, "boths"), 1);
    EXPECT_EQ(Global(m, "ticks"), 3);
}

TEST(GameScriptManager, ALoadedGameSendsTwoOnlyAndNoNewGame)
{
    std::vector<uint8_t> bytes;
    {
        CGameScriptManager m;
        NewAndStart(m, kCounting);
        // At this point runs is already 'xx' and news is 'x'. Both are strings, and neither comes
        // back after the load below.
        bytes = Saved(m);
    }
    CGameScriptManager loaded;
    LoadBytes(loaded, bytes);
    EXPECT_TRUE(loaded.Lua()->IsGlobalNil("runs"));  // Load runs nothing
    loaded.StartScript();
    loaded.Update(1);
    ASSERT_TRUE(loaded.Lua()->ExecuteString("nruns = #runs"));
    // One run, from StartScript. Had the saved 'xx' been restored, the length would be 3.
    EXPECT_EQ(Global(loaded, "nruns"), 1);
    EXPECT_TRUE(loaded.Lua()->IsGlobalNil("news"));
    EXPECT_EQ(Global(loaded, "firsts"), 0);
    EXPECT_EQ(Global(loaded, "boths"), 1);
}

TEST(GameScriptManager, RequestRulesTable)
{
    CGameScriptManager m;
    NewAndStart(m, R"(
function f() end
function g() end
reg_func(g)  -- registration closed: nothing
function register_functions()
  reg_func(f)
  for i = 1, 70 do reg_func(function() end) end
  request_event(f, 0) request_event(f, 25) request_event(f, 3.7)
  request_event(f, 3) request_events(f, 4, 5, 26)
  request_event(g, 4)
end)");
    // f and the 70 loop functions make 71 registrations, and the table stops at 64. f came first
    // and so has index 0, the value expected in the slot below.
    EXPECT_EQ(m.ScriptManager()->FunctionCount(), 64);
    EXPECT_EQ(m.RequestCount(0), 0);
    // Event 3 was asked for with 3.7 and again with 3, yet it holds a single request.
    EXPECT_EQ(m.Requests(3).m_uCount, 1u);
    EXPECT_EQ(m.Requests(3).m_aSlots[0], 0);
    // Only f counts here. g was passed to reg_func outside register_functions, so it has no index
    // and its request is dropped.
    EXPECT_EQ(m.RequestCount(4), 1);
    EXPECT_EQ(m.RequestCount(5), 1);
    ASSERT_TRUE(m.Lua()->ExecuteString("unrequest_event(f, 3)"));
    // Unrequesting empties the slot but keeps it counted, so an event that was once requested can
    // still be told from one that never was. The default victory check in the next test depends on
    // this.
    EXPECT_EQ(m.RequestCount(3), 1);
    EXPECT_EQ(m.Requests(3).m_aSlots[0], CScriptEventRequests::kEmpty);
}

TEST(GameScriptManager, UnrequestingTheVictoryEventTurnsTheDefaultCheckOff)
{
    EventSpy spy;
    CGameScriptManager m;
    NewAndStart(m, R"(
function v() end
function register_functions() reg_func(v) request_event(v, 3) unrequest_event(v, 3) end)");
    // No function is left on event 3, but the default check stays off because the event was
    // requested once.
    m.Update(208);
    EXPECT_TRUE(spy.Of(EventType::kGameDecided).empty());
}

TEST(GameScriptManager, AnErrorEndsOnlyItsCallAndIsTraced)
{
    TraceCapture trace;
    CGameScriptManager m;
    // bad and loop are requested ahead of good on the same event, so good runs only if the failure
    // of each stays within its own call. The error text holds format specifiers and must reach the
    // trace unchanged; used as a format, it would read arguments that do not exist.
    NewAndStart(m, R"(
function bad() error('boom %s%s%n%s') end
function good() goods = (goods or 0) + 1 end
function loop() while 1 do end end
function register_functions() reg_func(bad) reg_func(loop) reg_func(good)
  request_events(bad, 4) request_events(loop, 4) request_events(good, 4) end)");
    m.Update(1);
    m.Update(2);
    // Once per Update: the failures of the first tick do not stop the second.
    EXPECT_EQ(Global(m, "goods"), 2);
    EXPECT_TRUE(trace.Contains("boom %s%s%n%s")) << "the text is no format";
    EXPECT_TRUE(trace.Contains("too long"));
}

// One runaway call leaves the others of its event a whole budget; many
// endless ones together spend two budgets, not one each.
TEST(GameScriptManager, TheCallsOfOneEventShareTwoBudgets)
{
    struct Case {
        int endless;
        // Total over both updates. With one endless function late still has a budget and runs each
        // time, giving 2; two endless functions use up both budgets, giving 0.
        double lateRuns;
    } const cases[] = {{1, 2}, {2, 0}, {8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endless);
        TraceCapture trace;
        CGameScriptManager m;
        // late is requested last, so the endless functions spend their time first. It counts
        // itself after its loop, so a call cut off midway adds nothing.
        const std::string text = "endless = " + std::to_string(c.endless) + R"(
function late() for i = 1, 5000 do end lates = (lates or 0) + 1 end
function register_functions()
  for i = 1, endless do local f = function() while 1 do end end reg_func(f) request_event(f, 4) end
  reg_func(late) request_event(late, 4)
end)";
        NewAndStart(m, text.c_str());
        m.Update(1);
        m.Update(2);
        EXPECT_EQ(Global(m, "lates"), c.lateRuns);
        EXPECT_TRUE(trace.Contains("too long"));
    }
}

TEST(GameScriptManager, SavedNumbersComeBackExactAndOthersAreNotWritten)
{
    std::vector<uint8_t> bytes;
    {
        CGameScriptManager m;
        // The saved text has one name=value line per variable, so the odd key would turn into code
        // if it were written as a name. The other values are those a plain number format may lose:
        // a long fraction, a large power of two, the infinities and NaN.
        NewAndStart(m, "Vars.Save1 = 1234567.891 big = 2^40 inf = 1/0 ninf = -1/0 nan = 0/0 "
                       "_G['x=os.exit()--'] = 5 s = 'text'");
        bytes = Saved(m);
    }
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("x=os.exit()--="), std::string::npos);
    // 2^40 is written with all its digits, without an exponent.
    EXPECT_NE(text.find("big=1099511627776\n"), std::string::npos);
    CGameScriptManager loaded;
    LoadBytes(loaded, bytes);
    loaded.StartScript();
    EXPECT_EQ(loaded.Lua()->GetTableNumber("Vars", "Save1"), 1234567.891);
    EXPECT_EQ(loaded.Lua()->GetTableNumber("Vars", "Save9"), 0);
    EXPECT_EQ(Global(loaded, "big"), std::ldexp(1.0, 40));
    EXPECT_EQ(Global(loaded, "inf"), HUGE_VAL);
    EXPECT_EQ(Global(loaded, "ninf"), -HUGE_VAL);
    // NaN is unequal to itself, so EXPECT_EQ could not match it; Lua makes the comparison and
    // hands back 1 or 0.
    ASSERT_TRUE(loaded.Lua()->ExecuteString("isnan = (nan ~= nan) and 1 or 0"));
    EXPECT_EQ(Global(loaded, "isnan"), 1);
}

// Offsets into the chunk of a script "x=1" saved by a fresh manager.
struct SLayout {
    size_t varsLength;     // the u32 length of the saved variable text
    size_t recordCount;    // the u32 number of records
    size_t firstRecord;    // signature of record 0
};

SLayout LayoutOf(const std::vector<uint8_t>& b, size_t scriptSize)
{
    SLayout l{};
    // Signature, script length, the script itself and two more 4-byte fields come first. For the
    // 3-byte script "x=1" this gives 4 + 4 + 3 + 4 + 4 = 19.
    l.varsLength = 4 + 4 + scriptSize + 4 + 4;
    // The offset need not be a multiple of 4, so the value is copied out rather than read through
    // a pointer.
    uint32_t m = 0;
    std::memcpy(&m, &b[l.varsLength], 4);
    // Skips the length field, the m bytes of text and one more 4-byte field.
    l.recordCount = l.varsLength + 4 + m + 4;
    l.firstRecord = l.recordCount + 4;
    return l;
}

// Overwrites four bytes in host byte order and does not grow the vector, so at + 4 must lie within
// it.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    std::memcpy(&b[at], &v, 4);
}

TEST(GameScriptManager, DamagedChunksAreRefusedAndChangeNothing)
{
    std::vector<uint8_t> good;
    {
        CGameScriptManager m;
        NewAndStart(m, "x=1");
        good = Saved(m);
    }
    // 3 is the length of "x=1"; it must match the script saved above or every later offset is off.
    const SLayout l = LayoutOf(good, 3);
    // Each case breaks one thing. In a record the size is at +4, the count at +8 and the first
    // slot at +12. With 64 functions the highest index is 63, so count 65 and index 64 are each
    // just past the limit. 0x1B is the first byte of precompiled Lua, which must not pass as
    // script text. The huge length would wrap a 32-bit sum once 16 is added.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } const cases[] = {
        {"wrong signature", [](std::vector<uint8_t>& b) { b[0] ^= 1; }},
        {"26 records", [&](std::vector<uint8_t>& b) { Put32(b, l.recordCount, 26); }},
        {"record size 63", [&](std::vector<uint8_t>& b) { Put32(b, l.firstRecord + 4, 63); }},
        {"count 65", [&](std::vector<uint8_t>& b) { Put32(b, l.firstRecord + 8, 65); }},
        {"index 64", [&](std::vector<uint8_t>& b) { b[l.firstRecord + 12] = 64; }},
        {"script 0x1B", [](std::vector<uint8_t>& b) { b[8] = 0x1B; }},
        {"bad line", [&](std::vector<uint8_t>& b) { b[l.varsLength + 4] = '('; }},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
        {"huge length", [](std::vector<uint8_t>& b) { Put32(b, 4, 0xFFFFFFF0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        CGameScriptManager m;
        EXPECT_THROW(LoadBytes(m, bytes), CJ6InvalidMapException);
        // The script stays empty even where the damage lies behind it in the chunk, so a refused
        // load leaves no half-read state.
        EXPECT_TRUE(m.MapScript().empty());
    }
    // The undamaged bytes must load, which shows that the refusals above come from the damage.
    CGameScriptManager ok;
    LoadBytes(ok, good);
    EXPECT_EQ(ok.MapScript(), "x=1");
    EXPECT_EQ(ok.ScriptState(), CGameScriptManager::kLoadedGame);
}

TEST(GameScriptManager, SavedLineParserTable)
{
    // A line is a name, or Vars.Save with a number, then '=' and a numeric literal. 0/0 and -1/0
    // pass as the spellings of NaN and negative infinity, while inf, calls, a second statement,
    // the reserved word end and an unfinished exponent are refused. Empty text is valid: there was
    // nothing to save.
    struct Case {
        const char* text;
        bool ok;
    } const cases[] = {{"a=1\n", true},       {"Vars.Save3=-2.5e-3\n", true}, {"a=0/0\nb=-1/0\n", true},
                       {"x=os.exit()\n", false}, {"a=1;b=2\n", false},      {"Vars.Save0=1\n", false},
                       {"Vars.x=1\n", false},  {"end=1\n", false},           {"a=\n", false},
                       {"1a=1\n", false},      {"a=1e\n", false},            {"a=inf\n", false},
                       {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok)
            EXPECT_NO_THROW(ParseSavedVars(c.text, std::strlen(c.text)));
        else
            EXPECT_THROW(ParseSavedVars(c.text, std::strlen(c.text)), CJ6InvalidMapException);
    }
}

TEST(GameScriptManager, ResourceScriptsRunAnewAndCallTheirKind)
{
    ScriptFolder folder;
    folder.Write("StartResources.txt", "loads = (loads or 0) + 1 "
                                       "function CreateStartResourcesMedium(x, y, p) got = x * 10000 + y * 10 + p end");
    folder.Write("CheatResources.txt", "cheats = 1");
    CGameScriptManager m;
    m.CreateStartResources(2, 10, 12, 3, false);
    m.CreateStartResources(2, 10, 12, 3, false);
    // The file is run again on each call but in the same Lua state, so loads goes on counting.
    EXPECT_EQ(Global(m, "loads"), 2);
    // 10 * 10000 + 12 * 10 + 3 = 100123, so a swapped argument would show. The first argument, 2,
    // picks the Medium function.
    EXPECT_EQ(Global(m, "got"), 100123);
    m.CreateCheatResources(1, 1, 1, 1);
    EXPECT_EQ(Global(m, "cheats"), 0);  // the debug functions are off
}

TEST(GameScriptManager, IncludeRunsPlainNamesOfTheScriptFolderOnly)
{
    ScriptFolder folder;
    folder.Write("sub.txt", "fromsub = 3");
    CGameScriptManager m;
    // Refused names and a missing argument raise no Lua error, otherwise ExecuteString would fail.
    ASSERT_TRUE(m.Lua()->ExecuteString("include('sub.txt') include('/etc/passwd') include('../sub.txt') include()"));
    EXPECT_EQ(Global(m, "fromsub"), 3);
}

TEST(GameScriptManager, TheMissionScriptFileFollowsTheMapName)
{
    ScriptFolder folder;
    folder.Write("tutorial01.txt", "fromfile = 1");
    CGameScriptManager m;
    // 12 is the length of the embedded text. With the last argument true, tutorial01.txt is run in
    // its place, found from the map name without folder and extension; the upper-case .EDM does
    // not matter.
    m.NewGameEx("embedded = 1", 12, "Map/Tutorial/tutorial01.EDM", true);
    EXPECT_EQ(Global(m, "fromfile"), 1);
    EXPECT_EQ(Global(m, "embedded"), 0);
    CGameScriptManager e;
    e.NewGameEx("embedded = 1", 12, "Map/Tutorial/tutorial01.edm", false);
    EXPECT_EQ(Global(e, "embedded"), 1);
}

TEST(GameScriptExports, ConstantsAndTheGateHold)
{
    CGameScriptManager m;
    CLua& lua = *m.Lua();
    EXPECT_EQ(lua.GetTableNumber("Events", "TICK"), 4);
    EXPECT_EQ(lua.GetTableNumber("Goods", "WINE"), 37);
    EXPECT_EQ(lua.GetTableNumber("Menu", "TRADE_SIDEBAR"), 3680);
    EXPECT_EQ(lua.GetTableNumber("Homlings", "ANY_HOMLING"), 1088);
    EXPECT_EQ(lua.GetTableNumber("Buildings", "ALL"), 2);
    EXPECT_EQ(lua.GetTableNumber("Vehicles", "ALL"), 0);
    EXPECT_EQ(lua.GetTableNumber("Buildings", "NO_BUILDING"), 0);
    EXPECT_TRUE(lua.IsGlobalNil("Dialog"));
    EXPECT_TRUE(lua.IsGlobalNil("Debug"));
    EXPECT_TRUE(lua.IsGlobalNil("dbg"));
    // 29 functions and three other entries.
    EXPECT_EQ(lua.CountTableEntries("Game"), 29 + 3);
    EXPECT_EQ(lua.CountTableEntries("Tutorial"), 20);
    EXPECT_EQ(lua.CountTableEntries("Map"), 10);
}

// The hook lambda captures nothing, so it reaches the test's local vector through this pointer.
std::vector<int>* s_pDeactivated = nullptr;

// With "Script"/"DebugFunctions" = 1: every list whole (161 functions),
// dbg.psu switches a computer player off through the game state's hook, and
// the cheat resources run.
TEST(GameScriptExports, TheSwitchedOnGateRegistersEveryFunction)
{
    // The switch has to be on before the manager is built, since its Lua tables are there from the
    // start.
    CConfigVar* gate = CConfigManagerPtr::GetInstance()->GetConfigVar("Script", "DebugFunctions");
    ASSERT_NE(gate, nullptr);
    gate->SetValue(1);
    std::vector<int> deactivated;
    s_pDeactivated = &deactivated;
    // Kept so that it can be put back below; a hook left in place would write to a vector that no
    // longer exists.
    const auto savedHook = GameStateHooks().DeactivatePlayerAI;
    GameStateHooks().DeactivatePlayerAI = [](int player) { s_pDeactivated->push_back(player); };
    ScriptFolder folder;
    folder.Write("CheatResources.txt", "function CreateStartResourcesMany(x, y, p) cheat = x * 100 + y * 10 + p end");
    {
        CGameScriptManager m;
        CLua& lua = *m.Lua();
        struct List {
            const char* table;
            const CLua::SFuncInfo* functions;
            int count;
        } const lists[] = {
            {"Buildings", s_sBuildingsFuncs, 18}, {"dbg", s_sDbgFuncs, 32},         {"Debug", s_sDebugFuncs, 15},
            {"Effects", s_sEffectsFuncs, 1},      {"Game", s_sGameFuncs, 29},       {"Goods", s_sGoodsFuncs, 2},
            {"Magic", s_sMagicFuncs, 4},          {"Map", s_sMapFuncs, 10},         {"Sounds", s_sSoundsFuncs, 1},
            {"Statistic", s_sStatisticFuncs, 8},  {"Tutorial", s_sTutorialFuncs, 20}, {"Vehicles", s_sVehiclesFuncs, 9},
            {"Homlings", s_sHomlingsFuncs, 12},
        };
        int total = 0;
        for (const List& l : lists) {
            int n = 0;
            // The lists carry no length; an entry without name or function ends them.
            for (const CLua::SFuncInfo* f = l.functions; f->name && f->func; ++f, ++n) {
                // Leaves 1 or 0 in a global, as GlobalNumber reads numbers only. A missing table
                // makes the statement itself fail, which the assertion reports.
                const std::string probe =
                    std::string("__isf = type(") + l.table + "['" + f->name + "']) == 'function' and 1 or 0";
                ASSERT_TRUE(lua.ExecuteString(probe.c_str())) << l.table << "." << f->name;
                EXPECT_EQ(GlobalNumber(lua, "__isf"), 1) << l.table << "." << f->name;
            }
            EXPECT_EQ(n, l.count) << l.table;
            total += n;
        }
        EXPECT_EQ(total, 161);
        EXPECT_EQ(ScriptExportedFunctionCount(true), 161);
        // Only dbg (32) and Debug (15) hang on the switch, leaving 114.
        EXPECT_EQ(ScriptExportedFunctionCount(false), 161 - 32 - 15);
        ASSERT_TRUE(lua.ExecuteString("dbg.psu(3) dbg.psu(0) dbg.psu(9) dbg.psu('x') dbg.aioff(2.7) Debug.DeactivateAI()"));
        // Players 0 and 9, the string and the call without an argument are ignored; 2.7 is cut to
        // 2.
        EXPECT_EQ(deactivated, (std::vector<int>{3, 2}));
        // The fault-injection hooks only log; the game goes on.
        EXPECT_TRUE(lua.ExecuteString("Debug.AccessViolation() dbg.av() Debug.Freeze() after = 1"));
        EXPECT_EQ(Global(m, "after"), 1);
        m.CreateCheatResources(3, 1, 2, 3);
        // 1 * 100 + 2 * 10 + 3 = 123; the first argument, 3, picks the Many function.
        EXPECT_EQ(Global(m, "cheat"), 123);
    }
    // The manager is gone by now, so no script can call the hook while it is swapped and its
    // pointer cleared.
    GameStateHooks().DeactivatePlayerAI = savedHook;
    s_pDeactivated = nullptr;
    // Other tests expect the debug tables to be absent, so the switch must go back to 0.
    gate->SetValue(0);
}

} // namespace
