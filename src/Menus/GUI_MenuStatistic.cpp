/*
 * Shows the end statistics as one table with two views, military and economy. Show starts in the
 * military view; the switch command flips the mode and calls UpdateStatistic, which rewrites
 * captions, title, buttons and player rows from the global end statistic. "next" leaves the
 * screen, either to the outro or by flagging the state switch.
 */
#include "Menus/GUI_MenuStatistic.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <strings.h>

#include "Menus/GUI_MenuHistory.h"
#include "Menus/GuiServices.h"
#include "logic/EndStatistic.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/PlayerManager.h"
#include "main/States/MissionEnd.h"
#include "swf/character.h"

namespace {

// The first index is the display mode, the second the column. The order must match that of v in
// UpdateStatistic, or numbers would stand under the wrong caption.
constexpr int kCaptions[2][6] = {{18, 13, 15, 14, 16, 17}, {7, 2, 4, 6, 3, 5}};
constexpr int kInterruptedTitle = 10;
constexpr int kWonTitle = 24;
constexpr int kLostTitle = 11;
constexpr int kOkText = 536;
constexpr int kNextText = 363;
// These name the view the switch button leads to, so the economy text shows during the military
// view.
constexpr int kEconomyView = 8;
constexpr int kMilitaryView = 19;

const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

// A strength kept as fixed point (256 for 100 percent) in percent.
int Percent(int strength)
{
    // Widened to 64 bits because strength * 100 could overflow an int. 384 gives 38400 >> 8 = 150
    // percent.
    return static_cast<int>((static_cast<int64_t>(strength) * 100) >> 8);
}

} // namespace

GUI_MenuStatistic::GUI_MenuStatistic() : GUI_Base("MenuStatistics") {}

GUI_MenuStatistic* GUI_MenuStatistic::GetInstance()
{
    static GUI_MenuStatistic instance;
    return &instance;
}

bool GUI_MenuStatistic::IsLastMission(int type, int stage)
{
    // The last stage depends on the campaign type: 5 for type 1, 2 for types 2 and 3, 11 for type
    // 4. Any other type has no last mission here.
    return (type == 1 && stage == 5) || (type == 4 && stage == 11) || ((type == 2 || type == 3) && stage == 2);
}

void GUI_MenuStatistic::Show()
{
    // The movie's own Init runs first, so the values written by UpdateStatistic come after it.
    if (m_bRegistered && m_pOwner)
        m_pOwner->InvokeASCallback(m_pClip.get_ptr(), "Init", nullptr, 0);
    m_iDisplayMode = kMilitary;
    UpdateStatistic();
    GUI_Base::Show();
}

void GUI_MenuStatistic::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "next")) {
        // The outro needs both a campaign just completed and an outro not shown before; in this
        // case the state switch is not flagged yet.
        if (CMissionEnd::s_bDarkCampaignCompleted && CGameSettings::m_iDarkOutroShowed == 0) {
            GUI_MenuHistory::GetInstance()->SetType(GUI_MenuHistory::kOutro);
            if (m_pOwner)
                m_pOwner->SwitchMenu("MenuHistory");
            // Saved at once, so the outro counts as shown from the moment it opens.
            CGameSettings::m_iDarkOutroShowed = 1;
            if (GuiServices().SaveSettings)
                GuiServices().SaveSettings();
        } else {
            CGameStateHandler::m_bWantSwitch = 1;
        }
        // Cleared on both paths, so a later "next" flags the state switch unless the campaign is
        // completed anew.
        CMissionEnd::s_bDarkCampaignCompleted = false;
    } else if (command && !strcasecmp(command, "SwitchDisplayMode")) {
        // Flips between 0 and 1, the two rows of kCaptions.
        m_iDisplayMode = (m_iDisplayMode + 1) % 2;
        UpdateStatistic();
    } else {
        GUI_Base::OnFSCommand(command, args);
    }
}

