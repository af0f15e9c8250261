#include "baselib/Trace.h"

#include <cstdio>

namespace {
TraceCaptureFn s_pCapture = nullptr;
void* s_pCaptureUser = nullptr;
} // namespace

void QWSupportSetTraceCapture(TraceCaptureFn fn, void* user)
{
    s_pCapture = fn;
    s_pCaptureUser = user;
}

void QWSupportTracePrint(unsigned int level, const char* text)
{
    // The trace sink discards every line.
    if (s_pCapture)
        s_pCapture(level, text ? text : "", s_pCaptureUser);
}

void QWSupportTracePrintF(unsigned int level, const char* format, ...)
{
    // Nothing is formatted unless a capture hook listens.
    if (!s_pCapture || !format)
        return;
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    s_pCapture(level, buf, s_pCaptureUser);
}

static void TraceFormatted(const char* format, va_list ap)
{
    char buf[2048];
    buf[0] = 0;
    if (format)
        std::vsnprintf(buf, sizeof buf, format, ap);
    QWSupportTracePrint(0, buf);
}

void CTrace::Print(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    TraceFormatted(format, ap);
    va_end(ap);
}

void CTrace::TextEinfuegen(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    TraceFormatted(format, ap);
    va_end(ap);
}
