/*
 * Starts the program's subsystems, runs its frames and shuts it down, all through static members
 * and global pointers. Stage 0 makes the event engine and queues the logo state; the later stages
 * add configuration, menus, graphics and sound, and leave a pointer null where a part is missing,
 * which Perform checks before use. Perform gathers time, switches the state if asked, dispatches
 * input and events, then draws. States follow one another through a queue and a separate switch
 * flag, and a new game is started by filling the set-up record, starting the network engine and
 * queuing the game state.
 */
#include "main/GameStateHandler.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "MapAccess/MapAccess.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/DestructionManager.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "baselib/Net/INetworkEngine.h"
#include "baselib/Trace.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"
#include "main/GameSettings.h"
#include "main/GameType.h"
#include "main/IGUIManager.h"
#include "main/IGfxEngine.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"
#include "main/ISoundSystem.h"
#include "main/Lib3DGL.h"
#include "main/SaveGameContext.h"
#include "main/ShellNetGameInfo.h"
#include "main/States/StateGame.h"
#include "baselib/GameChunkGeneral.h"
#include "main/StringEngine.h"
#include "main/SubsystemFactories.h"
#include "main/States/GameState.h"
#include "main/States/GameStateEventHandle.h"
#include "main/States/IStateGame.h"
#include "main/States/StateLogos.h"
#include "platform/DataFolder.h"
#include "platform/DeviceFunctions.h"
#include "platform/GLWindow.h"
#include "platform/Ticks.h"
#include "platform/TouchScreenPalmPre.h"

// A plain copy of the pointer that CConfigManagerPtr hands out. Kill has that class delete the
// manager and then clears this copy, so it must not be deleted directly.
CConfigManager* g_pCfgMgr = nullptr;

// Owned here: SwitchState and Kill delete it.
CGameState* CGameStateHandler::m_s_pCurrentState = nullptr;
std::list<SStateCommand> CGameStateHandler::m_listQueuedStates;
// Kept apart from the queue, because a queued state waits until this is set. Setting it while the
// queue is empty ends the application at the next frame.
uint8_t CGameStateHandler::m_bWantSwitch = 0;
uint32_t CGameStateHandler::m_uiLastTime = 0;
// Number of sprite unloading passes still to run; Perform counts it down.
int CGameStateHandler::m_iHandleMemoryWarning = 0;
int CGameStateHandler::m_iUnloadSpritesDeltaTime = 0;
int CGameStateHandler::m_iTimerMsgDeltaTime = 0;
int CGameStateHandler::m_iSoundEngineDeltaTime = 0;

namespace {

const char* const kConfigFiles[] = {
    "Config/MainConfig.cfg", "Config/SoundTracks.cfg", "Config/SoundFX.cfg", "Config/GameSettings.cfg",
    "Config/WarningTypes.cfg", "Config/Animals.cfg", "Config/AINames.cfg", "Config/MiscData1.cfg",
    "Config/MiscData2.cfg", "Config/Web.cfg", "Config/Network.cfg", "Config/Magic.cfg",
    "Config/Video.cfg", "Config/Transport.cfg",
};

// Deleting null does nothing, so this can be used on a subsystem that was never made. The pointer
// is cleared after the destructor returns, so code run by that destructor still sees the old
// value.
template <class T>
void DeleteAndClear(T*& p)
{
    delete p;
    p = nullptr;
}

} // namespace

bool IsInIGP()
{
    return false;
}

int CGameStateHandler::Init(int stage)
{
    if (stage == 0)
        InitStage0();
    else if (stage == 1)
        InitStage1();
    else if (stage == 2)
        InitSoundManager();
    // Restarting the clock keeps the time spent in a stage out of the next frame's time.
    m_uiLastTime = platform::GetTicks();
    return 1;
}

// The event engine has to come first, because the state event handle is registered with it
// straight away.
void CGameStateHandler::InitStage0()
{
    new IEventEngine();  // makes itself g_pEvnEngine
    m_listQueuedStates.clear();
    m_iSoundEngineDeltaTime = 0;
    m_bWantSwitch = 0;
    m_iTimerMsgDeltaTime = 0;
    m_iUnloadSpritesDeltaTime = 0;

    g_pGameStateEventHandle = new CGameStateEventHandle();
    g_pEvnEngine->RegisterHandle(g_pGameStateEventHandle);

    InitTouchScreenEngine();
    // No GUI manager exists yet: the status bar and the driver only.
    ApplyScreenOrientation();

    // No state exists yet; the first Perform makes the logo state from this entry.
    Queue(&CStateLogos::DynamicCreateFunc, nullptr);
    m_bWantSwitch = 1;
}

