// Every define-name array, entry by entry, against the golden lists.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "DefineGolden.h"
#include "defines/DefineArrays.h"
#include "defines/DefineRegistry.h"
#include "defines/DefineTranslatorTable.h"

namespace {

// Ties a compiled table to its golden list by name. The count covers the whole table, while
// firstCount ends the first sub-table, so a second one starts at index firstCount and exists only
// if count is larger.
struct SArrayInfo {
    const char* name;
    const SConfigTypeString* table;
    int count;
    int firstCount;
};

// Builds all four fields from one stem, so they cannot come from different arrays: PileTypeStrings
// gives "asPileTypeStrings", asPileTypeStrings, kPileTypeStringsCount and
// kPileTypeStringsFirstCount.
#define DEFINE_ARRAY_INFO(stem) {"as" #stem, as##stem, k##stem##Count, k##stem##FirstCount}

const SArrayInfo kArrays[] = {
    DEFINE_ARRAY_INFO(BuildingTypeStrings),
    DEFINE_ARRAY_INFO(ObjectTypeStrings),
    DEFINE_ARRAY_INFO(AccessoriesTypeStrings),
    DEFINE_ARRAY_INFO(AnimalTypeStrings),
    DEFINE_ARRAY_INFO(PileTypeStrings),
    DEFINE_ARRAY_INFO(EffectTypeStrings),
    DEFINE_ARRAY_INFO(HomlingTypeStrings),
    DEFINE_ARRAY_INFO(VehicleTypeStrings),
    DEFINE_ARRAY_INFO(WarningTypeStrings),
    DEFINE_ARRAY_INFO(SoundTypeStrings),
    DEFINE_ARRAY_INFO(CheckinAnimlistDefinesStrings),
    DEFINE_ARRAY_INFO(AnimlistDefinesStrings),
    DEFINE_ARRAY_INFO(StringTypeStrings),
    DEFINE_ARRAY_INFO(AnimalLandTypesStrings),
    DEFINE_ARRAY_INFO(GuiCmdTypeStrings),
    DEFINE_ARRAY_INFO(GuiSoundFXStrings),
};

// Matches the full name, including the "as" prefix that the macro adds, and returns null for an
// unknown one. The result points into kArrays and stays valid for the whole run.
const SArrayInfo* FindArray(const std::string& name)
{
    for (const SArrayInfo& a : kArrays) {
        if (name == a.name)
            return &a;
    }
    return nullptr;
}

// The loaders return an empty list when a data file cannot be opened, and a loop over an empty
// list checks nothing. These totals make such a run fail. They also show that 4371 - 3771 = 600
// entries are left unregistered.
TEST(DefineTables, GoldenListsAreComplete)
{
    const std::vector<SGoldenArray> golden = LoadGoldenArrays();
    ASSERT_EQ(golden.size(), 16u);
    size_t entries = 0;
    int registered = 0;
    for (const SGoldenArray& g : golden) {
        entries += g.entries.size();
        registered += g.registered;
    }
    EXPECT_EQ(entries, 4371u);
    EXPECT_EQ(registered, 3771);
    EXPECT_EQ(LoadGoldenTranslator().size(), 167u);
}

TEST(DefineTables, EveryEntryMatchesTheGoldenList)
{
    for (const SGoldenArray& g : LoadGoldenArrays()) {
        const SArrayInfo* a = FindArray(g.name);
        ASSERT_NE(a, nullptr) << g.name;
        // Must hold before the loop, which uses one index for both the table and the golden
        // entries.
        ASSERT_EQ(a->count, static_cast<int>(g.entries.size())) << g.name;
        for (int i = 0; i < a->count; ++i) {
            EXPECT_EQ(a->table[i].m_iValue, g.entries[i].value) << g.name << " entry " << i;
            EXPECT_STREQ(a->table[i].m_pszName, g.entries[i].name.c_str()) << g.name << " entry " << i;
        }
    }
}

TEST(DefineTables, FirstSubTablesCountFromZeroByPosition)
{
    // The reverse lookups index these by value.
    for (const SArrayInfo& a : kArrays) {
        const std::string name = a.name;
        // These three arrays are exempt: their values need not equal their positions, so they must
        // not be indexed by value on the strength of this test.
        if (name == "asWarningTypeStrings" || name == "asCheckinAnimlistDefinesStrings" ||
            name == "asAnimlistDefinesStrings")
            continue;
        for (int i = 0; i < a.firstCount; ++i) {
            ASSERT_EQ(a.table[i].m_iValue, i) << name;
        }
        // A second sub-table counts again from 0.
        if (a.count > a.firstCount) {
            // Since values start over here, one value can stand for two names in the same table,
            // and a lookup by value has to stop at firstCount.
            EXPECT_EQ(a.table[a.firstCount].m_iValue, 0) << name;
        }
    }
}

TEST(DefineTables, RegistrationListInOrderWithItsCounts)
{
    const std::vector<SGoldenArray> golden = LoadGoldenArrays();
    ASSERT_EQ(golden.size(), static_cast<size_t>(kDefineArrayRegistrationCount));
    // Written out here as well, so that a change made to both the golden file and the registration
    // list still shows. The sixteen counts add up to 3771.
    const int expectedCounts[] = {339, 291, 99, 17, 38, 86, 377, 6, 14, 97, 60, 121, 2162, 17, 38, 9};
    for (int i = 0; i < kDefineArrayRegistrationCount; ++i) {
        const SDefineArrayRegistration& r = g_sDefineArrayRegistrations[i];
        EXPECT_EQ(golden[i].name, r.m_pszArrayName);
        EXPECT_EQ(golden[i].registered, r.m_iCount) << r.m_pszArrayName;
        EXPECT_EQ(expectedCounts[i], r.m_iCount) << r.m_pszArrayName;
        // Compares addresses: the registration must point at the very table checked above, not at
        // another with equal contents.
        EXPECT_EQ(FindArray(r.m_pszArrayName)->table, r.m_pTable);
    }
}

TEST(DefineTables, TranslatorTableMatchesTheGoldenList)
{
    const std::vector<SGoldenEntry> golden = LoadGoldenTranslator();
    ASSERT_EQ(kDefineTranslatorCount, static_cast<int>(golden.size()));
    for (int i = 0; i < kDefineTranslatorCount; ++i) {
        EXPECT_EQ(asDefineTranslatorStrings[i].m_iValue, golden[i].value) << i;
        EXPECT_STREQ(asDefineTranslatorStrings[i].m_pszName, golden[i].name.c_str()) << i;
    }
}

TEST(DefineTables, AllNamesDistinct)
{
    std::set<std::string> names;
    size_t total = 0;
    for (const SArrayInfo& a : kArrays) {
        for (int i = 0; i < a.count; ++i)
            names.insert(a.table[i].m_pszName);
        total += a.count;
    }
    for (const SConfigTypeString& e : asDefineTranslatorStrings)
        names.insert(e.m_pszName);
    // The set drops repeated names, so the sizes agree only if no name occurs twice, within an
    // array, between arrays or in the translator: 4371 + 167 = 4538.
    EXPECT_EQ(names.size(), total + kDefineTranslatorCount);
}

} // namespace
