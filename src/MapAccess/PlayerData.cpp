/*
 * Keeps a map's players and their teams per set-up as raw bytes in the layout of the map's chunks,
 * so saving is a plain copy and the getters and setters work at fixed offsets. Loading reads a
 * whole body into the caller's buffer, unpacks it there with MapAccess::ReadChunk, checks it and
 * then copies it into the table. The player chunk has to be loaded before the set-up chunks,
 * because LoadTeamData sizes and checks its body by the player count that Load sets.
 */
#include "MapAccess/PlayerData.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "Utils/GameAssert.h"
#include "MapAccess/MapAccess.h"

CPlayerData g_cPlayerAndTeamData;

namespace {

// Clears the whole field first, so the tail of an older, longer name does not stay in the saved
// bytes. At most 32 characters go into the 33 bytes, which leaves the last one zero; a null src
// gives an empty name. src must not be dst, as the clearing would wipe it.
void CopyName(char* dst, const char* src)
{
    std::memset(dst, 0, CPlayerData::kNameSize);
    if (src)
        std::strncpy(dst, src, CPlayerData::kNameSize - 1);
}

// Reads a chunk body whole into buffer and unpacks it there; the body's
// length, or -1.
long ReadBody(unsigned char* buffer, unsigned int bufferSize, FILE* file, const SMapChunkHeader& h)
{
    if (h.storedSize > bufferSize || h.unpackedSize > bufferSize)
        return -1;
    // A stored size of 0 skips the read, and a file that ends early fails here before anything is
    // unpacked.
    if (h.storedSize > 0 && std::fread(buffer, 1, h.storedSize, file) != h.storedSize)
        return -1;
    if (!MapAccess::ReadChunk(buffer, static_cast<int>(h.storedSize), static_cast<int>(h.unpackedSize)))
        return -1;
    return h.unpackedSize ? h.unpackedSize : h.storedSize;
}

} // namespace

void CPlayerData::Init()
{
    m_iPlayers = 1;
    m_iSetups = 1;
    std::memset(m_acSetupNames, 0, sizeof m_acSetupNames);
    std::memset(m_aPlayers, 0, sizeof m_aPlayers);
    // Zeroed records already mean race 0 and an empty name, so just x and y need a value, in all
    // eight slots and not only the counted one.
    for (auto& p : m_aPlayers) {
        ByteOrder::PutLE32(p + 4, 128u);
        ByteOrder::PutLE32(p + 8, 128u);
    }
    for (auto& setup : m_aTeams)
        for (auto& t : setup) {
            t[0] = 0;
            t[1] = 1;
        }
}

// Turns a player number into its 45-byte record: race at 0, x at 4, y at 8, name from 12 to 44.
// The odd record size leaves the words unaligned, hence the byte-wise access through ByteOrder.
// The bound is the table size and not m_iPlayers, so a slot beyond the count can be reached too.
uint8_t* CPlayerData::Player(int _Player)
{
    GAME_ASSERT(_Player>=1);
    GAME_ASSERT(_Player <= kMaxPlayers);
    return m_aPlayers[_Player - 1];
}

const uint8_t* CPlayerData::Player(int _Player) const
{
    GAME_ASSERT(_Player>=1);
    GAME_ASSERT(_Player <= kMaxPlayers);
    return m_aPlayers[_Player - 1];
}

uint8_t* CPlayerData::Team(int _Player, int setup)
{
    GAME_ASSERT(_Player>=1);
    GAME_ASSERT(_Player <= kMaxPlayers && setup >= 0 && setup < kMaxSetups);
    return m_aTeams[setup][_Player - 1];
}

const uint8_t* CPlayerData::Team(int _Player, int setup) const
{
    GAME_ASSERT(_Player>=1);
    GAME_ASSERT(_Player <= kMaxPlayers && setup >= 0 && setup < kMaxSetups);
    return m_aTeams[setup][_Player - 1];
}

int CPlayerData::AddPlayer(int race, int x, int y, const char* name)
{
    if (m_iPlayers >= kMaxPlayers)
        return 0;
    // Player numbers count from 1, so the raised count is itself the new player's number: with 2
    // players present, the new one is 3.
    ++m_iPlayers;
    SetRaceOfPlayer(m_iPlayers, race);
    SetXOfPlayer(m_iPlayers, x);
    SetYOfPlayer(m_iPlayers, y);
    SetNameOfPlayer(m_iPlayers, name);
    return 1;
}