void GUI_MenuStatistic::UpdateStatistic()
{
    if (!m_bRegistered || !m_pOwner || !m_pClip)
        return;
    ZoreDA* m = m_pOwner;
    swfrt::character* root = m_pClip.get_ptr();
    const int mode = m_iDisplayMode;
    m->GotoFrame(m->Find("icons", root), mode, false);
    if (swfrt::character* captions = m->Find("StringsCaptions", root)) {
        captions->set_visible(true);
        for (int i = 0; i < 6; ++i)
            m->SetText(m->Find(("txtStatistics" + std::to_string(i)).c_str(), captions), Text(kCaptions[mode][i]),
                       false);
    }

    const CEndStatistic& s = g_cEndStatistic;
    // A loss with the OK button is the default that the cases below override.
    int title = kLostTitle;
    int button = kOkText;
    // Tested before the win, so an interrupted game is titled as such even if the local player
    // counts as a winner.
    if (s.IsGameInterrupted()) {
        title = kInterruptedTitle;
    } else if (s.IsPlayerWone(CPlayerManager::m_iLocalPlayer)) {
        title = kWonTitle;
        // Only a win with a further mission offers "next"; for type 1, stage 4 does and stage 5
        // keeps OK.
        if (!IsLastMission(s.GetCurrentCampaignType(), s.GetCurrentCampaignStage()))
            button = kNextText;
    }
    m->SetText(m->Find("txtYouWin", root), Text(title), true);
    m->SetText(m->Find("txtNextOk", root), Text(button), true);

    const int players = s.GetNumberOfPlayers();
    // Players count from 1 but the clips from 0: player 1 uses player0_race and player0_icon.
    for (int i = 1; i <= kRows; ++i) {
        const std::string n = std::to_string(i - 1);
        swfrt::character* race = m->Find(("player" + n + "_race").c_str(), root);
        swfrt::character* icon = m->Find(("player" + n + "_icon").c_str(), root);
        // The first missing clip ends the loop, so a movie with fewer rows than kRows works.
        if (!race || !icon)
            break;
        // Rows beyond the number of players are hidden: with two players, i = 3 and up.
        const bool shown = i <= players;
        race->set_visible(shown);
        icon->set_visible(shown);
        if (shown) {
            m->GotoFrame(race, s.GetPlayerRace(i), false);
            m->GotoFrame(icon, s.IsPlayerWone(i) ? "WIN" : "LOSE", false);
        }
    }

    m->SetText(m->Find("txtSwitch", root), Text(mode == kMilitary ? kEconomyView : kMilitaryView), true);
    for (int i = 1; i <= kRows; ++i) {
        swfrt::character* row = m->Find(("StatisticsString" + std::to_string(i - 1)).c_str(), root);
        if (!row)
            break;
        const bool shown = i <= players;
        row->set_visible(shown);
        if (!shown)
            continue;
        // v[k] lands in the row's field amount k, under caption k of the same mode.
        int v[6];
        if (mode == kMilitary) {
            v[0] = s.GetSoldiers(i);
            v[1] = s.GetKills(i);
            v[2] = Percent(s.Value(i, StatIdx::kMaxOffence));
            v[3] = Percent(s.Value(i, StatIdx::kMaxDefence));
            v[4] = s.GetTotalTowers(i);
            v[5] = s.GetTotalProducedVehicled(i);
        } else {
            v[0] = s.GetTotalProducedHomling(i);
            v[1] = s.GetTotalProducedBuildings(i);
            v[2] = s.GetMaxLandSize(i);
            v[3] = s.GetTotalMineProduction(i);
            v[4] = s.GetTotalFood(i);
            v[5] = s.GetProducedMana(i);
        }
        for (int k = 0; k < 6; ++k) {
            // Columns 2 and 3 are percentages in the military view, but only column 2, the land
            // size, in the economy view.
            const bool percent = mode == kMilitary ? (k == 2 || k == 3) : k == 2;
            char text[32];
            // The longest int with its sign, the percent sign and the closing zero takes 13 bytes,
            // so 32 are enough.
            std::snprintf(text, sizeof text, percent ? "%d%%" : "%d", v[k]);
            m->SetText(m->Find(("amount" + std::to_string(k)).c_str(), row), text, false);
        }
    }
}
