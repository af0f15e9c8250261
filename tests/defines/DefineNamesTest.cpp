// Reverse lookups of define names, at every range boundary.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "defines/DefineArrays.h"
#include "defines/J6DefineNames.h"

namespace {

using Lookup = const char* (*)(int);

// Each row drives one reverse lookup through both ends of its range. Value 0 must give first and
// last must give lastName, so last is the highest value of the first sub-table and not an entry
// count. For the good row, 37 gives GOOD_WINE while 38 and 39 must already give the invalid name.
struct SNameCase {
    const char* what;
    Lookup lookup;
    int last;
    const char* first;
    const char* lastName;
};

const SNameCase kCases[] = {
    {"building", CJ6DefineNames::GetBuildingName, 79, "BUILDING_NO_BUILDING", "BUILDING_PORTH"},
    {"good", CJ6DefineNames::GetGoodName, 37, "GOOD_NO_GOOD", "GOOD_WINE"},
    {"homling", CJ6DefineNames::GetHomlingName, 60, "HOMLING_NO_HOMLING", "HOMLING_DONKEY"},
    {"animal", CJ6DefineNames::GetAnimalName, 16, "ANIMAL_NO_ANIMAL", "ANIMAL_RABBIT2"},
    {"text", CJ6DefineNames::GetStringIDName, 2161, "END_CLOSESTATISTICS_TT", "MM_CREDITS"},
    {"sound", CJ6DefineNames::GetSoundName, 96, "SOUND_NO_SOUND", "SOUND_WORK_TREEFALL"},
};

TEST(DefineNames, Boundaries)
{
    const char* invalid = CJ6DefineNames::GetBuildingName(-1);
    EXPECT_STREQ(invalid, "<INVALID>");
    // Compares addresses, not text: the loop below relies on each lookup returning this same
    // pointer for a value out of range.
    EXPECT_EQ(invalid, CJ6DefineNames::s_cInvalidDefineName);
    for (const SNameCase& c : kCases) {
        EXPECT_STREQ(c.lookup(0), c.first) << c.what;
        EXPECT_STREQ(c.lookup(c.last), c.lastName) << c.what;
        // Past the first sub-table: never a name of the second.
        for (int v : {c.last + 1, c.last + 2, -1, INT_MIN, INT_MAX})
            EXPECT_EQ(c.lookup(v), invalid) << c.what << " " << v;
    }
}

TEST(DefineNames, TextIdsRoundTripByName)
{
    // A name search from the first entry finds the id it was looked up with.
    for (int id = 0; id < kStringTypeStringsCount; ++id) {
        const char* name = CJ6DefineNames::GetStringIDName(id);
        int found = -1;
        int matches = 0;
        for (int i = 0; i < kStringTypeStringsCount; ++i) {
            if (std::strcmp(asStringTypeStrings[i].m_pszName, name) == 0) {
                // Keeps the value of the first match but goes on counting, so a duplicate name
                // fails the test even when its first entry has the right id.
                if (found < 0)
                    found = asStringTypeStrings[i].m_iValue;
                ++matches;
            }
        }
        // An assertion rather than an expectation, so a shifted table stops at its first wrong id
        // instead of reporting each one after it.
        ASSERT_EQ(found, id) << name;
        ASSERT_EQ(matches, 1) << name;
    }
    int pause = 0;
    // The comparison adds 1 per match, so the sum is the number of entries with this name.
    for (const SConfigTypeString& e : asStringTypeStrings)
        pause += std::strcmp(e.m_pszName, "GUI_MSG_PAUSE") == 0;
    EXPECT_EQ(pause, 1);
}

} // namespace
