/*
 * Passes trace text to a capture hook and to standard error, and drops it when neither is active.
 * The printf-style functions check for a listener first and then format into a local buffer. The
 * standard error switch is cached: QWSupportTraceToStderr fills it on first use, and
 * QWSupportReadTraceSwitch refreshes it.
 */
#include "baselib/Trace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
TraceCaptureFn s_pCapture = nullptr;
void* s_pCaptureUser = nullptr;
std::atomic<int> s_iToStderr{-1};  // -1 until the environment was read

bool SwitchFromEnvironment()
{
    const char* v = std::getenv("HOMLINGS_TRACE");
    return v && std::strcmp(v, "1") == 0;
}
} // namespace

bool QWSupportTraceToStderr()
{
    int on = s_iToStderr.load(std::memory_order_relaxed);
    // Threads that arrive here together each read the environment and store their own answer;
    // relaxed order is enough because no other data depends on the switch.
    if (on < 0) {
        on = SwitchFromEnvironment() ? 1 : 0;
        s_iToStderr.store(on, std::memory_order_relaxed);
    }
    return on != 0;
}

void QWSupportReadTraceSwitch()
{
    s_iToStderr.store(SwitchFromEnvironment() ? 1 : 0, std::memory_order_relaxed);
}

void QWSupportCopyToStderr(const char* text)
{
    if (!QWSupportTraceToStderr() || !text)
        return;
    const size_t n = std::strlen(text);
    std::fputs(text, stderr);
    // The test for n == 0 comes first, as text[n - 1] would lie before an empty text; such a text
    // prints a bare line break.
    if (n == 0 || text[n - 1] != '\n')
        std::fputc('\n', stderr);
}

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
    QWSupportCopyToStderr(text ? text : "");
}

void QWSupportTracePrintF(unsigned int level, const char* format, ...)
{
    // Nothing is formatted unless a capture hook or the maintainer listens.
    if ((!s_pCapture && !QWSupportTraceToStderr()) || !format)
        return;
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    // Longer lines are cut to 2047 characters plus the terminating zero.
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (s_pCapture)
        s_pCapture(level, buf, s_pCaptureUser);
    QWSupportCopyToStderr(buf);
}

// Shared body of the two CTrace functions; it consumes ap, and the caller that started the list
// ends it.
static void TraceFormatted(const char* format, va_list ap)
{
    // A line nobody hears is not formatted: loaders trace every refused record.
    if (!s_pCapture && !QWSupportTraceToStderr())
        return;
    char buf[2048];
    // A null format thus still yields an empty line, whereas QWSupportTracePrintF prints nothing
    // for it.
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
