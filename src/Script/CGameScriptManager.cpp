/*
 * Runs a map's Lua script and carries game events to it. NewGame, NewGameEx or Load stores the
 * script text and the kind of start; StartScript then runs the text, lets it register its
 * functions, calls new_game for a new game and restores saved variables. After that Update, called
 * with the tick number, sends the tick events and checks for victory. Lua code asks for events
 * through exported static functions, which reach the live manager through m_pGameScriptManager and
 * fill m_aRequests. SendGameEventCall turns those requests into Lua calls, and Save writes script,
 * variables and requests for Load to read back.
 */
#include "Script/CGameScriptManager.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "Script/CLua.h"
#include "Script/CScriptManager.h"
#include "Script/CStdScriptFile.h"
#include "Script/ScriptExports.h"
#include "Script/ScriptPath.h"
#include "Script/ScriptTables.h"
#include "Script/ScriptVictory.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "main/GameData.h"

CStaticConfigVarInt g_cScriptDebugFunctions("Script", "DebugFunctions", 0);

// The functions exported to Lua are static and get no object, so they find the manager here. The
// manager constructed last holds the place.
CGameScriptManager* CGameScriptManager::m_pGameScriptManager = nullptr;

namespace {

constexpr size_t kErrorTextLength = 1023;
constexpr int kStackLevels = 16;

// Does not return, so the checks in Load need no exit path of their own.
void Refuse(const char* why)
{
    throw CJ6InvalidMapException(why);
}

// The tail must be given in lower case, since the characters of s alone are lowered. The cast is
// needed because tolower is undefined for negative char values.
bool EndsWithNoCase(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    // Without this test s.size() - n would wrap around for a string shorter than the tail.
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i])
            return false;
    return true;
}

// The mission script file of a map: "Script/" + the map file's last path
// component with "txt" for its extension; "" when the name does not fit.
std::string MissionScriptPath(const char* mapFile)
{
    if (!mapFile || !*mapFile || std::strlen(mapFile) >= CGameScriptManager::kMaxPathLength)
        return std::string();
    std::string name = mapFile;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    // Four characters or fewer would be an extension with no name before it. "Maps\Foo.EDM" has
    // become "Foo.EDM" by now, passes, and turns into "Foo.txt".
    if (name.size() <= 4 || !(EndsWithNoCase(name, ".edm") || EndsWithNoCase(name, ".map")))
        return std::string();
    // Both accepted extensions have three letters, so replacing the last three characters leaves
    // the dot in place.
    name.replace(name.size() - 3, 3, "txt");
    return ScriptFilePath(name.c_str());
}

} // namespace

bool ScriptDebugFunctionsOn()
{
    return g_cScriptDebugFunctions.m_iValue == 1;
}

// The level is ignored and the text goes out at level 1, whatever the caller passes. A null format
// prints nothing.
void ScriptTracePrintF(int level, const char* format, ...)
{
    if (!format)
        return;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    (void)level;
    QWSupportTracePrint(1, text);
}

CGameScriptManager::CGameScriptManager()
{
    for (CScriptEventRequests& r : m_aRequests)
        r.Clear();
    m_pGameScriptManager = this;
    InitScriptEnvironmentAndManager();
}

CGameScriptManager::~CGameScriptManager()
{
    Done();
    // A manager constructed later may have taken the place, and destroying this one must not
    // unhook it.
    if (m_pGameScriptManager == this)
        m_pGameScriptManager = nullptr;
}

// Overwrites both pointers without deleting what they held, so they must be null on entry, as they
// are at construction and after Done.
void CGameScriptManager::InitScriptEnvironmentAndManager()
{
    m_pLua = new CLua();
    m_pScriptManager = new CScriptManager(*m_pLua);
    m_pLua->ExportFunction(&LuaRequestEvent, "request_event");
    m_pLua->ExportFunction(&LuaRequestEvents, "request_events");
    m_pLua->ExportFunction(&LuaUnrequestEvent, "unrequest_event");
    m_pLua->ExportFunction(&LuaUnrequestEvents, "unrequest_events");
    m_pLua->ExportFunction(&LuaErrorMessage, "_ERRORMESSAGE");
    m_pLua->CreateTable("Vars");
    ScriptExportVars(*m_pLua);
    ScriptExportFunctions(*m_pLua);
}

