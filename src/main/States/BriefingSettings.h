#pragma once
// The briefing of the mission about to be played: its texts (string ids),
// campaign and mission. The briefing menu, the loading screen, the objective
// menu and the save code read it.
#include <cstdint>

struct SBriefingSettings {
    static constexpr int kTypeCampaign = 3;
    static constexpr int kTypeTutorial = 4;

    int32_t m_iTitleTextId = 0;
    int32_t m_iStoryTextId = 0;
    int32_t m_iObjectiveTextId = 0;
    int32_t m_iFourthTextId = 0;
    int32_t m_iCampaignRace = 0;  // 1 Roman, 2 Viking, 3 Maya, 4 Zovi Vurud, 0 none
    int32_t m_iMission = 0;       // 0-based within the campaign
    int32_t m_iBriefingType = 0;  // 3 campaign mission, 4 tutorial
    uint8_t m_ucPage = 0;
};

extern SBriefingSettings g_cBriefingSettings;

// Mission counts; the Roman table's first three columns are the tutorials.
constexpr int TUTORIAL_COUNT = 3;
constexpr int CAMPAIGN_RC_COUNT = 6;
constexpr int CAMPAIGN_3C_COUNT = 3;
constexpr int CAMPAIGN_DC_COUNT = 12;

// Missions of a campaign race 1 to 4 (0 outside).
int CampaignMissionCount(int race);
// Fills the four text ids from the briefing table of the campaign race; a
// race outside 1 to 4 or a mission outside its table leaves them unchanged.
// True when filled.
bool FillBriefingTexts(SBriefingSettings& briefing);
