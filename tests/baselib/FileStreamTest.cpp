// CFileStream on its file and on a memory copy, and CRawFile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baselib/FileStream.h"
#include "baselib/RawFile.h"
#include "support/TempDir.h"

namespace {

// Counts plain files directly in the directory and skips subdirectories; used to spot temporaries
// left behind by a write-back.
int FilesIn(const std::string& dir)
{
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
        n += e.is_regular_file() ? 1 : 0;
    return n;
}

} // namespace

TEST(CRawFile, ModesAndSeeks)
{
    EXPECT_STREQ(CRawFile::ModeOf(4), "wb");
    // Bit 4 wins over bit 2, and a value with none of the known bits falls back to reading.
    EXPECT_STREQ(CRawFile::ModeOf(4 | 2), "wb");
    EXPECT_STREQ(CRawFile::ModeOf(2), "rb+");
    EXPECT_STREQ(CRawFile::ModeOf(8), "ab");
    EXPECT_STREQ(CRawFile::ModeOf(1), "rb");
    EXPECT_STREQ(CRawFile::ModeOf(0), "rb");
    TempDir dir;
    std::string path = dir.Write("r.bin", "0123456789");
    CRawFile f;
    // Without an open file the length is 0 and closing succeeds.
    EXPECT_EQ(f.GetLength(), 0);
    EXPECT_EQ(f.Close(), 0);
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    EXPECT_EQ(f.GetLength(), 10);
    // Seek returns 1 for success and 0 for failure here, the reverse of CFileEx::Seek. A failed
    // seek, such as one with origin 3, leaves the position at 4.
    EXPECT_EQ(f.Seek(4, 0), 1);
    EXPECT_EQ(f.Seek(2, 3), 0);
    EXPECT_EQ(f.GetPosition(), 4);
    EXPECT_EQ(f.Seek(-100, 1), 0);
    EXPECT_EQ(f.Seek(-1, 2), 1);
    EXPECT_EQ(f.GetPosition(), 9);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_FALSE(f.Open(dir.File("none").c_str(), 1));
}

TEST(CFileStream, ReadOnlyFlagAndNames)
{
    TempDir dir;
    std::string path = dir.Write("a.bin", "abc");
    CFileStream r;
    ASSERT_TRUE(r.Open(path.c_str(), CFileStream::kRead));
    EXPECT_TRUE(r.IsReadOnly());
    EXPECT_FALSE(r.isSaveFile(nullptr));
    EXPECT_EQ(r.GetLength(), 3);
    EXPECT_EQ(r.SetPosition(1), 1);
    // From position 1 this moves to 2, the offset of 'c'.
    EXPECT_EQ(r.Skip(1), 1);
    EXPECT_EQ(r.ReadUByte(), 'c');
    EXPECT_TRUE(r.Close());
    CFileStream w;
    ASSERT_TRUE(w.Open(dir.File("b.bin").c_str(), CFileStream::kWrite));
    EXPECT_FALSE(w.IsReadOnly());
    // Big-endian puts the high byte first, so 0x41, 'A', leads the file.
    w.WriteIntBE(0x41424344);
    EXPECT_TRUE(w.Close());
    EXPECT_EQ(ReadFileBytes(dir.File("b.bin")), (std::vector<uint8_t>{'A', 'B', 'C', 'D'}));
    EXPECT_FALSE(CFileStream().Open(dir.File("none").c_str(), CFileStream::kRead));
    // A name that does not fit is refused rather than cut.
    std::string longName = dir.Path() + "/" + std::string(300, 'n');
    CFileStream l;
    EXPECT_FALSE(l.Open(longName.c_str(), CFileStream::kWrite));
}

TEST(CFileStream, BufferedUpdateIsWrittenBackAtClose)
{
    TempDir dir;
    std::string path = dir.Write("u.bin", "0123456789");
    // With true the stream works on a copy in memory, and the file is not touched until a flush or
    // close.
    CFileStream s(true);
    ASSERT_TRUE(s.Open(path.c_str(), CFileStream::kUpdate));
    EXPECT_TRUE(s.isSaveFile("ignored"));
    EXPECT_EQ(s.GetLength(), 10);
    s.SetPosition(8);
    // Starting at 8, four bytes replace '8' and '9' and add two more, so the length grows from 10
    // to 12.
    s.Write("abcd", 4);
    // Growing the copy keeps its data and position.
    s.RequestMemory(1000);
    EXPECT_EQ(s.GetPosition(), 12);
    EXPECT_EQ(s.GetLength(), 12);
    EXPECT_EQ(ReadFileBytes(path).size(), 10u);  // nothing written yet
    EXPECT_TRUE(s.Close());
    auto bytes = ReadFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "01234567abcd");
    // The write-back goes through a temporary file in the same directory, which must be gone
    // afterwards.
    EXPECT_EQ(FilesIn(dir.Path()), 1);  // no temporary left
}

TEST(CFileStream, BufferedWriteOnlyCreatesTheFileAtClose)
{
    TempDir dir;
    std::string path = dir.Write("w.bin", "old contents");
    {
        CFileStream s(true);
        ASSERT_TRUE(s.Open(path.c_str(), CFileStream::kWrite));
        // Little-endian stores 0x31 and then 0x32, the characters '1' and '2'.
        s.WriteShortLE(0x3231);
        EXPECT_EQ(ReadFileBytes(path).size(), 12u);  // the old file stays until the write-back
        // Flushing writes the copy out but keeps the stream open. The byte written next is added
        // to the same copy, so the destructor writes all three bytes.
        EXPECT_TRUE(s.FlushBuffer());
        EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'1', '2'}));
        s.WriteByte('3');
    }  // the destructor writes back
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'1', '2', '3'}));
}

TEST(CFileStream, FailedWriteBackLeavesNoHalfFile)
{
    TempDir dir;
    std::string path = dir.Write("u.bin", "0123456789");
    CFileStream s(true);
    ASSERT_TRUE(s.Open(path.c_str(), CFileStream::kUpdate));
    s.Write("zz", 2);
    // The target becomes something a file cannot replace.
    std::filesystem::remove(path);
    // A directory with something in it now sits at the path, so the finished temporary cannot take
    // its place and Close has to report the failure.
    std::filesystem::create_directories(path + "/inside");
    EXPECT_FALSE(s.Close());
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_EQ(FilesIn(dir.Path()), 0);  // the temporary is gone
}

TEST(CFileStream, BufferedReadOnlyWritesNothingBack)
{
    TempDir dir;
    std::string path = dir.Write("r.bin", "abc");
    auto before = std::filesystem::last_write_time(path);
    CFileStream s(true);
    ASSERT_TRUE(s.Open(path.c_str(), CFileStream::kRead));
    EXPECT_EQ(s.ReadUByte(), 'a');
    s.SetPosition(0);
    s.WriteByte('X');  // only the copy changes
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'a', 'b', 'c'}));
    // Comparing the time as well rules out a rewrite with the same contents.
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}
