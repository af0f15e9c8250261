/*
 * Builds the running game's record from the set-up record and hands out its random numbers.
 */
#include "main/GameData.h"

#include "Utils/ByteOrder.h"
#include "main/GameType.h"
#include "main/RandomStep.h"

CGameData* g_pGameData = nullptr;

namespace {

// An index outside the table and a null entry both give the fallback name.
const char* NameOf(const char* const* table, int count, int index, const char* missing)
{
    return index >= 0 && index < count && table[index] ? table[index] : missing;
}

} // namespace

// The seven option bytes are split little-endian: 0 to 3, 4 to 5, and 6.
CGameData::CGameData(const CGameType& type)
    : m_iMapSize(type.m_iMapSize), m_bGameOver(type.m_bGameOver), m_iWinningTeam(type.m_iWinningTeam),
      m_iGameMode(type.m_iGameMode), m_strGameMode(NameOf(g_pszGameType, 5, type.m_iGameMode, "NONE")),
      m_iMapMode(type.m_iMapMode), m_strMapMode(NameOf(g_pszMapMode, 7, type.m_iMapMode, "--not found---")),
      m_bNetworkGame(type.m_bSinglePlayer == 0 ? 1 : 0), m_bLadder(type.m_bLadder),
      m_iSetupWord(static_cast<int32_t>(ByteOrder::GetLE32(type.m_acOptions))),
      m_usSetupHalf(ByteOrder::GetLE16(type.m_acOptions + 4)), m_ucSetupByte(type.m_acOptions[6])
{
}

uint32_t CGameData::Random()
{
    // Each call advances the shared state, so an extra or missing draw shifts every later number.
    return RandomStep::Next(m_uRandomState);
}
