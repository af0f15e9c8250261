// The open-file registry: records, mode checks and its bound of 128 records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Utils/game_string.h"
#include "baselib/File.h"
#include "baselib/FileMgr.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

TEST(CFileMgr, StandardRecordsComeFirst)
{
    CFileMgr mgr;
    // The records are static and shared across the process, so other streams may already be
    // registered; the three standard ones are the lower bound.
    EXPECT_GE(CFileMgr::OpenFileCount(), 3);
    const SFileDesc& in = CFileMgr::FileDesc(0);
    EXPECT_EQ(in.handle, stdin);
    EXPECT_STREQ(in.name, "(stdin)");
    EXPECT_STREQ(in.mode, "r");
    EXPECT_EQ(in.line, -99);
    EXPECT_STREQ(in.source, "(internal)");
    // In these flags 1 stands for reading and 2 for writing, as stdin and stderr show.
    EXPECT_EQ(in.modeFlags, 1);
    EXPECT_STREQ(CFileMgr::FileDesc(1).name, "(stdout)");
    EXPECT_STREQ(CFileMgr::FileDesc(2).name, "(stderr)");
    EXPECT_EQ(CFileMgr::FileDesc(2).modeFlags, 2);
    EXPECT_EQ(CFileMgr::LookupFilePtr(stdout), &CFileMgr::m_vFileDesc[1]);
}

TEST(CFileMgr, AlreadyOpenNamesTheFirstOpener)
{
    TempDir dir;
    std::string path = dir.Write("a.bin", "abc");
    // The registry outlives each test, so counts are compared with this starting value and not
    // with a fixed number.
    int before = CFileMgr::OpenFileCount();
    CFile first;
    ASSERT_TRUE(first.Open(path.c_str(), CFile::kReadBinary, "first.cpp", 11));
    TraceCapture trace;
    CFile second;
    // A second open of the same file is reported but not refused; both streams get a record of
    // their own.
    ASSERT_TRUE(second.Open(path.c_str(), CFile::kReadBinary, "second.cpp", 22));
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_EQ(trace.Lines()[0], "DEBUGLIB Error (Line 22, FILE 'second.cpp'): File `" + path +
                                    "' is already open in fopen (due to earlier fopen on line 11, file `first.cpp')");
    EXPECT_EQ(CFileMgr::OpenFileCount(), before + 2);
    // The search by name returns the earlier of the two records, which is also the one the message
    // quotes.
    SFileDesc* desc = CFileMgr::IsFileOpen(path.c_str());
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->handle, first.GetHandle());
    EXPECT_STREQ(desc->mode, "rb");
    // 1 for reading plus 8 for binary.
    EXPECT_EQ(desc->modeFlags, 9);
}

// Headers are reached through a library's include root of links; the
// opener recorded by a default argument still names the header in src/.
TEST(CFileMgr, DefaultOpenerNamesTheHeaderInTheSourceTree)
{
    TempDir dir;
    CFile f;
    // No source file or line is passed, so the default arguments supply them.
    ASSERT_TRUE(f.Open(dir.Write("a", "1").c_str(), CFile::kReadBinary));
    const SFileDesc* desc = CFileMgr::LookupFilePtr(f.GetHandle());
    ASSERT_NE(desc, nullptr);
    const std::string source = desc->source;
    EXPECT_EQ(source, "src/baselib/File.h");
    EXPECT_EQ(source.find("/include/"), std::string::npos) << source;
}

TEST(CFileMgr, ClosingMovesTheLastRecordIntoTheFreedSlot)
{
    TempDir dir;
    int before = CFileMgr::OpenFileCount();
    CFile a, b, c;
    ASSERT_TRUE(a.Open(dir.Write("a", "1").c_str(), CFile::kReadBinary));
    ASSERT_TRUE(b.Open(dir.Write("b", "2").c_str(), CFile::kReadBinary));
    ASSERT_TRUE(c.Open(dir.Write("c", "3").c_str(), CFile::kReadBinary));
    // New records go to the end: a, b and c take the slots before, before + 1 and before + 2.
    ASSERT_EQ(CFileMgr::FileDesc(before).handle, a.GetHandle());
    EXPECT_EQ(a.Close(), 0);
    EXPECT_EQ(CFileMgr::OpenFileCount(), before + 2);
    // The last record, c, fills the gap and b stays where it was. An index or record pointer kept
    // across a close may therefore name another file, so look the record up again by its handle.
    EXPECT_EQ(CFileMgr::FileDesc(before).handle, c.GetHandle());
    EXPECT_EQ(CFileMgr::FileDesc(before + 1).handle, b.GetHandle());
    EXPECT_EQ(CFileMgr::LookupFilePtr(a.GetHandle()), nullptr);
}

