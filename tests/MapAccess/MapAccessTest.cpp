/*
 * Builds map files in memory with the map and chunk writers, stores each in a temporary directory
 * and reads it back through the MA_ functions. Those functions keep one opened map between calls:
 * MA_OpenMapFile fills it, the getters answer from it and MA_CloseMapFile empties it. The
 * fixture's Open returns the status of the attempt, and its TearDown closes the map so that no
 * state reaches the next test. The cases cover good files, the limits of single chunks, and files
 * that are cut short or carry false headers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MapAccess/MapAccess.h"
#include "Utils/GameAlloc.h"
#include "baselib/ChunkTypes.h"
#include "mapwriter/MapWriter.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using mapwriter::CChunkFileWriter;
using mapwriter::CMapWriter;
using mapwriter::SMapInfo;

// Takes over a text returned by a getter: copies it, then frees it with GameFree. A null pointer
// becomes "<null>", so a comparison can tell it from an empty text.
std::string TakeText(char* t)
{
    std::string s = t ? t : "<null>";
    GameFree(t);
    return s;
}

// Each pair in a set-up is a player's team and control, in player order. {255, 2} is therefore a
// player without a team and with control 2.
SMapInfo SampleInfo()
{
    SMapInfo in;
    in.checksum = 0x0BADF00D;
    in.modeFlags = 2;
    in.value = 17;
    in.mapSize = 384;
    in.optionFlags = 0x2A;
    in.players = {{0, 10, 20, "Aurelia"}, {2, 300, 310, "Ixchel"}, {255, 50, 60, "Open"}};
    in.setups = {{0, "Free for all", {{0, 1}, {1, 2}, {2, 0}}}, {1, "Two teams", {{0, 1}, {0, 2}, {255, 2}}}};
    in.previewEdge = 128;
    in.description = "Beschreibung";
    in.tandt = "Tipps";
    in.englishDescription = "Description";
    in.englishTandT = "Tips";
    in.editorMark = true;
    in.campaignMark = true;
    return in;
}

class MapAccessTest : public ::testing::Test {
protected:
    void TearDown() override { MA_CloseMapFile(); }

    // Writes the bytes under a new name on each call (m1.map, m2.map) and opens that file. Both
    // results start at -1, so a value the call failed to set shows up in the test.
    int Open(const Bytes& file, int wantPreview = 1, int* checksum = nullptr)
    {
        const std::string path = dir.Write("m" + std::to_string(++m_iFiles) + ".map", file);
        int cs = -1, status = -1;
        MA_OpenMapFile(path.c_str(), &cs, &status, wantPreview);
        if (checksum)
            *checksum = cs;
        return status;
    }

    TempDir dir;
    int m_iFiles = 0;
};

TEST_F(MapAccessTest, GettersReturnWhatTheWriterWrote)
{
    const SMapInfo in = SampleInfo();
    int checksum = 0;
    ASSERT_EQ(Open(CMapWriter(in).Build(), 1, &checksum), MA_STATUS_OK);
    EXPECT_EQ(checksum, 0x0BADF00D);
    EXPECT_EQ(GetMapAccessInterfaceVersion(), 103);

    int n = 0;
    MA_GetNumberOfPlayers(&n);
    EXPECT_EQ(n, 3);
    MA_GetNumberOfSetups(&n);
    EXPECT_EQ(n, 2);
    int size, mode, options, value, empty;
    MA_GetMapData(&size, &mode, &options, &value, &empty);
    EXPECT_EQ(size, 384);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(options, 0x2A);
    EXPECT_EQ(value, 17);
    EXPECT_EQ(empty, 1);
    int flag = 0;
    MA_IsEditorMap(&flag);
    EXPECT_EQ(flag, 1);
    MA_IsCampaignMap(&flag);
    EXPECT_EQ(flag, 1);
    int bb, ob;
    MA_GetDataChecksums(&bb, &ob);
    EXPECT_EQ(bb, 298);
    EXPECT_EQ(ob, 355);

    // Index 4 lies past the four texts and gives an empty string that still has to be freed.
    const char* texts[] = {"Beschreibung", "Tipps", "Description", "Tips", ""};
    for (int which = 0; which < 5; ++which) {
        char* t = nullptr;
        MA_GetDescriptionText(which, &t);
        EXPECT_EQ(TakeText(t), texts[which]) << which;
    }

    int w = 0, h = 0;
    uint16_t* pixels = nullptr;
    MA_GetPreviewMapRawData(&w, &h, &pixels);
    // The width is asserted before the comparison below, which reads as many bytes as a preview of
    // edge 128 has.
    ASSERT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    ASSERT_NE(pixels, nullptr);
    const Bytes expected = CMapWriter::PreviewBody(in);
    EXPECT_EQ(std::memcmp(pixels, expected.data(), expected.size()), 0);

    struct Row { int player, setup, race, x, y; const char* name; const char* setupName; int control, noTeam, team; };
    // Players count from 1 and set-ups from 0. The last four rows ask for player 0, player 4,
    // set-up -1 and set-up 2, all outside the file's three players and two set-ups; they expect
    // zeros and empty texts, not null pointers.
    const Row rows[] = {
        {1, 0, 0, 10, 20, "Aurelia", "Free for all", 1, 0, 0},
        {2, 0, 2, 300, 310, "Ixchel", "Free for all", 2, 0, 1},
        {3, 1, 255, 50, 60, "Open", "Two teams", 2, 1, 255},
        {0, 0, 0, 0, 0, "", "", 0, 0, 0},
        {4, 0, 0, 0, 0, "", "", 0, 0, 0},
        {1, -1, 0, 0, 0, "", "", 0, 0, 0},
        {1, 2, 0, 0, 0, "", "", 0, 0, 0},
    };
    for (const Row& r : rows) {
        int race, x, y, control, noTeam, team;
        char *name, *setupName;
        MA_GetPlayerData(r.player, r.setup, &race, &x, &y, &name, &setupName, &control, &noTeam, &team);
        SCOPED_TRACE(::testing::Message() << "player " << r.player << " setup " << r.setup);
        EXPECT_EQ(race, r.race);
        EXPECT_EQ(x, r.x);
        EXPECT_EQ(y, r.y);
        EXPECT_EQ(TakeText(name), r.name);
        EXPECT_EQ(TakeText(setupName), r.setupName);
        EXPECT_EQ(control, r.control);
        EXPECT_EQ(noTeam, r.noTeam);
        EXPECT_EQ(team, r.team);
    }

    // After closing, the getters can still be called and must answer with zero, null or an empty
    // text.
    MA_CloseMapFile();
    MA_GetNumberOfPlayers(&n);
    EXPECT_EQ(n, 0);
    MA_GetPreviewMapRawData(&w, &h, &pixels);
    EXPECT_EQ(pixels, nullptr);
    char* t = nullptr;
    MA_GetDescriptionText(0, &t);
    EXPECT_EQ(TakeText(t), "");
}

TEST_F(MapAccessTest, EndChunksStopTheScan)
{
    SMapInfo in = SampleInfo();
    in.editorMark = false;
    CMapWriter w(in);
    // Behind the end chunk: a mark that would be noted and a damaged chunk.
    Bytes file = w.Build();
    CChunkFileWriter tail;
    tail.AddRaw(64, 0, "E", 1);
    J6::SChunkHeader bad;
    bad.type = 1;
    // The header claims a body of about 2 GB that is not there. Reading on past the end chunk
    // would run into it, so an OK status shows that the scan stopped.
    bad.storedSize = 0x7FFFFFFF;
    tail.AddWithHeader(bad, nullptr, 0);
    // The first 8 bytes are the tail's own file header; only its chunks may follow the finished
    // file.
    file.insert(file.end(), tail.Bytes().begin() + 8, tail.Bytes().end());
    ASSERT_EQ(Open(file), MA_STATUS_OK);
    int flag = 1;
    MA_IsEditorMap(&flag);
    EXPECT_EQ(flag, 0);

    in.endType = ChunkType::kMapEnd;
    EXPECT_EQ(Open(CMapWriter(in).Build()), MA_STATUS_OK);
    // Without any end chunk the file ends too early.
    Bytes noEnd = CMapWriter(in).Build();
    // The end chunk is a bare 24-byte header, so this removes it exactly.
    noEnd.resize(noEnd.size() - 24);
    EXPECT_EQ(Open(noEnd), MA_STATUS_DAMAGED);
}

TEST_F(MapAccessTest, PreviewEdges)
{
    struct Case { int edge; int want; int status; };
    // Edges from 128 to 1024 are accepted, both limits included. With want 0 the same bad edges,
    // 127 and 1025, do no harm because the preview is not asked for.
    const Case cases[] = {{127, 1, 3}, {128, 1, 0}, {1024, 1, 0}, {1025, 1, 3}, {127, 0, 0}, {1025, 0, 0}};
    for (const Case& c : cases) {
        SMapInfo in = SampleInfo();
        in.previewEdge = 0;
        CMapWriter noPreview(in);
        // A preview chunk whose parameter claims the edge, with a body of that edge when it fits.
        SMapInfo p = in;
        // For 1025 the body is built with edge 1024, and only the chunk parameter claims the
        // larger one.
        p.previewEdge = std::min(c.edge, 1024);
        noPreview.AddPackedChunk(ChunkType::kMapPreview, 0, CMapWriter::PreviewBody(p), static_cast<uint32_t>(c.edge));
        EXPECT_EQ(Open(noPreview.Build(), c.want), c.status) << c.edge << " want " << c.want;
        int wd = -1, h = -1;
        uint16_t* px = nullptr;
        MA_GetPreviewMapRawData(&wd, &h, &px);
        if (c.want == 0) {
            EXPECT_EQ(px, nullptr);
        }
    }
    // A preview body of the wrong size for its edge is damaged.
    SMapInfo in = SampleInfo();
    in.previewEdge = 0;
    CMapWriter w(in);
    // A pixel takes two bytes, so edge 128 needs 32768 bytes; this body has 32766, one pixel less.
    w.AddPackedChunk(ChunkType::kMapPreview, 0, Bytes(128 * 128 * 2 - 2, 1), 128);
    EXPECT_EQ(Open(w.Build()), MA_STATUS_DAMAGED);
    SMapInfo raw = SampleInfo();
    raw.packPreview = false;
    EXPECT_EQ(Open(CMapWriter(raw).Build()), MA_STATUS_OK);
}

TEST_F(MapAccessTest, NotAMapOrNoFile)
{
    CChunkFileWriter f(0xAABBCCDD, 30);
    int checksum = 0;
    // The checksum is handed out although the file is refused.
    EXPECT_EQ(Open(f.Bytes(), 1, &checksum), MA_STATUS_NOT_A_MAP);
    EXPECT_EQ(checksum, static_cast<int>(0xAABBCCDD));
    // Three bytes cannot even fill the 8-byte file header.
    EXPECT_EQ(Open(Bytes{1, 2, 3}), MA_STATUS_NOT_A_MAP);
    int cs = -1, status = -1;
    MA_OpenMapFile(dir.File("missing.map").c_str(), &cs, &status, 1);
    EXPECT_EQ(status, MA_STATUS_CANNOT_OPEN);
    // A failed open still sets the checksum, to 0; the -1 from above must not survive.
    EXPECT_EQ(cs, 0);
}

TEST_F(MapAccessTest, DamagedChunksAreRefused)
{
    const SMapInfo in = SampleInfo();
    struct Case {
        const char* what;
        J6::SChunkHeader header;
        Bytes body;
        int status;
    };
    auto header = [](uint16_t type, uint16_t sub, uint32_t stored, uint32_t unpacked, uint32_t param) {
        J6::SChunkHeader h;
        h.type = type;
        h.sub = sub;
        h.storedSize = stored;
        h.unpackedSize = unpacked;
        h.param = param;
        return h;
    };
    const Bytes players9 = CMapWriter::PlayersBody(std::vector<mapwriter::SMapPlayer>(9));
    // Six bytes are packed, the zero included; the case that uses this claims seven.
    const Bytes packedText = CChunkFileWriter::Pack("hello", 6);
    // A player record takes 45 bytes, so nine need 405. A set-up takes 33 bytes for its name and 2
    // for each of the three players: 33 + 6 = 39. Byte 33 is thus the first player's team, and 5
    // names a team that three players cannot have. Status 4 is expected only for texts that unpack
    // wrongly; a general body that does not unpack gives 3, as does a text that is too long.
    const Case cases[] = {
        {"nine players", header(2, 0, 405, 0, 9), players9, 3},
        {"no players", header(2, 0, 0, 0, 0), {}, 3},
        {"player body too short", header(2, 0, 44, 0, 1), Bytes(44, 0), 3},
        {"race out of range", header(2, 0, 45, 0, 1), Bytes(45, 7), 3},
        {"set-up sub-id 10", header(3, 10, 39, 0, 0), Bytes(39, 0), 3},
        {"set-up body too short", header(3, 0, 33, 0, 0), Bytes(33, 0), 3},
        {"team beyond the players", header(3, 0, 39, 0, 0), [] { Bytes b(39, 0); b[33] = 5; return b; }(), 3},
        {"general body too short", header(1, 0, 20, 0, 0), Bytes(20, 0), 3},
        {"general body beyond the work buffer", header(1, 0, 300000, 0, 0), Bytes(300000, 0), 3},
        {"editor information too short", header(66, 0, 10, 0, 0), Bytes(10, 0), 3},
        {"general body that does not unpack", header(1, 0, 6, 24, 0), Bytes(6, 0xFF), 3},
        {"text that does not unpack", header(11, 0, 6, 40, 0), Bytes(6, 0xFF), 4},
        {"text unpacking short", header(11, 0, static_cast<uint32_t>(packedText.size()), 7, 0), packedText, 4},
        {"text longer than its buffer", header(12, 0, 9000, 9000, 0), Bytes(9000, 0), 3},
    };
    for (const Case& c : cases) {
        CMapWriter w(in);
        w.AddChunk(0x7777, 0, {});  // keeps the writer's own chunks intact
        Bytes file = w.Build();
        // Both chunks have empty bodies, so they are two headers of 24 bytes. The writer's good
        // chunks stay in front, which is why the set-up cases are checked against three players.
        file.resize(file.size() - 48);  // drop the filler and the end chunk
        CChunkFileWriter tail;
        tail.AddWithHeader(c.header, c.body.data(), c.body.size());
        tail.AddRaw(5, 0, nullptr, 0);
        file.insert(file.end(), tail.Bytes().begin() + 8, tail.Bytes().end());
        EXPECT_EQ(Open(file), c.status) << c.what;
    }
}

TEST_F(MapAccessTest, ShortReadsAreDamage)
{
    // The cuts fall 10 bytes into the first chunk's header (18), 10 bytes into its body (42) and 5
    // bytes into the header of the end chunk.
    const Bytes file = CMapWriter(SampleInfo()).Build();
    // Cut inside a header and inside the general body.
    for (size_t cut : {size_t(8 + 10), size_t(8 + 24 + 10), file.size() - 24 + 5}) {
        Bytes part(file.begin(), file.begin() + cut);
        EXPECT_EQ(Open(part), MA_STATUS_DAMAGED) << cut;
    }
}

TEST_F(MapAccessTest, PlayerCountsAndSetUps)
{
    SMapInfo in = SampleInfo();
    in.declaredPlayers = 6;
    in.players.resize(4, {1, 5, 5, "P"});
    // A set-up needs a team entry for each player, so the lists grow along with the player list.
    for (auto& s : in.setups)
        s.teams.resize(4);
    ASSERT_EQ(Open(CMapWriter(in).Build()), MA_STATUS_OK);
    int n = 0;
    MA_GetNumberOfPlayers(&n);
    EXPECT_EQ(n, 4);  // chunk 2 overrides chunk 1

    // Without player records the count declared in the general chunk stands.
    in.players.clear();
    in.setups.clear();
    ASSERT_EQ(Open(CMapWriter(in).Build()), MA_STATUS_OK);
    MA_GetNumberOfPlayers(&n);
    EXPECT_EQ(n, 6);
    int race, x, y, control, noTeam, team;
    char *name, *setupName;
    MA_GetPlayerData(1, 0, &race, &x, &y, &name, &setupName, &control, &noTeam, &team);
    EXPECT_EQ(x, 128);  // the reset table's one player
    GameFree(name);
    GameFree(setupName);
    // Player 2 is within the count of six but has no record, so the position is 0.
    MA_GetPlayerData(2, 0, &race, &x, &y, &name, &setupName, &control, &noTeam, &team);
    EXPECT_EQ(x, 0);
    GameFree(name);
    GameFree(setupName);

    // Set-up sub-id 9 is the last one: ten set-ups.
    SMapInfo nine = SampleInfo();
    // The count is the highest sub-id plus one, not the number of set-up chunks: this single chunk
    // makes ten.
    nine.setups = {{9, "Last", {{0, 1}, {0, 1}, {0, 1}}}};
    ASSERT_EQ(Open(CMapWriter(nine).Build()), MA_STATUS_OK);
    MA_GetNumberOfSetups(&n);
    EXPECT_EQ(n, 10);
}

TEST_F(MapAccessTest, EmptyFlagAndRawTexts)
{
    SMapInfo in = SampleInfo();
    CMapWriter piles(in);
    // A piles chunk leaves the map empty; the homlings chunk further down clears the flag.
    piles.AddChunk(ChunkType::kMapPiles, 0, Bytes(4, 0));
    ASSERT_EQ(Open(piles.Build()), MA_STATUS_OK);
    int size, mode, options, value, empty;
    MA_GetMapData(&size, &mode, &options, &value, &empty);
    EXPECT_EQ(empty, 1);
    CMapWriter homlings(in);
    homlings.AddChunk(ChunkType::kMapHomlings, 0, Bytes(4, 0));
    homlings.AddChunk(ChunkType::kMapTandT, 0, Bytes{'r', 'a', 'w', 0});  // a raw text: read as empty
    ASSERT_EQ(Open(homlings.Build()), MA_STATUS_OK);
    MA_GetMapData(&size, &mode, &options, &value, &empty);
    EXPECT_EQ(empty, 0);
    char* t = nullptr;
    MA_GetDescriptionText(1, &t);
    EXPECT_EQ(TakeText(t), "");  // the later raw chunk replaced the packed text
}

TEST_F(MapAccessTest, TextsHoldUpTo8192Characters)
{
    SMapInfo in = SampleInfo();
    in.description = std::string(8192, 'd');  // written with its zero: 8193 bytes
    ASSERT_EQ(Open(CMapWriter(in).Build()), MA_STATUS_OK);
    char* t = nullptr;
    MA_GetDescriptionText(0, &t);
    EXPECT_EQ(TakeText(t), in.description);
    // 8193 characters and the zero make 8194 bytes, one more than fits.
    in.description += 'd';
    EXPECT_EQ(Open(CMapWriter(in).Build()), MA_STATUS_DAMAGED);
}

TEST_F(MapAccessTest, DamagedSecondPreviewDropsTheFirst)
{
    // A good 128 preview, then one claiming 256 with a body that does not fit:
    // the first must not be handed out under the second's edge.
    SMapInfo in = SampleInfo();
    CMapWriter w(in);
    // The body has 128 * 128 * 2 = 32768 bytes, while edge 256 would need 131072.
    w.AddPackedChunk(ChunkType::kMapPreview, 0, CMapWriter::PreviewBody(in), 256);
    EXPECT_EQ(Open(w.Build()), MA_STATUS_DAMAGED);
    int wd = -1, h = -1;
    // Starts as a non-null dummy that is never read through, so a null afterwards must come from
    // the getter.
    uint16_t* px = reinterpret_cast<uint16_t*>(1);
    MA_GetPreviewMapRawData(&wd, &h, &px);
    EXPECT_EQ(px, nullptr);
    EXPECT_EQ(wd, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(MapAccessTest, FlagsOfAFailedOpenStay)
{
    SMapInfo in = SampleInfo();
    CMapWriter w(in);
    Bytes file = w.Build();
    // The editor mark comes before the missing end, so it has been noted when the open fails and
    // stays readable. The player count must still read 0, since the map does not count as loaded.
    file.resize(file.size() - 24);  // no end chunk
    EXPECT_EQ(Open(file), MA_STATUS_DAMAGED);
    int flag = 0;
    MA_IsEditorMap(&flag);
    EXPECT_EQ(flag, 1);
    int n = -1;
    MA_GetNumberOfPlayers(&n);
    EXPECT_EQ(n, 0);  // not loaded
}

} // namespace
