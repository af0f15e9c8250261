/*
 * Checks the stored form of logic events: a 17-byte little-endian head holding tick, player,
 * LParam, type and WParam in that order, followed by the payload bytes. Saving runs through a real
 * file, while loading reads from a buffer in memory. The payload size is not part of the stored
 * bytes, so whoever loads an event must set m_usPayloadSize before calling Load. Copying an event
 * shares the payload pointer, whereas Load puts the bytes into an array of its own, which
 * ReleasePayload gives up.
 */
#include "baselib/Evn_Logic.h"

#include <gtest/gtest.h>

#include <vector>

#include "baselib/EventTypes.h"
#include "baselib/FileEx.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/TempDir.h"

namespace {

std::vector<uint8_t> SaveThroughFile(CEvn_Logic& record)
{
    TempDir dir;
    const std::string path = dir.File("evn.bin");
    {
        CFileEx file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::kWriteBinary, false));
        CJ6MemChunk chunk;
        chunk.InitSaveData(&file);
        record.Save(chunk);
        // The chunk writes into the file, so it is finished before the file closes, and the scope
        // ends both before the bytes are read back.
        chunk.Done();
        file.Close();
    }
    return ReadFileBytes(path);
}

} // namespace

TEST(EvnLogicTest, StoredFormWithoutPayloadIs17Bytes)
{
    // The arguments are type, WParam, LParam and player, but LParam is stored ahead of type: 4 + 1
    // + 4 + 4 + 4 = 17 bytes.
    CEvn_Logic r(0x11223344, 0x55667788, 0x99AABBCC, 7);
    r.m_uiTick = 0x01020304;
    r.m_ucMsgNumber = 9;  // not stored
    const std::vector<uint8_t> expected = {0x04, 0x03, 0x02, 0x01, 7,    0xCC, 0xBB, 0xAA, 0x99,
                                           0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};
    EXPECT_EQ(SaveThroughFile(r), expected);
}

TEST(EvnLogicTest, PayloadOfSixBytesGives23AndLoadsBack)
{
    uint8_t payload[6] = {1, 2, 3, 4, 5, 6};
    CEvn_Logic r(EventType::kCmdSendTo, 10, 20, 2, payload, 6);
    r.m_uiTick = 40;
    std::vector<uint8_t> bytes = SaveThroughFile(r);
    ASSERT_EQ(bytes.size(), 23u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 17, bytes.end()), std::vector<uint8_t>(payload, payload + 6));

    CEvn_Logic back;
    back.m_usPayloadSize = 6;  // the reader sets the size first
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    back.Load(chunk);
    EXPECT_EQ(chunk.Tell(), 23);
    EXPECT_EQ(back.m_uiTick, 40u);
    EXPECT_EQ(back.m_ucPlayer, 2u);
    EXPECT_EQ(back.m_uiType, 5014u);
    EXPECT_EQ(back.m_uiWParam, 10u);
    EXPECT_EQ(back.m_uiLParam, 20u);
    ASSERT_NE(back.m_pPayload, nullptr);
    EXPECT_NE(back.m_pPayload, payload);
    EXPECT_EQ(std::vector<uint8_t>(back.m_pPayload, back.m_pPayload + 6), std::vector<uint8_t>(payload, payload + 6));
    // Load made this array, so it is released by hand once its bytes have been compared.
    back.ReleasePayload();
    EXPECT_EQ(back.m_pPayload, nullptr);
}

TEST(EvnLogicTest, LoadWithoutPayloadReadsExactly17Bytes)
{
    std::vector<uint8_t> bytes(30, 0xEE);
    // A default event expects no payload, so 13 of the 30 bytes stay unread.
    CEvn_Logic r;
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    r.Load(chunk);
    EXPECT_EQ(chunk.Tell(), 17);
    EXPECT_EQ(r.m_pPayload, nullptr);
}

TEST(EvnLogicTest, ShortDataRaisesAndLeaksNothing)
{
    std::vector<uint8_t> bytes(20, 1);  // 17 + 3 of a 6-byte payload
    uint8_t old[1] = {0};
    CEvn_Logic r(0, 0, 0, 0, old, 6);
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    EXPECT_THROW(r.Load(chunk), CJ6InvalidMapException);
    EXPECT_EQ(r.m_pPayload, old);  // the array made for the load is gone again

    CEvn_Logic s;
    CJ6MemChunk shortChunk;
    // One byte short of the head, so the load fails even with no payload expected.
    shortChunk.InitLoadData(bytes.data(), 16);
    EXPECT_THROW(s.Load(shortChunk), CJ6InvalidMapException);
}

TEST(EvnLogicTest, CopiesSharePayload)
{
    uint8_t payload[3] = {9, 8, 7};
    CEvn_Logic a(EventType::kCmdMorphToCarrier, 1, 2, 3, payload, 3);
    CEvn_Logic b(a);
    CEvn_Logic c;
    c = a;
    // Both kinds of copy take the pointer, not the bytes, so the array has to outlive a, b and c.
    EXPECT_EQ(b.m_pPayload, payload);
    EXPECT_EQ(c.m_pPayload, payload);
    EXPECT_EQ(c.m_usPayloadSize, 3u);
    EXPECT_EQ(c.m_ucPlayer, 3u);
    // Assigning through the plain level copies the plain fields only.
    CEvn_Logic d;
    static_cast<CEvn_Event&>(d) = static_cast<CEvn_Event&>(a);
    EXPECT_EQ(d.m_uiType, 5021u);
    EXPECT_EQ(d.m_pPayload, nullptr);
}

TEST(EvnLogicTest, PlainEventsStoreNothing)
{
    CEvn_Event e(1, 2, 3);
    CJ6MemChunk chunk;
    uint8_t none = 0;
    // An empty buffer would make any read fail; the plain level reads nothing and so does not
    // throw.
    chunk.InitLoadData(&none, 0);
    e.Load(chunk);
    e.Save(chunk);
    EXPECT_EQ(chunk.Tell(), 0);
}

TEST(EvnLogicTest, SizeWithoutBytesStoresZeros)
{
    // The missing bytes are filled with zeros so that the stored length, 17 + 300 = 317, still
    // matches the size a reader will expect. 300 also shows that the size is not held in a single
    // byte.
    CEvn_Logic r(1, 2, 3, 4, nullptr, 300);
    std::vector<uint8_t> bytes = SaveThroughFile(r);
    ASSERT_EQ(bytes.size(), 317u);
    for (size_t i = 17; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0);
}
