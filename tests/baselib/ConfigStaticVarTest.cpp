// Static configuration variables: registered while the program's static
// objects are constructed, before main runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/ConfigStaticIntArray.h"
#include "baselib/ConfigStaticVarInt.h"

namespace {

// Checks that static variables register themselves in the process's one store and take their
// values from parsed text. ParseIntoStore feeds that store, and the tests read the results
// straight from the global objects. Store and globals are shared by all tests here, so values set
// by one remain for the next; the tests therefore keep to their own keys where a starting value
// matters.
CStaticConfigVarInt g_cLogicX("Logic", "X", 10);
// Changed only in the child process of the last test, so the parent can rely on 10.
CStaticConfigVarInt g_cLogicUntouched("Logic", "Untouched", 10);
CStaticConfigVarInt g_cStringIgnored("StaticTest", "StringIgnored", 10);
// Objects in one source file are constructed in the order of their definition, so g_cFirst
// registers before g_cSecond.
CStaticConfigVarInt g_cFirst("StaticTest", "Twice", 1);
CStaticConfigVarInt g_cSecond("StaticTest", "Twice", 2);
TStaticConfigIntArray<3u> g_cPerLevel("StaticTest", "PerLevel", 1, 2, 3);
TStaticConfigIntArray<4u> g_cPriority("StaticTest", "Priority", 1, 2, 3, 4);
TStaticConfigIntArray<8u> g_cSpells("StaticTest", "Spells", 1, 2, 3, 4, 5, 6, 7, 8);

// A file value for a key registered before the file, then parsed into the
// process's one store.
void ParseIntoStore(const std::string& text)
{
    CConfigManagerPtr::GetInstance()->ParseData(text.data(), static_cast<int>(text.size()));
}

TEST(ConfigStaticVars, RegisteredBeforeMain)
{
    CConfigManager* store = CConfigManagerPtr::GetInstance();
    // Comparing addresses shows that the store refers to the global object itself and not to a
    // copy.
    EXPECT_EQ(store->GetConfigVar("Logic", "X"), &g_cLogicX);
    EXPECT_EQ(store->GetConfigVar("StaticTest", "Priority"), &g_cPriority);
    EXPECT_TRUE(g_cLogicX.IsStatic());
    EXPECT_EQ(g_cLogicX.GetType(), CFGVAR_INT);
    EXPECT_EQ(g_cSpells.GetValueCount(), 8);
    EXPECT_EQ(g_cLogicUntouched.m_iValue, 10);
}

TEST(ConfigStaticVars, FileFloatTruncatesAndStringIsIgnored)
{
    ParseIntoStore("[Logic]\r\n{\r\nX = 1.9\r\n}");
    EXPECT_EQ(g_cLogicX.m_iValue, 1);
    ParseIntoStore("[Logic]\r\n{\r\nX = -1.9\r\n}");
    // The fraction is cut towards zero; rounding down would give -2.
    EXPECT_EQ(g_cLogicX.m_iValue, -1);
    ParseIntoStore("[StaticTest]\r\n{\r\nStringIgnored = \"12\"\r\n}");
    // Even a string that holds a number leaves the integer alone; the unquoted 12 below does
    // change it.
    EXPECT_EQ(g_cStringIgnored.m_iValue, 10);
    ParseIntoStore("[StaticTest]\r\n{\r\nStringIgnored = 12\r\n}");
    EXPECT_EQ(g_cStringIgnored.m_iValue, 12);
    EXPECT_EQ(CConfigManagerPtr::GetInstance()->GetIntValue("StaticTest", "StringIgnored", 0), 12);
}

TEST(ConfigStaticVars, ArrayChangesOnlyWithExactlyItsCount)
{
    // The cases run in order on one array, with the five refused lines first. They must leave
    // element 0 at 1 until the last line, with exactly four values, sets it to 5.
    struct {
        const char* line;
        int first;
    } cases[] = {
        {"Priority[3] = 9,9,9,", 1},
        {"Priority[5] = 9,9,9,9,9,", 1},
        {"Priority = 9", 1},
        {"Priority = 9.5", 1},
        {"Priority = \"9\"", 1},
        {"Priority[4] = 5,6,7,8,", 5},
    };
    for (const auto& c : cases) {
        ParseIntoStore(std::string("[StaticTest]\r\n{\r\n") + c.line + "\r\n}");
        EXPECT_EQ(g_cPriority[0], c.first) << c.line;
    }
    EXPECT_EQ(g_cPriority[3], 8);
    ParseIntoStore("[StaticTest]\r\n{\r\nPerLevel[3] = 7,8,9,\r\nSpells[8] = 8,7,6,5,4,3,2,1,\r\n}");
    EXPECT_EQ(g_cPerLevel[2], 9);
    EXPECT_EQ(g_cSpells[0], 8);
    EXPECT_EQ(g_cSpells[7], 1);
}

TEST(ConfigStaticVars, FirstRegistrationWins)
{
    EXPECT_EQ(CConfigManagerPtr::GetInstance()->GetConfigVar("StaticTest", "Twice"), &g_cFirst);
    ParseIntoStore("[StaticTest]\r\n{\r\nTwice = 5\r\n}");
    EXPECT_EQ(g_cFirst.m_iValue, 5);
    // The store holds g_cFirst under this key, so the parsed 5 never reaches the second object and
    // it keeps its own default.
    EXPECT_EQ(g_cSecond.m_iValue, 2);
}

TEST(ConfigStaticVars, KeyHoldingAVariableIsNotTaken)
{
    CConfigManager* store = CConfigManagerPtr::GetInstance();
    // This getter adds the missing key, so a dynamic variable with the value 4 is in place before
    // the static one is constructed.
    store->GetIntValue("StaticTest", "Dynamic", 4);
    CConfigVar* before = store->GetConfigVar("StaticTest", "Dynamic");
    CStaticConfigVarInt late("StaticTest", "Dynamic", 1);
    EXPECT_EQ(store->GetConfigVar("StaticTest", "Dynamic"), before);
    ParseIntoStore("[StaticTest]\r\n{\r\nDynamic = 6\r\n}");
    EXPECT_EQ(before->GetIntValue(), 6);
    EXPECT_EQ(late.m_iValue, 1);
}

// The child sets the variable to 33, deletes the store and checks that the value survives. A new
// store starts without sections, so static variables are not registered again, yet the object
// still accepts 34. The result comes back as the exit code, and _exit ends the child without
// running static destructors.
TEST(ConfigStaticVars, DeletingTheStoreLeavesThemAlone)
{
    // In a child process: the store of this one stays as the other tests need it.
    EXPECT_EXIT(
        {
            ParseIntoStore("[Logic]\r\n{\r\nUntouched = 33\r\n}");
            CConfigManagerPtr::DeleteConfigManager();
            bool ok = CConfigManagerPtr::m_pConfigManager == nullptr && g_cLogicUntouched.m_iValue == 33;
            CConfigManager* fresh = CConfigManagerPtr::GetInstance();
            ok = ok && fresh->GetSectionCount() == 0 && fresh->GetConfigVar("Logic", "Untouched") == nullptr;
            g_cLogicUntouched.SetValue(34);
            ok = ok && g_cLogicUntouched.GetIntValue() == 34;
            CConfigManagerPtr::DeleteConfigManager();
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
