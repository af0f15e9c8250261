/*
 * Reads the monotonic and the system clock and splits seconds into local calendar fields. Both
 * clocks look at a replaceable source function on each call, so a change takes effect at once. The
 * date functions each convert the time anew and keep no result.
 */
#include "swf/vx_timer.h"

#include <ctime>

namespace swfrt {
namespace vx_timer {

namespace {

tick_source s_tick_source = nullptr;
tick_source s_systime_source = nullptr;

// localtime_r fills the caller's own record, so calls do not share a static result.
std::tm local(uint64_t t)
{
    std::tm parts{};
    const std::time_t seconds = static_cast<std::time_t>(t);
    localtime_r(&seconds, &parts);
    return parts;
}

} // namespace

uint64_t get_ticks()
{
    if (s_tick_source)
        return s_tick_source();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678901 ns give 2000 + 345 = 2345; the fraction is cut off, not rounded.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

uint64_t get_systime()
{
    if (s_systime_source)
        return s_systime_source();
    return static_cast<uint64_t>(static_cast<int64_t>(std::time(nullptr)));
}

void set_systime_source(tick_source source)
{
    s_systime_source = source;
}

uint64_t get_time(uint64_t seconds)
{
    return seconds * 1000u;
}

uint64_t get_milli(uint64_t)
{
    return 0;
}

int get_seconds(uint64_t t) { return local(t).tm_sec; }
int get_minutes(uint64_t t) { return local(t).tm_min; }
int get_hours(uint64_t t) { return local(t).tm_hour; }
int get_date(uint64_t t) { return local(t).tm_mday; }
int get_day(uint64_t t) { return local(t).tm_wday; }
int get_month(uint64_t t) { return local(t).tm_mon; }
int get_year(uint64_t t) { return local(t).tm_year; }
// tm_year counts from 1900, so 124 gives 2024.
int get_fullyear(uint64_t t) { return local(t).tm_year + 1900; }

void set_tick_source(tick_source source)
{
    s_tick_source = source;
}

} // namespace vx_timer
} // namespace swfrt
