/*
 * Checks the menus' helper functions by calling them with fixed inputs and comparing the ids or
 * texts they return. No fixture, movie or game service is set up, so the tests share no state and
 * can run in any order. House strings come back through output parameters, the other lookups as
 * return values.
 */
#include <gtest/gtest.h>

#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTypeTables.h"

namespace {

TEST(GuiSharedFunctions, HouseStrings)
{
    struct Case {
        int race, type, caption, description;
    };
    const Case cases[] = {
        {1, 12, 217, 97}, {2, 12, 230, 96}, {0, 12, 212, 98}, {3, 12, 212, 98}, {2, 28, 226, 121},
        {0, 28, 241, 107}, {0, 0, kNoText, kNoText}, {0, 80, kNoText, kNoText}, {0, 29, kNoText, kNoText},
        {0, 64, 244, 150}, {1, 75, 279, 185}, {2, 70, 262, 168}, {0, 79, 225, 142}, {0, 77, 211, 125},
        {0, 48, 236, 137}, {0, 1, 194, 102},
    };
    for (const Case& c : cases) {
        // Reset for each row, so a lookup that writes nothing cannot pass with the ids of the row
        // before.
        int caption = 0, description = 0;
        GetGuiHouseString(c.race, c.type, caption, description);
        EXPECT_EQ(caption, c.caption) << c.race << "/" << c.type;
        EXPECT_EQ(description, c.description) << c.race << "/" << c.type;
    }
}

TEST(GuiSharedFunctions, StripHtmlTags)
{
    // A tag runs to its closing bracket, or to the end of the text when there is none. A closing
    // bracket outside a tag is ordinary text.
    EXPECT_EQ(StripHTMLTags("a<b>b</b>c"), "abc");
    EXPECT_EQ(StripHTMLTags("ab<font"), "ab");
    EXPECT_EQ(StripHTMLTags(""), "");
    EXPECT_EQ(StripHTMLTags("a>b"), "a>b");
}

TEST(GuiSharedFunctions, SoundRows)
{
    EXPECT_EQ(GuiSoundId(0), 8);  // kept as the table has them
    EXPECT_EQ(GuiSoundId(1), 9);
    EXPECT_EQ(GuiSoundId(4), 76);
    EXPECT_EQ(GuiSoundId(6), 78);
    EXPECT_EQ(GuiSoundId(9), -1);
    EXPECT_EQ(GuiSoundId(-1), -1);
    PlayGuiSound(4);  // without a sound manager: nothing
}

} // namespace

namespace {

TEST(GuiTypeTables, RacesOutsideTheTablesTakeTheRomanEntries)
{
    struct Case {
        int race, expectSoldier, expectSpell3, expectWarMachine;
    };
    // Races 3 and -1 expect the same three ids as race 0.
    const Case cases[] = {{0, 35, 472, 454}, {1, 38, 488, 452}, {2, 41, 480, 435}, {3, 35, 472, 454}, {-1, 35, 472, 454}};
    for (const Case& c : cases) {
        EXPECT_EQ(GuiSpecialSoldierType(c.race), c.expectSoldier) << c.race;
        EXPECT_EQ(GuiMagicTextId(c.race, 3), c.expectSpell3) << c.race;
        EXPECT_EQ(GuiVehicleTextId(c.race, 4, 0), c.expectWarMachine) << c.race;
    }
    // Indices without an entry give 0 here, as with spell 8 or vehicle 6.
    EXPECT_EQ(GuiMagicTextId(0, 8), 0);
    EXPECT_EQ(GuiVehicleTextId(1, 5, 1), 1896);
    EXPECT_EQ(GuiVehicleTextId(1, 6, 0), 0);
    EXPECT_EQ(GuiHomlingTextId(1), 1390);
    EXPECT_EQ(GuiHomlingTextId(56), 1423);
    EXPECT_EQ(GuiHomlingTextId(30), 0);
    EXPECT_EQ(GuiHomlingTextId(61), 0);
    EXPECT_EQ(GuiSpecialistType(0), 50);
    EXPECT_EQ(GuiSpecialistType(5), 0);
}

} // namespace
