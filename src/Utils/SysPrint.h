#pragma once
// Console print functions of the game code. Like the trace output they
// discard everything: the arguments are not even formatted.

namespace sys {
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void println(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace sys
