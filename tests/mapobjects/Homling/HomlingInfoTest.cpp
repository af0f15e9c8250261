// The unit type table: records read from tool-written files, the races'
// fallback to the Roman records, the derived values and the refused entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "homlingvalues/HomlingValuesWriter.h"
#include "main/CfgMgr.h"
#include "main/GameRunHooks.h"
#include "mapobjects/DataFileReader.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingSubsystem.h"
#include "platform/DataFolder.h"
#include "support/TempDir.h"

namespace {

using homlingvalues::SRace;
using homlingvalues::SType;

// Each test builds unit records in memory, has them written as a value file and read back by
// CHomlingMgr, then checks the manager's static table and the values derived from it. Records name
// types, roles, goods and jobs by their defines, so SetUp puts a config manager with the define
// arrays behind g_pCfgMgr before anything is read. Table and pointer are static, so both are reset
// around every test. The last test takes the longer path, from a file on disk through the game's
// load hook.
class HomlingInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pStore = std::make_unique<CConfigManager>();
        RegisterDefineArrays(*m_pStore);
        m_pSaved = g_pCfgMgr;
        g_pCfgMgr = m_pStore.get();
        CHomlingMgr::ClearInfo();
    }
    // The fixture's members are destroyed after TearDown, so the saved pointer has to be back in
    // g_pCfgMgr by then, or the global would point at a dead store.
    void TearDown() override
    {
        CHomlingMgr::ClearInfo();
        g_pCfgMgr = m_pSaved;
    }
    // Returns the number of records the reader took. tokenEnd is the character written after each
    // token of a list. The helper doesn't clear the table itself.
    static int Read(const std::vector<SRace>& races, char tokenEnd = ' ')
    {
        const std::vector<uint8_t> b = homlingvalues::HomlingValuesFile(races, tokenEnd);
        return CHomlingMgr::ReadHomlingValues(b.data(), b.size());
    }
    // Indexes the table unchecked, so race and type must be in range. CHomlingMgr::Info is the
    // checked way in and gives null for a record without a role.
    static const SHomlingInfo& Info(int race, int type) { return CHomlingMgr::m_vHomlingInfos[race][type]; }
    static SType Squad(uint8_t special)
    {
        SType t;
        t.type = "HOMLING_SQUADLEADER";
        t.role = "SQUAD_LEADER_ROLE";
        t.special = special;
        return t;
    }
    std::unique_ptr<CConfigManager> m_pStore;
    CConfigManager* m_pSaved = nullptr;
};

TEST_F(HomlingInfoTest, TheGeneratedSetGivesEveryRaceTheRomanRecords)
{
    // Types 0, 51 and 57 to 59 have no role, so no record.
    EXPECT_EQ(Read(homlingvalues::GeneratedHomlingValues()), 61 - 5);
    const SHomlingInfo& carrier = Info(0, 1);
    EXPECT_EQ(carrier.m_uRoleId, 1);
    EXPECT_EQ(carrier.m_uMaxHealth, 10);
    ASSERT_EQ(carrier.m_vJobLists.size(), 4u);
    EXPECT_EQ(carrier.m_vJobLists[0], 61);  // the carrier's check-in list
    const SHomlingInfo& farmer = Info(0, 7);
    EXPECT_EQ(farmer.m_uRoleId, 5);
    EXPECT_EQ(farmer.m_uToolGood, 29);  // the scythe
    EXPECT_EQ(farmer.m_iDecoGroup, 3);  // grain
    ASSERT_EQ(farmer.m_vSearch.size(), 2u);
    EXPECT_EQ(farmer.m_vSearch[0].m_iKind, 3);
    EXPECT_EQ(farmer.m_vSearch[1].m_iKind, 2);
    // Type 0 has no record, so the loop starts at 1. The other types without a role compare as
    // equal empty records.
    for (int race = 1; race < CHomlingMgr::kRaces; ++race)
        for (int type = 1; type < CHomlingMgr::kTypes; ++type) {
            // Changed on a copy, so that the comparison leaves the table as it was read.
            SHomlingInfo copy = Info(race, type);
            if (type >= 35 && type <= 37)
                copy.m_uSpecial = Info(0, type).m_uSpecial;  // the Roman medics' defaults
            EXPECT_EQ(copy, Info(0, type)) << race << " " << type;
        }
    // The address is compared because Info hands out the table's own record. The three nulls are a
    // type without a role, a race past the last and a type past the last.
    EXPECT_EQ(CHomlingMgr::Info(2, 4), &Info(2, 4));
    EXPECT_EQ(CHomlingMgr::Info(0, 0), nullptr);
    EXPECT_EQ(CHomlingMgr::Info(4, 1), nullptr);
    EXPECT_EQ(CHomlingMgr::Info(0, 61), nullptr);
}

