/*
 * Builds a one-line report in a stack buffer, prints it and passes the same text to
 * QWSupportCopyToStderr. Both report functions end in PrintReport; the formatting one expands its
 * arguments into a local message first. QWSupportShortPath copies nothing: for a non-null path its
 * result points into the caller's string.
 */
#include "baselib/DbgReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "baselib/Trace.h"

namespace {

const char* SeverityName(int severity)
{
    static const char* const s_sNames[] = {"WARNING", "ERROR", "ASSERT", "INFO"};
    if (severity < 0 || severity >= static_cast<int>(sizeof s_sNames / sizeof s_sNames[0]))
        return "UNKNOWN";
    return s_sNames[severity];
}

void PrintReport(char* buffer, size_t size, int severity, const char* file, unsigned int line, const char* message)
{
    std::snprintf(buffer, size, "%s: %s. File %s, line %d\n", SeverityName(severity), message ? message : "",
                  QWSupportShortPath(file), static_cast<int>(line));
    // Printed through "%s" so that percent signs in the message are not read as conversions.
    std::printf("%s", buffer);
    QWSupportCopyToStderr(buffer);
}

} // namespace

const char* QWSupportShortPath(const char* file)
{
    if (!file)
        return "";
    size_t n = std::strlen(file);
    int seen = 0;
    // Index 0 is never examined: "/a/b.cpp" comes back whole, while "src/baselib/Trace.cpp" gives
    // "baselib/Trace.cpp".
    for (size_t i = n; i-- > 1;) {
        if (file[i] == '/' || file[i] == '\\') {
            if (++seen == 2)
                return file + i + 1;
        }
    }
    return file;
}

int QWSupportDbgReport(int severity, const char* file, unsigned int line, const char* message)
{
    char buffer[4100];
    PrintReport(buffer, sizeof buffer, severity, file, line, message);
    return 0;
}

int QWSupportDbgReportF(int severity, const char* file, unsigned int line, const char* format, ...)
{
    char message[3072] = {};
    if (format) {
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(message, sizeof message - 1, format, ap);
        va_end(ap);
    }
    char buffer[4096];
    PrintReport(buffer, sizeof buffer, severity, file, line, message);
    return 0;
}