void CGameStateHandler::InitStage1()
{
    LoadAllConfigFiles();
    InitGuiManager();
    // The GUI manager is made before the strings so that it can be localized as soon as they
    // exist.
    delete g_pStringEngine;
    g_pStringEngine = new CStringEngine(CGameSettings::m_iLanguage);
    if (g_pGUIManager) {
        g_pGUIManager->ProcessLocalization();
        g_pGUIManager->LoadTextures(1);
    }
    InitGfxEngine();
    InitGfxManager();
}

int CGameStateHandler::Perform()
{
    // 1. Frame time, clamped from above only.
    const uint32_t now = platform::GetTicks();
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967280 to 5 it gives
    // 21 ms.
    int dt = static_cast<int>(now - m_uiLastTime);
    if (dt > kMaxFrameTime)
        dt = kMaxFrameTime;
    m_uiLastTime = now;

    // 2. Sprite unloading after a memory warning.
    if (m_iHandleMemoryWarning > 0) {
        // Time gathers only while passes are pending. A count of 3 leads to passes with 3, 2 and
        // 1, each at least 50 ms after the one before; without a graphics manager the count stays.
        m_iUnloadSpritesDeltaTime += dt;
        if (m_iUnloadSpritesDeltaTime > kUnloadSpritesPeriod - 1 && g_pGfxManager) {
            g_pGfxManager->UnloadUnusedSprites(m_iHandleMemoryWarning);
            --m_iHandleMemoryWarning;
            m_iUnloadSpritesDeltaTime = 0;
        }
    }

    // 3. A class operation: it brings back a manager that an interruption deleted.
    ISoundManager::UpdateOtherAudioStates();

    // 4. Timer event.
    m_iTimerMsgDeltaTime += dt;
    m_iSoundEngineDeltaTime += dt;
    // At most one event is sent per frame and the surplus is dropped. With frames of 40 ms the sum
    // reaches 120 on the third, one event goes out and counting restarts at 0, not 20.
    if (m_iTimerMsgDeltaTime > kTimerPeriod - 1) {
        m_iTimerMsgDeltaTime = 0;
        if (g_pEvnEngine)
            g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kTimer, 0, 0));
    }

    // 5. A requested state switch.
    if (m_bWantSwitch && !SwitchState())
        return 0;

    // 6. Touches queued since the last frame become events.
    if (g_pTouchScreenEngine) {
        g_pTouchScreenEngine->ProcessEvents();
        // The clock is read again because a state switch above may have taken long. This call gets
        // absolute time, whereas the GUI manager's update gets the frame's length.
        g_pTouchScreenEngine->update(static_cast<double>(platform::GetTicks()));
    }

    // 7.
    if (g_pEvnEngine && !g_pEvnEngine->DispatchSystemMessages())
        return 0;

    // 8. Sound system.
    if (g_pSoundSystem && m_iSoundEngineDeltaTime > kSoundPeriod - 1) {
        m_iSoundEngineDeltaTime = 0;
        CSoundLock lock;
        // The first test was made without the lock, and CloseSoundManager deletes the sound system
        // under it, so the pointer has to be tested again here.
        if (g_pSoundSystem)
            g_pSoundSystem->Update();
    }

    // 9. to 13. Drawing.
    if (g_pDriver)
        g_pDriver->BeginRendering(IsInIGP());
    if (!IsInIGP() && g_pGUIManager)
        g_pGUIManager->update(static_cast<double>(dt));
    // With no current state the program keeps running. A state that returns 0 ends it, but only
    // after the frame is finished, so BeginRendering is still matched by EndRendering.
    int result = 1;
    if (m_s_pCurrentState)
        result = m_s_pCurrentState->Perform() != 0 ? 1 : 0;
    if (!IsInIGP()) {
        // Quads the state left in the buffer are flushed before the menus draw, so the menus end
        // up on top.
        if (g_pDriver)
            g_pDriver->flushQuadBuffer();
        if (g_pGUIManager)
            g_pGUIManager->draw();
    }
    if (g_pDriver)
        g_pDriver->EndRendering();
    return result;
}

