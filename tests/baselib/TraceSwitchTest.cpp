// What a maintainer sees: HOMLINGS_TRACE=1 copies trace lines, debug
// reports and file-layer errors to stderr; refusals say what was refused;
// source paths in the printed lines are relative to the checkout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/DbgReport.h"
#include "baselib/J6ChunkHeader.h"
#include "baselib/J6MapFile.h"
#include "baselib/LZHL.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The switch as the environment sets it while the object lives.
class CTraceSwitch {
public:
    explicit CTraceSwitch(const char* value)
    {
        if (value)
            ::setenv("HOMLINGS_TRACE", value, 1);
        else
            ::unsetenv("HOMLINGS_TRACE");
        QWSupportReadTraceSwitch();
    }
    ~CTraceSwitch()
    {
        ::unsetenv("HOMLINGS_TRACE");
        QWSupportReadTraceSwitch();
    }
};

// A container whose only chunk announces more body than the file holds.
std::string WriteDamagedMap(const TempDir& dir)
{
    std::vector<uint8_t> f(8);
    ByteOrder::PutLE32(f.data(), J6::kFileMarker);
    ByteOrder::PutLE32(f.data() + 4, J6::kFileType);
    J6::SChunkHeader h;
    h.type = 7;
    h.storedSize = 1000;
    uint8_t hb[24];
    J6::EncodeChunkHeader(h, hb);
    f.insert(f.end(), hb, hb + 24);
    f.resize(f.size() + 10, 0);
    return dir.Write("damaged.map", f);
}

// Loads chunk 7 of the damaged map; the stderr output meanwhile.
std::string RefuseMap(const std::string& path)
{
    CaptureStderr();
    J6::CMapFile file;
    EXPECT_EQ(file.Open(path.c_str(), CFile::kReadBinary, false), 1);
    int param = 0;
    EXPECT_THROW(file.LoadChunk(7, 0, param, nullptr), CJ6InvalidMapException);
    file.Close();
    // A debug report and a file-layer error line as well.
    QWSupportDbgReport(DBG_ERROR, "a/b/c.src", 3, "report");
    J6::CMapFile shortFile;
    TempDir dir;
    EXPECT_EQ(shortFile.Open(dir.Write("short.sav", std::string("abcd")).c_str(), CFile::kReadBinary, false), 0);
    return GetCapturedStderr();
}