TEST_F(HomlingInfoTest, ARecordWithoutARoleTakesTheRomanRecordWhole)
{
    std::vector<SType> roman = homlingvalues::RomanTypes();
    SType viking = roman[7];
    // The empty role decides: the Viking's health of 99 and its single search are dropped, and it
    // gets the Roman's two searches. The Maya record has a role, so its 33 and its one job list
    // stand and nothing is merged in.
    viking.role = "";
    viking.maxHealth = 99;
    viking.searches = {"SEARCH_STONE"};
    SType maya = roman[7];
    maya.maxHealth = 33;
    maya.jobLists = {"JOB_DIGGER"};
    Read({{"RACE_ROMAN", roman}, {"RACE_VIKING", {viking}}, {"RACE_MAYA", {maya}}});
    EXPECT_EQ(Info(1, 7), Info(0, 7));
    EXPECT_EQ(Info(1, 7).m_vSearch.size(), 2u);
    EXPECT_EQ(Info(2, 7).m_uMaxHealth, 33);
    ASSERT_EQ(Info(2, 7).m_vJobLists.size(), 1u);
    EXPECT_EQ(Info(2, 7).m_vJobLists[0], CDataFileReader::ConfigDefine("JOB_DIGGER"));
}

TEST_F(HomlingInfoTest, TheSquadBonusFollowsTheSpecialValues)
{
    // The bonus is in 256ths: a Roman 50 gives 50 * 256 / 100 = 128 and 100 gives 256, while 0
    // gives 25. The Viking value only decides whether the race gets the Roman figure: 7 beside a
    // Roman 50 gives 128, not 17, and 0 gives none.
    struct {
        uint8_t roman, viking;
        int bonus0, bonus1;
    } const cases[] = {{0, 0, 25, 0}, {50, 0, 128, 0}, {50, 7, 128, 128}, {0, 9, 25, 25}, {100, 1, 256, 256}};
    for (const auto& c : cases) {
        Read({{"RACE_ROMAN", {Squad(c.roman)}}, {"RACE_VIKING", {Squad(c.viking)}}});
        EXPECT_EQ(CHomlingMgr::m_iSquadLeaderBoni256[0], c.bonus0) << int(c.roman);
        EXPECT_EQ(CHomlingMgr::m_iSquadLeaderBoni256[1], c.bonus1) << int(c.viking);
        // Maya copied the Roman record, special value included.
        EXPECT_EQ(CHomlingMgr::m_iSquadLeaderBoni256[2], c.roman ? c.bonus0 : 0) << int(c.roman);
    }
}

TEST_F(HomlingInfoTest, MedicDefaultsApplyToRomanRecordsOnlyAfterTheCopies)
{
    std::vector<SType> roman = homlingvalues::RomanTypes();
    // Only a zero is replaced by a default. Types 35 and 37 become 3 and 7 for the Romans, but the
    // other races copied the zeros earlier and keep them, while the 9 is copied like any other
    // value.
    roman[36].special = 9;  // the second medic keeps its own
    Read({{"RACE_ROMAN", roman}});
    EXPECT_EQ(Info(0, 35).m_uSpecial, 3);
    EXPECT_EQ(Info(0, 36).m_uSpecial, 9);
    EXPECT_EQ(Info(0, 37).m_uSpecial, 7);
    EXPECT_EQ(Info(1, 35).m_uSpecial, 0);
    EXPECT_EQ(Info(1, 36).m_uSpecial, 9);
    EXPECT_EQ(Info(3, 37).m_uSpecial, 0);
}

TEST_F(HomlingInfoTest, TwoSeparatorsInARowEndAnEmptyToken)
{
    SType t = homlingvalues::RomanTypes()[4];
    // The empty token becomes an entry of kind 0 instead of being dropped, so the stone search
    // stays at index 2.
    t.searches = {"SEARCH_TREE", "", "SEARCH_STONE"};  // "SEARCH_TREE//SEARCH_STONE/"
    Read({{"RACE_ROMAN", {t}}}, '/');
    const SHomlingInfo& h = Info(0, 4);
    ASSERT_EQ(h.m_vSearch.size(), 3u);
    EXPECT_EQ(h.m_vSearch[0].m_iKind, 8);
    EXPECT_EQ(h.m_vSearch[1].m_iKind, 0);
    EXPECT_EQ(h.m_vSearch[2].m_iKind, 15);
    EXPECT_EQ(h.m_vSearch[2].m_iDx, 2);  // stone's stand-off
    EXPECT_EQ(h.m_vSearch[2].m_iDy, 2);
    // One past the last of three entries gives a default entry, not a read past the end.
    EXPECT_EQ(h.Search(3), SSearchInfos());
}