// The script manager goes first because it was built on a reference to the Lua state. The pointers
// are nulled, so a second call, such as the destructor's after an explicit Done, does no harm. The
// event requests are left as they are.
void CGameScriptManager::Done()
{
    delete m_pScriptManager;
    m_pScriptManager = nullptr;
    delete m_pLua;
    m_pLua = nullptr;
    m_sMapScript.clear();
    m_vSavedVars.clear();
    m_pVictoryCallback = nullptr;
    m_iScriptState = kNoGame;
}

// Keeps its own copy of the text, since StartScript runs it again and Save writes it. Null text or
// a length of zero or less leaves the script empty, and nothing runs.
void CGameScriptManager::LoadMapScript(const char* text, int length)
{
    m_sMapScript.clear();
    if (text && length > 0)
        m_sMapScript.assign(text, static_cast<size_t>(length));
    ExecuteScript();
}

void CGameScriptManager::NewGame(const char* text, int length)
{
    LoadMapScript(text, length);
    // Comes after the script's first run, so requests made by its top-level code are dropped here.
    // StartScript runs the text again, and they are made anew.
    UnrequestAllEvents();
    m_iScriptState = kNewGame;
}

// Embedded text wins unless preferFile is set. Otherwise the file named after the map is used, and
// the embedded text is the fallback just for a map name that yields no path; it is not tried again
// once a path is formed.
void CGameScriptManager::NewGameEx(const char* text, int length, const char* mapFile, bool preferFile)
{
    const bool embedded = text && length > 0;
    if (!preferFile && embedded) {
        NewGame(text, length);
        return;
    }
    const std::string path = MissionScriptPath(mapFile);
    if (!path.empty()) {
        CStdScriptFile file(path.c_str());
        // NewGame copies the text, so the file object may go at the end of this block.
        NewGame(file.GetScript(), static_cast<int>(file.GetSize()));
        return;
    }
    NewGame(embedded ? text : nullptr, embedded ? length : 0);
}

bool CGameScriptManager::ExecuteScript()
{
    if (m_sMapScript.empty() || !m_pLua)
        return false;
    // A leading "=" is Lua's mark for a chunk name to be shown as it stands in messages.
    return m_pLua->ExecuteScript(m_sMapScript.data(), m_sMapScript.size(), "=map script");
}

void CGameScriptManager::CallRegisterFunctions()
{
    if (m_pLua->IsGlobalNil("register_functions"))
        return;
    // Registration is open just for the length of this call.
    m_pScriptManager->SetRegistrationOpen(true);
    m_pLua->CallGlobal("register_functions", 0, nullptr);
    m_pScriptManager->SetRegistrationOpen(false);
}

void CGameScriptManager::CallNewGame()
{
    // A loaded game skips new_game, so the script's opening setup is not repeated over saved
    // progress. StartScript changes the state after this call, which is why the kind of start can
    // still be read here.
    if (m_iScriptState == kNewGame && !m_pLua->IsGlobalNil("new_game"))
        m_pLua->CallGlobal("new_game", 0, nullptr);
}

void CGameScriptManager::ExecuteSavedVarsScript()
{
    // Runs last in StartScript: run earlier, the loaded values could be overwritten by the
    // script's own top-level assignments.
    RestoreSavedVars(*m_pLua, m_vSavedVars);
}

void CGameScriptManager::StartScript()
{
    if (m_pLua && !m_sMapScript.empty()) {
        ExecuteScript();
        CallRegisterFunctions();
        CallNewGame();
        ExecuteSavedVarsScript();
    }
    // The kind of start must be copied before the state becomes kRunning, because the first Update
    // chooses its first-tick events by it. This happens for a map without a script too.
    m_iFirstTickKind = m_iScriptState;
    m_iScriptState = kRunning;
}

