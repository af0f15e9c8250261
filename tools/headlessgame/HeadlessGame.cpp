#include "headlessgame/HeadlessGame.h"

#include <filesystem>

#include "baselib/ClassRegistry.h"
#include "buildinginfo/BuildingInfoWriter.h"
#include "datagen/DataFolderGenerator.h"
#include "baselib/GameChunkGeneral.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "baselib/IEventEngine.h"
#include "baselib/Net/GameHost.h"
#include "main/GameStateHooks.h"
#include "baselib/Net/INetworkEngine.h"
#include "headlessgame/HeadlessStateGame.h"
#include "main/LockstepStep.h"
#include "main/PlayerManager.h"
#include "mapobjects/building/BuildingInfoMgr.h"
#include "main/GameType.h"
#include "platform/DataFolder.h"
#include "game/GameAssembly.h"
#include "gfx/GfxSubsystem.h"
#include "main/IGfxManager.h"

void CHeadlessGame::Install()
{
    static const bool s_done = [] {
        InstallGameSubsystems(CHeadlessGame::Subsystems());
        RegisterClasses();
        // As the program after its install: the players' game records
        // (mana and magic among them) exist for every game.
        CPlayerManager::CreateGameDataRecords();
        return true;
    }();
    (void)s_done;
}

bool CHeadlessGame::UseDataFolder(const std::string& folder, std::string* error)
{
    std::error_code ec;
    const std::string root = folder.empty() ? std::string(".") : folder;
    if (!std::filesystem::exists(root + "/GameData/buildingInfo.bin", ec) &&
        !buildinginfo::WriteBuildingFiles(root, error))
        return false;
    // The data folder is taken from a program path: the folder's own file
    // ("DIR/" stays "DIR/", so paths into it keep their "Map/..." names).
    const std::string program = root + (root.back() == '/' ? "" : "/") + "headlessgame";
    platform::SetDataFolderFromExecutable(program.c_str());
    // The building data is read once at the next game's start: from this
    // folder, not from one an earlier game of the process used.
    g_cBuildingInfoMgr.ClearInfo();
    if (!CGameRun::InstallSaveFolder()) {
        if (error)
            *error = "no save folder in " + root;
        return false;
    }
    return true;
}

bool CHeadlessGame::UseGeneratedDataFolder(const std::string& folder, std::string* error)
{
    datagen::SDataFolderOptions o;
    o.sound = o.fonts = o.texts = false;
    if (!datagen::GenerateDataFolder(folder, o, error) || !UseDataFolder(folder, error))
        return false;
    CGameStateHandler::InitConfigManager();
    return true;
}

CHeadlessGame::CHeadlessGame(const std::string& map) : CHeadlessGame(map, std::vector<int>{}) {}

CHeadlessGame::CHeadlessGame(const std::string& map, const std::vector<int>& computers)
{
    Install();
    // Started as the program starts a game. The in-game state's part is
    // played here: its queue entry goes; the lockstep engine stays.
    const bool setUp = CGameStateHandler::StartGame(map.c_str()) == 1;
    CGameStateHandler::m_listQueuedStates.clear();
    CGameStateHandler::m_bWantSwitch = 0;
    if (!g_pGameType)
        g_pGameType = new CGameType();
    for (int p : computers)
        if (p >= 1 && p <= g_pGameType->m_iNumberOfPlayers && p <= CGameType::kMaxPlayers)
            g_pGameType->m_aiControl[p - 1] = CGameType::CONTROL_COMPUTER_LEVEL;
    Start(setUp);
}

CHeadlessGame::CHeadlessGame(const std::string& save, const CGameChunkGeneral& general)
{
    Install();
    delete g_pGameType;
    g_pGameType = new CGameType();
    CGameRun::FillGameType(save.c_str(), *g_pGameType, general);
    g_pGameType->m_bFromSave = 1;
    // The lockstep engine from the save's tick on, as the main menu's load
    // makes it.
    CGameStateHandler::LaunchGame(g_pGameType->m_iNumberOfPlayers);
    CGameStateHandler::m_listQueuedStates.clear();
    CGameStateHandler::m_bWantSwitch = 0;
    Start(true);
}

CHeadlessGame::~CHeadlessGame()
{
    CGameRun::Exit();
    // As the in-game state ends a tutorial game.
    const SGameStateHooks& hooks = GameStateHooks();
    if (m_bTutorialRunning && hooks.TutorialKill)
        hooks.TutorialKill();
    if (m_pEngine) {
        m_pEngine->UnRegisterHandle(m_pState->Receiver());
        if (m_pEngine->m_pTickSource == &m_pData->m_uVirtualTick)
            m_pEngine->m_pTickSource = nullptr;
    }
    m_pState.reset();
    // The engine is the game's unless a later start replaced it (a test's
    // own queue sets the global back to null when it goes).
    if (m_pNet && (g_pNetworkEngine == m_pNet || !g_pNetworkEngine)) {
        delete m_pNet;
        g_pNetworkEngine = nullptr;
    }
    m_pNet = nullptr;
    m_pEngine = nullptr;
    m_pOwnEngine.reset();
    if (m_bOwnsGfxManager) {
        delete g_pGfxManager;
        g_pGfxManager = nullptr;
    }
    g_pGameData = nullptr;
    delete m_pData;
    delete g_pGameType;
    g_pGameType = nullptr;
}

void CHeadlessGame::Start(bool setUp)
{
    // No shell start-up made the gfx manager: its files and getters, no
    // textures, so frame counts and first jobs are the program's.
    m_bOwnsGfxManager = StartGfxManagerWithoutTextures();
    m_pData = new CGameData(*g_pGameType);
    g_pGameData = m_pData;
    // What the in-game state sets up around the logic: the event engine
    // (the shell's, or one of the game's own), the receiver of its
    // commands with the ring, and the tick counters at the host's.
    if (!g_pEvnEngine)
        m_pOwnEngine = std::make_unique<IEventEngine>();
    m_pEngine = g_pEvnEngine;
    m_pState = std::make_unique<CHeadlessStateGame>();
    m_pEngine->RegisterHandle(m_pState->Receiver());
    m_pNet = g_pNetworkEngine;
    CGameHost* host = m_pNet ? m_pNet->GetGameHost() : nullptr;
    if (host) {
        m_pData->m_uVirtualTick = static_cast<uint32_t>(host->GetVirtualTick());
        m_pData->m_uLogicTick = static_cast<uint32_t>(host->GetValidTick());
    }
    m_pEngine->m_pTickSource = &m_pData->m_uVirtualTick;
    // The in-game state's start: every control enabled before the game is
    // set up, the tutorial started once it is.
    const SGameStateHooks& hooks = GameStateHooks();
    if (hooks.EnableAllGUIControls)
        hooks.EnableAllGUIControls();
    m_bOk = setUp && host && CGameRun::Init() == 1;
    if (m_bOk && m_pData->IsTutorial() && hooks.TutorialInit) {
        hooks.TutorialInit();
        m_bTutorialRunning = true;
    }
}

void CHeadlessGame::Tick()
{
    // The in-game state's steps until one runs the logic: only a game's
    // first step waits for the host.
    for (int step = 0; m_pNet && step < kMaxStepsPerTick; ++step)
        if (RunLockstepStep(*m_pNet, *m_pData))
            return;
}
