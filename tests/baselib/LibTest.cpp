// Indexed ".bar" archives, mapped and through stdio.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "Utils/GameAlloc.h"
#include "barpack/BarWriter.h"
#include "baselib/Lib.h"
#include "support/TempDir.h"

namespace {

// The bytes run from 'a' to 'l', so each one shows its own offset and a read that starts at the
// wrong place is visible in the text it returns.
std::vector<uint8_t> Data12()
{
    std::vector<uint8_t> d(12);
    for (int i = 0; i < 12; ++i)
        d[i] = static_cast<uint8_t>('a' + i);
    return d;
}

// Entries of sizes 5, 0 and 7: offsets 0, 5, 5, 12.
std::vector<uint8_t> Archive055()
{
    // The count is the number of offsets, one more than the number of entries: entry i runs from
    // offset i to offset i + 1, and the last offset only marks the end.
    return BarArchiveFromTable(4, {0, 5, 5, 12}, Data12());
}

// Runs each test once per open mode; the parameter goes straight into the second argument of
// Lib::Open.
class LibModes : public ::testing::TestWithParam<int> {
protected:
    TempDir dir;
};

} // namespace

TEST_P(LibModes, EntriesOfSizes507)
{
    std::string path = dir.Write("t.bar", Archive055());
    Lib lib;
    ASSERT_EQ(lib.Open(path.c_str(), GetParam()), 1);
    EXPECT_EQ(lib.GetCount(), 4);
    EXPECT_EQ(lib.GetEntryCount(), 3);
    const int sizes[] = {5, 0, 7};
    // Positions are absolute in the file: 2 bytes of count plus 4 offsets of 4 bytes give 18, and
    // 18 + 5 = 23. The empty entry 1 takes no bytes, so entry 2 starts at the same place.
    const int positions[] = {18, 23, 23};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lib.GetSize(i), sizes[i]) << i;
        EXPECT_EQ(lib.GetEntryPosition(i), positions[i]) << i;
        CFileEx* stream = lib.GetDataStream(i);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->Tell(), positions[i]);
    }
    EXPECT_EQ(lib.GetSize(-1), 0);
    EXPECT_EQ(lib.GetSize(3), 0);
    EXPECT_EQ(lib.GetDataStream(-1), nullptr);
    EXPECT_EQ(lib.GetDataStream(3), nullptr);
    // An empty entry has a stream, as the loop above checks, but no data block: null here means
    // size 0 as well as a bad index.
    EXPECT_EQ(lib.GetData(1), nullptr);
    EXPECT_EQ(lib.GetData(3), nullptr);

    char* first = lib.GetData(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first, 5), "abcde");
    MemoryBlockInfo info{};
    EXPECT_TRUE(GetMemoryBlockInfo(first, info));  // from the tracked allocator
    GameFree(first);
    char* third = lib.GetData(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(std::string(third, 7), "fghijkl");
    delete[] third;

    // Reading an entry in place through its stream.
    CFileEx* stream = lib.GetDataStream(2);
    char buf[7];
    // The result counts items, as with fread: one item of 7 bytes gives 1, not 7.
    EXPECT_EQ(stream->Read(buf, 7, 1), 1);
    EXPECT_EQ(std::string(buf, 7), "fghijkl");
}

TEST_P(LibModes, CountsZeroAndOneHaveNoEntries)
{
    // Count 1 has only the end offset and count 0 not even that, so the entry count must stop at 0
    // instead of going to -1. Both still open successfully.
    for (uint16_t count : {0, 1}) {
        std::vector<uint32_t> offsets(count, 0);
        std::string path = dir.Write("c" + std::to_string(count) + ".bar", BarArchiveFromTable(count, offsets, {}));
        Lib lib;
        ASSERT_EQ(lib.Open(path.c_str(), GetParam()), 1) << count;
        EXPECT_EQ(lib.GetEntryCount(), 0);
        EXPECT_EQ(lib.GetSize(0), 0);
        EXPECT_EQ(lib.GetData(0), nullptr);
        EXPECT_EQ(lib.GetDataStream(0), nullptr);
    }
}

TEST_P(LibModes, DamagedArchivesFailToOpen)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case breaks one rule of the table. Count 100 needs 2 + 400 bytes of header, offset 13
    // passes the 12 data bytes, and 0xFFFFFFF0 would be -16 as a signed number, which a signed
    // comparison with the file size would let through.
    const Case cases[] = {
        {"empty file", {}},
        {"one byte", {4}},
        {"count past the end", BarArchiveFromTable(100, {0, 5}, Data12())},
        {"count 0xFFFF", BarArchiveFromTable(0xFFFF, {0}, {})},
        {"decreasing offsets", BarArchiveFromTable(4, {0, 6, 5, 12}, Data12())},
        {"last offset past the end", BarArchiveFromTable(4, {0, 5, 5, 13}, Data12())},
        {"huge offset", BarArchiveFromTable(3, {0, 5, 0xFFFFFFF0u}, Data12())},
        {"table cut short", {3, 0, 0, 0, 0, 0, 5, 0}},
    };
    for (const Case& c : cases) {
        std::string path = dir.Write("bad.bar", c.bytes);
        Lib lib;
        EXPECT_EQ(lib.Open(path.c_str(), GetParam()), 0) << c.what;
        EXPECT_FALSE(lib.IsOpen()) << c.what;
        EXPECT_EQ(lib.GetCount(), 0) << c.what;
        // Runs from -1 to 3 to cover indexes on both sides of the range after a failed open.
        for (int i = -1; i < 4; ++i) {
            EXPECT_EQ(lib.GetSize(i), 0);
            EXPECT_EQ(lib.GetData(i), nullptr);
            EXPECT_EQ(lib.GetDataStream(i), nullptr);
        }
        lib.Close();
    }
    // stdio opens a directory, but nothing can be read from it.
    Lib lib;
    EXPECT_EQ(lib.Open(dir.Path().c_str(), GetParam()), 0);
    EXPECT_FALSE(lib.IsOpen());
}

