/*
 * Finds the string ids of a mission's briefing texts from its campaign race and mission number.
 * FillBriefingTexts checks the mission against the race's count and then asks TextId for each of
 * the four rows. Races 1 to 3 use tables, and race 4 computes its ids.
 */
#include "main/States/BriefingSettings.h"

SBriefingSettings g_cBriefingSettings;

namespace {

// Rows: objective, story, fourth, title; one column per mission.
const int32_t g_aRomanID[4][CAMPAIGN_RC_COUNT] = {
    {1970, 1974, 1978, 1985, 1986, 1987},
    {1971, 1975, 1979, 2006, 2007, 2008},
    {1973, 1977, 1981, 2050, 2051, 2052},
    {1972, 1976, 1980, 2024, 2025, 2026},
};
const int32_t g_aVikingID[4][CAMPAIGN_3C_COUNT] = {
    {1988, 1989, 1990},
    {2009, 2010, 2011},
    {2054, 2053, 2055},
    {2027, 2028, 2029},
};
const int32_t g_aMayaID[4][CAMPAIGN_3C_COUNT] = {
    {1982, 1983, 1984},
    {2003, 2004, 2005},
    {2047, 2048, 2049},
    {2030, 2031, 2032},
};

// Each row is a run of twelve consecutive ids, so its first id is enough: the title of mission 11
// is 2033 + 11 = 2044.
int32_t DarkID(int row, int mission)
{
    static const int32_t kFirst[4] = {1991, 2012, 2056, 2033};
    return kFirst[row] + mission;
}

// Does no range check; FillBriefingTexts has already rejected bad missions, and the default branch
// serves race 4.
int32_t TextId(int race, int row, int mission)
{
    switch (race) {
    case 1:
        return g_aRomanID[row][mission];
    case 2:
        return g_aVikingID[row][mission];
    case 3:
        return g_aMayaID[row][mission];
    default:
        return DarkID(row, mission);
    }
}

} // namespace

int CampaignMissionCount(int race)
{
    switch (race) {
    case 1:
        return CAMPAIGN_RC_COUNT;
    case 2:
    case 3:
        return CAMPAIGN_3C_COUNT;
    case 4:
        return CAMPAIGN_DC_COUNT;
    default:
        return 0;
    }
}

bool FillBriefingTexts(SBriefingSettings& b)
{
    const int race = b.m_iCampaignRace;
    const int mission = b.m_iMission;
    // An unknown race has a count of 0, so this one test rejects it for every mission number.
    if (mission < 0 || mission >= CampaignMissionCount(race))
        return false;
    // For example, race 1 with mission 3 gives objective 1985, story 2006, fourth 2050 and title
    // 2024.
    b.m_iObjectiveTextId = TextId(race, 0, mission);
    b.m_iStoryTextId = TextId(race, 1, mission);
    b.m_iFourthTextId = TextId(race, 2, mission);
    b.m_iTitleTextId = TextId(race, 3, mission);
    return true;
}