bool CGameStateHandler::SwitchState()
{
    // Cleared before the factory runs, so a new state can ask for another switch, which then
    // happens in the next frame.
    m_bWantSwitch = 0;
    // The old state is gone before its successor is built, so the two never exist together and the
    // new state must not rely on the old one.
    DeleteAndClear(m_s_pCurrentState);
    if (m_listQueuedStates.empty())
        return false;
    // The factory may queue further states behind this entry.
    const auto entry = m_listQueuedStates.begin();
    m_s_pCurrentState = entry->m_pFactory ? entry->m_pFactory(entry->m_pParam) : nullptr;
    // Adding to a std::list leaves its iterators valid, so entry still names the used command even
    // if the factory queued more.
    m_listQueuedStates.erase(entry);
    // A null factory, or one that returns null, ends the application just as an empty queue does.
    return m_s_pCurrentState != nullptr;
}

// Only appends. The parameter is kept as a bare pointer, so whatever it points to must last until
// the factory runs.
void CGameStateHandler::Queue(CGameState* (*factory)(void*), void* param)
{
    m_listQueuedStates.push_back(SStateCommand{factory, param});
}

// One switch uses one entry: after two calls in the same frame the second state waits until the
// flag is set again.
void CGameStateHandler::Switch(CGameState* (*factory)(void*), void* param)
{
    Queue(factory, param);
    m_bWantSwitch = 1;
}

void CGameStateHandler::Kill()
{
    CGameSettings::Save();

    // Only a running game is saved, and this has to come before the teardown, while the game state
    // and the event handlers still exist.
    if (g_pGame && m_s_pCurrentState == g_pGame && g_pEvnEngine) {
        g_cSaveGameContext.m_strName = "latest";
        g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kSaveGame, 0, 0));
    }

    ISoundManager::DeactivateContext(SOUND_INTERRUPT_SHUTDOWN);

    // Out of the engine's list first: the teardown below still sends events.
    if (g_pGameStateEventHandle && g_pEvnEngine)
        g_pEvnEngine->UnRegisterHandle(g_pGameStateEventHandle);
    DeleteAndClear(g_pGameStateEventHandle);
    DeleteAndClear(g_pNetworkEngine);
    // The state goes before graphics, strings and touch input, so its destructor can still use
    // them.
    DeleteAndClear(m_s_pCurrentState);

    DeleteAndClear(g_pGfxEngine);
    DeleteAndClear(g_pGfxManager);
    DeleteAndClear(g_pStringEngine);
    DeleteAndClear(g_pTouchScreenEngine);

    CConfigManagerPtr::DeleteConfigManager();
    g_pCfgMgr = nullptr;
    CDestructionManager::GetInstance()->DestroyObjects();

    // InitGuiManager registered the GUI manager with this engine. Deleting the engine first means
    // it is not left with a handle to a deleted object.
    delete g_pEvnEngine;  // clears g_pEvnEngine
    g_pEvnEngine = nullptr;
    DeleteAndClear(g_pGUIManager);
    // States still waiting are dropped without calling their factories.
    m_listQueuedStates.clear();
    m_bWantSwitch = 0;
}

// The define arrays are registered before LoadAllConfigFiles adds its first file.
int CGameStateHandler::InitConfigManager()
{
    g_pCfgMgr = CConfigManagerPtr::GetInstance();
    RegisterDefineArrays(*g_pCfgMgr);
    return 1;
}

void CGameStateHandler::LoadAllConfigFiles()
{
    if (!g_pCfgMgr)
        InitConfigManager();
    for (const char* name : kConfigFiles) {
        const char* path = GetFileNameWrite(name);
        // An empty path counts as a file not found. A missing file is traced and the rest are
        // still loaded.
        if (!*path || !g_pCfgMgr->AddConfigFile(path))
            CTrace::Print("Couldn't find '%s'", name);
    }
}

namespace {

// Without a GUI manager the answer is false, which leaves the touch to the other handlers.
bool OfferTouchToMenus(SEventStruct& event)
{
    // The engine hands on the event it dispatches, always a whole CEvn_Event.
    return g_pGUIManager && g_pGUIManager->OfferTouch(static_cast<CEvn_Event&>(event));
}

} // namespace

