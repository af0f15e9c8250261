#pragma once
// The game being set up: the map, the players in their slots with races,
// teams, start positions and names, the kind of game, and what the map's
// header says about itself. One current record, g_pGameType. Slot index i
// holds player i + 1 of the map; games use at most the first 8 slots.
#include <cstdint>

#include "Utils/game_string.h"

class CGameType {
public:
    static constexpr int kSlots = 9;
    static constexpr int kMaxPlayers = 8;
    static constexpr int kRandomRace = 255;
    static constexpr int kRaceCount = 4;
    static constexpr uint32_t kLocalAddress = 0x0100007f;  // 127.0.0.1 in memory order
    static constexpr int kObjectBitsChecksum = 355;
    static constexpr int kBuildingBitsChecksum = 298;
    static constexpr int kTextBufferSize = 16384;
    static constexpr int kMaxMapPath = 512;

    enum EControl { CONTROL_NOBODY = 0, CONTROL_HUMAN = 1, CONTROL_COMPUTER = 2, CONTROL_COMPUTER_LEVEL = 3 };
    enum EGameMode { GAMEMODE_NONE, GAMEMODE_SINGLEPLAYER, GAMEMODE_MULTIPLAYER, GAMEMODE_CAMPAIGN, GAMEMODE_TUTORIAL };
    enum EMapMode { MAPMODE_NONE = 0, MAPMODE_CONFLICT = 1, MAPMODE_COOPERATION = 2, MAPMODE_SINGLE_TEAM = 5 };

    // One player of a map's set-up as the map reader gives it.
    struct SMapPlayer {
        int race = 0;
        int x = 0;
        int y = 0;
        int control = 0;
        int team = 0;
        game_string name;
        game_string setupName;
    };

    CGameType();
    ~CGameType();
    CGameType(const CGameType&) = delete;
    CGameType& operator=(const CGameType&) = delete;

    void Init();
    // Fills the record from the header of the map file; 1 on success, 0 when
    // the map cannot be opened or its header does not fit the record.
    int LoadMapData(game_string name, bool singlePlayer, unsigned int ignored, bool loadPreview,
                    bool checkDataChecksums, int setup, int difficulty);
    // With the clan tag in front when m_bShowClanShortcut is set.
    game_string GetPlayerName(int slot) const;
    int HumanPlayers() const;
    int GetNumberHumanPlayers() const { return HumanPlayers(); }
    void SetPlayerClanShortcut(int slot, const game_string& tag);
    int IsMapAvailable(game_string name, int crc);
    // Stores the name and the checksum of that map (0 when it cannot be
    // opened): a name under the data folder's "Map/" is opened as it is, any
    // other as a name within that folder.
    void SetMapCRC(const game_string& name);
    static game_string ConvertMapNameToMPGameName(const game_string& path);
    // Reads players 1 to count (at most kMaxPlayers) of a set-up from the
    // map the reader holds open into out; false, with the reason and the
    // value, when a team lies outside 0 to 8 or a race is unknown.
    static bool ReadMapPlayers(int count, int setup, SMapPlayer* out, const char** why, int* value);
    // Traces wrong data checksums of the open map; loading goes on.
    static void ReportDataChecksums();
    game_string ConvertMapNameToMPGameName() const { return ConvertMapNameToMPGameName(m_strMapName); }

    game_string m_strGameName;
    game_string m_strMapName;
    int32_t m_iMapSize = 0;
    int32_t m_iCreateStartResources = 0;
    int32_t m_iStartResources = 0;
    int32_t m_iNumberOfTeams = 0;
    int32_t m_aiTeamSize[kSlots] = {};
    int32_t m_iNetPlayerCount = 0;
    int32_t m_aiControl[kSlots] = {};
    int32_t m_aiTeam[kSlots] = {};
    uint32_t m_aiAddress[kSlots] = {};
    int32_t m_aiStartX[kSlots] = {};
    int32_t m_aiStartY[kSlots] = {};
    int32_t m_aiColour[kSlots] = {};
    int32_t m_aiRace[kSlots] = {};
    uint8_t m_abSlotEmpty[kSlots] = {};
    int32_t m_iMapCRC = 0;
    int32_t m_iGameMode = GAMEMODE_SINGLEPLAYER;
    uint8_t m_bFromSave = 0;
    int32_t m_uStartTick = 0;
    game_string m_strSaveName;
    uint8_t m_bSinglePlayer = 1;
    int32_t m_iCampaignRace = 0;
    int32_t m_iMission = 0;
    uint8_t m_bGameOver = 0;
    int32_t m_iWinningTeam = -1;
    game_string m_strSetupName;
    uint8_t m_acOptions[7] = {};
    int32_t m_iNumberOfPlayers = 0;
    int32_t m_iMapFileSize = 0;
    uint8_t m_bSeveralHumanSlots = 0;
    uint8_t m_bOneHumanOnly = 0;
    int32_t m_iMapMode = MAPMODE_NONE;
    // Map options, each 0 or 1.
    uint8_t m_bOptionBit4 = 0;
    uint8_t m_bOptionBit5 = 0;
    uint8_t m_bSingleTeam = 0;
    uint8_t m_bConflict = 0;
    uint8_t m_bCooperation = 0;
    uint8_t m_bPreview = 0;
    uint8_t m_bStartBit0 = 0;
    uint8_t m_bOptionBit1 = 0;
    uint8_t m_bStartBit2 = 0;
    int32_t m_iNumberOfSetups = 0;
    game_string m_strDescription;
    game_string m_strTipsText;
    game_string m_strDescTitle;
    game_string m_strDescPart2;
    uint8_t m_bEditorMap = 0;
    uint8_t m_bCampaignMap = 0;
    uint8_t m_abOpenSlot[kSlots] = {};
    uint8_t m_abRandomRace[kSlots] = {};
    uint16_t* m_pPreview = nullptr;  // owned
    int32_t m_iPreviewWidth = 0;
    int32_t m_iPreviewHeight = 0;
    game_string m_astrPlayerName[kSlots];
    game_string m_astrClanShortcut[kSlots];
    int32_t m_iSaveValue = 0;
    uint8_t m_bMapDataLoaded = 0;
    int8_t m_cLocalSlot = -1;  // 255 as a byte
    int32_t m_iSaveChecksum = 0;
    uint8_t m_bShowClanShortcut = 0;
    uint8_t m_bLadder = 0;

private:
    // What the player slots say about humans (LoadMapData, steps 9 and 10).
    struct SHumanSlots {
        int highestTeam = 0;
        int count = 0;
        bool beyondSlot1 = false;
    };

    void ReleasePreview();
    void TakeDescription(const char* text);
    // Refuses the header after the map reader opened it.
    int Refuse(const char* why, int value);
    // The steps of LoadMapData, in their order.
    bool OpenMap(const game_string& path, bool loadPreview);
    void TakeMapKind();
    int TakeMapData();  // the option bits
    void TakeTexts();
    void DeriveOptionFlags(int options);
    SHumanSlots TakePlayers(const SMapPlayer* players, int count, bool singlePlayer, int computer);
    void CountTeams(const SHumanSlots& humans, int count);
    void DeriveTeamMode(int options, bool singlePlayer);
    void TakePreview();
    int Finish(const game_string& path);
};

// Names by m_iGameMode (5) and m_iMapMode (7).
extern const char* const g_pszGameType[5];
extern const char* const g_pszMapMode[7];

extern CGameType* g_pGameType;
