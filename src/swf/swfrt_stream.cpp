/*
 * Reads binary SWF data from a vx_file as bit fields, byte-aligned numbers, strings and tag
 * records. The bit reader keeps one partly used byte between calls. The aligned readers drop it
 * first, and most of them go through read_raw, which zero-fills a short read and raises the error
 * flag. open_tag and open_region push end positions on one shared stack; close_tag pops an end and
 * seeks to it, while close_region only pops, so opens and closes must nest.
 */
#include "swf/swfrt_stream.h"

#include <climits>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "swf/container_string.h"
#include "swf/swfrt_log.h"
#include "swf/vx_file.h"

namespace swfrt {

stream::stream(vx_file* input) : m_input(input)
{
}

// Collects the value from the top down, a whole remaining byte at a time, then part of a last
// byte. With 3 bits pending and n = 10, those 3 go in shifted left by 7, a new byte is fetched,
// its top 7 bits fill the rest and 1 bit stays pending.
int stream::read_uint(int n)
{
    if (n < 1)
        return 0;
    if (n > 32)
        n = 32;
    uint32_t r = 0;
    while (n >= 1) {
        if (m_unused_bits == 0) {
            m_current_byte = static_cast<uint8_t>(read_raw(1));
            m_unused_bits = 8;
        } else if (n < m_unused_bits) {
            break;
        } else {
            // No mask is needed here: the bits already handed out were cleared from
            // m_current_byte, so only unread ones remain.
            r |= static_cast<uint32_t>(m_current_byte) << (n - m_unused_bits);
            n -= m_unused_bits;
            m_current_byte = 0;
            m_unused_bits = 0;
        }
    }
    if (n >= 1) {
        m_unused_bits = static_cast<uint8_t>(m_unused_bits - n);
        r |= static_cast<uint32_t>(m_current_byte) >> m_unused_bits;
        // Clears the bits just used, which keeps the pending byte ready for the unmasked shift
        // above.
        m_current_byte = static_cast<uint8_t>(m_current_byte & ((1u << m_unused_bits) - 1));
    }
    return static_cast<int>(r);
}

// Sign-extends the raw field from its top bit. Five bits 11110 read as 30; bit 4 is set, so the
// bits from 5 up are filled and the result is -2.
int stream::read_sint(int n)
{
    if (n < 1)
        return 0;
    if (n > 32)
        n = 32;
    uint32_t r = static_cast<uint32_t>(read_uint(n));
    // At n = 32 the value already fills the word, and a shift by 32 would be undefined.
    if (n < 32 && (r & (1u << (n - 1))))
        r |= ~0u << n;
    return static_cast<int>(r);
}

bool stream::read_bool()
{
    return read_uint(1) != 0;
}

// Takes 1 to 4 bytes, the size of the local buffer. Narrower reads leave the upper bytes 0, and
// the callers cast the result to their own width.
uint32_t stream::read_raw(int bytes)
{
    m_unused_bits = 0;
    uint8_t b[4] = {0, 0, 0, 0};
    const int got = m_input ? m_input->read_bytes(b, bytes) : 0;
    if (got < bytes) {
        m_read_error = true;
        for (int i = got < 0 ? 0 : got; i < bytes; ++i)
            b[i] = 0;
    }
    return ByteOrder::GetLE32(b);
}

uint8_t stream::read_u8()
{
    return static_cast<uint8_t>(read_raw(1));
}

int8_t stream::read_s8()
{
    return static_cast<int8_t>(read_raw(1));
}

uint16_t stream::read_u16()
{
    return static_cast<uint16_t>(read_raw(2));
}

int16_t stream::read_s16()
{
    return static_cast<int16_t>(read_raw(2));
}

uint32_t stream::read_u32()
{
    return read_raw(4);
}

float stream::read_fixed()
{
    // The cast to a signed type comes before scaling so that negative values survive: 0x00018000
    // gives 1.5, 0xFFFF0000 gives -1.
    const int32_t v = static_cast<int32_t>(read_raw(4));
    return static_cast<float>(v) * (1.0f / 65536.0f);
}

float stream::read_float16()
{
    const uint32_t v = read_raw(2);
    const uint32_t sign = (v >> 15) & 1;
    const uint32_t exponent = (v >> 10) & 0x1F;
    const uint32_t mantissa = v & 0x3FF;
    // Adding 111 moves the exponent from bias 16 to the bias 127 of a 32-bit float: 0x4000 has
    // exponent 16, which becomes 127, giving 1.0. Exponent 0 stays 0 so that a zero remains zero.
    const uint32_t bits = (sign << 31) | ((exponent ? exponent + 111 : 0) << 23) | (mantissa << 13);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

float stream::read_float()
{
    const uint32_t bits = read_raw(4);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double stream::read_double()
{
    // Two separate statements fix the order of the reads; within one expression the order would be
    // unspecified.
    const uint64_t low = read_raw(4);
    const uint64_t high = read_raw(4);
    const uint64_t bits = low | (high << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Each byte adds 7 bits, lowest group first, and its high bit says that another follows: 0xAC 0x02
// gives 44 + (2 << 7) = 300. A fifth byte ends the number whatever its high bit says.
int stream::read_vu32()
{
    uint32_t b = read_u8();
    uint32_t value = b & 0x7F;
    if (!(b & 0x80))
        return static_cast<int>(value);
    b = read_u8();
    value |= (b & 0x7F) << 7;
    if (!(b & 0x80))
        return static_cast<int>(value);
    b = read_u8();
    value |= (b & 0x7F) << 14;
    if (!(b & 0x80))
        return static_cast<int>(value);
    b = read_u8();
    value |= (b & 0x7F) << 21;
    if (!(b & 0x80))
        return static_cast<int>(value);
    b = read_u8();
    value |= b << 28;  // only the low 4 bits remain
    return static_cast<int>(value);
}

int stream::read_bytes(void* dst, int count)
{
    m_unused_bits = 0;
    if (count <= 0)
        return 0;
    const int got = m_input ? m_input->read_bytes(dst, count) : 0;
    if (got < count) {
        m_read_error = true;
        std::memset(static_cast<uint8_t*>(dst) + got, 0, static_cast<size_t>(count - got));
    }
    return got;
}

void stream::read_string(vx_string* s)
{
    m_unused_bits = 0;
    s->clear();
    if (m_input && m_input->can_peek()) {
        // Up to the terminator in as few reads as the look-ahead allows; the
        // end of the input ends the string as a byte read would find it.
        for (;;) {
            const uint8_t* ahead = nullptr;
            // Peeking does not consume; the read_bytes calls below move the position, so each pass
            // starts on fresh data.
            const int held = m_input->peek(&ahead);
            if (held <= 0) {
                m_read_error = true;
                break;
            }
            const void* zero = std::memchr(ahead, 0, static_cast<size_t>(held));
            const int take = zero ? static_cast<int>(static_cast<const uint8_t*>(zero) - ahead) : held;
            if (take > 0) {
                const int old_length = s->length();
                s->resize(old_length + take);
                read_bytes(s->get_buffer() + old_length, take);
            }
            if (zero) {
                // The terminator is consumed but not stored, leaving the position just after the
                // string.
                uint8_t terminator = 0;
                read_bytes(&terminator, 1);
                break;
            }
        }
        s->invalidate_hash();
        return;
    }
    char chunk[64];
    int n = 0;
    for (;;) {
        uint8_t c = 0;
        if (read_bytes(&c, 1) < 1 || c == 0)
            break;  // the terminator, or the end of the input
        chunk[n++] = static_cast<char>(c);
        // Flushing when the chunk is full keeps n inside the array for the next character.
        if (n == sizeof chunk) {
            s->append(chunk, n);
            n = 0;
        }
    }
    s->append(chunk, n);
    s->invalidate_hash();
}

void stream::read_string_with_length(vx_string* s)
{
    m_unused_bits = 0;
    const int n = read_u8();
    read_string_with_length(n, s);
}

// n counts bytes in the input, zeros included, so the string can end up shorter than n. A negative
// or zero n leaves it empty.
void stream::read_string_with_length(int n, vx_string* s)
{
    m_unused_bits = 0;
    s->clear();
    char chunk[64];
    while (n > 0) {
        const int want = n < static_cast<int>(sizeof chunk) ? n : static_cast<int>(sizeof chunk);
        const int got = read_bytes(chunk, want);
        int kept = 0;
        for (int i = 0; i < got; ++i) {
            // Compacts in place; kept never passes i, so no unread character is overwritten.
            if (chunk[i] != 0)
                chunk[kept++] = chunk[i];
        }
        s->append(chunk, kept);
        n -= want;
        if (got < want)
            break;  // nothing more to read
    }
    s->invalidate_hash();
}

// The low 6 bits of the header hold the length and the rest the code: 0x0243 is tag 9 with 3
// bytes. A length field of 0x3F means that a 32-bit length follows.
int stream::open_tag()
{
    m_unused_bits = 0;
    const int header = read_u16();
    int64_t length = header & 0x3F;
    if (length == 0x3F)
        length = read_u32();
    // Taken after the header, so the end counts from the first body byte. 64 bits hold the sum of
    // any position and 32-bit length.
    int64_t end = static_cast<int64_t>(get_position()) + length;
    // A tag never reaches past its enclosing tag; a length beyond the range
    // of positions means "to the end".
    if (m_tag_stack.size() > 0 && end > m_tag_stack.back())
        end = m_tag_stack.back();
    if (end > INT_MAX)
        end = INT_MAX;
    m_tag_stack.push_back(static_cast<int>(end));
    return header >> 6;
}

void stream::close_tag()
{
    if (m_tag_stack.size() == 0) {
        log_error("error: close_tag without an open tag\n");
        return;
    }
    const int end = m_tag_stack.back();
    m_tag_stack.pop_back();
    // Seeks on the file directly, not through set_position, so a read error raised inside the tag
    // stays set.
    if (m_input)
        m_input->set_position(end);
    m_unused_bits = 0;
}

void stream::open_region(int end)
{
    if (m_tag_stack.size() > 0 && end > m_tag_stack.back())
        end = m_tag_stack.back();
    m_tag_stack.push_back(end);
}

void stream::close_region()
{
    if (m_tag_stack.size() > 0)
        m_tag_stack.pop_back();
}

int stream::get_tag_end_position()
{
    if (m_tag_stack.size() == 0)
        return get_position();
    return m_tag_stack.back();
}

int stream::get_position()
{
    return m_input ? m_input->get_position() : 0;
}

void stream::set_position(int position)
{
    m_unused_bits = 0;
    m_read_error = false;
    if (m_input)
        m_input->set_position(position);
}

} // namespace swfrt
