// Mapped and stdio behaviour of CFile / CFileEx.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Utils/game_string.h"
#include "baselib/FileEx.h"
#include "baselib/FileMgr.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

namespace {

// Each byte equals its own offset, so a value that was read also tells where it came from.
std::vector<uint8_t> Bytes10()
{
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

// Gives each test a fresh mapping of the ten bytes with the position at 0. Members are destroyed
// in reverse order, so the file goes before the directory that holds it.
class MappedFile10 : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.Write("ten.bin", Bytes10());
        ASSERT_TRUE(file.Open(path.c_str(), CFile::kReadBinary, true));
    }
    TempDir dir;
    std::string path;
    CFileEx file;
};

} // namespace

TEST(CFileMask, ModeStringsAndTextFlag)
{
    struct Case {
        unsigned int mask;
        const char* mode;
        bool text;
    };
    // Bit by bit the cases agree on 1 for t, 2 for b, 4 for r, 8 for w, 0x10 for + and 0x20 for a;
    // 0x16 is 0x10 + 4 + 2, hence "r+b". With both 1 and 2 set, as in mask 3, both letters appear
    // but the text flag stays off.
    const Case cases[] = {
        {6, "rb", false}, {10, "wb", false}, {0x16, "r+b", false}, {5, "rt", true}, {0x22, "ab", false}, {3, "tb", false},
    };
    for (const Case& c : cases) {
        CFile f;
        game_string mode;
        // This call also sets the text flag, so IsTextMode is asked after it, on a new object for
        // each case.
        f.OpenMaskToCStr(c.mask, mode);
        EXPECT_STREQ(mode.c_str(), c.mode) << c.mask;
        EXPECT_EQ(f.IsTextMode(), c.text) << c.mask;
    }
}

TEST(CFileOpen, MaskZeroDrawsBadModeAndFails)
{
    TempDir dir;
    std::string path = dir.Write("a.bin", "abc");
    TraceCapture trace;
    CFile f;
    // Mask 0 yields an empty mode string. The registry reports it under the caller's file and
    // line, and CFile::Open then adds its own line about the failure.
    EXPECT_FALSE(f.Open(path.c_str(), 0, "caller.cpp", 7));
    EXPECT_TRUE(trace.Contains("DEBUGLIB Error (Line 7, FILE 'caller.cpp'): Bad mode \"\" supplied to fopen to open file `" +
                               path + "'"));
    EXPECT_TRUE(trace.Contains("CFile::Open can't open file `" + path + "'"));
    EXPECT_FALSE(f.IsOpen());
}

TEST(CFileOpen, ClosedObjectsWriteNothing)
{
    // Declared outside the inner scope so that it also catches what the two destructors might
    // trace.
    TraceCapture trace;
    {
        CFile f;
        EXPECT_EQ(f.Close(), 0);
        CFileEx fx;
        EXPECT_EQ(fx.Close(), 0);
    }
    EXPECT_TRUE(trace.Lines().empty());
}

TEST(CFileOpen, MissingFileFails)
{
    TempDir dir;
    TraceCapture trace;
    CFileEx f;
    EXPECT_FALSE(f.Open(dir.File("missing").c_str(), CFile::kReadBinary, false));
    EXPECT_TRUE(trace.Contains("can't open file"));
    // Forget the line from the stdio open, so the next check sees the mapped open alone.
    trace.Clear();
    // A missing file to map fails without a line.
    EXPECT_FALSE(f.Open(dir.File("missing").c_str(), CFile::kReadBinary, true));
    EXPECT_TRUE(trace.Lines().empty());
}

TEST(CFileStdio, ReadIntNearEndZeroFillsHighBytes)
{
    TempDir dir;
    std::string path = dir.Write("a.bin", std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0xFE, 0x7F});
    CFileEx f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::kReadBinary, false));
    EXPECT_EQ(f.ReadInt(), 0x44332211);
    // Two bytes, FE 7F, are left. They land in the low half and the rest stays zero, giving
    // 0x00007FFE. A mapped file returns 0 in the same situation.
    EXPECT_EQ(f.ReadInt(), 0x7FFE);
    EXPECT_EQ(f.Size(), 6);
    EXPECT_EQ(f.Seek(4, 0), 0);
    EXPECT_EQ(f.ReadShort(), 0x7FFE);
    EXPECT_EQ(f.Seek(4, 0), 0);
    // 0xFE comes back as a signed char, -2, and the position moves from 4 to 5.
    EXPECT_EQ(f.ReadChar(), -2);
    EXPECT_EQ(f.Tell(), 5);
    // An unknown origin gives -1 on a stdio stream, where a mapping gives 1, so callers should
    // test for nonzero rather than for one value.
    EXPECT_EQ(f.Seek(0, 7), -1);
    EXPECT_EQ(f.GetMapFilePtr(), nullptr);
    EXPECT_EQ(f.GetCurPtr(), nullptr);
}