TEST(CFileMgr, RegistryFullRefusesTheOpenCleanly)
{
    TempDir dir;
    const int before = CFileMgr::OpenFileCount();
    // Held by pointer, so a growing vector never has to move or copy a CFile.
    std::vector<std::unique_ptr<CFile>> files;
    // Fills exactly what is left: with the three standard records alone, 128 - 3 = 125 files.
    for (int i = 0; i < CFileMgr::kMaxFiles - before; ++i) {
        files.push_back(std::make_unique<CFile>());
        ASSERT_TRUE(files.back()->Open(dir.Write("f" + std::to_string(i), "x").c_str(), CFile::kReadBinary)) << i;
    }
    if (before == CFileMgr::kStandardFiles) {
        EXPECT_EQ(files.size(), 125u);  // so the 126th concurrent open is the one refused
    }
    EXPECT_EQ(CFileMgr::OpenFileCount(), CFileMgr::kMaxFiles);
    TraceCapture trace;
    CFile extra;
    std::string last = dir.Write("extra", "x");
    // A full registry fails the whole open. The object stays closed and the count stays at the
    // limit, so the caller has nothing to undo.
    EXPECT_FALSE(extra.Open(last.c_str(), CFile::kReadBinary, "here.cpp", 5));
    EXPECT_FALSE(extra.IsOpen());
    EXPECT_TRUE(trace.Contains("Too many open files (128) in fopen, can't open file `" + last + "'"));
    EXPECT_TRUE(trace.Contains("CFile::Open can't open file"));
    EXPECT_EQ(CFileMgr::OpenFileCount(), CFileMgr::kMaxFiles);
    // Adding a record directly meets the same limit and returns null, even for a handle that
    // already has a record.
    EXPECT_EQ(CFileMgr::AddNewFileDesc(stdin, 0, 1, "x", "y", "r", 1), nullptr);
    // Once one closes, the next open succeeds.
    files.pop_back();
    EXPECT_TRUE(extra.Open(last.c_str(), CFile::kReadBinary));
    extra.Close();
    files.clear();
    EXPECT_EQ(CFileMgr::OpenFileCount(), before);
}

TEST(CFileMgr, ModeChecks)
{
    struct Case {
        const char* mode;
        int flags;
        std::vector<std::string> messages;
    };
    // The flags add up from 1 for reading, 2 for writing, 4 for appending and 8 for binary: "a+"
    // is 4 + 1 and "r+b" is 1 + 2 + 8 = 0xB. An unknown suffix is dropped before the later checks,
    // so "r+t" is first cut to "r+" and then also draws the warning about text updates. A mode
    // that cannot be read at all falls back to 1.
    const Case cases[] = {
        {"rb", 9, {}},
        {"wb", 0xA, {}},
        {"a+", 5, {}},
        {"r+b", 0xB, {}},
        {"rt", 1, {"mode \"rt\" has unknown suffix; assumed to be \"r\" -- was supplied to fopen to open file `n'"}},
        {"r+t", 3,
         {"mode \"r+t\" has unknown suffix; assumed to be \"r+\" -- was supplied to fopen to open file `n'",
          "Update mode \"r+\" specifies text file; \"r+b\" is probably intended -- was supplied to fopen to open file `n'"}},
        {"rw", 3, {"mode \"rw\" is obsolete (use \"rb+\") -- was supplied to fopen to open file `n'"}},
        {"wrb", 0xB, {"mode \"wrb\" is obsolete (use \"rb+\") -- was supplied to fopen to open file `n'"}},
        {"xyz", 1, {"Bad mode \"xyz\" supplied to fopen to open file `n'"}},
        {"", 1, {"Bad mode \"\" supplied to fopen to open file `n'"}},
    };
    for (const Case& c : cases) {
        TraceCapture trace;
        // No valid result is -1, so a case in which the flags were never written would show up.
        int flags = -1;
        CFileMgr::CheckOpenMode(0, 3, "src.cpp", "n", c.mode, &flags);
        EXPECT_EQ(flags, c.flags) << c.mode;
        // Must stop the test on a mismatch, since the loop below indexes the lines by the expected
        // count.
        ASSERT_EQ(trace.Lines().size(), c.messages.size()) << c.mode;
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(trace.Lines()[i], "DEBUGLIB Error (Line 3, FILE 'src.cpp'): " + c.messages[i]);
    }
}

