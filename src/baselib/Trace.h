#pragma once
// Trace output: progress and failure lines of the game code. The trace sink
// discards them; tests may install a capture hook to read them. With the
// environment variable HOMLINGS_TRACE=1 a maintainer also gets every trace
// line (and every debug report) on standard error.
#include <cstdarg>

void QWSupportTracePrint(unsigned int level, const char* text);
void QWSupportTracePrintF(unsigned int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Switch a level of the trace file's table (levels 0 to 199; others and a
// missing trace file are ignored). No print operation reads the table.
void QWSupportEnableTraceLevel(unsigned int level);
void QWSupportDisableTraceLevel(unsigned int level);

// CTrace::Print formats into 2048 bytes and hands the text to
// QWSupportTracePrint with level 0.
class CTrace {
public:
    explicit CTrace(const char* name) {}
    CTrace(const CTrace&) = default;
    CTrace& operator=(const CTrace&) = default;
    virtual ~CTrace() = default;

    static void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void TextEinfuegen(const char* format, ...) __attribute__((format(printf, 1, 2)));
    void TracePrintHeader() {}
};

// Test hook: while set, every trace line is formatted and handed to it
// (level, text). Production code never sets it, so traces stay discarded.
using TraceCaptureFn = void (*)(unsigned int level, const char* text, void* user);
void QWSupportSetTraceCapture(TraceCaptureFn fn, void* user);

// Whether trace lines and debug reports are copied to standard error: read
// from HOMLINGS_TRACE at first use.
bool QWSupportTraceToStderr();
// Reads HOMLINGS_TRACE again (for a process that changed its environment).
void QWSupportReadTraceSwitch();
// Copies one line to standard error when the switch is on; a line break is
// added unless the text ends with one.
void QWSupportCopyToStderr(const char* text);
