// The configuration store: sections, getters, variables and the define registry.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "baselib/ConfigDump.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigSection.h"
#include "baselib/ConfigVarFloat.h"
#include "baselib/ConfigVarInt.h"
#include "baselib/ConfigVarIntArray.h"
#include "baselib/ConfigVarString.h"

namespace {

// Exercises the store directly: getters that add a missing key and getters that do not, sections
// created by being named, the define registry, and the conversions of each kind of variable. Most
// store tests fill a local store through Parse or through getters and then read it back, so they
// do not affect each other. A variable keeps its kind once created; later values are converted to
// it or ignored.
void Parse(CConfigManager& store, const std::string& text)
{
    store.ParseData(text.data(), static_cast<int>(text.size()));
}

TEST(ConfigStore, AddingGettersStoreTheDefault)
{
    CConfigManager store;
    EXPECT_EQ(store.GetIntValue("S", "Missing", 7), 7);
    // The first call stored 7, so the new default of 9 has no effect.
    EXPECT_EQ(store.GetIntValue("S", "Missing", 9), 7);
    EXPECT_FLOAT_EQ(store.GetFloatValue("S", "F", 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(store.GetFloatValue("S", "F", 4.0f), 2.5f);
    EXPECT_STREQ(store.GetStringValue("S", "T", "abc").c_str(), "abc");
    EXPECT_STREQ(store.GetStringValue("S", "T", "xyz").c_str(), "abc");
    // Six calls left three keys, as each second call found the variable of the first.
    EXPECT_EQ(store.GetSectionEntryCount("S"), 3);
}

TEST(ConfigStore, GettersAnswerWithTheVariablesOwnConversion)
{
    CConfigManager store;
    Parse(store, "[S]\r\n{\r\nText = \"7\"\r\nNum = 3\r\nHalf = -2.5\r\nArr[2] = 1,2,\r\n}");
    EXPECT_EQ(store.GetIntValue("S", "Text", 5), 0);  // not the default
    // An integer variable has no text form, so the answer is an empty string and not "def": the
    // default is only for missing keys.
    EXPECT_STREQ(store.GetStringValue("S", "Num", "def").c_str(), "");
    EXPECT_FLOAT_EQ(store.GetFloatValue("S", "Num", 0.0f), 3.0f);
    EXPECT_EQ(store.GetIntValue("S", "Half", 0), -2);
    // An array read as a single integer gives 0, not its first element.
    EXPECT_EQ(store.GetIntValue("S", "Arr", 5), 0);
    EXPECT_EQ(store.GetIntValueNoAdd("S", "Text", 5), 0);
}

TEST(ConfigStore, NoAddGettersCreateOnlyTheSection)
{
    CConfigManager store;
    EXPECT_EQ(store.GetIntValueNoAdd("New", "Key", 4), 4);
    EXPECT_FLOAT_EQ(store.GetFloatValueNoAdd("New", "Key", 1.5f), 1.5f);
    EXPECT_STREQ(store.GetStringValueNoAdd("New", "Key", "d").c_str(), "d");
    // The three calls above named the section, which was enough to create it, while the key stayed
    // missing.
    EXPECT_EQ(store.GetSectionCount(), 1);
    EXPECT_EQ(store.GetSectionEntryCount("New"), 0);
    EXPECT_EQ(store.GetConfigVar("New", "Key"), nullptr);
}

TEST(ConfigStore, NamingASectionCreatesIt)
{
    CConfigManager store;
    // A null key asks about the section alone. Naming it creates it, so the answer is true even in
    // an empty store.
    EXPECT_TRUE(store.DoesExist("Anything", nullptr));
    EXPECT_FALSE(store.DoesExist("Other", "Key"));
    EXPECT_EQ(store.GetSectionEntryCount("Third"), 0);
    // Anything, Other and Third each came into being through a question about them.
    EXPECT_EQ(store.GetSectionCount(), 3);
    // With false as the second argument the lookup creates nothing, so the count stays at three.
    EXPECT_EQ(store.GetSection("Fourth", false), nullptr);
    EXPECT_EQ(store.GetSectionCount(), 3);
    // Sections are numbered in creation order, which puts Other at index 1.
    EXPECT_EQ(store.GetSection("Other", false), store.GetSectionAt(1));
    // Names are exact: no folding, blanks count.
    EXPECT_EQ(store.GetSection("other", false), nullptr);
    EXPECT_EQ(store.GetSection(" Other", false), nullptr);
}

TEST(ConfigStore, KeysAreCaseSensitive)
{
    CConfigManager store;
    Parse(store, "[S]\r\n{\r\nKey = 1\r\nkey = 2\r\n}");
    EXPECT_EQ(store.GetIntValueNoAdd("S", "Key", 0), 1);
    EXPECT_EQ(store.GetIntValueNoAdd("S", "key", 0), 2);
    // Neither stored value is 0, so the default proves that no variable matched.
    EXPECT_EQ(store.GetIntValueNoAdd("S", "KEY", 0), 0);
}

TEST(ConfigStore, DefineRegistry)
{
    CConfigManager store;
    const SConfigTypeString table[] = {{1, "A"}, {2, "B"}, {3, "A"}};
    // A null table is ignored despite its count, and so are counts of zero and below.
    store.AddDefines(nullptr, 3);
    store.AddDefines(table, 0);
    store.AddDefines(table, -1);
    EXPECT_EQ(store.GetDefineCount(), 0);
    store.AddDefines(table, 3);
    // Three entries make two defines, because the second "A" replaces the value of the first.
    EXPECT_EQ(store.GetDefineCount(), 2);
    EXPECT_EQ(store.GetDefineValue("A"), 3);  // the last registration wins
    EXPECT_EQ(store.GetDefineValue("B"), 2);
    EXPECT_EQ(store.GetDefineValue("C"), -1);
    EXPECT_EQ(store.GetDefineValue(""), -1);
    EXPECT_EQ(store.GetDefineValue(nullptr), -1);
    // A define may be 0, which stays distinct from the -1 given for unknown names.
    store.AddDefineVar("C", 0);
    EXPECT_EQ(store.GetDefineValue("C"), 0);
}

TEST(ConfigStore, ArrayAddVarNeedsTheSameCount)
{
    CConfigSection section("S");
    const int three[] = {1, 2, 3};
    const int four[] = {4, 5, 6, 7};
    section.AddVar("A", three, 3);
    section.AddVar("A", four, 4);  // another length: ignored
    section.AddVar("A", 9);        // a scalar: the array ignores it
    const int* values = section.GetVar("A")->GetIntArray();
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[2], 3);
    // A null source with the matching count does not leave the array alone: it sets the elements
    // to zero, so element 1 goes from 2 to 0.
    section.AddVar("A", nullptr, 3);
    EXPECT_EQ(section.GetVar("A")->GetIntArray()[1], 0);
    section.AddVar("I", 5);
    section.AddVar("I", three, 3);  // not an array: unchanged
    EXPECT_EQ(section.GetVar("I")->GetIntValue(), 5);
    // A count of zero creates no variable at all.
    section.AddVar("Z", three, 0);
    EXPECT_FALSE(section.VarExists("Z"));
}

TEST(ConfigVariables, KindsAndConversions)
{
    CConfigVarInt i(3);
    EXPECT_FLOAT_EQ(i.GetFloatValue(), 3.0f);
    i.SetValue(1.9f);
    EXPECT_EQ(i.GetIntValue(), 1);
    i.SetValue(-1.9f);
    EXPECT_EQ(i.GetIntValue(), -1);
    // The string is ignored, not read as 12, so the -1 from the line before remains.
    i.SetValue("12");
    EXPECT_EQ(i.GetIntValue(), -1);
    EXPECT_STREQ(i.GetStringValue().c_str(), "");

    CConfigVarFloat f(-2.5f);
    EXPECT_EQ(f.GetIntValue(), -2);
    f.SetValue(4);
    EXPECT_FLOAT_EQ(f.GetFloatValue(), 4.0f);

    CConfigVarString s("abc");
    // A null pointer leaves the old text in place instead of clearing it.
    s.SetValue(static_cast<const char*>(nullptr));
    EXPECT_STREQ(s.GetStringValue().c_str(), "abc");
    s.SetValue(5);
    s.SetValue(5.0f);
    EXPECT_STREQ(s.GetStringValue().c_str(), "abc");
    EXPECT_EQ(s.GetIntValue(), 0);

    // Null values with a count of 5 give five zeros.
    CConfigVarIntArray a(nullptr, 5);
    EXPECT_EQ(a.GetType(), CFGVAR_INTARRAY);
    EXPECT_EQ(a.GetValueCount(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(a.GetIntArray()[k], 0);
    EXPECT_EQ(a.GetIntValue(), 0);
    EXPECT_FALSE(a.IsStatic());
}

TEST(ConfigVariables, OutOfRangeFloatsSaturate)
{
    // A plain cast of a float outside the int range is undefined in C++, so the limits are pinned
    // here, with NaN giving 0. 2147483520 is the largest float below 2^31 and must pass unchanged,
    // as must -2^31.
    struct {
        float in;
        int out;
    } cases[] = {
        {1e10f, INT_MAX},
        {-1e10f, INT_MIN},
        {std::numeric_limits<float>::infinity(), INT_MAX},
        {-std::numeric_limits<float>::infinity(), INT_MIN},
        {std::nanf(""), 0},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, INT_MIN},
    };
    // Both routes are checked: converting when an integer variable is set, and when a float
    // variable is read as an integer.
    for (const auto& c : cases) {
        CConfigVarInt i(0);
        i.SetValue(c.in);
        EXPECT_EQ(i.GetIntValue(), c.out) << c.in;
        CConfigVarFloat f(c.in);
        EXPECT_EQ(f.GetIntValue(), c.out) << c.in;
    }
}

TEST(ConfigStore, StoreOwnsOnlyItsOwnVariables)
{
    // Checked by the leak detector: dynamic variables go with their section.
    CConfigManager store;
    Parse(store, "[S]\r\n{\r\nA = 1\r\nB = 1.5\r\nC = \"text that is long enough to live on the heap, 60+ chars\"\r\n"
                 "D[3] = 1,2,3,\r\n}");
    // Confirms that one variable of each kind exists, so the leak check at the end of the scope
    // covers all four.
    EXPECT_EQ(store.GetSectionEntryCount("S"), 4);
}

} // namespace
