#pragma once
// Time functions of the runtime. get_ticks is the monotonic millisecond clock
// (movie start time and getTimer); the date functions break a time in seconds
// since the epoch down into local time.
#include <cstdint>

namespace swfrt {
namespace vx_timer {

// Milliseconds of the monotonic clock; its origin is arbitrary, so only
// differences mean something.
uint64_t get_ticks();
// Seconds since the epoch from the system clock.
uint64_t get_systime();
uint64_t get_time(uint64_t seconds);  // seconds * 1000
uint64_t get_milli(uint64_t t);       // always 0: times carry no milliseconds

int get_seconds(uint64_t t);  // 0..60
int get_minutes(uint64_t t);  // 0..59
int get_hours(uint64_t t);    // 0..23
int get_date(uint64_t t);     // day of the month, 1..31
int get_day(uint64_t t);      // weekday, 0 Sunday .. 6 Saturday
int get_month(uint64_t t);    // 0..11
int get_year(uint64_t t);     // years since 1900
int get_fullyear(uint64_t t);

// Test hook: replaces the source of get_ticks (null restores the clock).
using tick_source = uint64_t (*)();
void set_tick_source(tick_source source);
// Test hook: replaces the source of get_systime (null restores the clock).
void set_systime_source(tick_source source);

} // namespace vx_timer
} // namespace swfrt
