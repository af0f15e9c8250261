/*
 * Puts the prefix and then the message into one fixed buffer and traces it.
 */
#include "baselib/FileError.h"

#include <cstdarg>
#include <cstdio>

#include "baselib/Trace.h"

void FileErrorLine(const char* source, int line, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    FileErrorLineV(source, line, format, ap);
    va_end(ap);
}

void FileErrorLineV(const char* source, int line, const char* format, va_list ap)
{
    char buf[256];
    int used = std::snprintf(buf, sizeof buf, "DEBUGLIB Error (Line %ld, FILE '%s'): ",
                             static_cast<long>(line), source ? source : "");
    if (used < 0)
        used = 0;
    // snprintf returns the length it wanted, so a long source path can push used past the buffer;
    // the message is then left out.
    if (used < static_cast<int>(sizeof buf) - 1)
        std::vsnprintf(buf + used, sizeof buf - static_cast<unsigned>(used), format, ap);
    QWSupportTracePrint(2, buf);
}
