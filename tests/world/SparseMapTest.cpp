/*
 * Exercises a byte layer that stores an entry only where a value differs from the default, along
 * with its node pool and its chunk format. The in-memory tests set values, read them back and
 * count entries; two of them also watch the chunk count of the pool that layers of this type
 * share. The file tests put chunk 77 into a temporary directory, through SaveMap or from hand-made
 * records, and load it from there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "mapwriter/ChunkFileWriter.h"
#include "support/TempDir.h"
#include "world/TSparseMap.h"

namespace {

using Map = TSparseMap<unsigned char>;

TEST(SparseMapTest, EntriesOnlyWhereTheValueDiffersFromTheDefault)
{
    Map m(32, 4, 0);
    m.Set(5, 1, 0);  // the default where there is no entry: nothing
    EXPECT_EQ(m.Entries(), 0u);
    m.Set(5, 1, 7);
    m.Set(2, 1, 4);
    m.Set(31, 1, 9);
    m.Set(5, 1, 8);  // replaces
    EXPECT_EQ(m.Entries(), 3u);
    EXPECT_EQ(m.Get(5, 1), 8);
    EXPECT_EQ(m.Get(2, 1), 4);
    EXPECT_EQ(m.Get(31, 1), 9);
    EXPECT_EQ(m.Get(3, 1), 0);
    EXPECT_EQ(m.Get(5, 2), 0);
    m.Set(5, 1, 0);  // removes the entry
    EXPECT_EQ(m.Entries(), 2u);
    EXPECT_EQ(m.Get(5, 1), 0);
    // Outside the layer nothing is stored.
    m.Set(32, 1, 3);
    m.Set(1, 4, 3);
    EXPECT_EQ(m.Entries(), 2u);
    EXPECT_EQ(m.Get(32, 1), 0);
}

TEST(SparseMapTest, NodesGoBackToTheSharedPool)
{
    // The pool is reached through the type and may already hold chunks from earlier tests, so only
    // its growth is measured.
    const unsigned int chunksBefore = Map::Pool().Pool().GetChunkCount();
    for (int round = 0; round < 50; ++round) {
        Map m(64, 64, 0);
        for (uint32_t x = 0; x < 64; ++x)
            m.Set(x, x, 1);
    }
    // 50 layers of 64 rows: 12800 nodes if none came back; the pool grew at
    // most for one layer's worth.
    EXPECT_LE(Map::Pool().Pool().GetChunkCount(), chunksBefore + (64 * 3) / 16 + 1);
}

TEST(SparseMapTest, ConstructEmptiesEveryRowAndReturnsItsNodes)
{
    Map m(16, 8, 0);
    const unsigned int chunksBefore = Map::Pool().Pool().GetChunkCount();
    for (int round = 0; round < 50; ++round) {
        // The values run from 1 to 16 and so never equal the default 0. With x % 8, row 3 gets
        // columns 3 and 11, so Construct has to release rows that hold more than one entry.
        for (uint32_t x = 0; x < 16; ++x)
            m.Set(x, x % 8, static_cast<unsigned char>(1 + x));
        EXPECT_EQ(m.Get(3, 3), 4);
        m.Construct();
        EXPECT_EQ(m.Entries(), 0u);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                ASSERT_EQ(m.Get(x, y), 0) << x << "," << y;
    }
    EXPECT_LE(Map::Pool().Pool().GetChunkCount(), chunksBefore + 16 / 16 + 1);
    m.Set(15, 7, 2);
    EXPECT_EQ(m.Get(15, 7), 2);
    EXPECT_EQ(m.Entries(), 1u);
}

class SparseMapFileTest : public ::testing::Test {
protected:
    std::string Write(const std::vector<uint8_t>& body)
    {
        mapwriter::CChunkFileWriter f;
        f.AddRaw(77, 0, body.data(), body.size());
        return dir.Write("s" + std::to_string(++n) + ".bin", f.Bytes());
    }
    // A record is 12 bytes: the value, three zero bytes, then column and row as little-endian
    // 32-bit numbers. A record with value 0 ends the chunk.
    static std::vector<uint8_t> Record(uint8_t v, uint32_t x, uint32_t y)
    {
        std::vector<uint8_t> r(12, 0);
        r[0] = v;
        ByteOrder::PutLE32(&r[4], x);
        ByteOrder::PutLE32(&r[8], y);
        return r;
    }
    TempDir dir;
    int n = 0;
};

TEST_F(SparseMapFileTest, SaveAndLoadRoundTrip)
{
    Map a(16, 16, 0);
    a.Set(3, 2, 17);
    a.Set(1, 2, 5);
    a.Set(15, 15, 200);
    const std::string path = dir.File("icons.map");
    {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(path.c_str(), CFile::kWriteBinary, false), 1);
        a.SaveMap(f, 77);
        ASSERT_EQ(f.Close(), 1);
    }
    J6::CMapFile f;
    ASSERT_EQ(f.Open(path.c_str(), CFile::kReadBinary, false), 1);
    int param = 0, size = 0;
    const uint8_t* body = static_cast<const uint8_t*>(f.LoadChunk(77, 0, param, &size));
    // Three entries and the end record. (1, 2) comes first although it was set after (3, 2), and
    // byte 36 is the value of the fourth record.
    ASSERT_EQ(size, 4 * 12);
    // Row by row, then by column.
    EXPECT_EQ(body[0], 5);
    EXPECT_EQ(ByteOrder::GetLE32(body + 4), 1u);
    EXPECT_EQ(body[12], 17);
    EXPECT_EQ(body[36], 0);
    f.CloseChunk(77, 0);
    Map b(16, 16, 0);
    b.Set(9, 9, 1);  // replaced by the load
    b.LoadMap(f, 77);
    EXPECT_EQ(b.Entries(), 3u);
    EXPECT_EQ(b.Get(3, 2), 17);
    EXPECT_EQ(b.Get(15, 15), 200);
    EXPECT_EQ(b.Get(9, 9), 0);
}

TEST_F(SparseMapFileTest, DamagedChunksAreRefused)
{
    // Column 16 is the first outside a layer of width 16. With the end record appended, the column
    // is the only thing wrong with this body.
    std::vector<uint8_t> off = Record(3, 16, 0);
    const std::vector<uint8_t> end = Record(0, 0, 0);
    off.insert(off.end(), end.begin(), end.end());
    const std::vector<std::vector<uint8_t>> bodies = {
        off,                  // a column outside the layer
        Record(3, 1, 1),      // no end record
        {1, 2, 3},            // not whole records
    };
    for (const auto& body : bodies) {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(Write(body).c_str(), CFile::kReadBinary, false), 1);
        Map m(16, 16, 0);
        EXPECT_THROW(m.LoadMap(f, 77), CJ6InvalidMapException);
        // The record at (1, 1) in the second body is valid by itself, yet it must not stay behind
        // when the load fails.
        EXPECT_EQ(m.Entries(), 0u);
        EXPECT_THROW(m.LoadMap(f, 78), CJ6InvalidMapException);  // missing
    }
}

} // namespace
