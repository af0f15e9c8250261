/*
 * Checks the trace level table, the silence of trace calls, the text a capture receives, and the
 * log file's output to stdout. The level table is global and shared by the tests, so each test
 * switches its levels back. Log output passes through one virtual Write, which a derived class can
 * redirect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "baselib/QWException.h"
#include "baselib/QWSupportLogFile.h"
#include "baselib/QWSupportTraceFile.h"
#include "baselib/Trace.h"
#include "support/TraceCapture.h"

namespace {

using QWSupportLib::CQWSupportTraceFile;
using QWSupportLib::g_pQWSTraceFile;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

unsigned char Flags(unsigned int level)
{
    return g_pQWSTraceFile->GetLevelFlags(level);
}

TEST(TraceLevels, StartTableAndSwitches)
{
    ASSERT_TRUE(g_pQWSTraceFile);
    EXPECT_EQ(g_pQWSTraceFile.Get(), &CQWSupportTraceFile::s_cTraceLog);
    // Levels are switched back after the checks, as other tests share them.
    struct Case { unsigned int level; unsigned char flags; };
    const Case start[] = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 1}, {5, 5}, {6, 1}, {37, 1}, {38, 0}, {199, 0}};
    for (const Case& c : start)
        EXPECT_EQ(Flags(c.level), c.flags) << c.level;

    // Enabling sets the bit of value 4 and disabling clears it, while the other bits stay: level 4
    // goes from 1 to 5 and back to 1.
    QWSupportEnableTraceLevel(4);
    EXPECT_EQ(Flags(4), 5);
    QWSupportDisableTraceLevel(4);
    EXPECT_EQ(Flags(4), 1);
    QWSupportDisableTraceLevel(0);
    EXPECT_EQ(Flags(0), 1);
    QWSupportEnableTraceLevel(0);
    EXPECT_EQ(Flags(0), 5);
    // Level 120 starts with no flags, so the switch alone gives 4 and then 0; the bit of value 1
    // is not added.
    QWSupportEnableTraceLevel(120);
    EXPECT_EQ(Flags(120), 4);
    QWSupportDisableTraceLevel(120);
    EXPECT_EQ(Flags(120), 0);

    // Levels 200 and 255 have no entry of their own. The copy of the whole table shows that
    // switching them changes no other level.
    unsigned char before[CQWSupportTraceFile::kLevels];
    for (unsigned int i = 0; i < CQWSupportTraceFile::kLevels; ++i)
        before[i] = Flags(i);
    QWSupportEnableTraceLevel(200);
    QWSupportDisableTraceLevel(255);
    for (unsigned int i = 0; i < CQWSupportTraceFile::kLevels; ++i)
        EXPECT_EQ(Flags(i), before[i]) << i;
}

TEST(Trace, EveryTraceCallIsSilent)
{
    // Level 50 is enabled first, so that its silence cannot come from a level that is switched
    // off.
    QWSupportEnableTraceLevel(50);
    CaptureStdout();
    CaptureStderr();
    CTrace::Print("%s %d", "trace", 1);
    CTrace::TextEinfuegen("%s", "insert");
    QWSupportTracePrint(0, "zero");
    QWSupportTracePrint(50, "fifty");
    QWSupportTracePrintF(3, "%d", 3);
    CTrace t("name");
    // Construction, copying and assignment run inside the capture too, so they must print nothing
    // either.
    CTrace copy(t);
    copy = t;
    copy.TracePrintHeader();
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(GetCapturedStdout(), "");
    QWSupportDisableTraceLevel(50);
}

TEST(Trace, CaptureSeesFormattedLines)
{
    // The capture receives the finished text of each call as one line, in call order, while it
    // lives.
    TraceCapture capture;
    CTrace::Print("Couldn't find '%s'", "Config/Magic.cfg");
    QWSupportTracePrintF(7, "n=%d", 5);
    std::string long_text(3000, 'z');
    CTrace::Print("%s", long_text.c_str());
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[0], "Couldn't find 'Config/Magic.cfg'");
    EXPECT_EQ(capture.Lines()[1], "n=5");
    EXPECT_EQ(capture.Lines()[2].size(), 2047u);  // cut to the 2048-byte buffer
}

TEST(LogFile, WritesExactlyTheGivenCharacters)
{
    CQWSupportLogFile log;
    CaptureStdout();
    // The length decides, not the terminator: three of six characters are written. The null
    // arguments below add nothing to the output.
    log.Write("abcdef", 3);
    log.Print("-xy-");
    log.Print(nullptr);
    log.PrintF("%d|%s", 42, "z");
    log.PrintF(nullptr);
    EXPECT_EQ(GetCapturedStdout(), "abc-xy-42|z");

    std::string big(2000, 'q');
    CaptureStdout();
    // PrintF cuts its formatted text to 1023 characters, whereas Write takes its length from the
    // caller.
    log.PrintF("%s", big.c_str());
    EXPECT_EQ(GetCapturedStdout(), std::string(1023, 'q'));
}

// Print goes through the virtual Write.
TEST(LogFile, PrintUsesTheOverriddenWrite)
{
    struct Recorder : QWSupportLib::IQWSupportTraceFile {
        std::string text;
        void Write(const void* data, unsigned int length) override { text.append(static_cast<const char*>(data), length); }
    } rec;
    // The calls go through the base class, so the text reaches the recorder only if Print and
    // PrintF both call the overridden Write.
    CQWSupportLogFile& base = rec;
    base.Print("one");
    base.PrintF("%s", "two");
    EXPECT_EQ(rec.text, "onetwo");
}

TEST(Exceptions, InvalidMapCarriesNoMessage)
{
    char buffer[8];
    // The filler shows whether the buffer is touched: without a reason in the exception,
    // GetErrorMessage returns false and must leave all eight bytes as they were.
    std::memset(buffer, 'k', sizeof buffer);
    try {
        throw CJ6InvalidMapException();
    } catch (CQWException& e) {
        EXPECT_FALSE(e.GetErrorMessage(buffer, sizeof buffer));
    }
    for (char c : buffer)
        EXPECT_EQ(c, 'k');
}

} // namespace
