/*
 * Fills the record of the game being set up from the header of a map file. LoadMapData resets the
 * record, opens the map through the MA_ reader, copies and derives its fields step by step while
 * the map is open, and closes it again in Finish or, for a header that does not fit, in Refuse.
 * Later steps read fields that earlier ones set, so their order matters. The remaining methods
 * answer questions about the slots, compare or store the checksum of a named map, and turn a path
 * into a game name.
 */
#include "main/GameType.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "MapAccess/MapAccess.h"
#include "baselib/Trace.h"
#include "main/GameSettings.h"
#include "platform/DataFolder.h"

CGameType* g_pGameType = nullptr;

// Indexed by EGameMode, so the order of the names must follow the enum.
const char* const g_pszGameType[5] = {"NONE", "Singleplayer", "Multiplayer", "Campaign", "Tutorial"};
const char* const g_pszMapMode[7] = {"NONE",           "Conflict Mode",  "Cooperation Mode", "--not found---",
                                     "--not found---", "--not found---", "--not found---"};

namespace {

// A text of the map reader (a new copy) cut to the work buffer, then freed.
game_string TakeReaderText(int which)
{
    // Stays null when the reader hands out no text; the result is then empty.
    char* text = nullptr;
    MA_GetDescriptionText(which, &text);
    game_string s;
    if (text) {
        const size_t n = strnlen(text, CGameType::kTextBufferSize - 1);
        s = game_string(text).substr(0, static_cast<int>(n));
        std::free(text);
    }
    return s;
}

bool IsSlot(int slot)
{
    return slot >= 0 && slot < CGameType::kSlots;
}

} // namespace

CGameType::CGameType()
{
    Init();
}

CGameType::~CGameType()
{
    ReleasePreview();
}

void CGameType::ReleasePreview()
{
    delete[] m_pPreview;
    m_pPreview = nullptr;
}

// Also serves as the reset before each load. It leaves some fields alone, among them m_iMapCRC,
// m_iMission, the start resources, the texts of the description, m_abOpenSlot and m_abRandomRace,
// which keep their values until a later step writes them.
void CGameType::Init()
{
    m_strGameName = "";
    m_strMapName = "";
    m_iMapSize = 0;
    m_iNumberOfTeams = 0;
    m_iNetPlayerCount = 0;
    for (int i = 0; i < kSlots; ++i) {
        m_aiTeamSize[i] = 0;
        m_aiControl[i] = CONTROL_NOBODY;
        m_aiTeam[i] = 0;
        m_aiAddress[i] = 0;
        m_aiStartX[i] = 0;
        m_aiStartY[i] = 0;
        m_aiColour[i] = 0;
        m_aiRace[i] = 0;
        m_abSlotEmpty[i] = 1;
        m_astrPlayerName[i] = "";
        m_astrClanShortcut[i] = "";
    }
    m_iGameMode = GAMEMODE_SINGLEPLAYER;
    m_bFromSave = 0;
    m_uStartTick = 0;
    m_strSaveName = "";
    m_bSinglePlayer = 1;
    m_iCampaignRace = 0;
    m_bGameOver = 0;
    m_iWinningTeam = -1;
    std::memset(m_acOptions, 0, sizeof m_acOptions);
    m_iNumberOfPlayers = 0;
    m_bSeveralHumanSlots = 0;
    m_bOneHumanOnly = 0;
    m_iMapMode = MAPMODE_NONE;
    m_bOptionBit4 = m_bOptionBit5 = m_bSingleTeam = m_bConflict = m_bCooperation = 0;
    m_bPreview = m_bStartBit0 = m_bOptionBit1 = m_bStartBit2 = 0;
    m_iNumberOfSetups = 0;
    m_bEditorMap = 0;
    m_bCampaignMap = 0;
    // Works in the constructor too, because m_pPreview starts as null.
    ReleasePreview();
    m_iPreviewWidth = 0;
    m_iPreviewHeight = 0;
    m_bMapDataLoaded = 0;
    m_cLocalSlot = -1;
    m_iSaveChecksum = 0;
    m_bShowClanShortcut = 0;
    m_bLadder = 0;
}