// n is an element index from 0, not a player number. The last player must not be deleted, as the
// table holds at least one.
int CPlayerData::DeletePlayer(int n)
{
    if (m_iPlayers <= 1)
        return 0;
    GAME_ASSERT(n >= 0 && n < kMaxPlayers);
    --m_iPlayers;
    std::memmove(m_aPlayers[n], m_aPlayers[m_iPlayers], kPlayerElementSize);
    return 1;
}

int CPlayerData::AddSetup()
{
    if (m_iSetups >= kMaxSetups)
        return 0;
    for (auto& t : m_aTeams[m_iSetups]) {
        t[0] = 0;
        t[1] = 1;
    }
    ++m_iSetups;
    return 1;
}

int CPlayerData::DeleteSetup(int n)
{
    if (m_iSetups <= 1)
        return 0;
    GAME_ASSERT(n >= 0 && n < kMaxSetups);
    std::memmove(m_aTeams[n], m_aTeams[m_iSetups - 1], sizeof m_aTeams[n]);
    --m_iSetups;
    return 1;
}

const char* CPlayerData::GetSetupName(int setup) const
{
    GAME_ASSERT(setup >= 0 && setup < kMaxSetups);
    return m_acSetupNames[setup];
}

void CPlayerData::SetSetupName(int setup, const char* name)
{
    GAME_ASSERT(setup >= 0 && setup < kMaxSetups);
    CopyName(m_acSetupNames[setup], name);
}

int CPlayerData::GetRaceOfPlayer(int _Player) const
{
    return static_cast<int32_t>(ByteOrder::GetLE32(Player(_Player)));
}

int CPlayerData::GetXOfPlayer(int _Player) const
{
    return static_cast<int32_t>(ByteOrder::GetLE32(Player(_Player) + 4));
}

int CPlayerData::GetYOfPlayer(int _Player) const
{
    return static_cast<int32_t>(ByteOrder::GetLE32(Player(_Player) + 8));
}

void CPlayerData::SetRaceOfPlayer(int _Player, int v)
{
    ByteOrder::PutLE32(Player(_Player), static_cast<uint32_t>(v));
}

void CPlayerData::SetXOfPlayer(int _Player, int v)
{
    ByteOrder::PutLE32(Player(_Player) + 4, static_cast<uint32_t>(v));
}

void CPlayerData::SetYOfPlayer(int _Player, int v)
{
    ByteOrder::PutLE32(Player(_Player) + 8, static_cast<uint32_t>(v));
}

const char* CPlayerData::GetNameOfPlayer(int _Player) const
{
    return reinterpret_cast<const char*>(Player(_Player) + 12);
}

void CPlayerData::SetNameOfPlayer(int _Player, const char* name)
{
    CopyName(reinterpret_cast<char*>(Player(_Player) + 12), name);
}

int CPlayerData::GetTeamOfPlayer(int _Player, int setup) const { return Team(_Player, setup)[0]; }
int CPlayerData::GetControlOfPlayer(int _Player, int setup) const { return Team(_Player, setup)[1]; }
// The value is cut to one byte: -1 is stored as 255, the number CheckTeams passes over.
void CPlayerData::SetTeamOfPlayer(int _Player, int setup, int v) { Team(_Player, setup)[0] = static_cast<uint8_t>(v); }
void CPlayerData::SetControlOfPlayer(int _Player, int setup, int v)
{
    Team(_Player, setup)[1] = static_cast<uint8_t>(v);
}

void CPlayerData::ChangePlayer(int _iSourcePlayer, int _iDestPlayer)
{
    GAME_ASSERT(_iSourcePlayer!=0);
    GAME_ASSERT(_iDestPlayer!=0);
    // Copying a player onto itself has to stop here, since CopyName clears its target before it
    // reads the source and the name would be lost.
    if (_iSourcePlayer == _iDestPlayer)
        return;
    SetXOfPlayer(_iDestPlayer, GetXOfPlayer(_iSourcePlayer));
    SetYOfPlayer(_iDestPlayer, GetYOfPlayer(_iSourcePlayer));
    SetRaceOfPlayer(_iDestPlayer, GetRaceOfPlayer(_iSourcePlayer));
    SetNameOfPlayer(_iDestPlayer, GetNameOfPlayer(_iSourcePlayer));
    for (int s = 0; s < kMaxSetups; ++s)
        std::memcpy(Team(_iDestPlayer, s), Team(_iSourcePlayer, s), kTeamElementSize);
}

