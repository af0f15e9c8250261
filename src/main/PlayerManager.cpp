/*
 * Keeps the player tables in static members that the whole program shares. A game is set up by
 * Init, then AddPlayer for each player, then Lock, after which AddPlayer refuses; Done makes both
 * refuse until the next Init. The data records live apart from this: they are created and
 * destroyed on their own, and Init only clears those that exist. Save and Load must keep the same
 * order: count, local player, data records, then player infos.
 */
#include "main/PlayerManager.h"

#include "baselib/ChunkTypes.h"

#include "baselib/Net/INetworkEngine.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "main/GameType.h"
#include "main/IPlayerGameData.h"
#include "main/SubsystemFactories.h"

int32_t CPlayerManager::m_iInitialized = 0;
int32_t CPlayerManager::m_iLocked = 0;
int32_t CPlayerManager::m_lLocalIP = 0;
int32_t CPlayerManager::m_iNumberOfPlayer = 0;
int32_t CPlayerManager::m_iLocalPlayer = 0;
CPlayerInfo CPlayerManager::m_cPlayerInfos[kSlots];
IPlayerGameData* CPlayerManager::m_cPlayerGameData[kSlots] = {};

CPlayerManager g_cPlayerMgr;

void CPlayerInfo::Load(IJ6Chunk& chunk)
{
    // Both select per-race and per-colour tables.
    m_iRace = static_cast<int32_t>(chunk.LoadUnsigned32(0, CPlayerManager::kRaceCount - 1));
    m_iColor = static_cast<int32_t>(chunk.LoadUnsigned32(0, CPlayerManager::kSlots - 1));
}

void CPlayerInfo::Save(IJ6Chunk& chunk)
{
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iRace));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iColor));
}

void CPlayerInfo::Clear()
{
    m_iRace = 0;
    m_iStartX = 0;
    m_iStartY = 0;
    m_iAddress = 0;
    m_iColor = 0;
    m_strName = "";
}

void CPlayerManager::Init()
{
    // The flag is down while the tables are cleared and goes up only at the end.
    m_iInitialized = 0;
    m_iLocked = 0;
    m_lLocalIP = 0;
    m_iNumberOfPlayer = 0;
    m_iLocalPlayer = 0;
    for (int i = 0; i < kSlots; ++i) {
        m_cPlayerInfos[i].Clear();
        if (m_cPlayerGameData[i])
            m_cPlayerGameData[i]->Clear();
    }
    m_iInitialized = 1;
}

int CPlayerManager::AddPlayer(int race, int x, int y, int colour, int address, game_string name, int control)
{
    if (!m_iInitialized || m_iLocked || m_iNumberOfPlayer >= kMaxPlayers)
        return 0;
    // Counting up before use makes the first player 1 and the eighth 8, the last index of the nine
    // slots.
    const int player = ++m_iNumberOfPlayer;
    CPlayerInfo& info = m_cPlayerInfos[player];
    info.m_iRace = race;
    info.m_iStartX = x;
    info.m_iStartY = y;
    info.m_iColor = colour;
    info.m_iAddress = address;
    info.m_strName = name;
    info.m_iControl = control;
    info.m_bInGame = 1;
    // A non-zero address marks the local player; if several are added with one, the last becomes
    // the local player.
    if (address != 0) {
        m_iLocalPlayer = player;
        CTrace::Print("Created local Player with id#%d", player);
    }
    return player;
}

int CPlayerManager::Lock()
{
    // Without a local player the table stays open, so one can still be added before Lock is tried
    // again.
    if (!m_iInitialized || m_iLocked || m_iLocalPlayer == 0)
        return 0;
    m_iLocked = 1;
    return 1;
}

void CPlayerManager::Done()
{
    m_iLocked = 0;
    m_iInitialized = 0;
}

// Returns an index into the game type's address table, which counts from 0, unlike the player
// numbers here. With three players and the local address at index 2 the result is 2. It is -1
// without an engine or game type or with more than 8 players, and 0 when no entry is local.
int CPlayerManager::GetLocalSlot()
{
    if (!g_pNetworkEngine || !g_pGameType || g_pGameType->m_iNumberOfPlayers > kMaxPlayers)
        return -1;
    const CGameType& type = *g_pGameType;
    if (type.m_iNumberOfPlayers <= 0 || type.m_aiAddress[0] == CGameType::kLocalAddress)
        return 0;
    for (int slot = 1; slot < type.m_iNumberOfPlayers; ++slot)
        if (type.m_aiAddress[slot] == CGameType::kLocalAddress)
            return slot;
    return 0;
}

void CPlayerManager::CreateGameDataRecords()
{
    // Records from an earlier call are freed first, so calling this again does not leak, and
    // without a factory every pointer stays null.
    DestroyGameDataRecords();
    auto create = SubsystemFactories().CreatePlayerGameData;
    if (!create)
        return;
    // Index 0 gets a record too, although Load and Save start at 1.
    for (IPlayerGameData*& record : m_cPlayerGameData) {
        record = create();
        if (record)
            record->Clear();
    }
}

void CPlayerManager::DestroyGameDataRecords()
{
    for (IPlayerGameData*& record : m_cPlayerGameData) {
        delete record;
        record = nullptr;
    }
}

void CPlayerManager::Load(IJ6Chunk& chunk)
{
    // A count from 9 to 12 lies within this range and is refused by the next test. The error
    // position is 4 bytes back, at the value just read.
    const unsigned int count = chunk.LoadUnsigned32(0, kMaxStoredCount);
    // The tables hold 8 players.
    if (count > static_cast<unsigned int>(kMaxPlayers))
        throw CJ6InvalidMapException("player count above 8", ChunkType::kPlayerGameData, chunk.Tell() - 4);
    const unsigned int local = chunk.LoadUnsigned32();
    // A table without players has no local player (0); otherwise it is one
    // of them.
    if (count == 0 ? local != 0 : local < 1 || local > count)
        throw CJ6InvalidMapException("local player not among the players", ChunkType::kPlayerGameData, chunk.Tell() - 4);
    m_iNumberOfPlayer = static_cast<int32_t>(count);
    m_iLocalPlayer = static_cast<int32_t>(local);
    // A slot without a record reads nothing, just as Save writes nothing for it. Saving and
    // loading therefore need records in the same slots, or the infos that follow are read from the
    // wrong place.
    for (int p = 1; p <= m_iNumberOfPlayer; ++p)
        if (IPlayerGameData* record = m_cPlayerGameData[p]) {
            record->Load(chunk);
            record->PostLoadInit(p);
        }
    for (int p = 1; p <= m_iNumberOfPlayer; ++p)
        m_cPlayerInfos[p].Load(chunk);
}

void CPlayerManager::Save(IJ6Chunk& chunk)
{
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iNumberOfPlayer));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iLocalPlayer));
    // The second bound keeps the index inside the tables whatever the public count holds.
    for (int p = 1; p <= m_iNumberOfPlayer && p < kSlots; ++p)
        if (IPlayerGameData* record = m_cPlayerGameData[p])
            record->Save(chunk);
    for (int p = 1; p <= m_iNumberOfPlayer && p < kSlots; ++p)
        m_cPlayerInfos[p].Save(chunk);
}
