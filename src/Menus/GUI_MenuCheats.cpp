/*
 * Runs the "!" commands of the test menu by setting flags, sending events or calling the GUI
 * services directly. OnFSCommand takes the menu off and sorts the command; PerformCommand carries
 * it out and, in a running game, brings up the pause menu again. Services are optional function
 * pointers, so each is tested before its call.
 */
#include "Menus/GUI_MenuCheats.h"

#include <cstring>

#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "main/GameType.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "main/States/StateGame.h"
#include "world/Alliances.h"
#include "world/IFogging.h"

namespace {

bool InGame()
{
    return GuiServices().IsGameRunning && GuiServices().IsGameRunning();
}

// The team of a player 0 to 8 (0 belongs to no player).
uint32_t TeamOf(int player)
{
    // An index outside 0 to 8 is read as player 0, which keeps the table lookup in range.
    return static_cast<uint32_t>(CAlliances::m_sData[CAlliances::Team(player >= 0 && player <= 8 ? player : 0)]);
}

} // namespace

GUI_MenuCheats::GUI_MenuCheats() : GUI_Base("cheats") {}

GUI_MenuCheats* GUI_MenuCheats::GetInstance()
{
    static GUI_MenuCheats instance;
    return &instance;
}

void GUI_MenuCheats::OnFSCommand(const char* command, const char* args)
{
    if (!command)
        return;
    // The menu goes first, whatever the command.
    if (m_pOwner)
        m_pOwner->PopMenu();
    // A "!" anywhere in the text marks a test command; the rest are ordinary menu commands for the
    // base class.
    if (!std::strchr(command, '!'))
        GUI_Base::OnFSCommand(command, args);
    else
        PerformCommand(command);
}

void GUI_MenuCheats::PerformCommand(const std::string& command)
{
    SGuiServices& s = GuiServices();
    const int local = CPlayerManager::m_iLocalPlayer;
    if (command == "!win") {
        SendGuiEvent(EventType::kGameDecided, TeamOf(local), 0);
    } else if (command == "!lose") {
        // The decision names the team of player 0 instead of the local player's.
        SendGuiEvent(EventType::kGameDecided, TeamOf(0), 0);
    } else if (command == "!god") {
        g_bCheatGodMode = true;
    } else if (command == "!building") {
        g_bCheatFastBuilding = true;
    } else if (command == "!resource1" || command == "!resource2" || command == "!resource3") {
        if (g_pGameType && local >= 0 && local < CGameType::kSlots && s.CreateCheatResources)
            s.CreateCheatResources(command.back() - '0', g_pGameType->m_aiStartX[local], g_pGameType->m_aiStartY[local],
                                   local);
    } else if (command == "!magic") {
        if (!InGame())
            return;
        // Adds only what is lacking: with 350 mana, 1000 - 350 gives an increase of 650.
        if (s.Mana && s.IncreaseMana)
            s.IncreaseMana(local, kFullMana - s.Mana(local));
    } else if (command == "!map") {
        if (g_pFogging) {
            g_pFogging->ResetGfxFogLayer(true);
            g_pFogging->SetRWM(true);
            GfxEngineSetup.m_bRedrawLandscape = 1;
        }
    } else if (command == "!unlocklevel") {
        // Every campaign at its last stage; each call saves the settings.
        if (s.SetCampaignStatus) {
            s.SetCampaignStatus(1, 6);
            s.SetCampaignStatus(2, 3);
            s.SetCampaignStatus(3, 3);
            s.SetCampaignStatus(4, 12);
        }
    }
    // Names that matched nothing arrive here too, so in a game they still lead to the pause menu.
    if (InGame()) {
        if (m_pOwner)
            m_pOwner->SwitchMenu("igm");
        if (s.ResumeGame)
            s.ResumeGame();
    }
}
