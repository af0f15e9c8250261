// Files of the memory folder through CFileEx: what a path inside it opens,
// what it refuses, and that the listed bytes stay the caller's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "baselib/FileEx.h"
#include "baselib/MemoryFolder.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

namespace {

// Sets up a folder that exists on disk and in the memory list with different contents, so that a
// test can tell which of the two answered an open.
class MemoryFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.File("mem");
        // On disk inside the folder but not listed: if an open found it, the disk would have been
        // asked.
        dir.Write("mem/disk.bin", "on disk");
        // "memx" starts with the folder's name without being inside it, which catches a plain
        // prefix comparison.
        dir.Write("memx/b.bin", "beside");
        dir.Write("outside.bin", "outside");
        CMemoryFolder::Open(folder.c_str());
        ASSERT_TRUE(CMemoryFolder::Put((folder + "/a.bin").c_str(), abc, 3));
        // Null bytes are accepted together with length 0, which makes an empty file.
        ASSERT_TRUE(CMemoryFolder::Put((folder + "/sub/empty").c_str(), nullptr, 0));
        ASSERT_TRUE(CMemoryFolder::PutAbsent((folder + "/gone").c_str()));
    }
    // The list is reached through static calls and would otherwise carry over into the next test.
    void TearDown() override { CMemoryFolder::Close(); }

    // The file's bytes as read whole through an open of the given kind.
    static std::string ReadAll(CFileEx& f)
    {
        // Reads from the current position, so call it straight after an open. The whole file is
        // requested as one item, which is why a full read returns 1.
        std::string s(static_cast<size_t>(f.Size()), '\0');
        if (!s.empty())
            EXPECT_EQ(f.Read(s.data(), static_cast<int>(s.size()), 1), 1);
        return s;
    }

    TempDir dir;
    std::string folder;
    // Three characters without a terminator, so the listed length alone marks the end. As a
    // fixture member it outlives TearDown, which closes the list that points to it.
    const char abc[3] = {'a', 'b', 'c'};
};

} // namespace

TEST_F(MemoryFolderTest, PathsOpenFromTheListOrFailAsMissingFiles)
{
    struct Case {
        const char* name;   // below the temporary folder
        unsigned int mask;
        bool mapped;
        bool opens;
        const char* bytes;  // when it opens
        // For a path that fails, the line is expected from an unmapped open and not from a mapped
        // one; compare the two rows for "mem/gone".
        bool errorLine;     // "can't open file" written
    };
    const Case cases[] = {
        {"mem/a.bin", CFile::kReadBinary, false, true, "abc", false},
        {"mem/a.bin", CFile::kReadBinary, true, true, "abc", false},
        {"mem/sub/empty", CFile::kReadBinary, false, true, "", false},
        {"mem/sub/empty", CFile::kReadBinary, true, true, "", false},
        {"mem/gone", CFile::kReadBinary, false, false, nullptr, true},
        {"mem/gone", CFile::kReadBinary, true, false, nullptr, false},
        // Inside the folder the disk is not asked, for reading or writing.
        {"mem/disk.bin", CFile::kReadBinary, false, false, nullptr, true},
        {"mem/disk.bin", CFile::kReadBinary, true, false, nullptr, false},
        {"mem/a.bin", CFile::kWriteBinary, false, false, nullptr, true},
        {"mem/a.bin", CFile::kRead | CFile::kUpdate | CFile::kBinary, false, false, nullptr, true},
        {"mem/a.bin", CFile::kAppend | CFile::kBinary, false, false, nullptr, true},
        {"mem/new.bin", CFile::kWriteBinary, false, false, nullptr, true},
        // A folder whose name only begins like it, and the rest, are on disk.
        {"memx/b.bin", CFile::kReadBinary, false, true, "beside", false},
        {"memx/b.bin", CFile::kReadBinary, true, true, "beside", false},
        {"outside.bin", CFile::kReadBinary, false, true, "outside", false},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        // A new capture for each case, so that an error line from an earlier row can't satisfy
        // this one.
        TraceCapture trace;
        CFileEx f;
        ASSERT_EQ(f.Open(path.c_str(), c.mask, c.mapped), c.opens) << c.name << " mask " << c.mask << " mapped " << c.mapped;
        EXPECT_EQ(trace.Contains("CFile::Open can't open file `" + path + "'"), c.errorLine) << c.name;
        if (c.opens) {
            EXPECT_EQ(ReadAll(f), c.bytes) << c.name;
            EXPECT_EQ(f.Close(), 0);
        }
    }
    // The refused opens must have left the disk alone: "on disk" still has its 7 bytes, and the
    // write to new.bin created nothing.
    EXPECT_EQ(ReadFileBytes(dir.File("mem/disk.bin")).size(), 7u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("mem/new.bin")));
}

