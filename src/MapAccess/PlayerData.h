#pragma once
// The players (up to 8) and player set-ups (up to 10) of a map, held in the
// byte layout of the map's player chunk (type 2) and set-up chunks (type 3).
// Players count from 1, player elements and set-ups from 0.
#include <cstdint>
#include <cstdio>

#include "baselib/J6ChunkHeader.h"

using SMapChunkHeader = J6::SChunkHeader;

class CPlayerData {
public:
    static constexpr int kMaxPlayers = 8;
    static constexpr int kMaxSetups = 10;
    static constexpr int kNameSize = 33;
    static constexpr int kPlayerElementSize = 45;
    static constexpr int kTeamElementSize = 2;

    CPlayerData() { Init(); }
    void Init();

    int GetNumberOfPlayers() const { return m_iPlayers; }
    int GetNumberOfSetups() const { return m_iSetups; }
    int GetSizeOfPlayerElement() const { return kPlayerElementSize; }
    int GetSizeOfTeamElement() const { return kTeamElementSize; }

    int AddPlayer(int race, int x, int y, const char* name);
    int DeletePlayer(int n);
    int AddSetup();
    int DeleteSetup(int n);

    const char* GetSetupName(int setup) const;
    void SetSetupName(int setup, const char* name);
    int GetRaceOfPlayer(int _Player) const;
    int GetXOfPlayer(int _Player) const;
    int GetYOfPlayer(int _Player) const;
    void SetRaceOfPlayer(int _Player, int v);
    void SetXOfPlayer(int _Player, int v);
    void SetYOfPlayer(int _Player, int v);
    const char* GetNameOfPlayer(int _Player) const;
    void SetNameOfPlayer(int _Player, const char* name);
    int GetTeamOfPlayer(int _Player, int setup) const;
    int GetControlOfPlayer(int _Player, int setup) const;
    void SetTeamOfPlayer(int _Player, int setup, int v);
    void SetControlOfPlayer(int _Player, int setup, int v);
    void ChangePlayer(int _iSourcePlayer, int _iDestPlayer);

    // 1 when every counted set-up has valid teams.
    int CheckTeams() const;

    // The player chunk body (players x 45 bytes); its length.
    int Save(unsigned char* dst) const;
    // The set-up chunk body (33 + 2 x players bytes); its length.
    int SaveTeamData(unsigned char* dst, int setup) const;

    // Read a player or set-up chunk body from file (positioned at the body)
    // into buffer (bufferSize bytes) and take it into the table. The bytes
    // read, or 0 when the body is short, does not unpack, or holds values
    // that do not fit; the table is then untouched.
    int Load(unsigned char* buffer, unsigned int bufferSize, FILE* file, const SMapChunkHeader& header);
    int LoadTeamData(unsigned char* buffer, unsigned int bufferSize, FILE* file, const SMapChunkHeader& header);

private:
    uint8_t* Player(int _Player);
    const uint8_t* Player(int _Player) const;
    uint8_t* Team(int _Player, int setup);
    const uint8_t* Team(int _Player, int setup) const;

    char m_acSetupNames[kMaxSetups][kNameSize];
    uint8_t m_aPlayers[kMaxPlayers][kPlayerElementSize];  // race, x, y (LE words), name
    uint8_t m_aTeams[kMaxSetups][kMaxPlayers][kTeamElementSize];  // team, control
    int32_t m_iPlayers;
    int32_t m_iSetups;
};

// The table of the map read last by MA_OpenMapFile.
extern CPlayerData g_cPlayerAndTeamData;