// Closes the map and empties the record, so that no half-read header stays behind; only the map
// name and the single-player flag are put back. Returns 0 for LoadMapData to pass on.
int CGameType::Refuse(const char* why, int value)
{
    CTrace::Print("CGameType: the map '%s' %s (%d)", m_strMapName.c_str(), why, value);
    MA_CloseMapFile();
    // Saved before Init, which clears both values.
    const game_string name = m_strMapName;
    const uint8_t singlePlayer = m_bSinglePlayer;
    Init();
    m_strMapName = name;
    m_bSinglePlayer = singlePlayer;
    return 0;
}

// Splits the text at its first two '@': "Ab@cd@ef" gives the title "Ab", the second part "cd" and
// the description "ef". With one '@', "Ab@ef" gives title and description, and without any the
// whole text is the description. Parts not found are not written here, which is why TakeTexts
// empties them first.
void CGameType::TakeDescription(const char* text)
{
    const game_string d(text);
    const int first = d.find('@');
    if (d.empty() || first < 0) {
        m_strDescription = d;
        return;
    }
    m_strDescTitle = d.substr(0, first);
    const int second = d.find('@', first + 1);
    if (second >= 0) {
        // For "Ab@cd@ef" the separators lie at 2 and 5, so 5 - 2 - 1 = 2 characters are taken from
        // position 3.
        m_strDescPart2 = d.substr(first + 1, second - first - 1);
        m_strDescription = d.substr(second + 1);
    } else {
        m_strDescription = d.substr(first + 1);
    }
}

void CGameType::ReportDataChecksums()
{
    int buildingBits = 0;
    int objectBits = 0;
    MA_GetDataChecksums(&buildingBits, &objectBits);
    if (objectBits != kObjectBitsChecksum)
        CTrace::Print("GameType: Wrong checksum for Object Bits!");
    if (buildingBits != kBuildingBitsChecksum)
        CTrace::Print("GameType: Wrong checksum for Building Bits!");
}

// Stops at the first player that does not fit; the entries before it are already filled. The
// control value is not checked here, since TakePlayers has a default for unknown ones.
bool CGameType::ReadMapPlayers(int count, int setup, SMapPlayer* out, const char** why, int* value)
{
    for (int i = 0; i < count && i < kMaxPlayers; ++i) {
        SMapPlayer& p = out[i];
        int noTeam = 0;
        char* playerName = nullptr;
        char* setupName = nullptr;
        // The reader counts players from 1, the array from 0.
        MA_GetPlayerData(i + 1, setup, &p.race, &p.x, &p.y, &playerName, &setupName, &p.control, &noTeam, &p.team);
        p.name = game_string(playerName);
        p.setupName = game_string(setupName);
        // Both names are the caller's to free, once the strings have been built from them.
        std::free(playerName);
        std::free(setupName);
        // Teams index the slot tables; races index the race tables.
        if (p.team < 0 || p.team >= kSlots) {
            *why = "gives a player a team outside 0 to 8";
            *value = p.team;
            return false;
        }
        if (p.race != kRandomRace && (p.race < 0 || p.race >= kRaceCount)) {
            *why = "gives a player an unknown race";
            *value = p.race;
            return false;
        }
    }
    return true;
}

// Stores the map's checksum in m_iMapCRC as a side effect. After a false return there is no map to
// close.
bool CGameType::OpenMap(const game_string& path, bool loadPreview)
{
    int error = 0;
    MA_OpenMapFile(path.c_str(), &m_iMapCRC, &error, loadPreview ? 1 : 0);
    if (error != 0) {
        CTrace::Print("CGameType: Unable to open Map via Mapreader. Reported error %d", error);
        return false;
    }
    return true;
}

// Must run before TakePlayers and DeriveTeamMode, which read m_bCampaignMap.
void CGameType::TakeMapKind()
{
    int flag = 0;
    MA_IsCampaignMap(&flag);
    m_bCampaignMap = flag ? 1 : 0;
    MA_IsEditorMap(&flag);
    m_bEditorMap = flag ? 1 : 0;
}