// Can be called again, since an existing manager is kept. A program without a GUI factory carries
// on without menus and still gets 1; a movie that fails to load is fatal.
int CGameStateHandler::InitGuiManager()
{
    CTrace::Print("\nInitGuiManager");
    if (g_pGUIManager)
        return 1;
    auto create = SubsystemFactories().CreateGUIManager;
    if (!create) {
        CTrace::Print("InitGuiManager: no GUI manager in this program");
        return 1;
    }
    g_pGUIManager = create();
    if (!g_pGUIManager)
        return 1;
    if (!g_pGUIManager->LoadSWF(GetFileNameWrite("GUI.swf"))) {
        // Every menu is in the movie: without it the program cannot go on.
        std::fprintf(stderr, "homlings: cannot load the menu movie '%s'\n", GetFileNameWrite("GUI.swf"));
        // std::exit does not delete objects held by plain pointers, so this is done by hand.
        DeleteAndClear(g_pGUIManager);
        std::exit(1);
    }
    g_pGUIManager->Reset();
    // Stage 0 applied the orientation before this manager existed, so it is passed on here.
    g_pGUIManager->SetScreenOrientation(CGameSettings::m_iScreenOrientation);
    if (g_pEvnEngine) {
        g_pEvnEngine->RegisterHandle(g_pGUIManager);
        // The game state takes every press on the map, and it is registered
        // first: the menus see a touch before it, so that a touch on a
        // menu's control stays off the world.
        g_pEvnEngine->SetGuiEventProc(OfferTouchToMenus);
    }
    return 1;
}

// The string engine takes its language when constructed, so after a change of m_iLanguage it has
// to be rebuilt and the menus localized again.
int CGameStateHandler::InitStringEngine()
{
    delete g_pStringEngine;
    g_pStringEngine = new CStringEngine(CGameSettings::m_iLanguage);
    if (g_pGUIManager)
        g_pGUIManager->ProcessLocalization();
    return 1;
}

int CGameStateHandler::InitTouchScreenEngine()
{
    CTrace::Print("InitTouchScreenEngine");
    delete g_pTouchScreenEngine;
    // The address of the setting is passed, not its value, so a later change of orientation needs
    // no new touch engine.
    g_pTouchScreenEngine = new TouchScreenPalmPre(&CGameSettings::m_iScreenOrientation);
    return 1;
}

int CGameStateHandler::InitGfxEngine()
{
    const SSubsystemFactories& f = SubsystemFactories();
    if (!f.GfxInterfaceVersion || !f.CreateGfxEngine) {
        CTrace::Print("InitGfxEngine: no gfx engine in this program");
        return 1;
    }
    // Checked before anything is created, because calling through an interface of another version
    // would be undefined. The mismatch still returns 1 and leaves an existing engine in place.
    if (f.GfxInterfaceVersion() != IGfxEngine::kInterfaceVersion) {
        CTrace::Print("Wrong version of gfx engine!");
        return 1;
    }
    delete g_pGfxEngine;
    g_pGfxEngine = f.CreateGfxEngine();
    if (!g_pGfxEngine)
        return 0;
    g_pGfxEngine->SetTriangleSize(0x100000);
    g_pGfxEngine->SetScrollOffsets(0, 0);
    g_pGfxEngine->EnableMiniMap(false, 0, 10);
    // A failed start deletes the engine, so other code finds null rather than a half-built object.
    if (!g_pGfxEngine->InitEngine()) {
        DeleteAndClear(g_pGfxEngine);
        return 0;
    }
    return 1;
}

int CGameStateHandler::InitGfxManager()
{
    auto create = SubsystemFactories().CreateGfxManager;
    // Unlike InitGfxEngine, a missing factory is reported as failure here.
    if (!create) {
        CTrace::Print("InitGfxManager: no gfx manager in this program");
        return 0;
    }
    delete g_pGfxManager;
    g_pGfxManager = create();
    if (!g_pGfxManager || !g_pGfxManager->OpenGFXFiles()) {
        DeleteAndClear(g_pGfxManager);
        return 0;
    }
    // File 1 is enabled here only while a game exists; RebuildGfxEngine disables it.
    if (g_pGame)
        g_pGfxManager->EnableGfxFile(1, 8, true, 0xFFFFFFFFu);
    return 1;
}

