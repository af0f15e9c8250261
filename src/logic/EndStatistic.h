#pragma once
// The end-of-game record: the statistic as it stood when the game ended,
// with what the end screens need besides (who played which race, colour
// and team, who won, whether the game was interrupted, the map, the
// campaign, the time of the end). Filled at each end of game, read by the
// mission-end and statistics menus; not saved.
#include <cstdint>

#include "Utils/game_string.h"
#include "logic/Statistic.h"

class CEndStatistic : public CStatistic {
public:
    CEndStatistic();

    // Everything but the player names back to the start values.
    void Clear();
    void Init();
    // Runs the statistic's tick update on a copy of source and takes the
    // copy's records with the game's facts; source itself stays unchanged.
    void Update(const CStatistic& source);

    int GetNumberOfPlayers() const { return m_iNumberOfPlayers; }
    // 0 (an empty name) for a slot outside 0 to 8.
    int GetPlayerRace(int player) const;
    int GetPlayerColor(int player) const;
    int GetPlayerAlliance(int player) const;
    game_string GetPlayerName(int player) const;
    const char* GetMapName() const { return m_strMapName.c_str(); }
    bool IsGameEnded() const { return m_bGameEnded; }
    bool IsGameInterrupted() const { return m_bGameInterrupted; }
    int GetWonAlliance() const { return m_iWonAlliance; }
    int GetTickCounter() const { return m_iTickCounter; }
    uint32_t GetGameEndTime() const { return m_uGameEndTime; }
    int GetCurrentCampaignType() const { return m_iCampaignType; }
    int GetCurrentCampaignStage() const { return m_iCampaignStage; }
    // The player's team won and the game was not interrupted.
    bool IsPlayerWone(int player) const;

private:
    bool m_bGameEnded = false;
    bool m_bGameInterrupted = false;
    int32_t m_iWonAlliance = 0;
    game_string m_strMapName;
    game_string m_astrPlayerName[kSlots];
    int32_t m_iNumberOfPlayers = 0;
    int32_t m_iCampaignType = 0;
    int32_t m_iCampaignStage = 0;
    int32_t m_aiRace[kSlots] = {};
    int32_t m_aiColor[kSlots] = {};
    int32_t m_aiAlliance[kSlots] = {};
    int32_t m_iTickCounter = 0;
    uint32_t m_uGameEndTime = 0;
};

extern CEndStatistic g_cEndStatistic;
