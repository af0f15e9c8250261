/*
 * Checks the line that a debug report prints to standard output: severity word, message, shortened
 * path and line number. Messages go in either ready-made or through a printf-style format, and
 * each way has its own length limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "baselib/DbgReport.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Output is captured around a single call, so the returned text belongs to that report alone. The
// report's return value of 0 is checked here for each caller.
std::string Report(int severity, const char* file, unsigned int line, const char* message)
{
    CaptureStdout();
    EXPECT_EQ(QWSupportDbgReport(severity, file, line, message), 0);
    return GetCapturedStdout();
}

TEST(DbgReport, PrintsOneLineWithTheShortenedPath)
{
    struct Case { int severity; const char* file; const char* message; const char* expected; };
    // The path keeps its last folder and the file name: one/two/three.src becomes two/three.src.
    // Severities outside 0 to 3 print UNKNOWN.
    const Case cases[] = {
        {1, "one/two/three.src", "Out of range", "ERROR: Out of range. File two/three.src, line 12\n"},
        {0, "three.src", "w", "WARNING: w. File three.src, line 12\n"},
        {2, "dir/file.src", "a", "ASSERT: a. File dir/file.src, line 12\n"},
        {3, "C:\\src\\game\\x.cpp", "i", "INFO: i. File game\\x.cpp, line 12\n"},
        {1, "/abs/x.src", "m", "ERROR: m. File /abs/x.src, line 12\n"},  // the first character does not count
        {1, "/r/abs/x.src", "m", "ERROR: m. File abs/x.src, line 12\n"},
        {1, "a/b.src", nullptr, "ERROR: . File a/b.src, line 12\n"},
        {7, "f.src", "odd", "UNKNOWN: odd. File f.src, line 12\n"},
        {-1, "f.src", "odd", "UNKNOWN: odd. File f.src, line 12\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Report(c.severity, c.file, 12, c.message), c.expected) << c.file;
}

TEST(DbgReport, FormattedMessageIsCutAt3070Characters)
{
    std::string big(5000, 'x');
    CaptureStdout();
    EXPECT_EQ(QWSupportDbgReportF(1, "a/b/c.src", 3, "%s", big.c_str()), 0);
    std::string out = GetCapturedStdout();
    // The message is cut before the line is put together, so the path and line number still follow
    // it.
    EXPECT_EQ(out, "ERROR: " + std::string(3070, 'x') + ". File b/c.src, line 3\n");

    CaptureStdout();
    QWSupportDbgReportF(1, "c.src", 4, "%d of %s", 3, "four");
    EXPECT_EQ(GetCapturedStdout(), "ERROR: 3 of four. File c.src, line 4\n");

    CaptureStdout();
    QWSupportDbgReportF(9, "c.src", 4, nullptr);
    EXPECT_EQ(GetCapturedStdout(), "UNKNOWN: . File c.src, line 4\n");
}

TEST(DbgReport, OverlongLineIsCutToItsBuffer)
{
    std::string big(5000, 'y');
    std::string out = Report(1, "f.src", 1, big.c_str());
    // The severity prefix takes 7 of the 4099 characters, so at most 4092 of the 5000 message
    // characters fit and the path is lost.
    EXPECT_EQ(out.size(), 4099u);
    EXPECT_EQ(out.substr(0, 7), "ERROR: ");
}

} // namespace