// Existing objects are kept, so a later call makes only what is missing. If the sound system fails
// to start, the manager is removed too and does not remain without a system beneath it.
bool CGameStateHandler::InitSoundManager()
{
    CSoundLock lock;
    if (!g_pSoundSystem) {
        auto create = SubsystemFactories().CreateSoundSystem;
        g_pSoundSystem = create ? create() : nullptr;
        if (!g_pSoundSystem || !g_pSoundSystem->Init(22050, 1, 16, 8)) {
            CTrace::Print("ERROR: Could not init SoundEngine!!!");
            DeleteAndClear(g_pSoundSystem);
            DeleteAndClear(g_pSoundManager);
            return false;
        }
    }
    if (!g_pSoundManager) {
        auto create = SubsystemFactories().CreateSoundManager;
        g_pSoundManager = create ? create() : nullptr;
    }
    // Done on every call, since the settings may have been loaded while no manager existed.
    if (g_pSoundManager) {
        g_pSoundManager->SetMusicVolume(CGameSettings::m_iMusicVolume);
        g_pSoundManager->SetSoundVolume(CGameSettings::m_iSoundFXVolume);
    }
    return g_pSoundManager != nullptr;
}

void CGameStateHandler::CloseSoundManager()
{
    // Perform updates the sound system under the same lock, so it finds it either whole or null.
    CSoundLock lock;
    DeleteAndClear(g_pSoundManager);
    DeleteAndClear(g_pSoundSystem);
}

void CGameStateHandler::ApplyScreenOrientation()
{
    SetStatusBarOrientation(CGameSettings::m_iScreenOrientation);
    // The desktop window shows the surface as a player holding the phone
    // this way sees it.
    platform::CGLWindow::SetOrientation(CGameSettings::m_iScreenOrientation);
    if (g_pDriver)
        g_pDriver->SetScreenOrientation(CGameSettings::m_iScreenOrientation);
}

// Takes no argument: the caller sets m_iScreenOrientation first. The GUI manager is served here
// and not in ApplyScreenOrientation, which also runs before one exists.
void CGameStateHandler::ChangeScreenOrientation()
{
    ApplyScreenOrientation();
    if (g_pGUIManager)
        g_pGUIManager->SetScreenOrientation(CGameSettings::m_iScreenOrientation);
}

int CGameStateHandler::RebuildGfxEngine()
{
    // On failure the graphics files and the game's offset are left untouched.
    if (!g_pGfxEngine || !g_pGfxEngine->RebuildRenderEnvironment()) {
        CTrace::Print("GameStateHandler: Error rebuilding Gfx Engine!");
        return 0;
    }
    if (g_pGfxManager && g_pGfxManager->IsGfxFileEnabled(1))
        g_pGfxManager->DisableGfxFile(1);
    if (g_pGame)
        g_pGame->VerifyWorldOffset();
    return 1;
}

bool CGameStateHandler::BuildInitRenderCfg(bool rebuild)
{
    if (!g_pGfxEngine)
        return false;
    // A failure is only reported; the engine is kept, whereas InitGfxEngine deletes it.
    return (rebuild ? g_pGfxEngine->RebuildRenderEnvironment() : g_pGfxEngine->InitEngine()) != 0;
}

void CGameStateHandler::Pause()
{
    CTrace::Print("CGameStateHandler::Pause()");
    // Touches from before the interruption are dropped, so they cannot act after it.
    if (g_pTouchScreenEngine)
        g_pTouchScreenEngine->clear();
    if (g_pGUIManager) {
        GUI_Base* fade = g_pGUIManager->GetShellMenu(SHELL_MENU_FADE_SCREEN);
        // A fade that is the current menu is removed by popping back to the HUD, so it does not
        // stay up through the pause.
        if (fade && g_pGUIManager->GetCurrentMenu() == fade)
            g_pGUIManager->PopAllAbove(g_pGUIManager->GetShellMenu(SHELL_MENU_HUD));
    }
    if (m_s_pCurrentState)
        m_s_pCurrentState->InterruptBegin();
}

void CGameStateHandler::Resume()
{
    CTrace::Print("CGameStateHandler::Resume()");
    // Cleared again, for touches that arrived during the pause.
    if (g_pTouchScreenEngine)
        g_pTouchScreenEngine->clear();
    if (m_s_pCurrentState)
        m_s_pCurrentState->InterruptEnd();
}

void CGameStateHandler::OnReceiveMemoryWarning()
{
    CTrace::Print("Received memory warning");
}

