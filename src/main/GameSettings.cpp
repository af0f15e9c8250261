/*
 * Keeps the user's choices in static members and moves them to and from one chunk of a settings
 * file. The static Load sets defaults, opens the file and passes g_cGameSettings to the container,
 * whose chunk Load replaces the defaults with the stored values; the static Save goes the same way
 * back. Setting campaign progress or the player name writes the file at once, while a direct
 * change to a member reaches it only when Save is called.
 */
#include "main/GameSettings.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/CRCGenerator.h"
#include "baselib/ChunkTypes.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigVar.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "main/CfgMgr.h"
#include "main/GameRun.h"
#include "main/ISoundManager.h"
#include "platform/PDL.h"

// These values hold until Reset or Load runs, and several differ from the defaults set there: the
// volumes go from 100 to 50 and autosave from -1 to -10.
int CGameSettings::m_iFirstRun = 1;
int CGameSettings::m_iLanguage = 0;
int CGameSettings::m_iMusicVolume = 100;
int CGameSettings::m_iSoundFXVolume = 100;
int CGameSettings::m_iAutosave = -1;
int CGameSettings::m_iScreenOrientation = 1;
uint8_t CGameSettings::m_uiCampaignSave[4] = {0, 0, 0, 0};
int CGameSettings::m_iDarkIntroShowed = 0;
int CGameSettings::m_iDarkOutroShowed = 0;

bool CGameSettings::m_bNeedDisplayLangScreen = false;
char CGameSettings::m_wstrPlayerName[kNameSize] = "Player";
char CGameSettings::m_strAINames[kAINameCount][kNameSize] = {
    "", "Morena", "Rakiti", "Tatinus", "LAkonia", "Sotanio", "Romedio", "Nataku", "Leondus",
};
int CGameSettings::m_iMsgLevelMask = -1;
int CGameSettings::m_iAlwaysUrgentMsg = 0;
int CGameSettings::m_iScrollStepValue = 10;
int CGameSettings::m_iChatMessageFilter = -1;
int CGameSettings::m_iWebHelpMode = 1;
int CGameSettings::m_iUserMP3 = 0;

namespace {

struct SCrcTableFiller {
    SCrcTableFiller() { CRCGenerator::FillTable(); }
};

// The saved fields as read, before they are checked and taken.
struct SStoredSettings {
    int firstRun;
    int language;
    int musicVolume;
    int soundVolume;
    int autosave;
    int orientation;
    uint8_t campaign[4];
    int darkIntro;
    int darkOutro;
};

// Undoes the cast made when saving: autosave -10 is written as 4294967286 and comes back as -10.
int Signed(unsigned int v)
{
    return static_cast<int>(v);
}

bool InRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

} // namespace

// Constructed with the program, before any game can be saved.
CGameSettings g_cGameSettings;
static SCrcTableFiller s_cCrcTableFiller;

// Leaves the first-run flag as it is, and that flag decides the language: while it is 1 the
// device's language is taken, otherwise index 0.
void CGameSettings::Reset()
{
    m_iLanguage = GetDeviceLanguage();
    m_iMusicVolume = 50;
    m_iSoundFXVolume = 50;
    m_iAutosave = -10;
    m_iScreenOrientation = 1;
    m_uiCampaignSave[0] = 1;
    m_uiCampaignSave[1] = 0;
    m_uiCampaignSave[2] = 0;
    m_uiCampaignSave[3] = 0;
    m_iDarkIntroShowed = 0;
    m_iDarkOutroShowed = 0;
}

int CGameSettings::GetDeviceLanguage()
{
    if (m_iFirstRun != 1)
        return 0;
    char language[10] = {0};
    PDL_GetLanguage(language, sizeof language);
    static const char* const kCodes[kLanguageCount] = {"en", "fr", "de", "it", "es", "ja"};
    // Only the first two letters count, so de_DE matches de and gives 2. The order of kCodes must
    // stay that of the language numbers.
    for (int i = 0; i < kLanguageCount; ++i)
        if (language[0] == kCodes[i][0] && language[1] == kCodes[i][1])
            return i;
    return 0;
}

void CGameSettings::Load()
{
    // Defaults come first because the early returns below leave the members as they stand.
    Reset();
    const game_string name = CGameRun::GetFullSaveGameName(GAMESETTINGS_FILENAME);
    J6::CMapFile file;
    if (name.empty() || !file.Open(name, J6::CMapFile::kOpenRead, true))
        return;
    try {
        file.LoadChunkObject(ChunkType::kSettings, 0, g_cGameSettings, J6_CHUNK_OPTIONAL);
        file.Close();
    } catch (const CJ6InvalidMapException&) {
        CTrace::Print("CGameSettings: '%s' is damaged; defaults kept", name.c_str());
        try {
            file.Close();
        } catch (const CJ6InvalidMapException&) {
        }
        return;
    }
    // Without a sound manager nothing is lost: InitSoundManager passes on the same members later.
    if (g_pSoundManager) {
        g_pSoundManager->SetMusicVolume(m_iMusicVolume);
        g_pSoundManager->SetSoundVolume(m_iSoundFXVolume);
    }
}

