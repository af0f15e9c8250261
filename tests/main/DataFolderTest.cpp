// The data folder and the names built on it, as the shell uses them, and the
// generated data folder the program runs from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShellTestSupport.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/SaveFolder.h"
#include "datagen/DataFolderGenerator.h"
#include "main/CfgMgr.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/StringEngine.h"
#include "platform/DataFolder.h"
#include "support/TraceCapture.h"

namespace {

// Checks the paths built on the data folder, first with a folder too long for the name buffer and
// then with a generated one that is read by the program's own loaders. CDataFolderScope supplies
// the folder for a test, and TraceCapture tells which files were reported missing. The folder, the
// save path, the configuration store and the game type are shared by the whole process, so the
// tests set them up and put them back in a fixed order.
TEST(ShellDataFolder, SaveNamesAndTooLongPaths)
{
    {
        CDataFolderScope data(false);
        EXPECT_EQ(std::string(CGameRun::GetFullSaveGameName("latest").c_str()), data.Path("Save/latest.sav"));
        EXPECT_TRUE(std::filesystem::is_directory(data.Path("Save")));
        // The folder passed in has no effect here: the name still lands in Save of the data
        // folder.
        EXPECT_EQ(std::string(CSaveFolder::FullSaveGameName("tmp", "/elsewhere").c_str()), data.Path("Save/tmp.sav"));
    }
    // A folder whose paths do not fit the 250-byte name buffer: every name
    // built on it is refused, and nothing is written past a buffer.
    const std::string deep = "/tmp/" + std::string(240, 'd') + "/homlings";
    platform::SetDataFolderFromExecutable(deep.c_str());
    TraceCapture trace;
    EXPECT_STREQ(GetFileNameWrite("Config/MainConfig.cfg"), "");
    EXPECT_FALSE(CGameRun::InstallSaveFolder() && std::filesystem::exists(deep));
    ResetSettingsToBuiltIn();
    // Any value other than the default 50 would do; it shows that Load really puts the default
    // back.
    CGameSettings::m_iMusicVolume = 12;
    CGameSettings::Load();  // no file can be named: the defaults
    EXPECT_EQ(CGameSettings::m_iMusicVolume, 50);
    CStringEngine strings(0);
    EXPECT_STREQ(strings.GetString(5), "");
    CGameStateHandler::InitConfigManager();
    CGameStateHandler::LoadAllConfigFiles();
    EXPECT_TRUE(trace.Contains("Couldn't find 'Config/MainConfig.cfg'"));
    // The folder, the save path and the name builder outlive the test, so each is taken back for
    // the next one.
    platform::ClearDataFolder();
    CSaveFolder::SetPath(nullptr);
    CSaveFolder::SetNameBuilder(nullptr);
}

TEST(GeneratedDataFolder, HoldsWhatTheProgramReads)
{
    CDataFolderScope data;
    for (const std::string& name : datagen::GeneratedNames())
        EXPECT_TRUE(std::filesystem::exists(data.Path(name))) << name;

    // Stays active to the end of the test, so the search for "Wrong checksum" covers both map
    // loads as well.
    TraceCapture trace;
    CGameStateHandler::InitConfigManager();
    CGameStateHandler::LoadAllConfigFiles();
    EXPECT_FALSE(trace.Contains("Couldn't find 'Config/MainConfig.cfg'"));
    EXPECT_FALSE(trace.Contains("Couldn't find 'Config/WarningTypes.cfg'"));
    // The default given is 0, and for the name below it is empty, so the expected values can only
    // have come from the generated files.
    EXPECT_EQ(g_pCfgMgr->GetIntValue("GFXOPTIONS", "RenderSlice", 0), 64);
    EXPECT_EQ(std::string(g_pCfgMgr->GetStringValue("GAMESETTINGS", "PlayerName", "").c_str()), "Player");

    for (int l = 0; l < CStringEngine::kLanguageCount; ++l) {
        CStringEngine strings(l);
        EXPECT_TRUE(strings.HasLanguage());
        // Compared with the generator's own text for that language, so a file filled with another
        // language's strings would fail.
        EXPECT_EQ(std::string(strings.GetString(1520)), datagen::GeneratedText(l, 1520));
    }

    ResetSettingsToBuiltIn();
    CGameType type;
    ASSERT_EQ(type.LoadMapData(GetFileNameWrite("Map/Tutorial/tutorial01.edm"), true, 0, false, true, 0, -1), 1);
    EXPECT_EQ(type.m_iNumberOfPlayers, 2);
    EXPECT_EQ(type.m_bEditorMap, 1);
    EXPECT_EQ(type.m_abRandomRace[1], 1);
    EXPECT_EQ(std::string(type.m_strDescTitle.c_str()), "Tutorial 1");
    // Loaded into the same object as the tutorial, so the campaign flag has to be set by this
    // second load.
    ASSERT_EQ(type.LoadMapData(GetFileNameWrite("Map/Campaign/roman04.map"), true, 0, false, true, 0, 0), 1);
    EXPECT_EQ(type.m_bCampaignMap, 1);
    EXPECT_FALSE(trace.Contains("Wrong checksum"));

    // Generating again keeps what the user saved.
    data.Dir().Write("Save/0.sav", std::string("saved game"));
    ASSERT_TRUE(datagen::GenerateDataFolder(data.Dir().Path()));
    // "saved game" has 10 characters; a save replaced by the generator would most likely differ in
    // size.
    EXPECT_EQ(ReadFileBytes(data.Path("Save/0.sav")).size(), 10u);
}

TEST(GeneratedDataFolder, StartDummyGameFillsTheSetUpFromAMap)
{
    CDataFolderScope data;
    CGameStateHandler::InitConfigManager();
    EXPECT_TRUE(CGameStateHandler::StartDummyGame(GetFileNameWrite("Map/Tutorial/tutorial02.edm")));
    ASSERT_NE(g_pGameType, nullptr);
    EXPECT_EQ(g_pGameType->m_iGameMode, 4) << "a tutorial by its name";
    EXPECT_EQ(g_pGameType->m_iNumberOfTeams, 2);
    EXPECT_EQ(g_pGameType->m_aiAddress[0], CGameType::kLocalAddress);
    EXPECT_EQ(g_pGameType->m_aiAddress[1], 0u);
    EXPECT_EQ(g_pGameType->m_aiRace[1], 0) << "255 becomes 0";
    EXPECT_EQ(g_pGameType->m_aiControl[1], 1);
    // A second start sets up afresh: one player in each team, not two.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(CGameStateHandler::StartDummyGame(GetFileNameWrite("Map/Tutorial/tutorial02.edm")));
        EXPECT_EQ(g_pGameType->m_iNumberOfTeams, 2);
        EXPECT_EQ(g_pGameType->m_aiTeamSize[0], 1);
        EXPECT_EQ(g_pGameType->m_aiTeamSize[1], 1);
    }
    delete g_pGameType;
    g_pGameType = nullptr;
    // The read stored its default under COMMANDLINE/map: a fresh store.
    CConfigManagerPtr::DeleteConfigManager();
    CGameStateHandler::InitConfigManager();
    TraceCapture trace;
    EXPECT_FALSE(CGameStateHandler::StartDummyGame(GetFileNameWrite("Map/none.map")));
    EXPECT_TRUE(trace.Contains("GameStateHandler: Unable to open Map via Mapreader. Reported error 5"));
    // Covers a set-up left behind by the failed start; if there is none, deleting null does
    // nothing.
    delete g_pGameType;
    g_pGameType = nullptr;
    CConfigManagerPtr::DeleteConfigManager();
    // The store it pointed to has just been deleted.
    g_pCfgMgr = nullptr;
}

} // namespace
