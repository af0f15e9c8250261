/*
 * Keeps a snapshot of a game's outcome, so that results can be asked for without reading the live
 * game objects. Update copies the running statistic, the map and campaign data, the end state and
 * the details of each player; the getters answer from that copy alone. A player number outside the
 * slots gives 0, an empty name or false.
 */
#include "logic/EndStatistic.h"

#include <algorithm>
#include <memory>

#include "main/GameData.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "main/States/IStateGame.h"
#include "platform/Ticks.h"
#include "world/Alliances.h"

CEndStatistic g_cEndStatistic;

namespace {

bool IsSlot(int player)
{
    return player >= 0 && player < CStatistic::kSlots;
}

} // namespace

CEndStatistic::CEndStatistic()
{
    Clear();
}

void CEndStatistic::Clear()
{
    m_iTickCounter = 0;
    m_iNumberOfPlayers = 0;
    m_strMapName = "";
    m_bGameEnded = false;
    m_bGameInterrupted = false;
    m_iWonAlliance = 0;
    m_uGameEndTime = 0;
    m_iCampaignType = 0;
    m_iCampaignStage = 0;
    for (int p = 1; p < kSlots; ++p) {
        m_aiRace[p] = 0;
        m_aiColor[p] = 0;
        m_aiAlliance[p] = 0;
    }
}

void CEndStatistic::Init()
{
    m_iNumberOfPlayers = CPlayerManager::m_iNumberOfPlayer;
}

void CEndStatistic::Update(const CStatistic& source)
{
    // The copy is 37 KB; it is updated, not the running statistic.
    auto copy = std::make_unique<CStatistic>(source);
    CStatistic::Update(*copy);
    m_iNumberOfPlayers = CPlayerManager::m_iNumberOfPlayer;
    m_iTickCounter = g_pGameData ? static_cast<int32_t>(g_pGameData->m_uLogicTick) : 0;
    // Without a game type the map name and campaign values of the previous snapshot stay.
    if (g_pGameType) {
        m_strMapName = g_pGameType->m_strMapName;
        m_iCampaignType = g_pGameType->m_iCampaignRace;
        m_iCampaignStage = g_pGameType->m_iMission;
    }
    m_bGameEnded = g_pGameData && g_pGameData->m_bGameOver;
    m_bGameInterrupted = g_pGame && g_pGame->m_bInterrupted;
    m_uGameEndTime = platform::GetTicks();
    // A snapshot before the end keeps the winner of the one before.
    if (m_bGameEnded)
        m_iWonAlliance = g_pGameData->m_iWinningTeam;
    // Players count from 1, so n itself is included; the cap keeps the index within kMaxPlayers.
    // Slots above n keep what they held.
    const int n = std::min(static_cast<int>(m_iNumberOfPlayers), CPlayerManager::kMaxPlayers);
    for (int p = 1; p <= n; ++p) {
        const CPlayerInfo& info = CPlayerManager::m_cPlayerInfos[p];
        m_astrPlayerName[p] = info.m_strName;
        m_aiRace[p] = info.m_iRace;
        m_aiColor[p] = info.m_iColor;
        m_aiAlliance[p] = CAlliances::TeamOf(p);
    }
}

int CEndStatistic::GetPlayerRace(int player) const
{
    return IsSlot(player) ? m_aiRace[player] : 0;
}

int CEndStatistic::GetPlayerColor(int player) const
{
    return IsSlot(player) ? m_aiColor[player] : 0;
}

int CEndStatistic::GetPlayerAlliance(int player) const
{
    return IsSlot(player) ? m_aiAlliance[player] : 0;
}

game_string CEndStatistic::GetPlayerName(int player) const
{
    return IsSlot(player) ? m_astrPlayerName[player] : game_string();
}

// Victory belongs to an alliance: when alliance 2 won, every player stored with alliance 2 has
// won. An interrupted game has no winners, whatever alliance is recorded.
bool CEndStatistic::IsPlayerWone(int player) const
{
    return IsSlot(player) && !m_bGameInterrupted && m_iWonAlliance == m_aiAlliance[player];
}