TEST_F(MemoryFolderTest, AFileInMemoryReadsLikeAMappedOne)
{
    CFileEx f;
    ASSERT_TRUE(f.Open((folder + "/a.bin").c_str(), CFile::kReadBinary, false));
    // Opened with mapping off, yet it counts as mapped, and its pointer is the caller's own array:
    // the bytes are not copied.
    EXPECT_TRUE(f.IsMapped());
    EXPECT_EQ(f.GetMapFilePtr(), abc);
    EXPECT_EQ(f.Seek(1, 0), 0);
    EXPECT_EQ(f.GetCurPtr(), abc + 1);
    // The low byte comes first: 'b' is 0x62 and 'c' is 0x63, giving 0x6362. The two bytes from
    // offset 1 end exactly at length 3, so Eof is true without a failed read.
    EXPECT_EQ(f.ReadShort(), 'b' | 'c' << 8);
    EXPECT_TRUE(f.Eof());
    TraceCapture trace;
    char buf[4] = {};
    EXPECT_EQ(f.Read(buf, 1, 1), 0);  // past the end: clipped, as in a mapping
    EXPECT_TRUE(trace.Contains("exceeds map size"));
    // Seek returns 0 on success and 1 on refusal; 4 lies past the length of 3.
    EXPECT_EQ(f.Seek(4, 0), 1);
    EXPECT_EQ(f.Write("x", 1, 1), 0);
    EXPECT_EQ(std::memcmp(abc, "abc", 3), 0);
}

TEST_F(MemoryFolderTest, TheListDecidesAtEachOpen)
{
    const std::string a = folder + "/a.bin";
    const char other[] = "other";
    // A second Put for the same path replaces the first entry, and PutAbsent below replaces it
    // again. What counts is the entry at the time of the open.
    ASSERT_TRUE(CMemoryFolder::Put(a.c_str(), other, 5));
    CFileEx f;
    ASSERT_TRUE(f.Open(a.c_str(), CFile::kReadBinary, false));
    EXPECT_EQ(ReadAll(f), "other");
    ASSERT_TRUE(CMemoryFolder::PutAbsent(a.c_str()));
    EXPECT_FALSE(f.Open(a.c_str(), CFile::kReadBinary, false));
    // Lists just the first two bytes of abc, so the file must read "ab".
    ASSERT_TRUE(CMemoryFolder::Put(a.c_str(), abc, 2));
    ASSERT_TRUE(f.Open(a.c_str(), CFile::kReadBinary, true));
    EXPECT_EQ(ReadAll(f), "ab");
    f.Close();
    // Without the folder every path is on disk again.
    CMemoryFolder::Close();
    // a.bin existed in the list alone, so with the folder closed it is missing, while disk.bin
    // becomes reachable.
    EXPECT_FALSE(f.Open(a.c_str(), CFile::kReadBinary, false));
    ASSERT_TRUE(f.Open(dir.File("mem/disk.bin").c_str(), CFile::kReadBinary, false));
    EXPECT_EQ(ReadAll(f), "on disk");
}

TEST_F(MemoryFolderTest, OnlyPathsInsideAreListed)
{
    EXPECT_FALSE(CMemoryFolder::Put(dir.File("outside.bin").c_str(), abc, 3));
    EXPECT_FALSE(CMemoryFolder::Put(dir.File("memx/b.bin").c_str(), abc, 3));
    EXPECT_FALSE(CMemoryFolder::PutAbsent(dir.File("outside.bin").c_str()));
    EXPECT_FALSE(CMemoryFolder::Put(nullptr, abc, 3));
    // A length without bytes is refused, unlike the null with length 0 in SetUp.
    EXPECT_FALSE(CMemoryFolder::Put((folder + "/x").c_str(), nullptr, 1));
    const uint8_t* bytes = nullptr;
    int32_t length = -1;
    // The two failures mean different things: for kOutside the disk may be asked, for kMissing the
    // path is in the folder and the open has to fail.
    EXPECT_EQ(CMemoryFolder::Find(dir.File("outside.bin").c_str(), &bytes, &length), CMemoryFolder::EFound::kOutside);
    EXPECT_EQ(CMemoryFolder::Find((folder + "/x").c_str(), &bytes, &length), CMemoryFolder::EFound::kMissing);
    EXPECT_EQ(CMemoryFolder::Find(nullptr, &bytes, &length), CMemoryFolder::EFound::kOutside);
    // Still the starting value: Find leaves the length alone when it has no file to give.
    EXPECT_EQ(length, -1);
    CMemoryFolder::Open("");
    EXPECT_FALSE(CMemoryFolder::Put((folder + "/a.bin").c_str(), abc, 3));
}

TEST_F(MemoryFolderTest, ReleasingAndClosingLeaveTheCallersBytes)
{
    // Pages wholly inside: a file mapping would drop them.
    constexpr size_t kPage = 4096;
    // Four whole pages, aligned to a page start. aligned_alloc also wants a size that is a
    // multiple of the alignment.
    constexpr size_t kBytes = 4 * kPage;
    auto* block = static_cast<uint8_t*>(std::aligned_alloc(kPage, kBytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, kBytes);
    const std::string path = folder + "/big.bin";
    ASSERT_TRUE(CMemoryFolder::Put(path.c_str(), block, kBytes));
    {
        CFileEx f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::kReadBinary, true));
        // Heap pages dropped here could come back as zeros; the comparison with 0x5A below would
        // show it.
        f.ReleaseMappedPages(f.GetMapFilePtr(), kBytes);
        EXPECT_EQ(f.Close(), 0);
        ASSERT_TRUE(f.Open(path.c_str(), CFile::kReadBinary, false));
    }  // closed by the destructor
    std::vector<uint8_t> expected(kBytes, 0x5A);
    EXPECT_EQ(std::memcmp(block, expected.data(), kBytes), 0);
    block[0] = 1;  // still the caller's memory
    // The list holds the caller's pointer, so the entry is replaced before the memory is freed.
    // Otherwise a later open of this path would read freed bytes.
    CMemoryFolder::PutAbsent(path.c_str());
    std::free(block);
}
