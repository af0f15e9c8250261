// The user settings in chunk 100 of Save/homlings.sav: round trip through
// the real container, defaults for other versions and damaged values, the
// device language on a first run, a failed save, and the CRC.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "baselib/ChunkTypes.h"
#include "baselib/CRCGenerator.h"
#include "baselib/J6MapFile.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "support/ReplaceFaults.h"
#include "support/TraceCapture.h"

namespace {

// The process locale's language while it lives.
class CLocale {
public:
    explicit CLocale(const char* value)
    {
        // The old value is copied because setenv may invalidate the pointer getenv returned.
        // m_bHad tells a variable that was unset from one that was empty, so the destructor can
        // restore either.
        if (const char* old = std::getenv("LC_ALL")) {
            m_sOld = old;
            m_bHad = true;
        }
        setenv("LC_ALL", value, 1);
    }
    ~CLocale()
    {
        if (m_bHad)
            setenv("LC_ALL", m_sOld.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    std::string m_sOld;
    bool m_bHad = false;
};

// Builds a chunk body from 32-bit words, low byte first: 5 becomes 05 00 00 00. With campaignAt4
// given, the word at index 7 is only a placeholder, and the four campaign bytes take its place at
// offsets 28 to 31. The callers list version, first run, language, music, sound, autosave,
// orientation, campaign, intro and outro, 40 bytes in all.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words, const uint8_t* campaignAt4 = nullptr)
{
    std::vector<uint8_t> b;
    int i = 0;
    for (uint32_t w : words) {
        if (i == 7 && campaignAt4) {
            b.insert(b.end(), campaignAt4, campaignAt4 + 4);
        } else {
            for (int k = 0; k < 4; ++k)
                b.push_back(static_cast<uint8_t>(w >> (8 * k)));
        }
        ++i;
    }
    return b;
}

// A settings file holding body as chunk 100.
void WriteSettingsFile(const std::vector<uint8_t>& body)
{
    J6::CMapFile file;
    // A failed ASSERT leaves only this helper, so the calling test would still run on.
    ASSERT_EQ(file.Open(CGameRun::GetFullSaveGameName(GAMESETTINGS_FILENAME), J6::CMapFile::kOpenWrite, true), 1);
    file.SaveChunk(ChunkType::kSettings, 0, static_cast<unsigned int>(body.size()), body.data());
    ASSERT_EQ(file.Close(), 1);
}

// Language and first run are left out on purpose: Reset keeps the first-run value, and the
// language depends on it and on the locale. Tests that care check these two themselves.
void ExpectResetDefaults()
{
    EXPECT_EQ(CGameSettings::m_iMusicVolume, 50);
    EXPECT_EQ(CGameSettings::m_iSoundFXVolume, 50);
    EXPECT_EQ(CGameSettings::m_iAutosave, -10);
    EXPECT_EQ(CGameSettings::m_iScreenOrientation, 1);
    EXPECT_EQ(std::vector<uint8_t>(CGameSettings::m_uiCampaignSave, CGameSettings::m_uiCampaignSave + 4),
              (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(CGameSettings::m_iDarkIntroShowed, 0);
    EXPECT_EQ(CGameSettings::m_iDarkOutroShowed, 0);
}

class Settings : public ::testing::Test {
protected:
    // The settings are static, so they are reset on both sides of a test. The temporary folder and
    // the locale are members, in place before this body runs and until the destructor's body is
    // done.
    Settings() { ResetSettingsToBuiltIn(); }
    ~Settings() override { ResetSettingsToBuiltIn(); }

    CDataFolderScope m_cData{false};
    // The "C" locale maps to language 0, which keeps the results independent of the machine's own
    // language.
    CLocale m_cLocale{"C"};
};

TEST_F(Settings, SaveThenLoadGivesEqualFields)
{
    // The values differ from the defaults, so a field lost on the way shows up. First run must be
    // 0, or Load would take the device language instead of the stored 3.
    CGameSettings::m_iFirstRun = 0;
    CGameSettings::m_iLanguage = 3;
    CGameSettings::m_iMusicVolume = 7;
    CGameSettings::m_iSoundFXVolume = 93;
    CGameSettings::m_iAutosave = -30;
    CGameSettings::m_iScreenOrientation = 3;
    const uint8_t campaign[4] = {6, 3, 2, 12};
    std::memcpy(CGameSettings::m_uiCampaignSave, campaign, 4);
    CGameSettings::m_iDarkIntroShowed = 1;
    CGameSettings::m_iDarkOutroShowed = 1;
    ASSERT_TRUE(CGameSettings::Save());
    EXPECT_GT(ReadFileBytes(m_cData.Path("Save/homlings.sav")).size(), 40u);

    // Wipes the fields in memory, so that what is compared below can only have come from the file.
    ResetSettingsToBuiltIn();
    CGameSettings::m_bNeedDisplayLangScreen = true;
    CGameSettings::Load();
    EXPECT_EQ(CGameSettings::m_iFirstRun, 0);
    EXPECT_EQ(CGameSettings::m_iLanguage, 3);
    EXPECT_EQ(CGameSettings::m_iMusicVolume, 7);
    EXPECT_EQ(CGameSettings::m_iSoundFXVolume, 93);
    EXPECT_EQ(CGameSettings::m_iAutosave, -30);
    EXPECT_EQ(CGameSettings::m_iScreenOrientation, 3);
    EXPECT_EQ(std::memcmp(CGameSettings::m_uiCampaignSave, campaign, 4), 0);
    EXPECT_EQ(CGameSettings::m_iDarkIntroShowed, 1);
    EXPECT_EQ(CGameSettings::m_iDarkOutroShowed, 1);
    EXPECT_FALSE(CGameSettings::m_bNeedDisplayLangScreen) << "cleared once the first run is over";
}

TEST_F(Settings, ChunkWritesVersion5AndTenFieldsInOrder)
{
    CGameSettings::m_iFirstRun = 0;
    CGameSettings::m_iLanguage = 2;
    CGameSettings::m_iMusicVolume = 11;
    CGameSettings::m_iSoundFXVolume = 12;
    CGameSettings::m_iAutosave = -5;
    CGameSettings::m_iScreenOrientation = 3;
    const uint8_t campaign[4] = {1, 2, 3, 4};
    std::memcpy(CGameSettings::m_uiCampaignSave, campaign, 4);
    CGameSettings::m_iDarkIntroShowed = 1;
    CGameSettings::m_iDarkOutroShowed = 0;
    ASSERT_TRUE(CGameSettings::Save());
    J6::CMapFile file;
    ASSERT_EQ(file.Open(m_cData.Path("Save/homlings.sav").c_str(), J6::CMapFile::kOpenRead, true), 1);
    int param = 0;
    int size = 0;
    const void* body = file.LoadChunk(ChunkType::kSettings, 0, param, &size);
    ASSERT_NE(body, nullptr);
    const auto* b = static_cast<const uint8_t*>(body);
    // The autosave value -5 is stored in two's complement as 0xFFFFFFFB. Comparing the whole body
    // also fixes its length at ten words.
    EXPECT_EQ(std::vector<uint8_t>(b, b + size), Words({5, 0, 2, 11, 12, 0xFFFFFFFBu, 3, 0, 1, 0}, campaign));
    file.Close();
}

TEST_F(Settings, OtherVersionGivesTheResetDefaults)
{
    // Values unlike the defaults, so the checks fail if Load leaves the fields untouched.
    CGameSettings::m_iMusicVolume = 77;
    CGameSettings::m_iAutosave = 5;
    const uint8_t campaign[4] = {4, 4, 4, 4};
    WriteSettingsFile(Words({4, 0, 1, 90, 90, 30, 3, 0, 1, 1}, campaign));
    CGameSettings::Load();
    ExpectResetDefaults();
    // The file holds 0 for the first run; the 1 is the value from before Load, so nothing is taken
    // from a body of another version.
    EXPECT_EQ(CGameSettings::m_iFirstRun, 1) << "Reset keeps the first-run value";
}

TEST_F(Settings, OutOfRangeValuesAreReplacedByDefaults)
{
    const uint8_t campaign[4] = {2, 0, 0, 0};
    // Language 9, music 300, sound -1, autosave INT_MIN and orientation 7 are each out of range.
    // INT_MIN is also the one int whose negation does not fit an int. The values are replaced one
    // by one: the campaign byte 2 survives, which a full reset would have turned into 1.
    WriteSettingsFile(Words({5, 0, 9, 300, 0xFFFFFFFFu, static_cast<uint32_t>(INT_MIN), 7, 0, 0, 0}, campaign));
    CGameSettings::Load();
    EXPECT_EQ(CGameSettings::m_iLanguage, 0);
    EXPECT_EQ(CGameSettings::m_iMusicVolume, 50);
    EXPECT_EQ(CGameSettings::m_iSoundFXVolume, 50);
    EXPECT_EQ(CGameSettings::m_iAutosave, -10);
    EXPECT_EQ(CGameSettings::m_iScreenOrientation, 1);
    EXPECT_EQ(CGameSettings::m_uiCampaignSave[0], 2);
}

TEST_F(Settings, DamagedOrMissingFilesGiveTheDefaults)
{
    struct SCase {
        const char* name;
        std::vector<uint8_t> file;  // empty: no file
    };
    const std::vector<SCase> cases = {
        {"missing", {}},
        {"not a container", std::vector<uint8_t>(64, 0x5A)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the way for the case without a file, whatever ran before it.
        std::filesystem::remove(m_cData.Path("Save/homlings.sav"));
        if (!c.file.empty())
            m_cData.Dir().Write("Save/homlings.sav", c.file);
        // Each pass spoils a value first, since the previous pass has already left the defaults
        // behind.
        CGameSettings::m_iMusicVolume = 77;
        CGameSettings::Load();
        ExpectResetDefaults();
    }
    // A chunk cut short after the language: nothing of it is taken.
    WriteSettingsFile(Words({5, 0, 3}));
    CGameSettings::m_iMusicVolume = 77;
    CGameSettings::Load();
    ExpectResetDefaults();
    // The 3 in the short body was readable but must not stick; with the "C" locale a first run
    // gives 0.
    EXPECT_EQ(CGameSettings::m_iLanguage, 0);
}

TEST_F(Settings, FirstRunTakesTheDeviceLanguage)
{
    struct SCase {
        const char* locale;
        int language;
    };
    // The language decides, with or without a region and an encoding. Unknown names such as "xx"
    // fall back to 0, the same value as English.
    const SCase cases[] = {{"es_ES.UTF-8", 4}, {"en_GB.UTF-8", 0}, {"xx", 0},   {"de_DE", 2},
                           {"fr_CA.UTF-8", 1}, {"it_IT", 3},       {"ja_JP", 5}, {"C", 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.locale);
        // Nested inside the fixture's locale: at the end of each pass it restores the "C" set
        // there.
        CLocale locale(c.locale);
        // The pass ends with first run at 0, so it has to be set again for the next locale.
        CGameSettings::m_iFirstRun = 1;
        EXPECT_EQ(CGameSettings::GetDeviceLanguage(), c.language);
        CGameSettings::Load();  // no file: the defaults of Reset
        EXPECT_EQ(CGameSettings::m_iLanguage, c.language);
        CGameSettings::m_iFirstRun = 0;
        EXPECT_EQ(CGameSettings::GetDeviceLanguage(), 0) << "only on a first run";
    }
}

TEST_F(Settings, StoredLanguageCountsOnlyAfterTheFirstRun)
{
    CLocale locale("fr_FR.UTF-8");
    const uint8_t campaign[4] = {1, 0, 0, 0};
    // The two files differ only in their second word, the first-run flag, so that flag alone
    // decides between the stored 3 and the device's 1. 0xFFFFFFF6 is -10.
    WriteSettingsFile(Words({5, 1, 3, 50, 50, 0xFFFFFFF6u, 1, 0, 0, 0}, campaign));
    CGameSettings::Load();
    EXPECT_EQ(CGameSettings::m_iLanguage, 1) << "first run: the device wins";
    WriteSettingsFile(Words({5, 0, 3, 50, 50, 0xFFFFFFF6u, 1, 0, 0, 0}, campaign));
    CGameSettings::Load();
    EXPECT_EQ(CGameSettings::m_iLanguage, 3);
}

TEST_F(Settings, FailedSaveIsReportedAndKeepsThePreviousFile)
{
    CGameSettings::m_iFirstRun = 0;
    CGameSettings::m_iMusicVolume = 33;
    ASSERT_TRUE(CGameSettings::Save());
    const std::vector<uint8_t> before = ReadFileBytes(m_cData.Path("Save/homlings.sav"));
    // The container writes beside the target first; a folder in the way of
    // its temporary file makes the save fail.
    std::filesystem::create_directory(m_cData.Path("Save/tmp.sav"));
    // Differs from the saved 33, so the byte comparison at the end would notice if any of the new
    // settings reached the file.
    CGameSettings::m_iMusicVolume = 44;
    TraceCapture trace;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CGameSettings::Save());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the save is silent on standard output";
    EXPECT_TRUE(trace.Contains("The settings could not be saved"));
    EXPECT_EQ(ReadFileBytes(m_cData.Path("Save/homlings.sav")), before);
}

TEST_F(Settings, FaultsWhileSavingKeepThePreviousFile)
{
    CGameSettings::m_iFirstRun = 0;
    // The container keeps its fixed temporary file after a failed save.
    const SReplaceUser user{"settings", m_cData.Path("Save/homlings.sav"), [] { return CGameSettings::Save(); },
                            m_cData.Path("Save/tmp.sav")};
    for (EReplaceFault fault : kAllReplaceFaults)
        ExpectReplaceFaultIsSafe(user, fault);
    // A last save without a fault shows that the temporary file left by the failed ones does not
    // block later saves.
    EXPECT_TRUE(CGameSettings::Save());
}

TEST_F(Settings, SaveWithoutASaveFolderIsReported)
{
    std::filesystem::remove_all(m_cData.Path("Save"));
    // A plain file takes the folder's name, so no path below Save can be opened, nor can the
    // folder be created anew.
    m_cData.Dir().Write("Save", std::string("a file, not a folder"));
    TraceCapture trace;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CGameSettings::Save());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(trace.Contains("could not be saved"));
}

TEST_F(Settings, LowerCampaignStatusIsStoredWithATrace)
{
    // Races count from 1 and the array from 0, so index 1 is race 2. Going from 3 to 1 is traced
    // but not refused.
    CGameSettings::m_uiCampaignSave[1] = 3;
    TraceCapture trace;
    CGameSettings::SetCampaignStatus(2, 1);
    EXPECT_EQ(CGameSettings::GetCampaignStatus(2), 1);
    EXPECT_TRUE(trace.Contains("CGameSettings: Campaign state was already higher... Old 3, New 1, Race 2 "));
    // The test never calls Save itself, so the file can only come from SetCampaignStatus.
    EXPECT_TRUE(std::filesystem::exists(m_cData.Path("Save/homlings.sav"))) << "and saved";
    // The array holds four races, 1 to 4. The numbers just outside read as 0 instead of reaching
    // past its ends.
    EXPECT_EQ(CGameSettings::GetCampaignStatus(0), 0);
    EXPECT_EQ(CGameSettings::GetCampaignStatus(5), 0);
}

TEST(SettingsCrc, IsCrc16ArcWithItsBytesSwapped)
{
    // Checked before the first call of Crc, which could otherwise have filled the table on demand.
    EXPECT_TRUE(CRCGenerator::IsFilled()) << "filled when the program starts";
    EXPECT_EQ(CRCGenerator::Table[1], 0xC0C1u);
    EXPECT_EQ(CRCGenerator::Table[255], 0x4040u);
    const unsigned char abc[] = {'a', 'b', 'c'};
    // CRC-16/ARC of "abc" is 0x9738; with its two bytes swapped it reads 0x3897.
    EXPECT_EQ(CGameSettings::Crc(abc, 3), 0x3897);
    const unsigned char check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(CGameSettings::Crc(check, 9), 0x3DBB) << "0xBB3D, the CRC-16/ARC check value";
    EXPECT_EQ(CGameSettings::Crc(abc, 0), 0);
}

} // namespace
