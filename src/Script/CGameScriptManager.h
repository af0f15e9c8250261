#pragma once
// The script host of one running game: owns the game's Lua state and the
// script manager, exports the script tables, runs the mission script, calls
// the functions the script requested for numbered script events, checks
// victory, runs the start- and cheat-resource scripts and keeps the
// script's state in the save (chunk 131).
//
// Chunk 131: 0x4131D90A, u32 n, n bytes of map script, 0xF0CF0627,
// 0xF67E068A, u32 m, m bytes of saved variables (Vars.SaveN=... and
// name=... lines, read as data), 0x7F56F12D, u32 records (0 to 25), per
// record 0x04587050, u32 64, u32 count (0 to 64), 64 function indices
// (0 to 63 or 0xFF), 0x8D8F71B4, 0xC46F76B0.
#include <cstdint>
#include <string>
#include <vector>

#include "Script/CScriptEventRequests.h"
#include "Script/ScriptSavedVars.h"
#include "baselib/IJ6Chunk.h"
#include "logic/IGameScriptManager.h"
#include "logic/ScriptEvents.h"

class CLua;
class CScriptManager;

class CGameScriptManager : public IJ6ChunkObject, public IGameScriptManager {
public:
    enum EScriptState { kNoGame = 0, kNewGame = 1, kLoadedGame = 2, kRunning = 3 };
    static constexpr uint32_t kSignatureStart = 0x4131D90A;
    static constexpr uint32_t kSignatureScript = 0xF0CF0627;
    static constexpr uint32_t kSignatureState = 0xF67E068A;
    static constexpr uint32_t kSignatureRequests = 0x7F56F12D;
    static constexpr uint32_t kSignatureRecord = 0x04587050;
    static constexpr uint32_t kSignatureStateEnd = 0x8D8F71B4;
    static constexpr uint32_t kSignatureEnd = 0xC46F76B0;
    static constexpr int kMaxPathLength = 512;
    static constexpr uint32_t kFirstVictoryTick = 200;  // checks run above it, every 8th tick

    using VictoryCallback = void (*)();

    CGameScriptManager();
    ~CGameScriptManager() override;
    CGameScriptManager(const CGameScriptManager&) = delete;
    CGameScriptManager& operator=(const CGameScriptManager&) = delete;

    void InitScriptEnvironmentAndManager();
    void NewGameEx(const char* text, int length, const char* mapFile, bool preferFile);
    void NewGame(const char* text, int length);
    void StartScript();
    void Update(uint32_t tick);
    void Done();

    // IGameScriptManager.
    void CreateStartResources(int kind, int x, int y, int player, bool computer) override;
    void CreateCheatResources(int kind, int x, int y, int player) override;
    void SendGameEventCall(int event, int argc, const int* argv) override;
    void SendGameEvent(int event, int value) override;
    int RequestCount(int event) override;
    void SetGlobal(const char* name, int value) override;

    void SendGameEventCall(int event) { SendGameEventCall(event, 0, nullptr); }
    void RequestEvent(int function, int event);
    void UnrequestEvent(int function, int event);
    void UnrequestAllEvents();

    // Chunk 131; Load raises CJ6InvalidMapException and runs nothing.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    void SetVictoryCallback(VictoryCallback callback) { m_pVictoryCallback = callback; }
    CLua* Lua() const { return m_pLua; }
    CScriptManager* ScriptManager() const { return m_pScriptManager; }
    int ScriptState() const { return m_iScriptState; }
    const CScriptEventRequests& Requests(int event) const { return m_aRequests[event]; }
    const std::vector<SSavedVar>& SavedVars() const { return m_vSavedVars; }
    const std::string& MapScript() const { return m_sMapScript; }

    // The Lua globals behind the request functions and the error handler.
    static void LuaRequestEvent();
    static void LuaRequestEvents();
    static void LuaUnrequestEvent();
    static void LuaUnrequestEvents();
    static void LuaErrorMessage();

    static CGameScriptManager* m_pGameScriptManager;

private:
    void LoadMapScript(const char* text, int length);
    bool ExecuteScript();
    void CallRegisterFunctions();
    void CallNewGame();
    void ExecuteSavedVarsScript();
    void RequestFromScript(bool add, bool many);
    void RunResourceScript(const char* file, int kind, int x, int y, int player);

    int m_iScriptState = kNoGame;
    int m_iFirstTickKind = kRunning;
    CLua* m_pLua = nullptr;
    CScriptManager* m_pScriptManager = nullptr;
    std::string m_sMapScript;  // empty: the map has no script
    std::vector<SSavedVar> m_vSavedVars;
    CScriptEventRequests m_aRequests[ScriptEvent::kCount];
    VictoryCallback m_pVictoryCallback = nullptr;
};

// Whether the Debug and dbg tables and the cheat resources are on
// ("Script"/"DebugFunctions" = 1 in the main configuration).
bool ScriptDebugFunctionsOn();
// Formats at most 2047 characters to the trace output (level 1).
void ScriptTracePrintF(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
