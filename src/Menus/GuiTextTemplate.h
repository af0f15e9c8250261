#pragma once
// Texts of the string table that name a place for other texts ("%s"): the
// language question and the credits. The table is outside data, so it is
// never used as a printf format: each of the first "%s" takes the next
// argument, and everything else, other conversions included, stays as it
// stands. The result holds at most limit - 1 bytes, cut at a character's
// start, as a buffer of limit bytes would.
#include <cstddef>
#include <string>

std::string FillTextTemplate(const char* text, const char* const* args, int argCount, size_t limit);
