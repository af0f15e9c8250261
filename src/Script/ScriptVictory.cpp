/*
 * Decides when players drop out and when the game ends, and sends an event for each. A check first
 * marks players without an occupied military building as lost, then counts the teams whose members
 * are all marked, so the lost flag in the player data links the two steps. The economy check adds
 * a decision by goods once its time limit has passed and nothing else has ended the game.
 */
#include "Script/ScriptVictory.h"

#include <cstring>

#include "baselib/EventTypes.h"
#include "defines/DefineArrays.h"
#include "logic/PlayerGameData.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "main/States/GameEvents.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/Alliances.h"

namespace {

constexpr int kEconomyDecisionSeconds = 3600;
constexpr int kEconomyGoods = 7;

void Send(uint32_t type, int wparam, int lparam)
{
    GameEvents::Send(type, static_cast<uint32_t>(wparam), static_cast<uint32_t>(lparam));
}

int PlayersInGame()
{
    return CAlliances::m_sData[CAlliances::kPlayers];
}

} // namespace

bool IsPlayerInGame(int player)
{
    return CAlliances::TeamOf(player) >= 1;
}

// A player without a data record counts as not lost, which keeps their team standing.
bool HasPlayerLost(int player)
{
    const CPlayerGameData* data = CPlayerGameData::Of(player);
    return data && data->IsLost();
}

void SetPlayerLost(int player)
{
    CPlayerGameData* data = CPlayerGameData::Of(player);
    if (!data || data->IsLost())
        return;
    // The raised flag makes later calls return early, so a loss is reported once while it stays
    // set.
    data->SetLost(true);
    Send(EventType::kPlayerOut, player, 0);
}

void DefaultPlayerLostCheck(int player)
{
    if (!IsPlayerInGame(player) || HasPlayerLost(player))
        return;
    if (!g_cBuildingMgr.CheckNumberOfOccupiedMilitaryBuildings(player, 1))
        SetPlayerLost(player);
}

void DefaultPlayersLostCheck()
{
    const int highest = CAlliances::m_sData[CAlliances::kHighestPlayer];
    for (int p = 1; p <= highest && p <= 8; ++p)
        DefaultPlayerLostCheck(p);
}

int ScriptStringId(const char* name)
{
    if (!name || !*name)
        return 0;
    for (int i = 0; i < kStringTypeStringsCount; ++i)
        if (asStringTypeStrings[i].m_pszName && std::strcmp(asStringTypeStrings[i].m_pszName, name) == 0)
            return asStringTypeStrings[i].m_iValue;
    return 0;
}

int DefaultGameEndCheck(const char* textA, const char* textB)
{
    // The first id fills the low 16 bits and the second the high ones: ids 5 and 7 give 7 * 65536
    // + 5 = 458757.
    const int lparam = ScriptStringId(textA) + ScriptStringId(textB) * 65536;
    int standing = 0;
    int beaten = 0;
    const int highestTeam = CAlliances::m_sData[CAlliances::kHighestTeam];
    for (int t = 1; t <= highestTeam && t <= 8; ++t) {
        const int members = CAlliances::m_sData[CAlliances::Members(t)];
        bool allLost = true;
        for (int j = 0; j < members && j < 8; ++j)
            allLost = allLost && HasPlayerLost(CAlliances::m_sData[CAlliances::Member(t, j)]);
        if (allLost)
            ++beaten;
        else
            standing = t;
    }
    int sent = 0;
    if (standing != 0) {
        const int teams = CAlliances::m_sData[CAlliances::kTeams];
        // Three teams with two beaten satisfy 3 - 1 == 2. A lost local player ends it earlier, and
        // standing is then the highest-numbered team not beaten.
        if (teams - 1 == beaten || HasPlayerLost(CPlayerManager::m_iLocalPlayer)) {
            Send(EventType::kGameDecided, standing, lparam);
            sent = 1;
        }
    }
    int lost = 0;
    for (int p = 1; p <= 8; ++p)
        if (IsPlayerInGame(p) && HasPlayerLost(p))
            ++lost;
    // Without the first test an empty alliance table would match as 0 == 0. The event carries 0 as
    // no team is left.
    if (PlayersInGame() > 0 && lost == PlayersInGame()) {
        Send(EventType::kGameDecided, 0, lparam);
        sent = 1;
    }
    return sent;
}

void ScriptDefaultVictoryConditionCheck()
{
    DefaultPlayersLostCheck();
    DefaultGameEndCheck(nullptr, nullptr);
}

void ScriptEconomyModeVictoryConditionCheck()
{
    DefaultPlayersLostCheck();
    if (DefaultGameEndCheck(nullptr, nullptr) || !g_pGameData)
        return;
    // At 0.05 seconds a tick the limit is reached at tick 72000.
    const float seconds = static_cast<float>(g_pGameData->m_uLogicTick) * 0.05f;
    if (static_cast<int>(seconds) < kEconomyDecisionSeconds)
        return;
    int ledByTeam1 = 0, ledByOthers = 0;
    long long total1 = 0, totalOthers = 0;
    for (int g = 0; g < kEconomyGoods; ++g) {
        const int good = g_pGameData->m_aEconomyGoods[g];
        // Team 1 is weighed against all other teams together; a good with equal sums counts for
        // neither side.
        long long team1 = 0, others = 0;
        for (int p = 1; p <= 8; ++p) {
            if (!IsPlayerInGame(p))
                continue;
            (CAlliances::TeamOf(p) == 1 ? team1 : others) += g_cStatistic.GetGood(p, good);
        }
        if (team1 > others)
            ++ledByTeam1;
        else if (others > team1)
            ++ledByOthers;
        total1 += team1;
        totalOthers += others;
    }
    // The number of goods led decides first, then the summed amounts, then a random draw. At 3
    // goods each and one tied, totals of 900 to 850 give team 1.
    int winner;
    if (ledByTeam1 != ledByOthers)
        winner = ledByTeam1 > ledByOthers ? 1 : 2;
    else if (total1 != totalOthers)
        winner = total1 > totalOthers ? 1 : 2;
    else
        winner = static_cast<int>(g_pGameData->Random() & 1u) + 1;  // bit 16 of the new state
    Send(EventType::kGameDecided, winner, 0);
}