TEST(CFileStdio, WriteAndReadBack)
{
    TempDir dir;
    std::string path = dir.File("w.bin");
    {
        CFileEx f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::kWriteBinary, false));
        const char text[] = "hello";
        EXPECT_EQ(f.Write(text, 1, 5), 5);
        // A zero item size or a negative count writes nothing and returns 0, which is why the file
        // ends up with exactly five bytes.
        EXPECT_EQ(f.Write(text, 0, 5), 0);
        EXPECT_EQ(f.Write(text, 1, -1), 0);
        EXPECT_EQ(f.Close(), 0);
    }
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    CFileEx f;
    ASSERT_TRUE(f.Open(game_string(path.c_str()), CFile::kReadBinary, false));
    char buf[8] = {};
    // Five bytes hold two items of 2. The attempt at a third runs into the end, and that is what
    // makes Eof true on a stdio stream.
    EXPECT_EQ(f.Read(buf, 2, 3), 2);  // whole items only
    EXPECT_TRUE(f.Eof());
}

TEST_F(MappedFile10, SeeksStayWithinTheMapping)
{
    struct Case {
        int offset;
        int origin;
        int result;
        int position;  // after the seek, starting from 3
        const char* message;
    };
    // The end itself, 10, is a legal position and 11 is not: from 3, an offset of 7 passes and 8
    // fails. A refused seek returns 1, leaves the position alone and names the computed target for
    // known origins. In the row with 0x7FFFFFFF the sum 3 + 0x7FFFFFFF does not fit in 32 bits,
    // yet it must be reported as beyond the file, not as negative.
    const Case cases[] = {
        {10, 0, 0, 10, nullptr},
        {0, 0, 0, 0, nullptr},
        {11, 0, 1, 3, "fseek offset (11) lies beyond file, mode SEEK_SET"},
        {-1, 0, 1, 3, "Negative fseek offset (-1) with mode SEEK_SET"},
        {7, 1, 0, 10, nullptr},
        {-3, 1, 0, 0, nullptr},
        {8, 1, 1, 3, "fseek offset (11) lies beyond file, mode SEEK_CUR"},
        {-4, 1, 1, 3, "Negative fseek offset (-1) with mode SEEK_CUR"},
        {0, 2, 0, 10, nullptr},
        {-10, 2, 0, 0, nullptr},
        {-11, 2, 1, 3, "Negative fseek offset (-1) with mode SEEK_END"},
        {1, 2, 1, 3, "fseek offset (11) lies beyond file, mode SEEK_END"},
        {0, 3, 1, 3, "Unknown fseek origin (3)"},
        {0x7FFFFFFF, 1, 1, 3, "lies beyond file, mode SEEK_CUR"},
        {-0x7FFFFFFF - 1, 2, 1, 3, "Negative fseek offset"},
    };
    for (const Case& c : cases) {
        // Successful cases move the position, so each one starts again from 3, and the capture
        // begins after this reset.
        ASSERT_EQ(file.Seek(3, 0), 0);
        TraceCapture trace;
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.result) << c.offset << "/" << c.origin;
        EXPECT_EQ(file.Tell(), c.position) << c.offset << "/" << c.origin;
        if (c.message)
            EXPECT_TRUE(trace.Contains(c.message)) << c.message;
        else
            EXPECT_TRUE(trace.Lines().empty());
    }
    ASSERT_EQ(file.Seek(10, 0), 0);
    // On a mapping, Eof depends on the position alone, so a seek to the end is enough and no
    // failed read is needed.
    EXPECT_TRUE(file.Eof());
    ASSERT_EQ(file.Seek(9, 0), 0);
    EXPECT_FALSE(file.Eof());
}

TEST_F(MappedFile10, ReadPastTheEndIsClipped)
{
    ASSERT_EQ(file.Seek(8, 0), 0);
    TraceCapture trace;
    uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // Four bytes are asked for at offset 8 of 10. The read is cut to the two that remain, which
    // make one whole item, and the rest of the buffer is not touched.
    EXPECT_EQ(file.Read(buf, 2, 2), 1);
    EXPECT_EQ(file.Tell(), 10);
    EXPECT_EQ(buf[0], 8);
    EXPECT_EQ(buf[1], 9);
    EXPECT_EQ(buf[2], 0xAA);
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find(
                  "): CFileEx::Read : Read in filemapping exceeds map size. Offset 8, to read 4, size 10 "),
              std::string::npos);
    EXPECT_EQ(file.Read(buf, 1, 1), 0);
}

TEST_F(MappedFile10, BadItemSizesAndCountsAreRefused)
{
    uint8_t buf[16] = {};
    TraceCapture trace;
    EXPECT_EQ(file.Read(buf, 0, 4), 0);
    EXPECT_EQ(file.Read(buf, -1, 4), 0);
    EXPECT_EQ(file.Read(buf, 4, -1), 0);
    EXPECT_EQ(file.Tell(), 0);
    // One line for each of the three refused calls, none of which moved the position.
    EXPECT_EQ(trace.Lines().size(), 3u);
    // size times count beyond 32 bits is clipped, not wrapped.
    EXPECT_EQ(file.Read(buf, 0x40000000, 4), 0);
    EXPECT_EQ(file.Tell(), 10);
    EXPECT_EQ(buf[9], 9);
    EXPECT_EQ(file.Read(buf, 1, 0), 0);
}

