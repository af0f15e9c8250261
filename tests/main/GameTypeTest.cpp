// The game set-up record filled from map headers written by the map writer:
// one table of set-up cases, refused headers, the preview and the helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "main/GameSettings.h"
#include "main/GameType.h"
#include "mapwriter/MapWriter.h"
#include "support/TraceCapture.h"

namespace {

using mapwriter::SMapInfo;
using mapwriter::SMapPlayer;
using mapwriter::SMapSetup;

// Writes small maps with mapwriter into a temporary folder, loads them back through
// CGameType::LoadMapData and compares the record's fields with what the written header implies.
// The rows of kCases vary one base map by team layout, texts, language, difficulty and player
// mode, and each row runs as its own test. The plain tests reuse the same Write helper for refused
// headers, checksums, campaign maps, option bits and the preview. Language is a static of
// CGameSettings that a test sets before loading, so the fixture puts the settings back on both
// sides of a test.
std::string S(const game_string& s)
{
    return s.c_str();
}

// Base map that the other builders change. The start points are chosen so that swapped axes or
// shifted slots show: slot 1 stands at 20, 21 and slot 2 at 30, 31.
SMapInfo ThreePlayers()
{
    SMapInfo info;
    info.mapSize = 128;
    // Each entry is race, start x, start y, name. The two empty names are left to the loader,
    // which gives computer slots the names Morena and Rakiti and leaves an open multiplayer slot
    // without one.
    info.players = {{0, 10, 11, "Hero"}, {1, 20, 21, ""}, {255, 30, 31, ""}};
    // Human, open, computer; teams 0, 1, 1.
    info.setups = {{0, "Duel", {{0, 1}, {1, 0}, {1, 2}}}};
    // The @ splits the text into title, second part and body. With one @ there is a title and a
    // body, and with none the whole text becomes the body. The English and German texts differ
    // throughout, so a wrong choice of language cannot pass.
    info.englishDescription = "Title@Part two@The rest";
    info.description = "Titel@Teil zwei@Der Rest";
    info.englishTandT = "Tips";
    info.tandt = "Tipps";
    return info;
}

struct SCase {
    const char* name;
    // A builder instead of a stored record: the test calls it, so each row writes a fresh header
    // and the global table stays cheap to construct.
    SMapInfo (*map)();
    bool singlePlayer;
    int difficulty;
    int language;
    // Expected.
    std::vector<int> control;
    std::vector<std::string> names;
    // What the map header says about the slot, not who plays it: an open slot keeps its 1 here
    // even after single player has given it to the computer.
    std::vector<int> open;
    int teams;
    int mapMode;
    std::string title, part2, description, tips;
};

// Puts the three players in team 0 and closes the open slot, which drops the team count to 1. With
// no mode flags set this leads to map mode 5.
SMapInfo OneTeam()
{
    SMapInfo info = ThreePlayers();
    info.setups[0].teams = {{0, 1}, {0, 2}, {0, 2}};
    info.englishDescription = "No separator here";
    return info;
}

// Mode flag 2 wins over the one-team rule, so the map mode stays 2 where OneTeam alone gives 5.
SMapInfo OneTeamCooperation()
{
    SMapInfo info = OneTeam();
    info.modeFlags = 2;
    info.englishDescription = "Title@Only two parts";
    return info;
}

// Empties just the English texts. Its table row runs with language 3, so the empty results prove
// both that this language reads the English fields and that nothing falls back to the German ones.
SMapInfo NoDescription()
{
    SMapInfo info = ThreePlayers();
    info.englishDescription = "";
    info.englishTandT = "";
    return info;
}

// Control is 1 for a human, 2 or 3 for a computer. Difficulty -1 and 0 both give 2, and 2 gives 3,
// for the open slot taken over as well as for the slot that was a computer in the map: {1, 0, 2}
// becomes {1, 3, 3}. In multiplayer the open slot becomes 1. Language 2 takes the map's own texts,
// 0 and 3 the English ones.
const SCase kCases[] = {
    {"SinglePlayerOpenSlotsToComputer", &ThreePlayers, true, -1, 0, {1, 2, 2}, {"Hero", "Morena", "Rakiti"}, {0, 1, 0}, 2,
     1, "Title", "Part two", "The rest", "Tips"},
    {"DifficultyZeroIsControl2", &ThreePlayers, true, 0, 0, {1, 2, 2}, {"Hero", "Morena", "Rakiti"}, {0, 1, 0}, 2, 1,
     "Title", "Part two", "The rest", "Tips"},
    {"OtherDifficultyIsControl3", &ThreePlayers, true, 2, 0, {1, 3, 3}, {"Hero", "Morena", "Rakiti"}, {0, 1, 0}, 2, 1,
     "Title", "Part two", "The rest", "Tips"},
    {"MultiplayerOpenSlotStaysHuman", &ThreePlayers, false, -1, 0, {1, 1, 2}, {"Hero", "", "Rakiti"}, {0, 1, 0}, 2, 1,
     "Title", "Part two", "The rest", "Tips"},
    {"GermanTakesTheOwnTexts", &ThreePlayers, true, -1, 2, {1, 2, 2}, {"Hero", "Morena", "Rakiti"}, {0, 1, 0}, 2, 1,
     "Titel", "Teil zwei", "Der Rest", "Tipps"},
    {"OneTeamIsMapMode5", &OneTeam, true, -1, 0, {1, 2, 2}, {"Hero", "Morena", "Rakiti"}, {0, 0, 0}, 1, 5, "", "",
     "No separator here", "Tips"},
    {"OneTeamCooperationStaysMode2", &OneTeamCooperation, true, -1, 0, {1, 2, 2}, {"Hero", "Morena", "Rakiti"},
     {0, 0, 0}, 1, 2, "Title", "", "Only two parts", "Tips"},
    {"EmptyDescription", &NoDescription, true, -1, 3, {1, 2, 2}, {"Hero", "Morena", "Rakiti"}, {0, 1, 0}, 2, 1, "", "",
     "", ""},
};

class GameTypeMaps : public ::testing::TestWithParam<SCase> {
protected:
    GameTypeMaps() { ResetSettingsToBuiltIn(); }
    ~GameTypeMaps() override { ResetSettingsToBuiltIn(); }

