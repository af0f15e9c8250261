/*
 * Converts between UTF-8 bytes and 32-bit code points, one character per call, and finds where a
 * text may be cut. The decoder takes the length from the lead byte, gathers six bits from each
 * continuation byte and then rejects values that the form must not carry. The encoder takes its
 * length from utf8_encoded_length, so a size measured beforehand matches what is written. No state
 * is kept between calls.
 */
#include "swf/utf8.h"

namespace swfrt {

uint32_t decode_next_unicode_character(const char** cursor)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
    const uint32_t lead = *p;
    if (lead == 0)
        return 0;
    if (lead < 0x80) {
        *cursor = reinterpret_cast<const char*>(p + 1);
        return lead;
    }
    int extra;
    uint32_t value;
    // The smallest value that needs this length. C0 80 decodes to 0, below 0x80, so it is refused
    // as an overlong form.
    uint32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else if ((lead & 0xFC) == 0xF8) {
        extra = 4, value = lead & 0x03, minimum = 0x200000;
    } else if ((lead & 0xFE) == 0xFC) {
        extra = 5, value = lead & 0x01, minimum = 0x4000000;
    } else {
        // A continuation byte or 0xFE/0xFF in lead position.
        *cursor = reinterpret_cast<const char*>(p + 1);
        return k_replacement_char;
    }
    ++p;
    for (int i = 0; i < extra; ++i) {
        const uint32_t c = *p;
        if (c == 0) {
            // The text ends inside the sequence: stay on the terminator.
            *cursor = reinterpret_cast<const char*>(p);
            return 0;
        }
        if ((c & 0xC0) != 0x80) {
            // Not a continuation: it is decoded afresh as the next lead byte.
            *cursor = reinterpret_cast<const char*>(p);
            return k_replacement_char;
        }
        // E2 82 AC: the lead leaves 2, then 2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
        value = (value << 6) | (c & 0x3F);
        ++p;
    }
    *cursor = reinterpret_cast<const char*>(p);
    // The cursor is already past the whole sequence, so a rejected value costs one replacement
    // character, not one per byte.
    if (value < minimum)
        return k_replacement_char;
    // Testing the three-byte form is enough: shorter forms cannot reach these values, and longer
    // ones fail the minimum.
    if (extra == 2 && ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF))
        return k_replacement_char;
    return value;
}

int utf8_encoded_length(uint32_t cp)
{
    if (cp < 0x80)
        return 1;
    if (cp < 0x800)
        return 2;
    if (cp < 0x10000)
        return 3;
    if (cp < 0x200000)
        return 4;
    if (cp < 0x4000000)
        return 5;
    if (cp < 0x80000000u)
        return 6;
    return 0;
}

void encode_unicode_character(char* buffer, int& index, uint32_t cp)
{
    // Indexed by sequence length; entries 0 and 1 are not used, as those lengths return earlier.
    static const unsigned char s_lead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    const int n = utf8_encoded_length(cp);
    if (n == 0)
        return;
    if (n == 1) {
        buffer[index++] = static_cast<char>(cp);
        return;
    }
    buffer[index] = static_cast<char>(s_lead[n] | (cp >> (6 * (n - 1))));
    for (int i = 1; i < n; ++i)
        buffer[index + i] = static_cast<char>(0x80 | ((cp >> (6 * (n - 1 - i))) & 0x3F));
    index += n;
}

} // namespace swfrt

namespace swfrt {

int utf8_boundary_at_or_before(const char* text, int index)
{
    if (index <= 0)
        return 0;
    // text[index] itself is read, so index may at most be that of the terminator. With E2 82 AC
    // and index 2, the loop steps back over AC and 82 and returns 0.
    int i = index;
    // text[i] is the byte that would follow the cut; a continuation byte
    // there means the cut lies inside a sequence.
    for (int steps = 0; i > 0 && steps < 5; ++steps) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return i;
        --i;
    }
    return i;
}

} // namespace swfrt
