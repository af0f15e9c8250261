/*
 * Checks a mission chosen in the movie and opens its briefing; ParseMenuIndex's -1 fails
 * IsMissionUnlocked, so bad text never reaches the shared briefing record.
 */
#include "Menus/GuiMissionChoice.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "main/GameSettings.h"
#include "main/States/BriefingSettings.h"

int ParseMenuIndex(const char* text)
{
    if (!text || *text < '0' || *text > '9')
        return -1;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    // Where long is wider than int, 3000000000 parses without an error and only the INT_MAX test
    // refuses it.
    if (errno || *end || n > INT_MAX)
        return -1;
    return static_cast<int>(n);
}

bool IsMissionUnlocked(int race, int mission)
{
    // A campaign status of 3 opens missions 0 to 2.
    return mission >= 0 && mission < CampaignMissionCount(race) && mission < CGameSettings::GetCampaignStatus(race);
}

bool ChooseMission(int race, const char* args)
{
    const int mission = ParseMenuIndex(args);
    if (!IsMissionUnlocked(race, mission))
        return false;
    SBriefingSettings& b = g_cBriefingSettings;
    b.m_iCampaignRace = race;
    b.m_iMission = mission;
    b.m_iBriefingType =
        race == 1 && mission < TUTORIAL_COUNT ? SBriefingSettings::kTypeTutorial : SBriefingSettings::kTypeCampaign;
    SendGuiEvent(EventType::kShowBriefing);
    return true;
}
