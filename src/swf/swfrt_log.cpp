/*
 * Formats printf-style messages into one static buffer and hands the text to the current sink; the
 * two logging calls differ only in the error flag.
 */
#include "swf/swfrt_log.h"

#include <cstdarg>
#include <cstdio>

namespace swfrt {

namespace {

log_callback s_log_callback = standard_logger;
char s_buffer[500];

void emit(bool is_error, const char* format, va_list args)
{
    if (!s_log_callback)
        return;
    // Cut text still ends in a zero. The sink gets the shared buffer itself, so the next message
    // overwrites it.
    std::vsnprintf(s_buffer, sizeof(s_buffer), format, args);
    s_log_callback(is_error, s_buffer);
}

} // namespace

void register_log_callback(log_callback fn)
{
    s_log_callback = fn;
}

log_callback get_log_callback()
{
    return s_log_callback;
}

void log_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    emit(true, format, args);
    va_end(args);
}

void log_msg(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    emit(false, format, args);
    va_end(args);
}

void standard_logger(bool is_error, const char* text)
{
    std::fputs(text, is_error ? stderr : stdout);
}

} // namespace swfrt