void CGameScriptManager::Update(uint32_t tick)
{
    ScriptRunDeferredDebugWork();
    // In a new game the first Update can send three events in this order: first tick of a new
    // game, first tick of a new or loaded game, then the plain tick. A loaded game leaves out the
    // first of them.
    if (m_iFirstTickKind == kNewGame || m_iFirstTickKind == kLoadedGame) {
        if (m_iFirstTickKind == kNewGame && RequestCount(ScriptEvent::kFirstTickOfNewGame) > 0)
            SendGameEventCall(ScriptEvent::kFirstTickOfNewGame);
        m_iFirstTickKind = kRunning;
        if (RequestCount(ScriptEvent::kFirstTickOfNewOrLoadedGame) > 0)
            SendGameEventCall(ScriptEvent::kFirstTickOfNewOrLoadedGame);
    }
    if (RequestCount(ScriptEvent::kTick) > 0)
        SendGameEventCall(ScriptEvent::kTick);
    if (tick % 5 == 0 && RequestCount(ScriptEvent::kFiveTicks) > 0)
        SendGameEventCall(ScriptEvent::kFiveTicks);
    // The limit itself is excluded: 200 is a multiple of 8 but not above 200, so the first check
    // falls on tick 208. One of three checks runs: the callback if set, else the script's own if
    // requested, else the default. Missing game data counts as a game not yet over.
    if (tick > kFirstVictoryTick && tick % 8 == 0 && !(g_pGameData && g_pGameData->m_bGameOver)) {
        if (m_pVictoryCallback)
            m_pVictoryCallback();
        else if (RequestCount(ScriptEvent::kVictoryConditionCheck) > 0)
            SendGameEventCall(ScriptEvent::kVictoryConditionCheck);
        else
            ScriptDefaultVictoryConditionCheck();
    }
}

// Passes at most three arguments: an argc of 5 is cut to 3 and a negative one becomes 0. With a
// null argv the arguments counted by argc are zeros. An event out of range, or a call after Done,
// does nothing.
void CGameScriptManager::SendGameEventCall(int event, int argc, const int* argv)
{
    if (event < 0 || event >= ScriptEvent::kCount || !m_pLua || !m_pScriptManager)
        return;
    double args[3] = {};
    const int n = argc < 0 ? 0 : (argc > 3 ? 3 : argc);
    for (int i = 0; i < n; ++i)
        args[i] = argv ? argv[i] : 0;
    // Taken first: a called function may change the requests.
    const CScriptEventRequests& requests = m_aRequests[event];
    int refs[CScriptEventRequests::kSlots];
    int count = 0;
    for (uint32_t slot = 0; slot < requests.m_uCount && slot < CScriptEventRequests::kSlots; ++slot) {
        const uint8_t index = requests.m_aSlots[slot];
        if (index == CScriptEventRequests::kEmpty)
            continue;
        // A negative reference is left out, so refs holds just what can be called and count may be
        // lower than the number of requests.
        const int ref = m_pScriptManager->FunctionRef(index);
        if (ref >= 0)
            refs[count++] = ref;
    }
    // The calls leave the stack as they found it: the block of the event.
    if (count > 0)
        m_pLua->CallRefs(refs, count, n, args);
}

void CGameScriptManager::SendGameEvent(int event, int value)
{
    if (RequestCount(event) > 0)
        SendGameEventCall(event, 1, &value);
}

// An event out of range counts as having no requests, so callers may test a number here without
// checking it first.
int CGameScriptManager::RequestCount(int event)
{
    if (event < 0 || event >= ScriptEvent::kCount)
        return 0;
    return static_cast<int>(m_aRequests[event].m_uCount);
}

void CGameScriptManager::SetGlobal(const char* name, int value)
{
    if (m_pLua)
        m_pLua->SetGlobalNumber(name, value);
}

void CGameScriptManager::RequestEvent(int function, int event)
{
    // Event numbers come straight from scripts, so this test keeps them inside m_aRequests. Event
    // 0 cannot be requested, though the array has a place for it.
    if (event >= 1 && event < ScriptEvent::kCount)
        m_aRequests[event].Add(function);
}

void CGameScriptManager::UnrequestEvent(int function, int event)
{
    if (event >= 1 && event < ScriptEvent::kCount)
        m_aRequests[event].Remove(function);
}

void CGameScriptManager::UnrequestAllEvents()
{
    for (CScriptEventRequests& r : m_aRequests)
        r.Clear();
}

