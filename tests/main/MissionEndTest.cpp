// What follows the end of a mission: the result code and the menu to return
// to, with the campaign progress they advance.
#include <gtest/gtest.h>

#include <cstring>

#include "ShellTestSupport.h"
#include "main/GameSettings.h"
#include "main/States/MissionEnd.h"

namespace {

// Runs CMissionEnd::Decide over a table of mission ends and checks the result code, the menu
// parameter, the flag for a finished Dark campaign and the stored progress. Decide reads and
// advances CGameSettings::m_uiCampaignSave in place, so each row first copies in its own statuses
// and compares all four afterwards.
struct SEndCase {
    const char* name;
    uint8_t status[4];  // campaign statuses before, races 1 to 4
    bool won, requested, tutorial, campaign;
    int race, mission;
    int result;
    uint32_t param;
    uint8_t after[4];
    bool dark;
};

// Packs the parameter that takes the main menu to a briefing: Briefing(1, 2) is 0x01020008.
uint32_t Briefing(int race, int mission)
{
    return 8u | static_cast<uint32_t>(race) << 24 | static_cast<uint32_t>(mission) << 16;
}

} // namespace

TEST(MissionEnd, ResultAndMenuTable)
{
    // Has to stay alive for the whole loop, since Decide may save the settings on any row.
    CDataFolderScope data(false);  // the campaign status is saved with the settings
    // In these rows a first win of mission m raises the status from m + 1 to m + 2: mission 1
    // takes it from 2 to 3. With status 5, winning mission 1 again changes nothing and gives
    // result 1 instead of 2. A lost campaign mission returns to its own briefing, whereas a
    // tutorial moves on to the next one even when won is false. A requested end goes to menu 1
    // whatever the mission.
    const SEndCase cases[] = {
        {"campaign lost: the same briefing", {3, 0, 0, 0}, false, false, false, true, 1, 1, 0, Briefing(1, 1), {3, 0, 0, 0}, false},
        {"won first time: next briefing", {2, 0, 0, 0}, true, false, false, true, 1, 1, 2, Briefing(1, 2), {3, 0, 0, 0}, false},
        {"won again", {5, 0, 0, 0}, true, false, false, true, 1, 1, 1, Briefing(1, 2), {5, 0, 0, 0}, false},
        {"Roman mission 2 opens the others", {3, 0, 0, 0}, true, false, false, true, 1, 2, 3, Briefing(1, 3), {4, 1, 1, 1}, false},
        {"last Roman mission", {6, 2, 2, 2}, true, false, false, true, 1, 5, 4, 1, {7, 2, 2, 2}, false},
        {"last Dark mission, nearly all done", {8, 5, 5, 12}, true, false, false, true, 4, 11, 5, 1, {8, 5, 5, 13}, true},
        {"last Viking mission lost", {8, 3, 0, 0}, false, false, false, true, 2, 2, 0, Briefing(2, 2), {8, 3, 0, 0}, false},
        {"tutorial: next one", {0, 0, 0, 0}, false, false, true, false, 1, 0, 0, Briefing(1, 1), {0, 0, 0, 0}, false},
        {"free game", {0, 0, 0, 0}, false, false, false, false, 0, 0, 0, 1, {0, 0, 0, 0}, false},
        {"end requested", {3, 0, 0, 0}, false, true, false, true, 1, 1, 0, 1, {3, 0, 0, 0}, false},
    };
    for (const SEndCase& c : cases) {
        std::memcpy(CGameSettings::m_uiCampaignSave, c.status, 4);
        const SMissionEnd end = CMissionEnd::Decide(c.won, c.requested, c.tutorial, c.campaign, c.race, c.mission);
        EXPECT_EQ(end.m_iResult, c.result) << c.name;
        EXPECT_EQ(end.m_uMenuParam, c.param) << c.name;
        EXPECT_EQ(end.m_bDarkCampaignCompleted, c.dark) << c.name;
        EXPECT_EQ(std::memcmp(CGameSettings::m_uiCampaignSave, c.after, 4), 0) << c.name;
    }
    // The statuses are static, so they are cleared to keep the last row's progress out of other
    // tests.
    std::memset(CGameSettings::m_uiCampaignSave, 0, 4);
}
