// Growth and bounds of CMemoryStream.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "baselib/MemoryStream.h"
#include "support/TempDir.h"

namespace {
constexpr int kMiB2 = 2097152;
}

TEST(CMemoryStream, GrowthRule)
{
    struct Case {
        int capacity;
        int position;
        int write;
        int grown;
    };
    const Case cases[] = {
        {0, 0, 1, 1},
        {0, 0, 72, 72},
        {0, 0, 73, kMiB2},
        {16, 0, 16, 16},
        {16, 10, 7, 17},
        {16, 16, 100, kMiB2},
        {kMiB2, kMiB2, 1, 2 * kMiB2},           // 2 MiB more than before
        {10, 0, kMiB2 + 100, kMiB2 + 100},     // old + 2 MiB is less than needed
    };
    for (const Case& c : cases) {
        CMemoryStream s(c.capacity);
        s.SetPosition(c.position);
        std::vector<uint8_t> bytes(static_cast<size_t>(c.write), 0x5A);
        EXPECT_EQ(s.Write(bytes.data(), c.write), c.write);
        EXPECT_EQ(s.GetCapacity(), c.grown) << c.capacity << "+" << c.write;
        EXPECT_EQ(s.GetLength(), c.position + c.write);
        EXPECT_EQ(s.GetPosition(), c.position + c.write);
    }
}

TEST(CMemoryStream, GrowingKeepsPositionAndData)
{
    CMemoryStream s(4);
    s.WriteIntLE(0x04030201);
    s.SetPosition(2);
    s.SetLength(100);  // the data and both marks stay where they were
    EXPECT_EQ(s.GetCapacity(), 100);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.GetPosition(), 2);
    EXPECT_EQ(s.ReadUByte(), 3);
    s.SetPosition(0);
    s.Write("abcdefgh", 8);  // grows from inside the data
    EXPECT_EQ(s.GetLength(), 8);
    EXPECT_EQ(std::memcmp(s.GetBuffer(), "abcdefgh", 8), 0);
    s.SetLength(50);  // never shrinks
    EXPECT_EQ(s.GetCapacity(), 100);
}

TEST(CMemoryStream, CheckMaxWriteRaisesTheLength)
{
    CMemoryStream s(16);
    s.Skip(5);
    EXPECT_EQ(s.GetLength(), 0);
    s.CheckMaxWrite();
    EXPECT_EQ(s.GetLength(), 5);
    // The bytes skipped over read as zeros, not as whatever the heap held.
    uint8_t gap[5] = {1, 1, 1, 1, 1};
    s.SetPosition(0);
    EXPECT_EQ(s.Read(gap, 5), 5);
    EXPECT_EQ(std::vector<uint8_t>(gap, gap + 5), std::vector<uint8_t>(5, 0));
    s.Skip(100);
    s.CheckMaxWrite();  // not past the buffer
    EXPECT_EQ(s.GetLength(), 16);
}

TEST(CMemoryStream, MovesOutsideTheDataAreHarmless)
{
    CMemoryStream s(8);
    s.WriteIntLE(1);
    uint8_t buf[4];
    s.SetPosition(-3);
    EXPECT_EQ(s.Read(buf, 4), 0);
    EXPECT_EQ(s.Write(buf, 4), 0);
    s.SetPosition(1000);
    EXPECT_EQ(s.Read(buf, 4), 0);
    // A write past the end fills the gap with zeros.
    EXPECT_EQ(s.Write("x", 1), 1);
    EXPECT_EQ(s.GetLength(), 1001);
    EXPECT_EQ(s.GetBuffer()[500], 0);
    s.SetPosition(0x7FFFFFFF);
    EXPECT_EQ(s.Write("xy", 2), 0);
}

TEST(CMemoryStream, OverCallersBufferAndFromFile)
{
    uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    CMemoryStream over(data, 6);
    EXPECT_EQ(over.GetLength(), 6);
    EXPECT_EQ(over.ReadIntBE(), 0x01020304);
    over.SetPosition(6);
    over.WriteByte(7);  // moves into an owned buffer; the caller's is left alone
    EXPECT_EQ(over.GetLength(), 7);
    EXPECT_NE(over.GetBuffer(), data);
    EXPECT_EQ(over.GetBuffer()[0], 1);

    TempDir dir;
    std::string path = dir.Write("f.bin", std::vector<uint8_t>{9, 8, 7});
    CMemoryStream loaded(path.c_str());
    EXPECT_EQ(loaded.GetLength(), 3);
    EXPECT_EQ(loaded.GetCapacity(), 3);
    EXPECT_EQ(loaded.ReadUByte(), 9);
    CMemoryStream missing(dir.File("none").c_str());
    EXPECT_EQ(missing.GetLength(), 0);
    EXPECT_EQ(missing.GetCapacity(), 0);
    EXPECT_EQ(missing.ReadIntLE(), 0);
    EXPECT_TRUE(loaded.Close());
    EXPECT_EQ(loaded.GetBuffer(), nullptr);
    EXPECT_EQ(loaded.GetLength(), 0);
}