// The file runs on each call, in the game's own Lua state. The start, computer and cheat files are
// asked for the same three function names, so the fresh run lets this file's definitions replace
// those of another.
void CGameScriptManager::RunResourceScript(const char* file, int kind, int x, int y, int player)
{
    if (!m_pLua)
        return;
    static const char* const kFunctions[] = {"CreateStartResourcesFew", "CreateStartResourcesMedium",
                                             "CreateStartResourcesMany"};
    {
        const std::string path = ScriptFilePath(file);
        CStdScriptFile script(path.c_str());
        m_pLua->ExecuteScript(script);
    }
    // Kinds 1 to 3 pick the function at kind - 1, so 2 calls CreateStartResourcesMedium. With
    // another kind the file has still been run, but no function is called.
    if (kind < 1 || kind > 3)
        return;
    const double args[3] = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(player)};
    if (m_pLua->IsGlobalFunction(kFunctions[kind - 1]))
        m_pLua->CallGlobal(kFunctions[kind - 1], 3, args);
}

void CGameScriptManager::CreateStartResources(int kind, int x, int y, int player, bool computer)
{
    RunResourceScript(computer ? "StartResourcesAI.txt" : "StartResources.txt", kind, x, y, player);
}

void CGameScriptManager::CreateCheatResources(int kind, int x, int y, int player)
{
    if (ScriptDebugFunctionsOn())
        RunResourceScript("CheatResources.txt", kind, x, y, player);
}

// Serves the four request functions. Lua argument 1 gives the function and events start at
// argument 2. For request_events(f, 3, 7) last is 3, so the loop handles events 3 and 7; with no
// event given last is 1 and nothing happens. The single forms read argument 2 alone.
void CGameScriptManager::RequestFromScript(bool add, bool many)
{
    CLua* lua = CLua::Current();
    if (!lua || !m_pScriptManager)
        return;
    const int function = m_pScriptManager->FindFunc(1);
    if (function < 0)
        return;
    const int last = many ? lua->ArgCount() : 2;
    for (int n = 2; n <= last; ++n) {
        const int event = lua->GetInt(n);
        if (add)
            RequestEvent(function, event);
        else
            UnrequestEvent(function, event);
    }
}

// This and the three functions below differ just in the two flags they pass on. With no live
// manager they do nothing.
void CGameScriptManager::LuaRequestEvent()
{
    if (m_pGameScriptManager)
        m_pGameScriptManager->RequestFromScript(true, false);
}

void CGameScriptManager::LuaRequestEvents()
{
    if (m_pGameScriptManager)
        m_pGameScriptManager->RequestFromScript(true, true);
}

void CGameScriptManager::LuaUnrequestEvent()
{
    if (m_pGameScriptManager)
        m_pGameScriptManager->RequestFromScript(false, false);
}

void CGameScriptManager::LuaUnrequestEvents()
{
    if (m_pGameScriptManager)
        m_pGameScriptManager->RequestFromScript(false, true);
}

void CGameScriptManager::LuaErrorMessage()
{
    CLua* lua = CLua::Current();
    if (!lua)
        return;
    char text[kErrorTextLength + 1];
    const char* message = lua->GetString(1);
    std::snprintf(text, sizeof text, "%s", message ? message : "");
    // Line breaks and other control characters become blanks, so the message stays on one trace
    // line.
    for (char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) < 32)
            *c = ' ';
    // The call stack from the innermost level: source, function, line.
    char stack[1024];
    size_t used = 0;
    stack[0] = 0;
    lua_State* L = lua->State();
    lua_Debug ar;
    // Stops at the outermost level or after kStackLevels, so deep recursion cannot flood the
    // trace. An entry reads like "map script,new_game(),12 "; a function without a known name
    // leaves the middle part empty.
    for (int level = 0; level < kStackLevels && lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Snl", &ar))
            break;
        const int n = std::snprintf(stack + used, sizeof stack - used, "%s,%s%s,%d ", ar.short_src,
                                    ar.name ? ar.name : "", ar.name ? "()" : "", ar.currentline);
        // snprintf returns the length it wanted. With 10 bytes left, an entry of 10 characters
        // returns 10 and ends the walk; its first 9 characters stay in the buffer, properly
        // terminated.
        if (n < 0 || static_cast<size_t>(n) >= sizeof stack - used)
            break;
        used += static_cast<size_t>(n);
    }
    ScriptTracePrintF(1, "SCRIPT ERROR: %s", text);
    ScriptTracePrintF(1, "SCRIPT STACK: %s", stack);
}

