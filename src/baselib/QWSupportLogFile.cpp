/*
 * Sends log text to standard output, then to LogToFile. Print and PrintF both end in the virtual
 * Write, so overriding it redirects them too.
 */
#include "baselib/QWSupportLogFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void LogToFile(const char*)
{
}

void CQWSupportLogFile::Write(const void* data, unsigned int length)
{
    if (!data)
        return;
    std::fwrite(data, 1, length, stdout);
    // LogToFile gets no length, and data need not end in a zero, so the copy has one extra byte.
    char* copy = new char[static_cast<size_t>(length) + 1];
    std::memcpy(copy, data, length);
    copy[length] = 0;
    LogToFile(copy);
    delete[] copy;
}

void CQWSupportLogFile::Print(const char* text)
{
    if (!text)
        return;
    Write(text, static_cast<unsigned int>(std::strlen(text)));
}

void CQWSupportLogFile::PrintF(const char* format, ...)
{
    if (!format)
        return;
    char buffer[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    buffer[sizeof buffer - 1] = 0;
    Write(buffer, static_cast<unsigned int>(std::strlen(buffer)));
}
