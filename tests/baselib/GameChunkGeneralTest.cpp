/*
 * Checks how CGameChunkGeneral is stored and read back: the byte offsets of a version 7 body, the
 * fields its CRC covers, the defaults that shorter, older bodies leave behind, and the input that
 * is refused. Filled supplies the same populated object each time, SaveBody turns it into bytes
 * and LoadBody reads bytes back, so a test can edit single bytes between the two. The tests that
 * compare a CRC with an independently known value call FillTable first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/CRCGenerator.h"
#include "baselib/FileEx.h"
#include "baselib/GameChunkGeneral.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Collects what a saving stream writes.
class CRecorder : public CFileEx {
public:
    Bytes bytes;
    int Write(const void* buffer, int size, int count, const char*, int) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + size * count);
        return count;
    }
};

Bytes SaveBody(CGameChunkGeneral& g)
{
    // Declared before the chunk, so it is destroyed after it and the chunk's file target stays
    // alive throughout.
    CRecorder rec;
    CJ6MemChunk c;
    c.InitSaveData(&rec);
    g.Save(c);
    // Writes out what the chunk still holds in its buffer. Without it a body smaller than that
    // buffer would be missing from the recorder when the bytes are returned.
    c.Done();
    return rec.bytes;
}

void LoadBody(CGameChunkGeneral& g, const Bytes& b)
{
    CJ6MemChunk c;
    c.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
    g.Load(c);
}

// CRC-16/ARC bit by bit, without the table.
uint16_t BitwiseCrc(const Bytes& data)
{
    // Starts at 0 and shifts right with the reflected polynomial 0xA001, so it gives an answer
    // that owes nothing to CRCGenerator::Table.
    uint16_t crc = 0;
    for (uint8_t b : data) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

CGameChunkGeneral Filled()
{
    CGameChunkGeneral g;
    g.m_iSaveFormat = 7;
    g.m_iCampaign = 2;
    g.m_iMission = 4;
    g.m_iGameType = 3;
    g.m_iMapSize = 256;
    g.SetGameName("Viking 5");
    g.SetMapFile("Map/Campaign/viking04.map");
    g.m_iSaveTime = 1700000000;
    g.m_iSetupPlayerCount = 2;
    // Only slots 0 and 1 are in use. The CRC is not set here, so a test that needs it calls
    // GenerateCRC itself.
    g.m_uPlayerCount = 2;
    g.m_acPlayers[0].m_iType = 1;
    g.m_acPlayers[0].SetName("Astrid");
    g.m_acPlayers[0].m_iColor = 3;
    g.m_acPlayers[0].m_iStartX = 40;
    g.m_acPlayers[0].m_iStartY = 50;
    g.m_acPlayers[1].m_iType = 2;
    g.m_acPlayers[1].SetName("Bjorn");
    g.m_acPlayers[1].m_uTeam = 1;
    g.m_iSetupValue = 11;
    g.m_iBriefingText = 900;
    g.m_uFlagCount = 7;
    g.m_auSetupFlags[6] = 1;
    g.m_uMapMode = 1;
    g.m_iGameValue = -1;
    g.m_iLocalSlot = 1;
    g.m_uSecondFlag = 1;
    g.m_uClanShortcuts = 1;
    g.m_uTick = 12000;
    g.m_iTickLength = 50;
    return g;
}

TEST(CRCGenerator, CheckValue)
{
    CRCGenerator::FillTable();
    // 0xBB3D is the published check value of CRC-16/ARC for the text "123456789".
    EXPECT_EQ(CRCGenerator::Update(0, "123456789", 9), 0xBB3D);
    EXPECT_EQ(CRCGenerator::Table[255] >> 16, 0u);
}

TEST(GameChunkGeneral, Version7BodyLayout)
{
    CRCGenerator::FillTable();
    CGameChunkGeneral g = Filled();
    g.GenerateCRC();
    const Bytes b = SaveBody(g);
    // The size does not depend on the player count: eight player records of 53 bytes are stored
    // from offset 332, and 332 + 8 * 53 = 756 is where the set-up value follows.
    ASSERT_EQ(b.size(), 825u);
    struct Word { size_t offset; uint32_t value; };
    // The second player record starts at 332 + 53 = 385, which is why its type is expected at 389
    // and its team, the record's last byte, at 437. Seven set-up flags fill 799 to 805, so the
    // next signature lands on 806.
    const Word words[] = {{0, 0x2D642B9B}, {4, 7}, {8, 7}, {12, 3}, {28, 256}, {320, 1700000000}, {324, 2},
                          {328, 2}, {332, 1}, {336, 1}, {372, 3}, {376, 40}, {380, 50}, {385, 1}, {389, 2},
                          {756, 11}, {760, 0xFFFFFFFF}, {764, 12000}, {768, 50}, {773, 4}, {777, 0x2D642B9C},
                          {781, 0x7D642B9B}, {785, 900}, {789, 0x8D642B9C}, {793, 0x0D642B9B}, {806, 0x1D642B9B},
                          {816, 0x1D642B9D}, {821, 0x1D642B9E}};
    for (const Word& w : words)
        EXPECT_EQ(ByteOrder::GetLE32(&b[w.offset]), w.value) << w.offset;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[32])), "Viking 5");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[64])), "Map/Campaign/viking04.map");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[340])), "Astrid");
    EXPECT_EQ(b[437], 1);  // team of player 2
    EXPECT_EQ(b[772], 2);  // campaign byte
    EXPECT_EQ(b[797], 1);  // map mode
    EXPECT_EQ(b[798], 7);
    EXPECT_EQ(b[805], 1);  // last set-up flag
    EXPECT_EQ(b[810], 1);
    EXPECT_EQ(b[811], 1);
    EXPECT_EQ(b[820], 1);

    // The CRC over the identifying fields, high byte first in the file.
    Bytes fed;
    // Feeds a word low byte first, whatever the byte order of the machine.
    auto put32 = [&fed](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            fed.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(7);
    put32(3);
    put32(0);
    put32(0);
    put32(0);
    put32(256);
    // The CRC takes the set-up value before the game name although the file stores it far behind,
    // at 756. A slice of the body can therefore not be hashed in place of this list.
    put32(11);
    // All 32 bytes of the name field count, including those behind the terminator.
    fed.insert(fed.end(), b.begin() + 32, b.begin() + 64);
    put32(2);
    put32(2);
    put32(12000);
    put32(50);
    for (int p = 0; p < 2; ++p) {
        const CSavedPlayer& s = g.m_acPlayers[p];
        put32(static_cast<uint32_t>(s.m_iType));
        put32(static_cast<uint32_t>(s.m_iColor));
        fed.push_back(s.m_uTeam);
        fed.insert(fed.end(), s.m_acName, s.m_acName + 32);
    }
    // 28 + 32 + 16 bytes of general fields and two players of 41 bytes make 158 bytes in all.
    const uint16_t crc = BitwiseCrc(fed);
    // A CRC of 0xBB3D, for example, would be stored as BB 3D 00 00.
    EXPECT_EQ(b[812], crc >> 8);
    EXPECT_EQ(b[813], crc & 0xFF);
    EXPECT_EQ(b[814], 0);
    EXPECT_EQ(b[815], 0);

    CGameChunkGeneral back;
    LoadBody(back, b);
    EXPECT_EQ(SaveBody(back), b);
}

TEST(GameChunkGeneral, CrcCoversOnlyTheIdentifyingFields)
{
    CGameChunkGeneral g = Filled();
    g.GenerateCRC();
    const uint32_t base = g.m_uCRC;
    // Each call starts from a fresh Filled object, so one change never carries over into the next
    // comparison.
    auto crcAfter = [](void (*change)(CGameChunkGeneral&)) {
        CGameChunkGeneral h = Filled();
        change(h);
        h.GenerateCRC();
        return h.m_uCRC;
    };
    EXPECT_EQ(crcAfter([](CGameChunkGeneral& h) { h.SetMapFile("Map/other.map"); }), base);
    EXPECT_EQ(crcAfter([](CGameChunkGeneral& h) { h.m_iSaveTime = 1; }), base);
    EXPECT_EQ(crcAfter([](CGameChunkGeneral& h) { h.m_acPlayers[0].m_iStartX = 1; }), base);
    // Slot 2 lies beyond the player count of 2 and must not influence the CRC.
    EXPECT_EQ(crcAfter([](CGameChunkGeneral& h) { h.m_acPlayers[2].SetName("outside"); }), base);
    EXPECT_NE(crcAfter([](CGameChunkGeneral& h) { h.m_acPlayers[1].SetName("Bjarni"); }), base);
    EXPECT_NE(crcAfter([](CGameChunkGeneral& h) { h.m_acPlayers[1].m_uTeam = 0; }), base);
    EXPECT_EQ(g.m_uCRC >> 16, 0u);
}

TEST(GameChunkGeneral, OlderVersionsLoadWithDefaults)
{
    CGameChunkGeneral g = Filled();
    g.GenerateCRC();
    Bytes v5 = SaveBody(g);
    // 810 is the end of the signature at 806. A loader that still asked for the later fields would
    // run out of bytes and raise.
    v5.resize(810);
    ByteOrder::PutLE32(&v5[4], 5);
    CGameChunkGeneral r;
    // Stale values, to show that loading resets these fields even when the body does not hold
    // them.
    r.m_uCRC = 99;
    r.m_uClanShortcuts = 5;
    LoadBody(r, v5);
    EXPECT_EQ(r.m_uCRC, 0u);
    EXPECT_EQ(r.m_iLocalSlot, -1);
    EXPECT_EQ(r.m_uClanShortcuts, 0);
    EXPECT_EQ(r.m_uMapMode, 1);
    EXPECT_EQ(r.m_iMapSize, 256);

    Bytes v2 = {0x9B, 0x2B, 0x64, 0x2D, 2, 0, 0, 0};
    CGameChunkGeneral r2;
    r2.m_iMapSize = 77;
    r2.m_uMapMode = 2;
    LoadBody(r2, v2);
    EXPECT_EQ(r2.m_iMapSize, 77);  // untouched
    EXPECT_EQ(r2.m_uMapMode, 0);   // step-one default
    EXPECT_EQ(r2.m_iLocalSlot, -1);
}

TEST(GameChunkGeneral, RefusedBodies)
{
    CGameChunkGeneral g = Filled();
    const Bytes good = SaveBody(g);
    // The word is written at offset first; a cut of 0 keeps the full length. The last case
    // rewrites the signature already there, so only the missing final byte can cause its refusal.
    struct Case { const char* what; size_t offset; uint32_t value; size_t cut; };
    const Case cases[] = {
        {"version 8", 4, 8, 0},
        {"version 0", 4, 0, 0},
        {"nine players", 328, 9, 0},
        {"wrong signature", 777, 0x12345678, 0},
        {"body cut short", 0, 0x2D642B9B, 824},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        ByteOrder::PutLE32(&b[c.offset], c.value);
        if (c.cut)
            b.resize(c.cut);
        CGameChunkGeneral r;
        EXPECT_THROW(LoadBody(r, b), CJ6InvalidMapException) << c.what;
    }
    // The limit of eight players holds for saving as well.
    CGameChunkGeneral many = Filled();
    many.m_uPlayerCount = 9;
    EXPECT_THROW(SaveBody(many), CJ6InvalidMapException);
}

TEST(GameChunkGeneral, LoadedFieldsAreMadeSafe)
{
    CGameChunkGeneral g = Filled();
    Bytes b = SaveBody(g);
    // The stored CRC is not renewed after these edits, and the loads below are still expected to
    // succeed.
    std::memset(&b[32], 'x', 32);    // game name without terminator
    std::memset(&b[64], 'y', 256);   // map file without terminator
    std::memset(&b[340], 'z', 32);   // player name without terminator
    struct Campaign { uint8_t stored; int32_t loaded; };
    // Campaigns up to 9 are kept; 10 and above fall back to 0.
    for (Campaign c : {Campaign{9, 9}, Campaign{10, 0}, Campaign{255, 0}}) {
        b[772] = c.stored;
        CGameChunkGeneral r;
        LoadBody(r, b);
        EXPECT_EQ(r.m_iCampaign, c.loaded);
        EXPECT_EQ(std::strlen(r.m_acGameName), 31u);
        EXPECT_EQ(std::strlen(r.m_acMapFile), 255u);
        EXPECT_EQ(std::strlen(r.m_acPlayers[0].m_acName), 31u);
        EXPECT_FALSE(r.IsMapFileAcceptable());
    }
    // A player record of another version is skipped; the signature test then fails.
    ByteOrder::PutLE32(&b[332], 2);
    CGameChunkGeneral r;
    EXPECT_THROW(LoadBody(r, b), CJ6InvalidMapException);
}

// The prefix is case-sensitive, and empty, "." and ".." path parts are refused, as is a path that
// ends at the folder.
TEST(GameChunkGeneral, OnlyRelativeMapPathsUnderMapAreAccepted)
{
    struct Case { const char* path; bool ok; };
    const Case cases[] = {
        {"Map/Campaign/roman01.map", true}, {"Map/Tutorial/tutorial01.edm", true}, {"Map/x.map", true},
        {"/etc/passwd", false}, {"Map/../Save/0.sav", false}, {"Map/Campaign/../../x", false},
        {"../Map/x.map", false}, {"Save/0.sav", false}, {"Map/", false}, {"Map//x.map", false},
        {"Map/./x.map", false}, {"Map\\..\\x", false}, {"map/x.map", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameChunkGeneral::IsAcceptableMapPath(c.path), c.ok) << c.path;
    CGameChunkGeneral g;
    g.SetGameName("a name that is far longer than thirty-one characters");
    EXPECT_EQ(std::strlen(g.m_acGameName), 31u);
}

} // namespace