void CGameScriptManager::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignatureStart);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_sMapScript.size()));
    if (!m_sMapScript.empty())
        chunk.Save(m_sMapScript.data(), static_cast<unsigned int>(m_sMapScript.size()));
    chunk.SaveSignature(kSignatureScript);
    chunk.SaveSignature(kSignatureState);
    // Taken from the live Lua state, not from m_vSavedVars, which holds the values of the last
    // load.
    const std::string vars = m_pLua ? WriteSavedVars(*m_pLua) : std::string();
    chunk.SaveUnsigned32(static_cast<uint32_t>(vars.size()));
    if (!vars.empty())
        chunk.Save(vars.data(), static_cast<unsigned int>(vars.size()));
    chunk.SaveSignature(kSignatureRequests);
    chunk.SaveUnsigned32(ScriptEvent::kCount);
    // An event's number is not written; its record's position stands for it. Events without
    // requests therefore need a record too.
    for (const CScriptEventRequests& r : m_aRequests) {
        chunk.SaveSignature(kSignatureRecord);
        chunk.SaveUnsigned32(CScriptEventRequests::kSlots);
        chunk.SaveUnsigned32(r.m_uCount);
        chunk.Save(r.m_aSlots, CScriptEventRequests::kSlots);
    }
    chunk.SaveSignature(kSignatureStateEnd);
    chunk.SaveSignature(kSignatureEnd);
}

void CGameScriptManager::Load(IJ6Chunk& chunk)
{
    // Read whole before anything is kept: a refused chunk changes nothing.
    chunk.LoadSignature(kSignatureStart);
    // The bound by the bytes left is applied before the string is allocated, so a damaged length
    // cannot ask for more memory than the chunk could fill.
    const uint32_t n = chunk.LoadUnsigned32(0, chunk.BytesLeft());
    std::string script(n, '\0');
    if (n > 0)
        chunk.Load(script.data(), n);
    // Precompiled Lua code begins with this byte. Only script text is accepted from a save.
    if (n > 0 && static_cast<unsigned char>(script[0]) == 0x1B)
        Refuse("CGameScriptManager: the saved map script is no text");
    chunk.LoadSignature(kSignatureScript);
    chunk.LoadSignature(kSignatureState);
    const uint32_t m = chunk.LoadUnsigned32(0, chunk.BytesLeft());
    std::string vars(m, '\0');
    if (m > 0)
        chunk.Load(vars.data(), m);
    std::vector<SSavedVar> parsed = ParseSavedVars(vars.data(), vars.size());
    chunk.LoadSignature(kSignatureRequests);
    // The upper bound keeps the loop inside the requests array. Fewer records than kCount are
    // accepted.
    const uint32_t records = chunk.LoadUnsigned32(0, ScriptEvent::kCount);
    CScriptEventRequests requests[ScriptEvent::kCount];
    for (uint32_t i = 0; i < records; ++i) {
        chunk.LoadSignature(kSignatureRecord);
        // Lower and upper bound are equal, so no other slot count than kSlots passes, and the
        // fixed-size read below matches the data.
        chunk.LoadUnsigned32(CScriptEventRequests::kSlots, CScriptEventRequests::kSlots);
        requests[i].m_uCount = chunk.LoadUnsigned32(0, CScriptEventRequests::kSlots);
        chunk.Load(requests[i].m_aSlots, CScriptEventRequests::kSlots);
        // Checks the whole slot array, including slots beyond m_uCount. An index must be below
        // kSlots or be the empty mark.
        for (uint8_t index : requests[i].m_aSlots)
            if (index != CScriptEventRequests::kEmpty && index >= CScriptEventRequests::kSlots)
                Refuse("CGameScriptManager: a function index out of range");
    }
    chunk.LoadSignature(kSignatureStateEnd);
    chunk.LoadSignature(kSignatureEnd);

    // From here on nothing is refused. The script is stored but not run; that is left to
    // StartScript.
    m_sMapScript.swap(script);
    m_vSavedVars.swap(parsed);
    for (int i = 0; i < ScriptEvent::kCount; ++i)
        m_aRequests[i] = requests[i];
    // Makes StartScript skip new_game, and the first Update send just the event for a new or
    // loaded game.
    m_iScriptState = kLoadedGame;
}
