#pragma once
// The players of the running game: their number, which of them uses this
// device, and per player number (1 to 8; index 0 exists and is cleared but
// is never a player) a CPlayerInfo and a per-player data record. Every
// member is static; g_cPlayerMgr is only the chunk object of chunk 140.
#include <cstdint>

#include "Utils/game_string.h"
#include "baselib/IJ6Chunk.h"

class IPlayerGameData;

class CPlayerInfo {
public:
    virtual ~CPlayerInfo() = default;
    // Race and colour index, 4 bytes each.
    virtual void Load(IJ6Chunk& chunk);
    virtual void Save(IJ6Chunk& chunk);
    void Clear();

    int32_t m_iRace = 0;
    int32_t m_iStartX = 0;
    int32_t m_iStartY = 0;
    int32_t m_iAddress = 0;  // non-zero for the player of this device
    int32_t m_iColor = 0;
    game_string m_strName;
    int32_t m_iControl = 0;  // 1 human, 2 or 3 computer
    uint8_t m_bInGame = 0;
};

class CPlayerManager : public IJ6ChunkObject {
public:
    static constexpr int kSlots = 9;
    static constexpr int kMaxPlayers = 8;
    // The range the stored count was always read with; only 0 to 8 fit.
    static constexpr unsigned int kMaxStoredCount = 12;
    static constexpr int kRaceCount = 4;

    static void Init();
    // The new player's number, or 0 when refused (not initialised, locked,
    // or 8 players already).
    static int AddPlayer(int race, int x, int y, int colour, int address, game_string name, int control);
    // 0 unless initialised, unlocked and with a local player.
    static int Lock();
    static void Done();
    static int GetLocalSlot();

    // Makes the per-player data records through the installed factory (none
    // without one); run at start-up after the subsystems installed theirs.
    static void CreateGameDataRecords();
    static void DestroyGameDataRecords();

    // Chunk 140. Load raises CJ6InvalidMapException for a count above 8, a
    // local player outside 1 to the count (both checked before anything is
    // taken), and a race or colour out of range.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    static int32_t m_iInitialized;
    static int32_t m_iLocked;
    static int32_t m_lLocalIP;
    static int32_t m_iNumberOfPlayer;
    static int32_t m_iLocalPlayer;
    static CPlayerInfo m_cPlayerInfos[kSlots];
    static IPlayerGameData* m_cPlayerGameData[kSlots];
};

extern CPlayerManager g_cPlayerMgr;
