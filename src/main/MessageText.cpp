/*
 * Expands a message text by scanning it once, copying plain stretches and handing each accepted
 * conversion to Convert. Convert builds a new format from the parsed flags, width and precision
 * and takes the type from the argument, so the text cannot make snprintf read a wrong type.
 * CWriter collects the pieces and cuts them at the size of the output.
 */
#include "main/MessageText.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxField = 511;

// Parses a number of at most three digits' worth; larger values are capped.
int ParseNumber(const char*& p)
{
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        // Growth stops once n passes the cap, so it cannot overflow, but the remaining digits are
        // still consumed. For 99999, n goes 9, 99, 999 and stays there, and 511 is returned.
        if (n <= kMaxField)
            n = n * 10 + (*p - '0');
        ++p;
    }
    return n > kMaxField ? kMaxField : n;
}

class CWriter {
public:
    CWriter(char* out, size_t size) : m_pOut(out), m_uSize(size) {}
    void Put(const char* text, size_t n)
    {
        // One place is kept for the terminating zero that Finish writes: with a size of 5, four
        // characters are stored and the rest is dropped.
        for (size_t i = 0; i < n && m_uLength + 1 < m_uSize; ++i)
            m_pOut[m_uLength++] = text[i];
    }
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    size_t Finish()
    {
        m_pOut[m_uLength] = '\0';
        return m_uLength;
    }

private:
    char* m_pOut;
    size_t m_uSize;
    size_t m_uLength = 0;
};

std::string Convert(const std::string& flags, int width, int precision, char conversion, const CMsgArg& arg)
{
    std::string conv = "%" + flags;
    if (width > 0)
        conv += std::to_string(width);
    if (precision >= 0)
        conv += "." + std::to_string(precision);
    // Width and precision are at most 511, so a padded number fits. Longer text is cut by snprintf
    // at 1085 characters.
    char buffer[2 * kMaxField + 64];
    switch (conversion) {
    case 'd':
    case 'i':
        // A text argument under a number conversion is printed as text, since its pointer must not
        // be read as a number.
        if (arg.IsText())
            return std::snprintf(buffer, sizeof buffer, (conv + "s").c_str(), arg.Text()) < 0 ? "" : buffer;
        // Values are held as long long, so the length is set here: flags "-" and width 5 give
        // "%-5lld", and 42 becomes "42" with three spaces after it.
        conv += "lld";
        std::snprintf(buffer, sizeof buffer, conv.c_str(), arg.Value());
        return buffer;
    case 'u':
    case 'x':
    case 'X':
        if (arg.IsText())
            return std::snprintf(buffer, sizeof buffer, (conv + "s").c_str(), arg.Text()) < 0 ? "" : buffer;
        conv += "ll";
        conv += conversion;
        std::snprintf(buffer, sizeof buffer, conv.c_str(), static_cast<unsigned long long>(arg.Value()));
        return buffer;
    case 'c':
        conv += "c";
        std::snprintf(buffer, sizeof buffer, conv.c_str(), arg.IsText() ? (arg.Text()[0] ? arg.Text()[0] : ' ')
                                                                       : static_cast<int>(arg.Value() & 0xFF));
        return buffer;
    case 's':
        // A number under %s is written plainly, without flags, width or precision.
        if (!arg.IsText())
            return std::to_string(arg.Value());
        conv += "s";
        std::snprintf(buffer, sizeof buffer, conv.c_str(), arg.Text());
        return buffer;
    default:
        return std::string();
    }
}

} // namespace

size_t FormatMessageText(char* out, size_t size, const char* format, const CMsgArg* args, int count)
{
    if (!out || size == 0)
        return 0;
    CWriter w(out, size);
    int next = 0;
    const char* p = format ? format : "";
    while (*p) {
        if (*p != '%') {
            const char* start = p;
            while (*p && *p != '%')
                ++p;
            w.Put(start, static_cast<size_t>(p - start));
            continue;
        }
        ++p;
        if (*p == '%') {
            w.Put("%", 1);
            ++p;
            continue;
        }
        std::string flags;
        // The test of *p is needed because strchr also finds the terminating zero, which would
        // carry the scan past the end.
        while (*p && std::strchr("-+ 0#", *p))
            flags += *p++;
        bool starred = false;
        if (*p == '*') {
            starred = true;
            ++p;
        }
        const int width = ParseNumber(p);
        int precision = -1;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                starred = true;
                ++p;
            }
            precision = ParseNumber(p);
        }
        // Length letters are skipped because Convert supplies its own.
        while (*p && std::strchr("hlLqjzt", *p))
            ++p;
        const char conversion = *p;
        if (!conversion)
            break;
        ++p;
        // A dropped conversion takes no argument: "%p %d" with the single argument 7 gives a space
        // and 7.
        if (starred || !std::strchr("diuxXcs", conversion))
            continue;
        if (next < count)
            w.Put(Convert(flags, width, precision, conversion, args[next]));
        ++next;
    }
    return w.Finish();
}