bool CGameStateHandler::StartDummyGame(const char* mapName)
{
    if (!g_pGameType)
        g_pGameType = new CGameType();
    CGameType& type = *g_pGameType;
    // A fresh set-up: counts of an earlier start must not carry over.
    type.Init();
    game_string map = mapName ? mapName : "";
    // Only a map given on the command line overrides: the lookup must not
    // store this map as one, or every later start would play it.
    if (g_pCfgMgr)
        map = g_pCfgMgr->GetStringValueNoAdd("COMMANDLINE", "map", map);
    // Saves name the map relative to the data folder, the only names their
    // load accepts; a path into the data folder is stored so too.
    const std::string folder = platform::GetDataFolder();
    // rfind with position 0 tests for a prefix. With the folder /data/, the path /data/Map/a.map
    // is stored as Map/a.map, provided the remainder is an acceptable name.
    if (!folder.empty() && std::string(map.c_str()).rfind(folder, 0) == 0 &&
        CGameChunkGeneral::IsAcceptableMapPath(map.c_str() + folder.size()))
        map = game_string(map.c_str() + folder.size());
    type.m_strMapName = map;
    // An acceptable name is resolved to a real file path; other paths are opened as given.
    const game_string path =
        CGameChunkGeneral::IsAcceptableMapPath(map.c_str()) ? game_string(GetFileNameWrite(map.c_str())) : map;

    int error = 0;
    // The reader keeps the open map itself and the later calls take no handle, so every return
    // after a successful open must close it.
    MA_OpenMapFile(path.c_str(), &type.m_iMapCRC, &error, 0);
    if (error != 0) {
        CTrace::Print("GameStateHandler: Unable to open Map via Mapreader. Reported error %d", error);
        return false;
    }
    CGameType::ReportDataChecksums();

    int flags = 0;
    int options = 0;
    MA_GetMapData(&type.m_iMapSize, &flags, &options, &type.m_iStartResources, &type.m_iCreateStartResources);
    int players = 0;
    MA_GetNumberOfPlayers(&players);
    // Checked before the players are read, because the array below has room for kMaxPlayers.
    if (players < 0 || players > CGameType::kMaxPlayers) {
        CTrace::Print("GameStateHandler: the map has %d players", players);
        MA_CloseMapFile();
        return false;
    }
    // Players are read into a local array first, so a bad one leaves the slots of the set-up
    // record unfilled.
    CGameType::SMapPlayer read[CGameType::kMaxPlayers];
    const char* why = "";
    int value = 0;
    if (!CGameType::ReadMapPlayers(players, 0, read, &why, &value)) {
        CTrace::Print("GameStateHandler: the map '%s' %s (%d)", path.c_str(), why, value);
        MA_CloseMapFile();
        return false;
    }
    type.m_iNumberOfPlayers = players;
    type.m_iNetPlayerCount = players;
    int highestTeam = 0;
    for (int i = 0; i < players; ++i) {
        const CGameType::SMapPlayer& p = read[i];
        type.m_aiRace[i] = p.race == CGameType::kRandomRace ? 0 : p.race;
        type.m_aiStartX[i] = p.x;
        type.m_aiStartY[i] = p.y;
        type.m_aiTeam[i] = p.team;
        type.m_aiControl[i] = 1;
        type.m_abSlotEmpty[i] = 0;
        type.m_aiTeamSize[p.team] += 1;
        if (p.team > highestTeam)
            highestTeam = p.team;
        // Slot 0 is the local player; the others get address 0.
        type.m_aiAddress[i] = i == 0 ? CGameType::kLocalAddress : 0;
        type.m_aiColour[i] = i;
    }
    // Teams count from 0 and gaps are included: players in teams 0 and 2 give 3 teams.
    type.m_iNumberOfTeams = highestTeam + 1;
    type.m_bSinglePlayer = 1;
    type.m_iMapMode = 1;
    type.m_iGameMode = map.find("tutorial") >= 0 ? 4 : 1;
    MA_CloseMapFile();
    return true;
}

void CGameStateHandler::LaunchGame(int players)
{
    delete g_pNetworkEngine;
    g_pNetworkEngine = new INetworkEngine(false, g_cShellNetGameInfo);
    g_pNetworkEngine->Start(true, 1, static_cast<unsigned int>(players), nullptr);
    // The entry goes behind those already queued, and the current state lives on until the next
    // Perform makes the switch.
    Queue(&CStateGame::DynamicCreateFunc, StateParamOf(0));
    m_bWantSwitch = 1;
}

int CGameStateHandler::StartGame(const char* mapName)
{
    // Pointers into the old record become invalid here. If the map cannot be read, the new record
    // stays but no game is queued.
    delete g_pGameType;
    g_pGameType = new CGameType();
    if (!StartDummyGame(mapName))
        return 0;
    LaunchGame(g_pGameType->m_iNumberOfPlayers);
    CTrace::Print(" MAIN INIT COMPLETE (CGameStateHandler::Init) ");
    return 1;
}