TEST(TraceSwitch, RefusedMapReasonReachesStderrOnlyWhenSwitchedOn)
{
    TempDir dir;
    const std::string path = WriteDamagedMap(dir);
    struct SCase {
        const char* value;
        bool copied;
    };
    const SCase cases[] = {{nullptr, false}, {"0", false}, {"yes", false}, {"1", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        CTraceSwitch on(c.value);
        EXPECT_EQ(QWSupportTraceToStderr(), c.copied);
        CaptureStdout();
        const std::string err = RefuseMap(path);
        EXPECT_EQ(GetCapturedStdout(), "ERROR: report. File b/c.src, line 3\n") << "stdout stays as it was";
        if (!c.copied) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find("CMapFile: '" + path + "' refused: chunk 7, offset 8: chunk body runs past the end of the file\n"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("ERROR: report. File b/c.src, line 3\n"), std::string::npos) << err;
        EXPECT_NE(err.find("DEBUGLIB Error (Line "), std::string::npos) << err;
        EXPECT_NE(err.find("LOAD: Invalid filetype 0 31\n"), std::string::npos) << err;
    }
}

TEST(TraceSwitch, ReasonsOfRefusals)
{
    struct SCase {
        CJ6InvalidMapException e;
        const char* text;  // null: nothing known, nothing written
    };
    const SCase cases[] = {
        {CJ6InvalidMapException(), nullptr},
        {CJ6InvalidMapException("wrong signature"), "wrong signature"},
        {CJ6InvalidMapException("player count above 8", 140), "chunk 140: player count above 8"},
        {CJ6InvalidMapException("value out of range", CJ6InvalidMapException::kUnknown, 12),
         "offset 12: value out of range"},
        {CJ6InvalidMapException("unknown version", 130, 4), "chunk 130, offset 4: unknown version"},
    };
    for (SCase c : cases) {
        char buffer[64];
        std::memset(buffer, 'k', sizeof buffer);
        EXPECT_EQ(c.e.GetErrorMessage(buffer, sizeof buffer), c.text != nullptr);
        EXPECT_STREQ(c.text ? buffer : "", c.text ? c.text : "");
        EXPECT_TRUE(c.text || buffer[0] == 'k');
    }
    // Cut to the buffer, always terminated.
    char small[8];
    CJ6InvalidMapException e("unknown version", 130, 4);
    EXPECT_TRUE(e.GetErrorMessage(small, sizeof small));
    EXPECT_STREQ(small, "chunk 1");
    EXPECT_FALSE(e.GetErrorMessage(small, 0));
}

TEST(TraceSwitch, StreamRefusalsNameTheirChunkThroughTheContainer)
{
    // Chunk 130 holding three bytes: its object's first word is cut short.
    TempDir dir;
    const std::string path = dir.File("short.sav");
    {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(path.c_str(), CFile::kWriteBinary, true), 1);
        f.SaveChunk(130, 0, 3, "abc");
        ASSERT_EQ(f.Close(), 1);
    }
    struct CWord : IJ6ChunkObject {
        void Load(IJ6Chunk& c) override { c.LoadUnsigned32(); }
        void Save(IJ6Chunk&) override {}
    } word;
    J6::CMapFile f;
    ASSERT_EQ(f.Open(path.c_str(), CFile::kReadBinary, true), 1);
    TraceCapture trace;
    try {
        f.LoadChunkObject(130, 0, word, J6_CHUNK_REQUIRED);
        ADD_FAILURE() << "accepted";
    } catch (CJ6InvalidMapException& e) {
        char text[128];
        ASSERT_TRUE(e.GetErrorMessage(text, sizeof text));
        EXPECT_STREQ(text, "chunk 130, offset 0: value read past the end of the chunk");
    }
    EXPECT_TRUE(trace.Contains("refused: chunk 130, offset 0: value read past the end of the chunk"));
}

TEST(SourcePaths, PrintedLinesNameTheFileWithinTheCheckout)
{
    // The compressor's 64 KiB ring is large enough to be reported.
    CaptureStdout();
    LZHL_CHANDLE z = LZHLCreateCompressor();
    LZHLDestroyCompressor(z);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("CustomAlloc(): size = 65536;  file src/baselib/LZHLCompressor.cpp, line "), std::string::npos)
        << out;
    // The file layer's error line names the container's source.
    TempDir dir;
    TraceCapture trace;
    J6::CMapFile f;
    EXPECT_EQ(f.Open(dir.Write("four.sav", std::string("abcd")).c_str(), CFile::kReadBinary, false), 0);
    EXPECT_TRUE(trace.Contains("FILE 'src/baselib/J6MapFile.cpp'")) << (trace.Lines().empty() ? "" : trace.Lines()[0]);
    // Reports show the last two components, as before.
    EXPECT_STREQ(QWSupportShortPath("src/baselib/J6MapFile.cpp"), "baselib/J6MapFile.cpp");
}

TEST(J6MapFileEmpty, EmptyFileIsAnInvalidFileType)
{
    TempDir dir;
    TraceCapture trace;
    J6::CMapFile f;
    EXPECT_EQ(f.Open(dir.Write("empty.sav", std::string()).c_str(), CFile::kReadBinary, true), 0);
    EXPECT_TRUE(f.HasFailed());
    EXPECT_TRUE(trace.Contains("LOAD: Invalid filetype 0 31"));
    // A missing file is no file of the wrong type.
    trace.Clear();
    EXPECT_EQ(f.Open(dir.File("missing.sav").c_str(), CFile::kReadBinary, true), 0);
    EXPECT_FALSE(trace.Contains("LOAD: Invalid filetype"));
}

} // namespace
