/*
 * Turns a save name into either a line of text or a loaded game. For a line, GetSaveGameInfo opens
 * the file, reads only its general information and lets DescribeSave format it. For loading, an
 * event makes LoadChosenGame take the name from the shared save-game context, which must therefore
 * be filled before the event is sent.
 */
#include "main/States/StateLoadGame.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/GameChunkGeneral.h"
#include "baselib/J6MapFile.h"
#include "baselib/Trace.h"
#include "main/ChunkGuard.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/SaveGameContext.h"
#include "main/StringEngine.h"
#include "main/States/GameEvents.h"
#include "main/States/StateLoadType.h"
#include "main/States/StateMainMenu.h"
#include "main/States/StateMessageBox.h"

CGfxFramePacer CStateLoadGame::s_cPacer;

namespace {

const int sCampaignStrId[4] = {1738, 1739, 1740, 1741};

// Campaigns count from 1, so the range check must come before the index: race 2 reads entry 1,
// string 1739. Without a string engine the name is empty.
const char* CampaignName(int race)
{
    if (race < 1 || race > 4)
        return CStateLoadGame::kUnknownCampaign;
    return g_pStringEngine ? g_pStringEngine->GetString(sCampaignStrId[race - 1]) : "";
}

} // namespace

CGameState* CStateLoadGame::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateLoadGame with param = %d", StateParam(param));
    return new CStateLoadGame();
}

int CStateLoadGame::Perform()
{
    s_cPacer.Perform();
    return 1;
}

int CStateLoadGame::OnEvent(CEvn_Event& event)
{
    switch (event.m_uiType) {
    case EventType::kBackToLoadType:
        CGameStateHandler::Switch(&CStateLoadType::DynamicCreateFunc, StateParamOf(1));
        return 1;
    case EventType::kLoadChosenGame:
        LoadChosenGame();
        return 1;
    case EventType::kKeyReleased:
        // The back key sends the same event as the menu's way back, so both leave through one
        // case. Other released keys are taken without effect.
        if (event.m_uiWParam == EventType::kKeyBack)
            GameEvents::Send(EventType::kBackToLoadType, 0, 0);
        return 1;
    default:
        return 0;
    }
}

void CStateLoadGame::LoadChosenGame()
{
    const game_string name = g_cSaveGameContext.m_strName;
    // The context names a slot; a path of its own is not taken from it.
    const bool plain = !name.empty() && name.find('/') < 0 && name != "." && name != "..";
    const game_string path = plain ? CGameRun::GetFullSaveGameName(name.c_str()) : game_string();
    // On success no switch is requested here, since PreLoadGame has already arranged what follows.
    if (!path.empty() && CStateMainMenu::PreLoadGame(path))
        return;
    CGameStateHandler::Queue(&CStateMessageBox::DynamicCreateFunc, StateParamOf(kMessageCannotLoad));
    CGameStateHandler::Switch(&CStateMainMenu::DynamicCreateFunc, StateParamOf(1));
}

// Hours and minutes come from the logic tick, not the clock: 125 minutes of play are shown as
// 2:05.
game_string CStateLoadGame::DescribeSave(const CGameChunkGeneral& general, int language)
{
    // Widened to 64 bits before multiplying, because a large tick times the tick length in ms
    // could overflow 32 bits.
    const uint32_t minutes = static_cast<uint32_t>(static_cast<uint64_t>(general.m_uTick) *
                                                   CGameRun::kTickLength / 60000u);
    const unsigned hours = minutes / 60;
    const unsigned rest = minutes % 60;
    const time_t saved = static_cast<time_t>(general.m_iSaveTime);
    struct tm t;
    // If the time cannot be converted, the zeroed fields give year 1900, month 1, day 0 instead of
    // stray values.
    if (!localtime_r(&saved, &t))
        std::memset(&t, 0, sizeof t);
    const int year = t.tm_year + 1900;
    const int month = t.tm_mon + 1;
    const int day = t.tm_mday;
    const char* campaign = CampaignName(general.m_iCampaign);
    // Missions are stored from 0 and shown from 1.
    const int mission = general.m_iMission + 1;
    char text[512];
    // The language picks the date order. 5 March 2024 reads 03/05/2024 for 0, 05.03.2024 for 2,
    // 2024.03.05 for 5 and 05/03/2024 for the rest.
    switch (language) {
    case 0:
        std::snprintf(text, sizeof text, "%s %d - %u:%02u; %02d/%02d/%d&nbsp;%d:%02d", campaign, mission, hours, rest,
                      month, day, year, t.tm_hour, t.tm_min);
        break;
    case 2:
        std::snprintf(text, sizeof text, "%s %d - %u:%02u; %02d.%02d.%d&nbsp;%d:%02d", campaign, mission, hours, rest,
                      day, month, year, t.tm_hour, t.tm_min);
        break;
    case 5:
        std::snprintf(text, sizeof text, "%s %d - %u:%02u; %02d.%02d.%02d&nbsp;%d:%02d", campaign, mission, hours,
                      rest, year, month, day, t.tm_hour, t.tm_min);
        break;
    default:
        std::snprintf(text, sizeof text, "%s %d - %u:%02u; %02d/%02d/%d&nbsp;%d:%02d", campaign, mission, hours, rest,
                      day, month, year, t.tm_hour, t.tm_min);
        break;
    }
    return game_string(text);
}

bool CStateLoadGame::GetSaveGameInfo(const char* saveName, game_string& text)
{
    if (!saveName)
        return false;
    const game_string path = CGameRun::GetFullSaveGameName(saveName);
    J6::CMapFile file;
    if (path.empty() || !file.Open(path, J6::CMapFile::kOpenRead, true))
        return false;
    CGameChunkGeneral general;
    int version7 = 0;
    const bool read =
        RunChunkGuarded("CStateLoadGame: save", [&] { version7 = CGameRun::LoadGeneralInfo(file, &general); });
    // Closed before the result is checked, so a failed read does not leave the file open. The
    // version stays 0 if the guarded read breaks off, and 0 counts as unreadable.
    file.Close();
    if (!read || !version7)
        return false;
    text = DescribeSave(general, CGameSettings::m_iLanguage);
    return true;
}
