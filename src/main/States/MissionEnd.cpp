/*
 * Works out the result code and the next menu when a game ends, and records campaign progress on
 * the way. Decide first updates the stored statuses for a win, then picks the menu, so progress is
 * kept even when the player asked to leave.
 */
#include "main/States/MissionEnd.h"

#include "main/GameSettings.h"

bool CMissionEnd::s_bDarkCampaignCompleted = false;

uint32_t CMissionEnd::BriefingParam(int race, int mission)
{
    // Race 1 with mission 2 gives 0x01020008.
    return 8u | (static_cast<uint32_t>(race) & 0xFFu) << 24 | (static_cast<uint32_t>(mission) & 0xFFu) << 16;
}

int CMissionEnd::LastMission(int race)
{
    switch (race) {
    case kRomanRace:
        return kRomanMissions - 1;
    case 2:
    case 3:
        return kThreeMissions - 1;
    case kDarkRace:
        return kDarkMissions - 1;
    default:
        return -1;
    }
}

SMissionEnd CMissionEnd::Decide(bool won, bool endRequested, bool tutorial, bool campaign, int race, int mission)
{
    SMissionEnd end;
    if (won) {
        const int status = CGameSettings::GetCampaignStatus(race);
        // Winning mission index m raises the status to m + 2, so a status already there means a
        // repeated win.
        if (status >= mission + 2) {
            end.m_iResult = 1;
        } else {
            CGameSettings::SetCampaignStatus(race, mission + 2);
            end.m_iResult = 2;
            if (race == kRomanRace && mission == kRomanOpening) {
                // Runs on the first win only, so later progress in these campaigns is not reset to
                // 1.
                for (int r = 2; r <= kDarkRace; ++r)
                    CGameSettings::SetCampaignStatus(r, 1);
                end.m_iResult = 3;
            }
        }
    }

    if (endRequested) {
        end.m_uMenuParam = 1;
    } else if (tutorial) {
        end.m_uMenuParam = BriefingParam(race, mission + 1);
    } else if (!campaign) {
        end.m_uMenuParam = 1;
    } else if (won && mission == LastMission(race)) {
        end.m_uMenuParam = 1;
        if (end.m_iResult == 2) {
            int sum = 0;
            for (int r = 1; r <= kDarkRace; ++r)
                sum += CGameSettings::GetCampaignStatus(r);
            end.m_bDarkCampaignCompleted = race == kDarkRace;
            // A completed campaign stands at its mission count plus 1: 7 + 4 + 4 + 13 = 28, just
            // above the limit.
            end.m_iResult = sum > kNearlyDone ? 5 : 4;
        }
    } else {
        end.m_uMenuParam = BriefingParam(race, won ? mission + 1 : mission);
    }
    return end;
}