TEST_F(HomlingInfoTest, BadEntriesAreSkippedAndTheRestRead)
{
    struct {
        const char* what;
        void (*spoil)(SType&);
    } const cases[] = {
        {"unknown type", [](SType& t) { t.type = "HOMLING_NOBODY"; }},
        {"type past 60", [](SType& t) { t.type = "JOB_DIGGER"; }},  // a define of another table
        {"unknown role", [](SType& t) { t.role = "RACE_MAYA_ROLE"; }},
        {"flee role", [](SType& t) { t.role = "FLEE_ROLE"; }},
        {"planter role", [](SType& t) { t.role = "PLANTER_ROLE"; }},
        {"door role", [](SType& t) { t.role = "DOOR_ROLE"; }},
        {"tower soldier role", [](SType& t) { t.role = "TOWER_SOLDIER_ROLE"; }},
        {"unknown tool", [](SType& t) { t.tool = "GOOD_NOTHING"; }},
        {"tool of another table", [](SType& t) { t.tool = "JOB_DIGGER"; }},
        {"unknown job list", [](SType& t) { t.jobLists.push_back("JOB_NOTHING"); }},
        {"search of another kind", [](SType& t) { t.searches.push_back("CEntityTask::CHANGE_JOB_COME_TO_WORK"); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one spoiled field doesn't carry over to the next.
        std::vector<SType> types = homlingvalues::RomanTypes();
        c.spoil(types[4]);
        EXPECT_EQ(Read({{"RACE_ROMAN", types}}), 61 - 5 - 1) << c.what;
        EXPECT_EQ(CHomlingMgr::Info(0, 4), nullptr) << c.what;
        // The record after the bad one is still read, so the reader must step over the whole bad
        // entry and not stop inside it.
        EXPECT_NE(CHomlingMgr::Info(0, 5), nullptr) << c.what;
    }
}

TEST_F(HomlingInfoTest, AnUnknownRaceBlockIsSkippedAndABadCountEndsTheFile)
{
    std::vector<SType> one = {homlingvalues::RomanTypes()[1]};
    // The unknown block's record has to be stepped over to reach the Viking block. It must not
    // land in race 0 either, which the empty Roman record shows.
    EXPECT_EQ(Read({{"RACE_ELF", one}, {"RACE_VIKING", one}}), 1);
    EXPECT_EQ(Info(1, 1).m_uRoleId, 1);
    EXPECT_EQ(Info(0, 1).m_uRoleId, 0);
    for (int32_t count : {-1, 1000000}) {
        // The third field replaces the record count written to the file, while the block still
        // holds one record. Reading ends there, so the Maya block behind it isn't reached.
        SRace bad{"RACE_VIKING", one, count};
        EXPECT_EQ(Read({{"RACE_ROMAN", one}, bad, {"RACE_MAYA", one}}), 1) << count;
        EXPECT_EQ(Info(2, 1), Info(0, 1)) << count;  // Maya only copied the Roman record
        EXPECT_EQ(Info(0, 1).m_uRoleId, 1) << count;
    }
    // A file cut anywhere is read up to the cut.
    const std::vector<uint8_t> whole = homlingvalues::HomlingValuesFile(homlingvalues::GeneratedHomlingValues());
    for (size_t n = 0; n < whole.size(); n += 97)
        EXPECT_LE(CHomlingMgr::ReadHomlingValues(whole.data(), n), 56) << n;
}

TEST_F(HomlingInfoTest, SelectionKindsComeFromTheBuiltInTable)
{
    struct {
        int type, kind;
    } const cases[] = {{1, 0}, {29, 2}, {34, 3}, {35, 4}, {43, 4}, {44, 5}, {45, 6}, {51, 0},
                       {52, 7}, {53, 1}, {54, 4}, {55, 1}, {60, 14}, {62, 0}, {64, 0}, {-1, 0}};
    // No file is read here and SetUp cleared the table, so the kinds can't depend on the records.
    // Types outside the table, such as 64 and -1, give 0.
    for (const auto& c : cases)
        EXPECT_EQ(g_cHomlingMgr.HomlingWarriorType(c.type), c.kind) << c.type;
}

TEST_F(HomlingInfoTest, TheGameSetUpReadsTheDataFoldersFile)
{
    TempDir dir;
    // The folder of this path becomes the data folder, where the hook looks for
    // GameData/HomlingValues.bin.
    platform::SetDataFolderFromExecutable(dir.File("homlings").c_str());
    std::string error;
    ASSERT_TRUE(homlingvalues::WriteHomlingValues(dir.Path(), &error)) << error;
    InstallHomlingSubsystem();
    ASSERT_NE(GameRunHooks().LoadHomlingInfo, nullptr);
    GameRunHooks().LoadHomlingInfo();
    EXPECT_EQ(Info(3, 1).m_uRoleId, 1);
    // Without the file the table stays empty.
    std::filesystem::remove(dir.File("GameData/HomlingValues.bin"));
    // The first load filled the table, so a role id of 0 now shows that a load without a file also
    // drops the old records.
    GameRunHooks().LoadHomlingInfo();
    EXPECT_EQ(Info(0, 1).m_uRoleId, 0);
    platform::ClearDataFolder();
}

} // namespace
