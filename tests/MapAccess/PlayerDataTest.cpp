/*
 * Tests CPlayerData without a map file: the reset state, the team check, editing, and the sizes of
 * saved and loaded records. An object starts with one player and one set-up, so the tests add to
 * these. The getters count players from 1 and set-ups from 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "MapAccess/PlayerData.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(PlayerData, InitialState)
{
    CPlayerData d;
    EXPECT_EQ(d.GetNumberOfPlayers(), 1);
    EXPECT_EQ(d.GetNumberOfSetups(), 1);
    EXPECT_EQ(d.GetXOfPlayer(1), 128);
    EXPECT_EQ(d.GetYOfPlayer(1), 128);
    EXPECT_EQ(d.GetRaceOfPlayer(1), 0);
    EXPECT_STREQ(d.GetNameOfPlayer(1), "");
    EXPECT_EQ(d.GetControlOfPlayer(1, 0), 1);
    EXPECT_EQ(d.GetSizeOfPlayerElement(), 45);
    EXPECT_EQ(d.GetSizeOfTeamElement(), 2);
}

TEST(PlayerData, CheckTeams)
{
    struct Case { int t1, t2, t3; int ok; };
    // The accepted rows use team numbers from 0 up without a gap, and 255 means no team. {1, 1, 1}
    // lacks team 0, {0, 2, 2} skips team 1, and three times 255 leaves no team at all.
    const Case cases[] = {{0, 0, 1, 1}, {0, 255, 1, 1}, {0, 1, 2, 1}, {1, 1, 1, 0},
                          {0, 2, 2, 0}, {0, 3, 255, 0}, {255, 255, 255, 0}};
    for (const Case& c : cases) {
        CPlayerData d;
        d.AddPlayer(1, 0, 0, const_cast<char*>("b"));
        d.AddPlayer(2, 0, 0, const_cast<char*>("c"));
        d.SetTeamOfPlayer(1, 0, c.t1);
        d.SetTeamOfPlayer(2, 0, c.t2);
        d.SetTeamOfPlayer(3, 0, c.t3);
        EXPECT_EQ(d.CheckTeams(), c.ok) << c.t1 << " " << c.t2 << " " << c.t3;
    }
}

TEST(PlayerData, EditingOperations)
{
    CPlayerData d;
    EXPECT_EQ(d.DeletePlayer(0), 0);  // the last player stays
    EXPECT_EQ(d.DeleteSetup(0), 0);
    // Seven more players make eight, the limit; below, nine more set-ups make ten.
    for (int i = 2; i <= 8; ++i)
        EXPECT_EQ(d.AddPlayer(i % 4, i, i * 10, const_cast<char*>("P")), 1);
    EXPECT_EQ(d.AddPlayer(0, 0, 0, const_cast<char*>("ninth")), 0);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(d.AddSetup(), 1);
    EXPECT_EQ(d.AddSetup(), 0);

    CPlayerData e;
    e.AddPlayer(1, 2, 3, const_cast<char*>("two"));
    e.AddPlayer(2, 4, 5, const_cast<char*>("three"));
    // DeletePlayer counts from 0, so this removes player 1. The last player fills the gap, so the
    // order is not kept: "three" is now player 1.
    EXPECT_EQ(e.DeletePlayer(0), 1);
    EXPECT_EQ(e.GetNumberOfPlayers(), 2);
    EXPECT_STREQ(e.GetNameOfPlayer(1), "three");

    CPlayerData f;
    f.AddPlayer(3, 9, 9, const_cast<char*>("x"));
    f.AddPlayer(0, 1, 1, const_cast<char*>("y"));
    f.SetNameOfPlayer(1, const_cast<char*>("source"));
    f.SetTeamOfPlayer(1, 7, 4);
    f.ChangePlayer(2, 2);
    EXPECT_STREQ(f.GetNameOfPlayer(2), "x");
    // Player 3 now carries player 1's name, position and team, the latter also in set-up 7.
    f.ChangePlayer(1, 3);
    EXPECT_STREQ(f.GetNameOfPlayer(3), "source");
    EXPECT_EQ(f.GetTeamOfPlayer(3, 7), 4);
    EXPECT_EQ(f.GetXOfPlayer(3), 128);

    f.SetNameOfPlayer(1, const_cast<char*>("a name much longer than thirty-two characters"));
    EXPECT_EQ(std::string(f.GetNameOfPlayer(1)).size(), 32u);
}

TEST(PlayerData, SaveLengths)
{
    CPlayerData d;
    for (int i = 0; i < 3; ++i)
        d.AddPlayer(0, 0, 0, const_cast<char*>("p"));
    unsigned char buf[400];
    // With four players: 33 + 4 * 2 = 41 bytes for a set-up, and 4 * 45 = 180 for the player
    // records.
    EXPECT_EQ(d.SaveTeamData(buf, 0), 41);
    EXPECT_EQ(d.Save(buf), 180);
}

// Feeds one set-up body through a temporary file, rewound because loading reads from the current
// position. Returns the bytes taken, or 0 if the sub-id is refused.
int LoadSetup(CPlayerData& d, uint16_t sub, const Bytes& body)
{
    FILE* f = tmpfile();
    std::fwrite(body.data(), 1, body.size(), f);
    std::rewind(f);
    SMapChunkHeader h;
    h.type = 3;
    h.sub = sub;
    h.storedSize = static_cast<uint32_t>(body.size());
    unsigned char buf[1024];
    const int r = d.LoadTeamData(buf, sizeof buf, f, h);
    std::fclose(f);
    return r;
}

TEST(PlayerData, SetupSubIds)
{
    CPlayerData d;
    d.AddPlayer(0, 0, 0, const_cast<char*>("b"));
    d.AddPlayer(0, 0, 0, const_cast<char*>("c"));
    Bytes body(33 + 6, 0);
    body[0] = 'S';
    body[33] = 1;   // player 1: team 1
    body[34] = 2;   // control 2
    EXPECT_EQ(LoadSetup(d, 9, body), 39);
    EXPECT_EQ(d.GetNumberOfSetups(), 10);
    EXPECT_STREQ(d.GetSetupName(9), "S");
    EXPECT_EQ(d.GetTeamOfPlayer(1, 9), 1);
    EXPECT_EQ(d.GetControlOfPlayer(1, 9), 2);
    EXPECT_EQ(d.GetControlOfPlayer(1, 4), 1);  // untouched set-ups keep the reset values
    EXPECT_EQ(LoadSetup(d, 10, body), 0);
    // Only the counted players take team data.
    CPlayerData one;
    // One player needs 33 + 2 = 35 bytes; player 2 keeps the reset control.
    EXPECT_EQ(LoadSetup(one, 0, Bytes(33 + 2, 0)), 35);
    EXPECT_EQ(one.GetControlOfPlayer(2, 0), 1);
}

} // namespace