TEST_F(MappedFile10, PointersPointIntoTheMapping)
{
    const uint8_t* base = static_cast<const uint8_t*>(file.GetMapFilePtr());
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(file.Seek(4, 0), 0);
    // GetCurPtr is the base plus the position and follows each seek, while GetMapFilePtr stays at
    // the first byte.
    EXPECT_EQ(file.GetCurPtr(), base + 4);
    EXPECT_EQ(std::memcmp(base, Bytes10().data(), 10), 0);
    EXPECT_EQ(file.Size(), 10);
    EXPECT_TRUE(file.IsMapped());
    EXPECT_FALSE(file.IsOpen());  // no stdio stream behind a mapping
}

TEST_F(MappedFile10, TypedReadsAreLittleEndian)
{
    // The three reads take 4, 2 and 1 bytes in turn, so they cover offsets 0-3, 4-5 and 6.
    EXPECT_EQ(file.ReadInt(), 0x03020100);
    EXPECT_EQ(file.ReadShort(), 0x0504);
    EXPECT_EQ(file.ReadChar(), 6);
    ASSERT_EQ(file.Seek(8, 0), 0);
    TraceCapture trace;
    // Two bytes remain where four are needed. The position still moves to the end, so a 0 from
    // here cannot be told from a stored 0 by its value.
    EXPECT_EQ(file.ReadInt(), 0);  // nothing whole delivered
    EXPECT_EQ(file.Tell(), 10);
}

TEST_F(MappedFile10, WritesAreRefusedAndCloseResets)
{
    TraceCapture trace;
    EXPECT_EQ(file.Write("x", 1, 1), 0);
    EXPECT_TRUE(trace.Contains("CFileEx::Write: attempt to write to a mapped file "));
    // Moves off 0 first, so that the final Tell proves Close resets the position.
    ASSERT_EQ(file.Seek(5, 0), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_FALSE(file.IsMapped());
    EXPECT_EQ(file.GetMapFilePtr(), nullptr);
    EXPECT_EQ(file.GetCurPtr(), nullptr);
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.Tell(), 0);
}

TEST_F(MappedFile10, InterfaceCallsReachTheSameCode)
{
    // The same object seen through its interface: the position set here is the one the class
    // itself uses.
    IFileEx& i = file;
    EXPECT_EQ(i.Seek(11, 0), 1);
    EXPECT_EQ(i.Seek(2, 0), 0);
    EXPECT_EQ(i.ReadShort(), 0x0302);
    EXPECT_EQ(i.Size(), 10);
    EXPECT_EQ(i.GetMapFilePtr(), file.GetMapFilePtr());
}

TEST(CFileExMap, EmptyFileCannotBeMapped)
{
    TempDir dir;
    std::string path = dir.Write("empty.bin", std::vector<uint8_t>{});
    TraceCapture trace;
    CFileEx f;
    EXPECT_FALSE(f.MapFile(path.c_str()));
    // 22 is EINVAL on Linux, the answer POSIX mmap gives for a length of zero.
    EXPECT_TRUE(trace.Contains("Unable to map file. errno = 22"));
    EXPECT_FALSE(f.IsMapped());
}

TEST(CFileExMap, ReleaseFreesAnObjectAllocatedAlone)
{
    TempDir dir;
    std::string path = dir.Write("a.bin", Bytes10());
    int before = CFileMgr::OpenFileCount();
    IFileEx* f = new CFileEx;
    ASSERT_TRUE(f->Open(path.c_str(), CFile::kReadBinary, true));
    EXPECT_EQ(CFileMgr::OpenFileCount(), before);  // mapped files are not registered
    // Release takes the place of delete for an object made with new, so the pointer must not be
    // used afterwards. The second half shows that it also unregisters a stdio stream.
    f->Release();
    IFileEx* g = new CFileEx;
    ASSERT_TRUE(g->Open(path.c_str(), CFile::kReadBinary, false));
    EXPECT_EQ(CFileMgr::OpenFileCount(), before + 1);
    g->Release();
    EXPECT_EQ(CFileMgr::OpenFileCount(), before);
}

TEST(CFileExMap, ReopeningClosesThePreviousFile)
{
    TempDir dir;
    std::string a = dir.Write("a.bin", Bytes10());
    std::string b = dir.Write("b.bin", std::vector<uint8_t>{42});
    int before = CFileMgr::OpenFileCount();
    CFileEx f;
    ASSERT_TRUE(f.Open(a.c_str(), CFile::kReadBinary, false));
    // Open on an object in use first closes what it holds. Going from stdio to mapped drops the
    // registered stream, and going back adds one again, so the count never grows by more than one.
    ASSERT_TRUE(f.Open(b.c_str(), CFile::kReadBinary, true));
    EXPECT_EQ(CFileMgr::OpenFileCount(), before);
    EXPECT_EQ(f.Size(), 1);
    ASSERT_TRUE(f.Open(a.c_str(), CFile::kReadBinary, false));
    EXPECT_EQ(f.Size(), 10);
    EXPECT_EQ(CFileMgr::OpenFileCount(), before + 1);
}