// Sets exactly one of m_bCooperation and m_bConflict, as Init cleared both. Map flags 3 contain
// bit 2 and give cooperation; flags 1 give conflict.
int CGameType::TakeMapData()
{
    int mapFlags = 0;
    int options = 0;
    MA_GetMapData(&m_iMapSize, &mapFlags, &options, &m_iStartResources, &m_iCreateStartResources);
    if (mapFlags & 2) {
        m_iMapMode = MAPMODE_COOPERATION;
        m_bCooperation = 1;
    } else {
        m_iMapMode = MAPMODE_CONFLICT;
        m_bConflict = 1;
    }
    return options;
}

void CGameType::TakeTexts()
{
    // German maps carry their own texts, every other language the English ones.
    m_strDescription = "";
    m_strTipsText = "";
    m_strDescTitle = "";
    m_strDescPart2 = "";
    const bool german = CGameSettings::m_iLanguage == 2;
    const game_string description = TakeReaderText(german ? 0 : 2);
    m_strTipsText = TakeReaderText(german ? 1 : 3);
    TakeDescription(description.c_str());
}

// Needs m_iCreateStartResources from TakeMapData. Bits 4 and 8 work inverted: setting them turns
// their flag off. With start resources created, options 0 give m_bStartBit2 and m_bPreview only,
// while options 3 set all four flags.
void CGameType::DeriveOptionFlags(int options)
{
    m_bStartBit0 = (options & 1) && m_iCreateStartResources == 1 ? 1 : 0;
    m_bOptionBit1 = (options & 2) ? 1 : 0;
    m_bStartBit2 = !(options & 4) && m_iCreateStartResources == 1 ? 1 : 0;
    m_bPreview = (options & 8) ? 0 : 1;
}

// Copies the checked players into the slots and gathers what CountTeams needs. It relies on Init
// having emptied the names and set every slot to CONTROL_NOBODY.
CGameType::SHumanSlots CGameType::TakePlayers(const SMapPlayer* players, int count, bool singlePlayer, int computer)
{
    SHumanSlots humans;
    for (int i = 0; i < count; ++i) {
        const SMapPlayer& p = players[i];
        m_aiStartX[i] = p.x;
        m_aiStartY[i] = p.y;
        m_aiTeam[i] = p.team;
        // Overwritten for each player, so the last one's set-up name remains.
        m_strSetupName = p.setupName;
        if (!p.name.empty())
            m_astrPlayerName[i] = p.name;
        switch (p.control) {
        // An open slot counts as human even when single player hands it to the computer.
        case 0:
            m_abOpenSlot[i] = 1;
            m_aiControl[i] = CONTROL_HUMAN;
            ++humans.count;
            if (singlePlayer)
                m_aiControl[i] = computer;
            break;
        case 1:
            m_abOpenSlot[i] = 0;
            m_aiControl[i] = CONTROL_HUMAN;
            ++humans.count;
            if (i + 1 != 1)
                humans.beyondSlot1 = true;
            break;
        case 2:
            m_abOpenSlot[i] = 0;
            m_aiControl[i] = computer;
            break;
        // The slot keeps CONTROL_NOBODY from Init.
        default:
            m_abOpenSlot[i] = 0;
            break;
        }
        if ((m_aiControl[i] == CONTROL_COMPUTER || m_aiControl[i] == CONTROL_COMPUTER_LEVEL) && m_astrPlayerName[i].empty())
            m_astrPlayerName[i] = CGameSettings::m_strAINames[i];
        if (p.team > humans.highestTeam)
            humans.highestTeam = p.team;
        // The random marker 255 moves into its own flag and the race becomes 0, so m_aiRace stays
        // a valid index into the race tables.
        m_abRandomRace[i] = p.race == kRandomRace ? 1 : 0;
        m_aiRace[i] = p.race == kRandomRace ? 0 : p.race;
        if (m_bCampaignMap)
            m_abSlotEmpty[i] = 0;
    }
    return humans;
}

