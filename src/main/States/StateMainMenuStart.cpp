// The starts of games from the main menu: the campaign mission and the
// tutorial of the briefing, and the preparation of a saved game.
#include <cstdio>
#include <memory>

#include "baselib/GameChunkGeneral.h"
#include "baselib/J6MapFile.h"
#include "baselib/Net/INetworkEngine.h"
#include "baselib/Trace.h"
#include "main/ChunkGuard.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/IGUIManager.h"
#include "main/IGfxManager.h"
#include "main/ShellNetGameInfo.h"
#include "main/States/BriefingSettings.h"
#include "main/States/StateGame.h"
#include "main/States/StateMainMenu.h"
#include "platform/DataFolder.h"

SLocalTypeSettings g_cLocalTypeSettings;

namespace {

// A save PreLoadGame accepted, until the switch builds its game.
struct SPreparedLoad {
    game_string path;
    CGameChunkGeneral general;
};
std::unique_ptr<SPreparedLoad> s_pPreparedLoad;

constexpr size_t kMapNameSize = 260;

const char* const CAMPAIGN_FILENAME[4] = {
    "Map/Campaign/roman%02i.map",
    "Map/Campaign/viking%02i.map",
    "Map/Campaign/maya%02i.map",
    "Map/Campaign/dark%02i.map",
};
const char* const kTutorialFileName = "Map/Tutorial/tutorial%02i.edm";

game_string NumberedName(const char* pattern, int mission)
{
    char name[kMapNameSize];
    std::snprintf(name, sizeof name, pattern, mission + 1);
    return game_string(name);
}

// A fresh set-up record from a map of the data folder, as g_pGameType; none
// when the map cannot be read.
bool LoadSetup(const game_string& relativeName, int difficulty)
{
    delete g_pGameType;
    g_pGameType = new CGameType();
    const game_string path(GetFileNameWrite(relativeName.c_str()));
    if (path.empty() || !g_pGameType->LoadMapData(path, true, 0, false, true, 0, difficulty)) {
        delete g_pGameType;
        g_pGameType = nullptr;
        return false;
    }
    // Saves name the map relative to the data folder.
    g_pGameType->m_strMapName = relativeName;
    return true;
}

void ReplaceNetworkEngine()
{
    delete g_pNetworkEngine;
    g_pNetworkEngine = new INetworkEngine(false, g_cShellNetGameInfo);
}

// The briefing's mission, every slot of the map taken, and the queue's start.
void StartMission(CGameType& type, int gameMode)
{
    type.m_iNetPlayerCount = type.m_iNumberOfPlayers;
    type.m_iMission = g_cBriefingSettings.m_iMission;
    type.m_iCampaignRace = g_cBriefingSettings.m_iCampaignRace;
    type.m_iGameMode = gameMode;
    for (int i = 0; i < type.m_iNumberOfPlayers && i < CGameType::kSlots; ++i)
        type.m_abSlotEmpty[i] = 0;
    type.m_aiAddress[0] = CGameType::kLocalAddress;
    CGameStateHandler::LaunchGame(type.m_iNumberOfPlayers);
    // The front-end pages leave with the front end, as they do for a saved
    // game: the loading screen is the only menu, and leaving it shows the world.
    if (g_pGUIManager)
        g_pGUIManager->PopAll();
    SwitchShellMenu(SHELL_MENU_LOADING);
}

} // namespace

game_string CStateMainMenu::CampaignMapName(int race, int mission)
{
    if (mission < 0 || mission >= CampaignMissionCount(race))
        return game_string();
    return NumberedName(CAMPAIGN_FILENAME[race - 1], mission);
}

game_string CStateMainMenu::TutorialMapName(int mission)
{
    if (mission < 0 || mission >= TUTORIAL_COUNT)
        return game_string();
    return NumberedName(kTutorialFileName, mission);
}

