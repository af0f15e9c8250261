// What start-up asks of the configuration store: the sixteen define tables
// of InitConfigManager in their order and counts, and the fourteen files of
// LoadAllConfigFiles in their fixed order, each missing one traced by name
// without stopping the others.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ShellTestSupport.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "defines/DefineArrays.h"
#include "main/CfgMgr.h"
#include "main/GameStateHandler.h"
#include "platform/DataFolder.h"
#include "support/TraceCapture.h"

namespace {

// A store that notes what is added to it; the files it "finds" are the
// sound ones.
class CRecordingStore : public CConfigManager {
public:
    int AddConfigFile(const char* path) override
    {
        // A null path is noted as an empty string, since a std::string must not be built from
        // null.
        m_vFiles.push_back(path ? path : "");
        // Opens no file: of the names asked for, only SoundTracks and SoundFX count as found,
        // which leaves the other twelve to be traced as missing.
        return m_vFiles.back().find("/Sound") != std::string::npos ? 1 : 0;
    }
    void AddDefines(const SConfigTypeString* table, int count) override
    {
        m_vDefines.emplace_back(table, count);
        // Passed on to the real store as well, or a later GetDefineValue would have no names to
        // look up.
        CConfigManager::AddDefines(table, count);
    }
    std::vector<std::string> m_vFiles;
    // Holds the address of each table and not its contents, so a comparison shows that the very
    // same array was registered.
    std::vector<std::pair<const SConfigTypeString*, int>> m_vDefines;
};

// Puts a recording store in the place of the process's store.
class ConfigStartup : public ::testing::Test {
protected:
    ConfigStartup()
    {
        // The store in place is deleted before its pointer is overwritten; afterwards nothing
        // would lead to it any more.
        CConfigManagerPtr::DeleteConfigManager();
        m_pStore = new CRecordingStore();
        CConfigManagerPtr::m_pConfigManager = m_pStore;
    }
    ~ConfigStartup() override
    {
        // Frees the recording store too, as the process's pointer owns it by now. m_pStore only
        // looks at it and must not be deleted.
        CConfigManagerPtr::DeleteConfigManager();
        // InitConfigManager pointed this at the store just deleted, so it is cleared for the tests
        // that follow.
        g_pCfgMgr = nullptr;
    }

    CRecordingStore* m_pStore;
};

TEST_F(ConfigStartup, InitConfigManagerRegistersTheSixteenTablesInOrder)
{
    EXPECT_EQ(CGameStateHandler::InitConfigManager(), 1);
    // The store already in place is taken over, not replaced by a new one; the recording depends
    // on that.
    EXPECT_EQ(g_pCfgMgr, m_pStore);
    const std::vector<std::pair<const SConfigTypeString*, int>> expected = {
        {asBuildingTypeStrings, 339},    {asObjectTypeStrings, 291},
        {asAccessoriesTypeStrings, 99},  {asAnimalTypeStrings, 17},
        {asPileTypeStrings, 38},         {asEffectTypeStrings, 86},
        {asHomlingTypeStrings, 377},     {asVehicleTypeStrings, 6},
        {asWarningTypeStrings, 14},      {asSoundTypeStrings, 97},
        {asCheckinAnimlistDefinesStrings, 60}, {asAnimlistDefinesStrings, 121},
        {asStringTypeStrings, 2162},     {asAnimalLandTypesStrings, 17},
        {asGuiCmdTypeStrings, 38},       {asGuiSoundFXStrings, 9},
    };
    EXPECT_EQ(m_pStore->m_vDefines, expected);
    EXPECT_EQ(m_pStore->GetDefineValue("MM_CREDITS"), 2161);
}

TEST_F(ConfigStartup, LoadAllConfigFilesReadsTheFourteenFilesInOrderAndTracesTheMissing)
{
    CDataFolderScope data(false);
    CGameStateHandler::InitConfigManager();
    // Starts after InitConfigManager, so only lines traced by the loading are caught.
    TraceCapture trace;
    CGameStateHandler::LoadAllConfigFiles();
    const char* const names[] = {
        "Config/MainConfig.cfg", "Config/SoundTracks.cfg", "Config/SoundFX.cfg",  "Config/GameSettings.cfg",
        "Config/WarningTypes.cfg", "Config/Animals.cfg",   "Config/AINames.cfg",  "Config/MiscData1.cfg",
        "Config/MiscData2.cfg",  "Config/Web.cfg",         "Config/Network.cfg",  "Config/Magic.cfg",
        "Config/Video.cfg",      "Config/Transport.cfg",
    };
    std::vector<std::string> paths;
    std::vector<std::string> missing;
    for (const char* name : names) {
        // The store is asked with the full path in the data folder, whereas the trace names the
        // file relative to it.
        paths.push_back(data.Path(name));
        // Mirrors the rule in AddConfigFile; if one changes, the other must follow.
        if (std::string(name).find("Sound") == std::string::npos)
            missing.push_back(std::string("Couldn't find '") + name + "'");
    }
    EXPECT_EQ(m_pStore->m_vFiles, paths);
    std::vector<std::string> traced;
    // Other traced lines are passed over, while the order of the matching ones is kept and
    // compared.
    for (const std::string& line : trace.Lines())
        if (line.rfind("Couldn't find", 0) == 0)
            traced.push_back(line);
    EXPECT_EQ(traced, missing);
}

} // namespace