void CGameType::CountTeams(const SHumanSlots& humans, int count)
{
    // Counts up to the highest team, gaps included: players in teams 0 and 3 give 4 teams.
    m_iNumberOfTeams = humans.highestTeam + 1;
    m_bSeveralHumanSlots = humans.count > 1 ? 1 : 0;
    // Open slots raise humans.count but not beyondSlot1, so a map with four open slots sets both
    // this flag and m_bSeveralHumanSlots.
    m_bOneHumanOnly = count == 1 || (m_bOptionBit1 && m_bStartBit2) || !humans.beyondSlot1 ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        // The index stays within the table because ReadMapPlayers refused teams outside 0 to 8.
        m_aiTeamSize[m_aiTeam[i]] += 1;
        m_aiColour[i] = i;
    }
}

void CGameType::DeriveTeamMode(int options, bool singlePlayer)
{
    if (m_iNumberOfTeams == 1) {
        m_bConflict = 0;
        m_bSingleTeam = 1;
    } else {
        m_bOptionBit4 = (options & 0x10) ? 1 : 0;
        m_bOptionBit5 = (options & 0x20) ? 1 : 0;
        m_bSingleTeam = m_bOptionBit1 && m_bStartBit2 && !m_bCampaignMap && singlePlayer ? 1 : 0;
    }
    // Reached only by one-team maps without cooperation: with more teams, either m_bConflict or
    // m_bCooperation is still set from TakeMapData.
    if (!m_bConflict && m_bSingleTeam && !m_bCooperation)
        m_iMapMode = MAPMODE_SINGLE_TEAM;
    m_bOptionBit5 = 0;
}