void CStateMainMenu::StartCampaignMission()
{
    const SBriefingSettings& b = g_cBriefingSettings;
    // No campaign or no such mission: the menu stays as it is.
    const game_string name = CampaignMapName(b.m_iCampaignRace, b.m_iMission);
    if (name.empty()) {
        CTrace::Print("MainMenu: no campaign mission %d of race %d", b.m_iMission, b.m_iCampaignRace);
        return;
    }
    if (!LoadSetup(name, g_cLocalTypeSettings.m_iDifficulty))
        return;
    CGameType& type = *g_pGameType;
    type.m_astrPlayerName[0] = CGameSettings::m_wstrPlayerName;
    StartMission(type, CGameType::GAMEMODE_CAMPAIGN);
}

void CStateMainMenu::StartTutorial()
{
    const game_string name = TutorialMapName(g_cBriefingSettings.m_iMission);
    if (name.empty() || !LoadSetup(name, -1)) {
        QWSupportTracePrint(3, "Tutorial Map not found!");
        return;
    }
    StartMission(*g_pGameType, CGameType::GAMEMODE_TUTORIAL);
}

bool CStateMainMenu::IsLoadableGeneralInfo(const CGameChunkGeneral& g, const char** why)
{
    const char* reason = nullptr;
    if (!g.IsMapFileAcceptable())
        reason = "a map outside Map/";
    else if (g.m_iCampaign < 0 || g.m_iCampaign > 4)
        reason = "an unknown campaign";
    else if (g.m_iMission < 0 || (g.m_iCampaign != 0 && g.m_iMission >= CampaignMissionCount(g.m_iCampaign)))
        reason = "a mission outside its campaign";
    else if (g.m_iLocalSlot < -1 || g.m_iLocalSlot >= CGameType::kMaxPlayers)
        reason = "a local slot outside the players";
    for (uint32_t i = 0; !reason && i < g.m_uPlayerCount && i < CGameChunkGeneral::kMaxPlayers; ++i)
        if (g.m_acPlayers[i].m_uTeam >= CGameType::kSlots)
            reason = "a team outside 0 to 8";
    if (why)
        *why = reason ? reason : "";
    return reason == nullptr;
}

bool CStateMainMenu::PreLoadGame(game_string path)
{
    if (g_pGfxManager)
        g_pGfxManager->DisableGfxFile(1);
    J6::CMapFile file;
    if (!file.Open(path, J6::CMapFile::kOpenRead, true)) {
        std::printf("Preloadgame: File %s could not be opened.\n", path.c_str());
        return false;
    }
    CGameChunkGeneral general;
    const bool read = RunChunkGuarded("Preloadgame", [&] { CGameRun::LoadGeneralInfo(file, &general); });
    file.Close();
    const char* why = "";
    if (!read || !IsLoadableGeneralInfo(general, &why)) {
        CTrace::Print("Preloadgame: %s", why);
        std::printf("Preloadgame: File %s malformed!\n", path.c_str());
        return false;
    }
    // The calling state (a menu, or a game) is deleted by the switch, before
    // the set-up is replaced and outside the caller's frame.
    s_pPreparedLoad.reset(new SPreparedLoad{path, general});
    CGameStateHandler::Switch(&CStateMainMenu::CreateLoadedGame, StateParamOf(0));
    return true;
}

CGameState* CStateMainMenu::CreateLoadedGame(void* param)
{
    const std::unique_ptr<SPreparedLoad> load = std::move(s_pPreparedLoad);
    if (!load)
        return nullptr;
    delete g_pGameType;
    g_pGameType = new CGameType();
    CGameRun::FillGameType(load->path, *g_pGameType, load->general);
    g_pGameType->m_bFromSave = 1;
    g_cBriefingSettings.m_iObjectiveTextId = load->general.m_iBriefingText;
    ReplaceNetworkEngine();
    g_pNetworkEngine->Start(true, 1, static_cast<unsigned int>(g_pGameType->m_iNetPlayerCount), nullptr);
    return CStateGame::DynamicCreateFunc(param);
}
