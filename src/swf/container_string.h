#pragma once
// vx_string: the runtime's owned text. Up to 49 bytes live inline in the
// object; longer texts move to a heap block from the SWF allocator. A cached
// case-insensitive hash travels with copies so member names hash once.
#include <cstdint>

namespace swfrt {

class vx_string {
public:
    // Bytes of inline storage, terminator included: texts of up to 49 bytes.
    static constexpr int k_inline_bytes = 50;

    vx_string();
    vx_string(const char* text);  // null gives the empty string
    vx_string(const char* data, int length);
    // Copies the text and the cached hash; a source without one gets it
    // computed and stored first.
    vx_string(const vx_string& other);
    ~vx_string();

    vx_string& operator=(const vx_string& other);
    // A null text leaves the string unchanged; otherwise the hash is reset.
    vx_string& operator=(const char* text);
    vx_string& operator+=(const char* text);
    vx_string& operator+=(const vx_string& other);
    vx_string& operator+=(char c);
    void append(const char* data, int length);

    bool operator==(const char* text) const;       // byte-wise
    bool operator==(const vx_string& other) const;  // byte-wise
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator!=(const vx_string& other) const { return !(*this == other); }
    bool operator<(const vx_string& other) const;

    int length() const { return m_local_size >= 0 ? m_local_size - 1 : m_heap.size - 1; }
    int size() const { return length(); }
    bool is_empty() const { return length() == 0; }
    const char* c_str() const { return m_local_size >= 0 ? m_local : m_heap.buffer; }
    // Writable text, e.g. to fill the bytes a resize added.
    char* get_buffer() { return m_local_size >= 0 ? m_local : m_heap.buffer; }
    char operator[](int index) const { return c_str()[index]; }

    // Sets the byte length, keeping the terminator and moving between inline
    // and heap storage. Added bytes are unspecified; the hash is left alone.
    void resize(int new_length);
    // Removes count bytes at start (clamped to the text); resets the hash.
    void erase(int start, int count);
    void clear();

    // Case-insensitive hash (ASCII letters folded), computed once and cached.
    int get_hashi() const;
    int get_cached_hash() const { return m_hash; }  // -1 while not computed
    void invalidate_hash() { m_hash = -1; }

    // Storage mode and heap capacity in bytes (0 while inline).
    bool is_heap() const { return m_local_size < 0; }
    int heap_capacity() const { return m_local_size < 0 ? m_heap.capacity : 0; }

    static int stricmp(const char* a, const char* b);

    // Characters in the first length bytes of a zero-terminated text; a
    // character whose bytes cross the boundary still counts.
    static int utf8_char_count(const char* data, int length);
    int utf8_length() const { return utf8_char_count(c_str(), length()); }
    // Code point at a character index; 0 past the end, the first for index < 0.
    uint32_t utf8_char_at(int index) const;
    // Characters from start up to, not including, end.
    vx_string utf8_substring(int start, int end) const;
    vx_string utf8_to_lower() const;  // ASCII letters only
    vx_string utf8_to_upper() const;
    // Appends one code point as UTF-8 (0 appends nothing); resets the hash.
    void append_wide_char(uint32_t code_point);

    // Replaces the result's text with the UTF-8 form of a zero-terminated
    // text of 16-bit units (each unit one code point; pairs are not joined).
    static void encode_utf8_from_wchar(vx_string* result, const char16_t* text);
    // The same for wchar_t, which is 32 bits here: each unit is a code point.
    static void encode_utf8_from_wchar(vx_string* result, const wchar_t* text);

private:
    struct heap_part {
        int32_t size;      // byte length plus one
        int32_t capacity;  // bytes of the block
        char* buffer;
    };

    void assign_bytes(const char* data, int length);
    template <class Unit>
    static void encode_units(vx_string* result, const Unit* text);

    int8_t m_local_size;  // 1..50 inline (length plus one), -1 on the heap
    union {
        char m_local[k_inline_bytes];
        heap_part m_heap;
    };
    mutable int32_t m_hash;
};

// The same text used as a case-insensitive key (ActionScript member names).
class vx_stringi : public vx_string {
public:
    vx_stringi() = default;
    vx_stringi(const char* text) : vx_string(text) {}
    vx_stringi(const vx_string& other) : vx_string(other) {}
    vx_stringi(const vx_stringi& other) = default;

    vx_stringi& operator=(const vx_stringi& other)
    {
        vx_string::operator=(other);
        return *this;
    }
    vx_stringi& operator=(const vx_string& other)
    {
        vx_string::operator=(other);
        return *this;
    }
    vx_stringi& operator=(const char* text)
    {
        vx_string::operator=(text);
        return *this;
    }

    bool operator==(const vx_stringi& other) const { return stricmp(c_str(), other.c_str()) == 0; }
    bool operator==(const char* text) const { return text && stricmp(c_str(), text) == 0; }
    bool operator!=(const vx_stringi& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }
};

} // namespace swfrt