// Team numbers must be below the player count and run from 0 without a gap in each counted set-up;
// 255 is skipped. Teams 0, 0, 2 of three players fail: used[1] is false, so gap is set when t is
// 2, and used[2] is true. A set-up where all players have 255 fails too, as team 0 is unused.
int CPlayerData::CheckTeams() const
{
    for (int s = 0; s < m_iSetups; ++s) {
        bool used[kMaxPlayers] = {};
        for (int p = 1; p <= m_iPlayers; ++p) {
            const int team = GetTeamOfPlayer(p, s);
            if (team == 255)
                continue;
            if (team >= m_iPlayers)
                return 0;
            used[team] = true;
        }
        if (!used[0])
            return 0;
        bool gap = false;
        for (int t = 1; t < kMaxPlayers; ++t) {
            if (!used[t - 1])
                gap = true;
            if (used[t] && gap)
                return 0;
        }
    }
    return 1;
}

int CPlayerData::Save(unsigned char* dst) const
{
    std::memcpy(dst, m_aPlayers, static_cast<size_t>(m_iPlayers) * kPlayerElementSize);
    return m_iPlayers * kPlayerElementSize;
}

int CPlayerData::SaveTeamData(unsigned char* dst, int setup) const
{
    GAME_ASSERT(setup >= 0 && setup < kMaxSetups);
    std::memcpy(dst, m_acSetupNames[setup], kNameSize);
    for (int p = 0; p < m_iPlayers; ++p)
        std::memcpy(dst + kNameSize + p * kTeamElementSize, m_aTeams[setup][p], kTeamElementSize);
    return kNameSize + m_iPlayers * kTeamElementSize;
}

int CPlayerData::Load(unsigned char* buffer, unsigned int bufferSize, FILE* file, const SMapChunkHeader& header)
{
    // The count comes from the header; it must fit the table before the
    // table is touched.
    const int32_t count = static_cast<int32_t>(header.param);
    if (count < 1 || count > kMaxPlayers)
        return 0;
    // Three players need at least 135 bytes. A longer body is accepted and its surplus ignored.
    const long length = ReadBody(buffer, bufferSize, file, header);
    if (length < static_cast<long>(count) * kPlayerElementSize)
        return 0;
    // Every race is checked in the buffer before m_iPlayers or the table changes, so a bad last
    // record cannot leave half a load behind.
    for (int p = 0; p < count; ++p) {
        const int32_t race = static_cast<int32_t>(ByteOrder::GetLE32(buffer + p * kPlayerElementSize));
        if (!((race >= 0 && race <= 3) || race == 255))
            return 0;
    }
    m_iPlayers = count;
    std::memcpy(m_aPlayers, buffer, static_cast<size_t>(count) * kPlayerElementSize);
    for (int p = 0; p < count; ++p)
        m_aPlayers[p][kPlayerElementSize - 1] = 0;  // names always end
    return static_cast<int>(header.storedSize);
}

int CPlayerData::LoadTeamData(unsigned char* buffer, unsigned int bufferSize, FILE* file,
                              const SMapChunkHeader& header)
{
    const int s = header.sub;
    if (s > kMaxSetups - 1)
        return 0;
    // With 4 players the body needs 33 + 8 = 41 bytes, the name first and then a team and control
    // byte for each player.
    const long length = ReadBody(buffer, bufferSize, file, header);
    if (length < kNameSize + static_cast<long>(m_iPlayers) * kTeamElementSize)
        return 0;
    // Team numbers index per-team tables of the game: refuse any that does
    // not name one of the players' teams.
    for (int p = 0; p < m_iPlayers; ++p) {
        const int team = buffer[kNameSize + p * kTeamElementSize];
        if (team != 255 && team >= m_iPlayers)
            return 0;
    }
    std::memcpy(m_acSetupNames[s], buffer, kNameSize);
    m_acSetupNames[s][kNameSize - 1] = 0;
    // The count grows to cover the highest set-up seen, so chunks may come in any order: number 4
    // raises it from 1 to 5, and a later number 2 leaves it at 5.
    if (s >= m_iSetups)
        m_iSetups = s + 1;
    for (int p = 0; p < m_iPlayers; ++p)
        std::memcpy(m_aTeams[s][p], buffer + kNameSize + p * kTeamElementSize, kTeamElementSize);
    return static_cast<int>(header.storedSize);
}