TEST_P(LibModes, ReopenAndCloseForgetTheArchive)
{
    CBarWriter w;
    w.Add(std::string("one"));
    w.Add(std::string("second"));
    std::string a = dir.File("a.bar");
    ASSERT_TRUE(w.WriteFile(a));
    std::string b = dir.Write("b.bar", Archive055());
    Lib lib;
    EXPECT_EQ(lib.Open(dir.File("missing.bar").c_str(), GetParam()), 0);
    lib.Close();
    ASSERT_EQ(lib.Open(a.c_str(), GetParam()), 1);
    EXPECT_EQ(lib.GetSize(1), 6);
    EXPECT_EQ(lib.GetName(), a.c_str());
    // Opens over an archive that is still open. Entry 1 had 6 bytes in the first archive and has
    // none in the second, so a stale table would show.
    ASSERT_EQ(lib.Open(b.c_str(), GetParam()), 1);
    EXPECT_EQ(lib.GetEntryCount(), 3);
    EXPECT_EQ(lib.GetSize(1), 0);
    lib.Close();
    // A second Close in a row must do no harm.
    lib.Close();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lib.GetSize(i), 0);
        EXPECT_EQ(lib.GetData(i), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(MappedAndStdio, LibModes, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& p) { return p.param ? "Mapped" : "Stdio"; });

TEST(LibMapped, StreamPointerIsInTheMapping)
{
    TempDir dir;
    std::string path = dir.Write("t.bar", Archive055());
    Lib lib;
    ASSERT_EQ(lib.Open(path.c_str(), 1), 1);
    CFileEx* stream = lib.GetDataStream(2);
    ASSERT_NE(stream, nullptr);
    const uint8_t* base = static_cast<const uint8_t*>(stream->GetMapFilePtr());
    ASSERT_NE(base, nullptr);
    // Count, four offsets, then the 5 bytes of entry 0: byte 23 of the mapping.
    EXPECT_EQ(stream->GetCurPtr(), base + 2 + 4 * 4 + 5);
    EXPECT_EQ(std::memcmp(stream->GetCurPtr(), "fghijkl", 7), 0);
}

// Only for stdio: reading a mapping beyond the end of a shortened file would raise SIGBUS instead
// of returning a short read.
TEST(LibStdio, ShortEntryReadIsNoCopy)
{
    TempDir dir;
    CBarWriter w;
    w.Add(std::string("abcde"));
    w.Add(std::vector<uint8_t>(100000, 0x33));
    std::string path = dir.File("t.bar");
    ASSERT_TRUE(w.WriteFile(path));
    Lib lib;
    ASSERT_EQ(lib.Open(path.c_str(), 0), 1);
    // The file loses its last bytes after the open.
    ASSERT_EQ(::truncate(path.c_str(), lib.GetEntryPosition(1) + 50000), 0);
    // Entry 1 starts at 14 + 5 = 19 and now has 50000 of its 100000 bytes. A partial read gives
    // null, not a half-filled block, while entry 0 lies before the cut and still loads.
    EXPECT_EQ(lib.GetData(1), nullptr);
    char* first = lib.GetData(0);
    ASSERT_NE(first, nullptr);
    GameFree(first);
}

TEST(BarWriter, RoundTripAndLimits)
{
    CBarWriter w;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(w.Build(bytes));
    // An archive without entries still holds its end offset: count 1, then a zero offset.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));
    w.Add(std::string("abcde"));
    w.Add(std::string());
    w.Add(std::string("fghijkl"));
    ASSERT_TRUE(w.Build(bytes));
    EXPECT_EQ(bytes, Archive055());

    CBarWriter many;
    // The bound is inclusive, so this adds one entry more than the limit; Add accepts the excess
    // and Build reports it.
    for (size_t i = 0; i <= CBarWriter::kMaxEntries; ++i)
        many.Add(nullptr, 0);
    std::string error;
    EXPECT_FALSE(many.Build(bytes, &error));
    EXPECT_NE(error.find("too many entries"), std::string::npos);

    TempDir dir;
    EXPECT_FALSE(w.WriteFile(dir.File("no/such/dir/x.bar"), &error));
    EXPECT_FALSE(error.empty());
}
