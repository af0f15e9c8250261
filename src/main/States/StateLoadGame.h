#pragma once
// The state in which the player picks a saved game. The load menu lists the
// slots and asks GetSaveGameInfo for each line; a chosen save is named in
// the save-game context and loaded through event 99 (by the main menu's
// PreLoadGame, over the state queue). Event 98 and the back key return to
// the load-type state.
#include "Utils/game_string.h"
#include "main/States/GameState.h"
#include "main/States/GfxFramePacer.h"

class CGameChunkGeneral;

class CStateLoadGame : public CGameState {
public:
    static constexpr int kMessageCannotLoad = 694;
    // The campaign name a save of no known campaign is listed with.
    static constexpr const char* kUnknownCampaign = "-";

    int Perform() override;
    int OnEvent(CEvn_Event& event) override;

    static CGameState* DynamicCreateFunc(void* param);

    // The line of the load menu for a slot name ("0" to "4", "autosave",
    // "latest"): campaign, mission, play time, date and time of saving.
    // False (text unchanged) when there is no readable save.
    static bool GetSaveGameInfo(const char* saveName, game_string& text);
    // The same line from a save's general information, in a language.
    static game_string DescribeSave(const CGameChunkGeneral& general, int language);

private:
    void LoadChosenGame();

    static CGfxFramePacer s_cPacer;
};