// Runs while the map is open and after Init released the old picture. If the size is out of range
// or memory runs out, the record simply has no preview and the load still succeeds.
void CGameType::TakePreview()
{
    // The reader's edge lies in 128 to 1024, so the copy is bounded.
    int width = 0;
    int height = 0;
    uint16_t* pixels = nullptr;
    MA_GetPreviewMapRawData(&width, &height, &pixels);
    if (!pixels || width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    m_pPreview = new (std::nothrow) uint16_t[count];
    if (m_pPreview) {
        std::memcpy(m_pPreview, pixels, count * sizeof(uint16_t));
        m_iPreviewWidth = width;
        m_iPreviewHeight = height;
    }
}

// The only place that sets m_bMapDataLoaded, so a refused or unopened map leaves it 0. A failing
// stat gives size 0 and does not fail the load.
int CGameType::Finish(const game_string& path)
{
    MA_CloseMapFile();
    struct stat info;
    m_iMapFileSize = stat(path.c_str(), &info) == 0 ? static_cast<int32_t>(info.st_size) : 0;
    m_bMapDataLoaded = 1;
    return 1;
}

// The name comes by value, so a caller may pass m_strMapName itself although Init clears it.
int CGameType::LoadMapData(game_string name, bool singlePlayer, unsigned int, bool loadPreview,
                           bool checkDataChecksums, int setup, int difficulty)
{
    Init();
    m_bSinglePlayer = singlePlayer ? 1 : 0;
    // Difficulty -1 and 0 give the plain computer player, any other value CONTROL_COMPUTER_LEVEL.
    const int computer = difficulty == -1 || difficulty == 0 ? CONTROL_COMPUTER : CONTROL_COMPUTER_LEVEL;

    m_strMapName = name;
    const game_string path = name.substr(0, kMaxMapPath);
    if (!OpenMap(path, loadPreview))
        return 0;
    // Wrong checksums are only reported.
    if (checkDataChecksums)
        ReportDataChecksums();
    TakeMapKind();
    const int options = TakeMapData();
    TakeTexts();

    // The slot tables hold 8 players and teams 0 to 8.
    MA_GetNumberOfSetups(&m_iNumberOfSetups);
    int players = 0;
    MA_GetNumberOfPlayers(&players);
    // Checked before the read, as the count bounds the local array and the slot tables.
    if (players < 0 || players > kMaxPlayers)
        return Refuse("has more players than the game has slots", players);
    m_iNumberOfPlayers = players;
    DeriveOptionFlags(options);

    // All players are read and checked here before any of them reaches the slots.
    SMapPlayer read[kMaxPlayers];
    const char* why = "";
    int value = 0;
    if (!ReadMapPlayers(players, setup, read, &why, &value))
        return Refuse(why, value);
    CountTeams(TakePlayers(read, players, singlePlayer, computer), players);
    DeriveTeamMode(options, singlePlayer);
    // The map must allow a preview and the caller must have asked for it when opening.
    if (m_bPreview && loadPreview)
        TakePreview();
    return Finish(path);
}

game_string CGameType::GetPlayerName(int slot) const
{
    if (!IsSlot(slot))
        return game_string();
    if (!m_bShowClanShortcut)
        return m_astrPlayerName[slot];
    return m_astrClanShortcut[slot] + " " + m_astrPlayerName[slot];
}

// Counts the slots' present control, so open slots given to the computer in single player are left
// out.
int CGameType::HumanPlayers() const
{
    int n = 0;
    for (int i = 0; i < m_iNumberOfPlayers && i < kSlots; ++i)
        if (m_aiControl[i] == CONTROL_HUMAN)
            ++n;
    return n;
}

void CGameType::SetPlayerClanShortcut(int slot, const game_string& tag)
{
    if (IsSlot(slot))
        m_astrClanShortcut[slot] = tag;
}

// Replaces m_strMapName even when the map is missing or differs, but leaves m_iMapCRC alone.
// Returns 1 only if the map opens and its checksum equals crc.
int CGameType::IsMapAvailable(game_string name, int crc)
{
    m_strMapName = name;
    int checksum = 0;
    int error = 0;
    MA_OpenMapFile(name.substr(0, kMaxMapPath).c_str(), &checksum, &error, 0);
    if (error != 0) {
        CTrace::Print("CGameType: Unable to open Map via Mapreader. Reported error %d", error);
        return 0;
    }
    MA_CloseMapFile();
    return checksum == crc ? 1 : 0;
}

void CGameType::SetMapCRC(const game_string& name)
{
    m_strMapName = name;
    // A name under the data folder's maps is used as it is, any other is
    // taken as a name within that map folder.
    const game_string mapFolder(GetFileNameWrite("Map/"));
    if (mapFolder.empty()) {
        m_iMapCRC = 0;  // no path fits
        return;
    }
    game_string path = name;
    // With the folder "data/Map/", "data/Map/a.map" stays as it is and "a.map" becomes
    // "data/Map/a.map".
    if (name.substr(0, mapFolder.length()) != mapFolder)
        path = mapFolder + name;
    int checksum = 0;
    int error = 0;
    MA_OpenMapFile(path.substr(0, kMaxMapPath).c_str(), &checksum, &error, 0);
    m_iMapCRC = error == 0 ? checksum : 0;
    if (error == 0)
        MA_CloseMapFile();
}

// Drops drive, folders and the last extension: "C:\Maps\Big.v2.map" becomes "Big.v2".
game_string CGameType::ConvertMapNameToMPGameName(const game_string& path)
{
    game_string s = path;
    if (s.length() >= 2 && s[1] == ':' &&
        ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z')))
        s = s.substr(2);
    int lastSep = -1;
    for (int i = 0; i < s.length(); ++i)
        if (s[i] == '\\' || s[i] == '/')
            lastSep = i;
    // Without a separator lastSep is -1 and the whole name is kept. Folders go before the search
    // for the dot, so a dot in a folder name cannot cut the result.
    s = s.substr(lastSep + 1);
    int lastDot = -1;
    for (int i = 0; i < s.length(); ++i)
        if (s[i] == '.')
            lastDot = i;
    if (lastDot >= 0)
        s = s.substr(0, lastDot);
    return s;
}