    // Returns the path even when writing fails, as EXPECT_TRUE does not stop the test; the failure
    // then shows again at the load. Calls that keep the default name share one path, so a second
    // Write replaces the first map.
    std::string Write(const SMapInfo& info, const char* name = "test.map")
    {
        std::string error;
        const std::string path = m_cDir.File(name);
        EXPECT_TRUE(mapwriter::CMapWriter(info).Write(path, &error)) << error;
        return path;
    }
    TempDir m_cDir;
};

TEST_P(GameTypeMaps, LoadMapDataFillsTheRecord)
{
    const SCase& c = GetParam();
    // Has to come before LoadMapData, which picks the description and tips while it fills the
    // record.
    CGameSettings::m_iLanguage = c.language;
    const std::string path = Write(c.map());
    CGameType type;
    // ASSERT, since the fields below mean nothing after a refused load.
    ASSERT_EQ(type.LoadMapData(path.c_str(), c.singlePlayer, 0, false, true, 0, c.difficulty), 1);
    EXPECT_EQ(type.m_bMapDataLoaded, 1);
    EXPECT_EQ(type.m_iNumberOfPlayers, 3);
    EXPECT_EQ(type.m_iMapSize, 128);
    EXPECT_EQ(S(type.m_strSetupName), "Duel");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(type.m_aiControl[i], c.control[i]);
        EXPECT_EQ(S(type.m_astrPlayerName[i]), c.names[i]);
        EXPECT_EQ(type.m_abOpenSlot[i], c.open[i]);
        EXPECT_EQ(type.m_aiColour[i], i);
        EXPECT_EQ(type.m_abSlotEmpty[i], 1) << "no campaign map";
        EXPECT_EQ(type.m_aiStartX[i], 10 * (i + 1));
        EXPECT_EQ(type.m_aiStartY[i], 10 * (i + 1) + 1);
    }
    // The first slot past the three players must stay unused.
    EXPECT_EQ(type.m_aiControl[3], 0);
    EXPECT_EQ(type.m_iNumberOfTeams, c.teams);
    // Summed over the slots so that the check holds for either layout: 1 + 2 with two teams, 3
    // with one. A player counted twice or dropped would change the sum.
    int sizes = 0;
    for (int t = 0; t < CGameType::kSlots; ++t)
        sizes += type.m_aiTeamSize[t];
    EXPECT_EQ(sizes, 3);
    EXPECT_EQ(type.m_iMapMode, c.mapMode);
    EXPECT_EQ(S(type.m_strDescTitle), c.title);
    EXPECT_EQ(S(type.m_strDescPart2), c.part2);
    EXPECT_EQ(S(type.m_strDescription), c.description);
    EXPECT_EQ(S(type.m_strTipsText), c.tips);
    // Race 255: random, stored as 0.
    EXPECT_EQ(type.m_aiRace[1], 1);
    EXPECT_EQ(type.m_abRandomRace[1], 0);
    EXPECT_EQ(type.m_aiRace[2], 0);
    EXPECT_EQ(type.m_abRandomRace[2], 1);
    EXPECT_GT(type.m_iMapFileSize, 0);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores, or googletest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Cases, GameTypeMaps, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Plain TEST_F cases with no parameter: GetParam must not be called in them.
class GameType : public GameTypeMaps {
};

TEST_F(GameType, HeadersThatDoNotFitTheSlotsAreRefused)
{
    // Some the map reader refuses itself, the others the record.
    struct SBad {
        const char* name;
        SMapInfo info;
        const char* trace;
    };
    std::vector<SBad> bad;
    {
        SMapInfo twelve;
        twelve.players.clear();
        twelve.setups.clear();
        // Players and set-ups are emptied first, because a player list in the file would take the
        // place of this count.
        twelve.declaredPlayers = 12;  // no player chunk: the general record's count stands
        bad.push_back({"TwelvePlayers", twelve, "has more players than the game has slots (12)"});
    }
    {
        SMapInfo team12 = ThreePlayers();
        team12.setups[0].teams[2].team = 12;
        bad.push_back({"Team12", team12, "Unable to open Map via Mapreader"});
    }
    {
        // Unlike team 12, the value 255 gets past the map reader, so the record's own range check
        // has to catch it.
        SMapInfo noTeam = ThreePlayers();
        noTeam.setups[0].teams[0].team = 255;
        bad.push_back({"TeamNone", noTeam, "gives a player a team outside 0 to 8 (255)"});
    }
    {
        SMapInfo race = ThreePlayers();
        race.players[1].race = 7;
        bad.push_back({"UnknownRace", race, "Unable to open Map via Mapreader"});
    }
    for (const SBad& b : bad) {
        SCOPED_TRACE(b.name);
        const std::string path = Write(b.info);
        CGameType type;
        type.m_astrPlayerName[0] = "kept?";
        // Created anew for each case, so a message from an earlier map cannot satisfy the check.
        TraceCapture trace;
        EXPECT_EQ(type.LoadMapData(path.c_str(), true, 0, true, true, 0, -1), 0);
        EXPECT_TRUE(trace.Contains(b.trace)) << b.trace;
        // A refused load leaves no players and no team sizes behind but does keep the path, so the
        // record can still tell which map failed.
        EXPECT_EQ(type.m_bMapDataLoaded, 0);
        EXPECT_EQ(type.m_iNumberOfPlayers, 0);
        EXPECT_EQ(type.m_strMapName, path.c_str());
        for (int t = 0; t < CGameType::kSlots; ++t)
            EXPECT_EQ(type.m_aiTeamSize[t], 0);
    }
}

TEST_F(GameType, MissingMapAndWrongChecksumsAreTraced)
{
    TraceCapture trace;
    CGameType type;
    EXPECT_EQ(type.LoadMapData(m_cDir.File("none.map").c_str(), true, 0, false, true, 0, -1), 0);
    EXPECT_TRUE(trace.Contains("CGameType: Unable to open Map via Mapreader. Reported error 5"));

    // These values make both checksum tests fail. A mismatch is only traced: the load still
    // returns 1, unlike the refused headers above. The same record is used as for the missing map,
    // so a failed load must not spoil the next one.
    SMapInfo info = ThreePlayers();
    info.objectBits = 354;
    info.buildingBits = 299;
    const std::string path = Write(info);
    EXPECT_EQ(type.LoadMapData(path.c_str(), true, 0, false, true, 0, -1), 1) << "loading goes on";
    EXPECT_TRUE(trace.Contains("GameType: Wrong checksum for Object Bits!"));
    EXPECT_TRUE(trace.Contains("GameType: Wrong checksum for Building Bits!"));
}

TEST_F(GameType, CampaignMapsFillTheirSlotsAndOneHumanOnly)
{
    SMapInfo info = ThreePlayers();
    info.campaignMark = true;
    const std::string path = Write(info);
    CGameType type;
    ASSERT_EQ(type.LoadMapData(path.c_str(), true, 0, false, true, 0, -1), 1);
    EXPECT_EQ(type.m_bCampaignMap, 1);
    // On a campaign map the slots in use are marked as not empty. Ordinary maps keep 1 here even
    // for their filled slots, as the table test checks.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(type.m_abSlotEmpty[i], 0);
    EXPECT_EQ(type.m_abSlotEmpty[3], 1);
    // Two different counts. The open slot could take a human, so the map offers several human
    // slots, yet in single player it went to the computer and HumanPlayers finds one. The messages
    // number slots from 1, the arrays from 0.
    EXPECT_EQ(type.m_bSeveralHumanSlots, 1) << "slot 1 and the open slot";
    EXPECT_EQ(type.m_bOneHumanOnly, 1) << "no human beyond slot 1";
    EXPECT_EQ(type.HumanPlayers(), 1);
}

TEST_F(GameType, OptionBitsGiveTheMapOptions)
{
    SMapInfo info = ThreePlayers();
    info.optionFlags = 0x3B;  // bits 0, 1, 3, 4, 5
    const std::string path = Write(info);
    CGameType type;
    ASSERT_EQ(type.LoadMapData(path.c_str(), true, 0, false, true, 0, -1), 1);
    EXPECT_EQ(type.m_bOptionBit1, 1);
    // This bit works in reverse: set in the header, it turns the flag off.
    EXPECT_EQ(type.m_bPreview, 0) << "bit 3 set";
    EXPECT_EQ(type.m_bOptionBit4, 1);
    EXPECT_EQ(type.m_bOptionBit5, 0) << "always cleared";
    // Compared with the record's own start resources and not with header bit 0, so the check holds
    // whatever those resources are by default.
    EXPECT_EQ(type.m_bStartBit0, type.m_iCreateStartResources == 1 ? 1 : 0);
}

TEST_F(GameType, PreviewIsCopiedWhenAskedFor)
{
    SMapInfo info = ThreePlayers();
    info.previewEdge = 128;
    const std::string path = Write(info);
    CGameType type;
    ASSERT_EQ(type.LoadMapData(path.c_str(), true, 0, true, true, 0, -1), 1);
    ASSERT_NE(type.m_pPreview, nullptr);
    EXPECT_EQ(type.m_iPreviewWidth, 128);
    EXPECT_EQ(type.m_iPreviewHeight, 128);
    const std::vector<uint8_t> body = mapwriter::CMapWriter::PreviewBody(info);
    ASSERT_EQ(body.size(), 128u * 128u * 2u);
    // Pixel 129 is the second one of the second row (128 + 1), so a wrong row width shows. It
    // starts at byte 129 * 2 = 258, low byte first.
    EXPECT_EQ(type.m_pPreview[129], static_cast<uint16_t>(body[258] | body[259] << 8));
    // Loading again without asking for the preview sets the pointer back to null, so a caller must
    // not keep it across loads.
    ASSERT_EQ(type.LoadMapData(path.c_str(), true, 0, false, true, 0, -1), 1);
    EXPECT_EQ(type.m_pPreview, nullptr);
}

TEST_F(GameType, NamesAndHelpers)
{
    CGameType type;
    type.m_astrPlayerName[2] = "Rakiti";
    // The shortcut is stored at once but stays out of the name until m_bShowClanShortcut is set.
    type.SetPlayerClanShortcut(2, "[QX]");
    EXPECT_EQ(type.GetPlayerName(2), "Rakiti");
    type.m_bShowClanShortcut = 1;
    EXPECT_EQ(type.GetPlayerName(2), "[QX] Rakiti");
    // An index outside the slots gives an empty name, and the setter below ignores a negative one.
    EXPECT_EQ(type.GetPlayerName(9), "");
    type.SetPlayerClanShortcut(-1, "x");

    struct SName {
        const char* path;
        const char* bare;
    };
    // The name starts after the last slash, backslash or colon and ends before its last dot. For
    // a.b/c.d.map that leaves c.d: the dot in the folder name does not count, and only the final
    // extension goes.
    for (const SName& n : {SName{"C:\\Maps\\Campaign\\roman04.map", "roman04"}, SName{"Map/Tutorial/tutorial01.edm", "tutorial01"},
                           SName{"plain", "plain"}, SName{"a.b/c.d.map", "c.d"}, SName{"x:", ""}})
        EXPECT_EQ(CGameType::ConvertMapNameToMPGameName(n.path), n.bare) << n.path;

    CDataFolderScope data(false);
    std::string error;
    const std::string path = data.Path("Map/crc.map");
    std::filesystem::create_directories(data.Path("Map"));
    ASSERT_TRUE(mapwriter::CMapWriter(ThreePlayers()).Write(path, &error)) << error;
    // A name within the map folder, or a path already in it.
    struct SCrcName {
        std::string name;
        bool found;
    };
    int checksum = 0;
    // The third name repeats the map folder in a relative path and is therefore not found. The
    // record keeps the name as given in each case, and a checksum of 0 means that no file was
    // read.
    for (const SCrcName& n : {SCrcName{"crc.map", true}, SCrcName{path, true}, SCrcName{"Map/crc.map", false}}) {
        CGameType t;
        t.SetMapCRC(n.name.c_str());
        EXPECT_EQ(t.m_strMapName, n.name.c_str());
        EXPECT_EQ(t.m_iMapCRC != 0, n.found) << n.name;
        if (n.found) {
            // The first map found sets the reference, so the short name and the full path must
            // give the same checksum.
            checksum = checksum ? checksum : t.m_iMapCRC;
            EXPECT_EQ(t.m_iMapCRC, checksum) << n.name;
        }
    }
    // The file's presence is not enough: with a checksum that is off by one the same map counts as
    // unavailable.
    EXPECT_EQ(type.IsMapAvailable(path.c_str(), checksum), 1);
    EXPECT_EQ(type.IsMapAvailable(path.c_str(), checksum + 1), 0);
}

} // namespace
