#pragma once
// The one-line error report of the file layer: "DEBUGLIB Error (Line %ld,
// FILE '%s'): " and the message, cut to 255 characters, on trace level 2.

#include <cstdarg>

void FileErrorLine(const char* source, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void FileErrorLineV(const char* source, int line, const char* format, va_list ap) __attribute__((format(printf, 3, 0)));
