#pragma once
// The menu screens between games. The mode (low 16 bits of the parameter)
// chooses the first screen: 0 the first-run language menu or the splash,
// 1 the main menu, 2 and 5 no menu change, 3 the Roman campaign, 4 the 3x3
// campaigns, 8 the briefing (parameter bits 16 to 23 the mission, 24 to 31
// the campaign race; none keeps the briefing set before).
//
// The menus start missions here: event 117 the tutorial and event 120 the
// campaign mission of the briefing; PreLoadGame prepares a saved game. Each
// builds the game's set-up record and the network engine and leaves through
// the state queue for the in-game state.
#include <cstdint>

#include "Utils/game_string.h"
#include "main/States/GameState.h"

class CGameChunkGeneral;

class CStateMainMenu : public CGameState {
public:
    explicit CStateMainMenu(void* param);
    ~CStateMainMenu() override;

    int Perform() override { return 1; }
    int OnEvent(CEvn_Event& event) override;

    int GetMode() const { return m_iMode; }

    // The briefing texts of g_cBriefingSettings from its race and mission.
    static void InitBriefingTexts();
    static void InitBriefing();

    static CGameState* DynamicCreateFunc(void* param);

    // Reads the general information of the save file at path and queues the
    // in-game state to load it; false, with the calling state still current,
    // when the file cannot be opened or its information is damaged or
    // refers to a map outside "Map/" or to no known mission.
    static bool PreLoadGame(game_string path);
    // The factory PreLoadGame queues: once the calling state is gone, the
    // set-up record and the network engine of the prepared save, then the
    // in-game state that loads it.
    static CGameState* CreateLoadedGame(void* param);
    // Whether a save's general information may set up a game; why names
    // what is refused.
    static bool IsLoadableGeneralInfo(const CGameChunkGeneral& general, const char** why);

    // "Map/Campaign/roman04.map" for race 1, mission index 3; empty for a
    // race outside 1 to 4 or a mission outside its campaign.
    static game_string CampaignMapName(int race, int mission);
    // "Map/Tutorial/tutorial01.edm" for mission index 0; empty outside the
    // tutorials.
    static game_string TutorialMapName(int mission);

private:
    void SetUpBriefing(unsigned int high);
    void StartCampaignMission();
    void StartTutorial();

    int m_iMode;
    uint8_t m_ucFlag = 0;
};

// The main menu state while it exists.
extern CStateMainMenu* g_pMenuMain;

// The local set-up of a campaign start; nothing sets it, so the difficulty
// handed to the campaign map stays 0.
struct SLocalTypeSettings {
    int32_t m_iFirst = 0;
    int32_t m_iDifficulty = 0;
};
extern SLocalTypeSettings g_cLocalTypeSettings;
