#pragma once
// Chunk 130 of a save: what kind of game was saved, who played it, when,
// and a CRC-16 over the identifying fields. Users keep the record on the
// stack and fill or read it field by field.
#include <cstdint>

#include "Utils/game_string.h"
#include "baselib/IJ6Chunk.h"

class CSavedPlayer {
public:
    void Save(IJ6Chunk& chunk) const;
    // A record of another version than 1 is left as it was.
    void Load(IJ6Chunk& chunk);
    // Copies name, cut to 31 characters.
    void SetName(const char* name);

    int32_t m_iType = 0;      // 0 none, 1 human, 2 and 3 computer
    char m_acName[32] = {};
    int32_t m_iColor = 0;
    int32_t m_iStartX = 0;
    int32_t m_iStartY = 0;
    uint8_t m_uTeam = 0;
};

class CGameChunkGeneral : public IJ6ChunkObject {
public:
    static constexpr int32_t kVersion = 7;
    static constexpr uint32_t kMaxPlayers = 8;
    static constexpr unsigned int kBodySize = 825;  // a version 7 body

    // Reads versions 1 to 7; raises CJ6InvalidMapException on a wrong
    // signature, a short body, a version of 0 or above 7, or either player
    // count outside 0 to 8. Texts always end with a zero.
    void Load(IJ6Chunk& chunk) override;
    // Writes version 7; raises on a player count above 8.
    void Save(IJ6Chunk& chunk) override;
    // The CRC field from the identifying fields (byte-swapped in the low 16
    // bits).
    void GenerateCRC();

    void SetGameName(const char* name);  // cut to 31 characters
    void SetMapFile(const char* path);   // cut to 255 characters
    // True when the stored map path is a relative name under "Map/" without
    // "..": the only form the game may open (below its data folder).
    bool IsMapFileAcceptable() const;
    static bool IsAcceptableMapPath(const char* path);

    int32_t m_iSaveFormat = 0;      // 7 in every save written
    int32_t m_iCampaign = 0;        // stored as one byte; above 9 loads as 0
    int32_t m_iMission = 0;
    int32_t m_iGameType = 0;
    int32_t m_aiReserved[3] = {};
    int32_t m_iMapSize = 0;
    char m_acGameName[32] = {};
    char m_acMapFile[256] = {};
    int32_t m_iSaveTime = 0;        // seconds since 1970, 32-bit
    int32_t m_iSetupPlayerCount = 0;
    uint32_t m_uPlayerCount = 0;    // 0 to 8
    CSavedPlayer m_acPlayers[8];
    int32_t m_iSetupValue = 0;
    int32_t m_iBriefingText = 0;
    uint8_t m_uFlagCount = 0;
    uint8_t m_auSetupFlags[7] = {};
    uint8_t m_uMapMode = 0;         // 1 conflict, 2 cooperation
    int32_t m_iGameValue = -1;
    int8_t m_iLocalSlot = -1;
    uint8_t m_uSecondFlag = 0;
    uint32_t m_uCRC = 0;
    uint8_t m_uClanShortcuts = 0;
    uint32_t m_uTick = 0;
    int32_t m_iTickLength = 50;
};
