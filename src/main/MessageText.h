#pragma once
// Fills a printf-style message text from the string table with typed
// arguments. The text is data, so it never reaches printf as a format:
// each conversion (%d %i %u %x %X %c %s, with flags, width and precision)
// takes the next argument in its own form, a conversion without an argument
// gives nothing, and anything else (%n, %p, '*' widths) is dropped.
#include <cstddef>
#include <cstdint>

class CMsgArg {
public:
    CMsgArg(int value) : m_iValue(value) {}
    CMsgArg(unsigned int value) : m_iValue(value) {}
    CMsgArg(const char* text) : m_pText(text ? text : ""), m_bText(true) {}

    bool IsText() const { return m_bText; }
    long long Value() const { return m_iValue; }
    const char* Text() const { return m_pText; }

private:
    long long m_iValue = 0;
    const char* m_pText = "";
    bool m_bText = false;
};

// Writes at most size - 1 characters and the terminating zero (size >= 1);
// returns the length written.
size_t FormatMessageText(char* out, size_t size, const char* format, const CMsgArg* args, int count);
