#pragma once
// stream: the SWF reader over a vx_file. Bit fields most significant bit
// first, little-endian integers, fixed-point and float values, strings, ABC
// variable-length integers, and tag records with a stack of open tag ends.
#include <cstddef>
#include <cstdint>

#include "swf/container_array.h"
#include "swf/swfrt_alloc.h"

namespace swfrt {

class vx_file;
class vx_string;

class stream {
public:
    explicit stream(vx_file* input);  // not owned
    ~stream() = default;
    stream(const stream&) = delete;
    stream& operator=(const stream&) = delete;

    // n bits (at most 32), most significant first; n below 1 reads nothing.
    int read_uint(int n);
    int read_sint(int n);
    bool read_bool();
    void align() { m_unused_bits = 0; }

    // Byte-aligned values; each first drops the pending bits.
    uint8_t read_u8();
    int8_t read_s8();
    uint16_t read_u16();
    int16_t read_s16();
    uint32_t read_u32();
    float read_fixed();    // signed 16.16
    float read_float16();  // SWF half float, exponent bias 16
    float read_float();
    double read_double();  // low word first
    int read_vu32();       // 1 to 5 bytes
    // Raw bytes; the count actually read (the rest of dst is zeroed).
    int read_bytes(void* dst, int count);

    // The string is emptied first and its hash reset.
    void read_string(vx_string* s);                 // up to a zero byte
    void read_string_with_length(vx_string* s);     // u8 length; zero bytes dropped
    void read_string_with_length(int n, vx_string* s);

    // Reads a tag header and pushes its end position; the tag code. An end
    // beyond the enclosing tag's end is clamped to it.
    int open_tag();
    // Pops the innermost tag and seeks to its end, whatever its reader did.
    void close_tag();
    // Narrows the stream to end, never past the innermost open tag, as a tag
    // of its own without a header (one glyph of a font's table); close_region
    // takes the limit back and leaves the position where the reader left it.
    void open_region(int end);
    void close_region();
    // End of the innermost open tag (the current position when none is open).
    int get_tag_end_position();
    int get_open_tag_count() const { return m_tag_stack.size(); }

    int get_position();
    void set_position(int position);

    // Set once a read could not get all its bytes (they read as 0); cleared
    // by set_position.
    bool has_read_error() const { return m_read_error; }
    vx_file* get_underlying_stream() const { return m_input; }

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }

private:
    uint32_t read_raw(int bytes);  // little-endian, pending bits dropped

    vx_file* m_input;
    uint8_t m_current_byte = 0;
    uint8_t m_unused_bits = 0;
    array<int> m_tag_stack;
    bool m_read_error = false;
};

} // namespace swfrt