bool CGameSettings::Save()
{
    const game_string name = CGameRun::GetFullSaveGameName(GAMESETTINGS_FILENAME);
    bool ok = false;
    J6::CMapFile file;
    if (!name.empty() && file.Open(name, J6::CMapFile::kOpenWrite, true)) {
        try {
            file.SaveChunkObject(ChunkType::kSettings, 0, g_cGameSettings);
            // Success is known only once Close reports it, so a failure while closing counts as a
            // failed save.
            ok = file.Close() != 0;
        } catch (const CJ6InvalidMapException&) {
            ok = false;
        }
        // The file may still be open after an exception or a failed Close. The exception of this
        // second attempt is swallowed, so the caller learns of the failure by the result.
        if (file.IsOpen()) {
            try {
                file.Close();
            } catch (const CJ6InvalidMapException&) {
            }
        }
    }
    // The save itself is silent; a maintainer sees the line with the trace
    // switched on.
    if (!ok)
        CTrace::Print("CGameSettings: The settings could not be saved to '%s'", name.c_str());
    return ok;
}

void CGameSettings::Load(IJ6Chunk& chunk)
{
    // A record of another version is not converted; its fields stay unread.
    if (chunk.LoadUnsigned32() != kVersion) {
        Reset();
        return;
    }
    // Read whole before anything is taken: a chunk cut short leaves the
    // defaults, not half a record.
    SStoredSettings s;
    s.firstRun = Signed(chunk.LoadUnsigned32());
    s.language = Signed(chunk.LoadUnsigned32());
    s.musicVolume = Signed(chunk.LoadUnsigned32());
    s.soundVolume = Signed(chunk.LoadUnsigned32());
    s.autosave = Signed(chunk.LoadUnsigned32());
    s.orientation = Signed(chunk.LoadUnsigned32());
    chunk.Load(s.campaign, 4);
    s.darkIntro = Signed(chunk.LoadUnsigned32());
    s.darkOutro = Signed(chunk.LoadUnsigned32());

    // Must be set before the language is settled, since GetDeviceLanguage gives 0 unless this flag
    // is 1.
    m_iFirstRun = s.firstRun;
    // Values out of range select texts, volumes and views: the defaults
    // stand in for them.
    m_iLanguage = InRange(s.language, 0, kLanguageCount - 1) ? s.language : 0;
    m_iMusicVolume = InRange(s.musicVolume, 0, 100) ? s.musicVolume : 50;
    m_iSoundFXVolume = InRange(s.soundVolume, 0, 100) ? s.soundVolume : 50;
    // Negative values are valid here, so the default -10 survives a save and a load, while 1001
    // becomes -10.
    m_iAutosave = InRange(s.autosave, -kMaxAutosave, kMaxAutosave) ? s.autosave : -10;
    m_iScreenOrientation = InRange(s.orientation, 0, 3) ? s.orientation : 1;
    std::memcpy(m_uiCampaignSave, s.campaign, 4);
    m_iDarkIntroShowed = s.darkIntro;
    m_iDarkOutroShowed = s.darkOutro;

    if (m_iFirstRun != 1)
        m_bNeedDisplayLangScreen = false;
    else
        m_iLanguage = GetDeviceLanguage();  // until the first menu, the device wins
}

void CGameSettings::Save(IJ6Chunk& chunk)
{
    // The version goes first so that Load can reject a record before interpreting it. A change to
    // the fields or their order needs the same change in the chunk Load and a new kVersion, or
    // older files would fill the wrong members.
    chunk.SaveUnsigned32(kVersion);
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iFirstRun));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iLanguage));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iMusicVolume));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iSoundFXVolume));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iAutosave));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iScreenOrientation));
    chunk.Save(m_uiCampaignSave, 4);
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iDarkIntroShowed));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iDarkOutroShowed));
}

int CGameSettings::GetCampaignStatus(int race)
{
    // Races count from 1 and the array from 0, so race 4 reads entry 3; other numbers give 0
    // instead of a read outside the array.
    return race >= 1 && race <= 4 ? m_uiCampaignSave[race - 1] : 0;
}

void CGameSettings::SetCampaignStatus(int race, int status)
{
    if (race < 1 || race > 4) {
        CTrace::Print("CGameSettings: no campaign %d", race);
        return;
    }
    const int old = m_uiCampaignSave[race - 1];
    if (status < old)
        CTrace::Print("CGameSettings: Campaign state was already higher... Old %d, New %d, Race %d ", old, status, race);
    // One byte holds the status, so it must lie in 0 to 255; 256 would be stored as 0.
    m_uiCampaignSave[race - 1] = static_cast<uint8_t>(status);
    Save();
}

void CGameSettings::SetPlayerName(const game_string& name)
{
    // strncpy adds no terminator when the name has 31 characters or more, so the next line sets
    // it.
    std::strncpy(m_wstrPlayerName, name.c_str(), kNameSize - 1);
    m_wstrPlayerName[kNameSize - 1] = '\0';
    if (g_pCfgMgr) {
        if (CConfigVar* var = g_pCfgMgr->GetConfigVar("GAMESETTINGS", "PlayerName"))
            var->SetValue(m_wstrPlayerName);
        else
            g_pCfgMgr->GetStringValue("GAMESETTINGS", "PlayerName", m_wstrPlayerName);
    }
    Save();
}

unsigned short CGameSettings::Crc(const unsigned char* data, unsigned long length)
{
    // Covers a call from another static constructor that runs before the table filler above.
    if (!CRCGenerator::IsFilled())
        CRCGenerator::FillTable();
    // Null data gives 0. The swap below turns a checksum of 0x1234 into 0x3412.
    const uint16_t crc = data ? CRCGenerator::Update(0, data, length) : 0;
    return ByteOrder::Swap16(crc);
}
