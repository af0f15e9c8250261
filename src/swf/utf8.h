#pragma once
// UTF-8 decoding and encoding of the runtime's texts. The decoder accepts the
// old 5- and 6-byte forms (up to 0x7FFFFFFF) and never steps over a zero byte,
// so it stays inside any zero-terminated text, however malformed.
#include <cstdint>

namespace swfrt {

constexpr uint32_t k_replacement_char = 0xFFFD;

// Returns the code point at *cursor and advances the cursor past it; at the
// terminating zero it returns 0 without advancing. A malformed sequence gives
// U+FFFD (see utf8.cpp for where the cursor is left).
uint32_t decode_next_unicode_character(const char** cursor);

// Writes the 1 to 6 bytes of the code point at buffer[index] and advances
// index by their number; a code point of 0x80000000 or more writes nothing.
// The buffer is not terminated.
void encode_unicode_character(char* buffer, int& index, uint32_t code_point);

// The number of bytes encode_unicode_character writes for the code point.
int utf8_encoded_length(uint32_t code_point);

// The largest index at or below index that does not split a sequence: the
// bytes text[0..index) are read, and continuation bytes are stepped over
// backwards (at most five, as the longest form has).
int utf8_boundary_at_or_before(const char* text, int index);

} // namespace swfrt
