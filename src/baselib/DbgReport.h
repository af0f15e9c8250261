#pragma once
// Debug reports: one line on standard output naming a severity, the
// message, the last two components of the reporting source file and its
// line. Reports never stop the program. With HOMLINGS_TRACE=1 each report
// is also copied to standard error.

// Severity indices; the game code reports with DBG_ERROR.
enum T_DBG_SEVERITY {
    DBG_WARNING = 0,
    DBG_ERROR = 1,
    DBG_ASSERT = 2,
    DBG_INFO = 3,
};

// Prints "%s: %s. File %s, line %d\n"; a null message counts as empty and an
// index outside the four severities prints "UNKNOWN". Always returns 0.
int QWSupportDbgReport(int severity, const char* file, unsigned int line, const char* message);
// As QWSupportDbgReport with a formatted message (at most 3070 characters).
int QWSupportDbgReportF(int severity, const char* file, unsigned int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The path as reports show it: from just after the second separator ('/' or
// '\\') counted from the end, the first character not counting; the whole
// path when it has fewer than two.
const char* QWSupportShortPath(const char* file);