TEST(CFileMgr, BadArgumentsAndHandles)
{
    TraceCapture trace;
    int before = CFileMgr::OpenFileCount();
    EXPECT_EQ(CFileMgr::Open(nullptr, "rb", "s", 1), nullptr);
    EXPECT_TRUE(trace.Contains("Filename argument to fopen is NULL"));
    EXPECT_EQ(CFileMgr::Open("x", nullptr, "s", 1), nullptr);
    EXPECT_TRUE(trace.Contains("Mode argument to fopen is NULL"));
    EXPECT_EQ(CFileMgr::CheckValidFilePtr(nullptr, "op", "s", 1), nullptr);
    EXPECT_TRUE(trace.Contains("FILE* pointer passed to `op' is NULL"));
    // Opened behind the registry's back, so its handle is valid but has no record. For the same
    // reason the test closes it with plain fclose.
    FILE* stray = std::tmpfile();
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(CFileMgr::CheckValidFilePtr(stray, "CFile::Close", "s", 1), nullptr);
    EXPECT_TRUE(trace.Contains("FILE* pointer passed to `CFile::Close' was not previously opened"));
    std::fclose(stray);
    EXPECT_EQ(CFileMgr::OpenFileCount(), before);
}

TEST(CFileMgr, LongErrorLinesAreCut)
{
    TraceCapture trace;
    // The name alone is longer than a line may be, so the message is cut to 255 characters inside
    // the name.
    std::string name(600, 'n');
    int flags = 0;
    CFileMgr::CheckOpenMode(0, 1, "s", name.c_str(), "q", &flags);
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_EQ(trace.Lines()[0].size(), 255u);
}

TEST(CFileMgr, ConstructorsOpenAtOnceAndDisposeNodeKeepsTheRecord)
{
    TempDir dir;
    std::string path = dir.Write("a.bin", "abc");
    const int before = CFileMgr::OpenFileCount();
    {
        CFile none(path.c_str());  // mask 0: nothing is opened
        EXPECT_FALSE(none.IsOpen());
        CFile byName(path.c_str(), CFile::kReadBinary);
        CFile byString(game_string(path.c_str()), CFile::kReadBinary);
        ASSERT_TRUE(byName.IsOpen());
        ASSERT_TRUE(byString.IsOpen());
        EXPECT_EQ(CFileMgr::OpenFileCount(), before + 2);
        EXPECT_EQ(byName.ReadChar(), 'a');

        SFileDesc* desc = CFileMgr::LookupFilePtr(byName.GetHandle());
        ASSERT_NE(desc, nullptr);
        // Clears the record's strings but leaves its handle and slot, so lookup by handle still
        // works and the count does not change. Reporting and closing must therefore cope with a
        // record whose name is null.
        CFileMgr::DisposeNode(desc);
        EXPECT_EQ(desc->name, nullptr);
        EXPECT_EQ(CFileMgr::LookupFilePtr(byName.GetHandle()), desc);  // still in place
        EXPECT_EQ(CFileMgr::OpenFileCount(), before + 2);
        CFileMgr::ReportOpenFiles();
    }  // the destructors close and unregister both
    EXPECT_EQ(CFileMgr::OpenFileCount(), before);
}
