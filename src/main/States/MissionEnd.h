#pragma once
// What follows the end of a game: the result code the mission-end menu
// shows (0 lost; 1 won again; 2 won for the first time, which advances the
// campaign; 3 the Roman mission that opens the other campaigns; 4 and 5 a
// campaign completed, 5 when all four are nearly done) and the main-menu
// mode to return to (1 the main menu, or a briefing: 8 in the low 16 bits,
// the race in bits 24 to 31 and the mission in bits 16 to 23).
#include <cstdint>

struct SMissionEnd {
    int m_iResult = 0;
    uint32_t m_uMenuParam = 1;
    bool m_bDarkCampaignCompleted = false;
};

class CMissionEnd {
public:
    static constexpr int kRomanRace = 1;
    static constexpr int kDarkRace = 4;
    static constexpr int kRomanMissions = 6;  // CAMPAIGN_RC_COUNT
    static constexpr int kThreeMissions = 3;  // CAMPAIGN_3C_COUNT, Vikings and Maya
    static constexpr int kDarkMissions = 12;  // CAMPAIGN_DC_COUNT
    static constexpr int kRomanOpening = 2;   // winning it opens the other campaigns
    static constexpr int kNearlyDone = 27;    // campaign statuses summed

    // Decides and advances the campaign statuses of the settings.
    static SMissionEnd Decide(bool won, bool endRequested, bool tutorial, bool campaign, int race, int mission);
    static uint32_t BriefingParam(int race, int mission);
    // Index of the last mission of a campaign race; -1 for another race.
    static int LastMission(int race);

    // Set when the Dark campaign was completed, for the end statistic.
    static bool s_bDarkCampaignCompleted;
};
