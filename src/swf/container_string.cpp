/*
 * Stores, edits, compares and hashes byte texts that the character methods read as UTF-8. Once an
 * object is constructed, its length changes only in resize, which picks inline or heap storage;
 * the editing methods then fill or shift bytes through get_buffer. Neither resize nor assign_bytes
 * touches the cached hash, so their callers reset it, copy one in, or work on a fresh object. The
 * character methods walk the text with the decoder and stop at the first zero code point.
 */
#include "swf/container_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "swf/swfrt_alloc.h"
#include "swf/utf8.h"

namespace swfrt {

namespace {

constexpr int k_max_inline_length = vx_string::k_inline_bytes - 1;
// Longest text whose block size still fits the allocator's limit.
constexpr int k_max_length = 0x7FFFFFF0 - 64;

// Capacity of a heap block for n bytes of text: (n + 51) with the bits of 2,
// 16 and 32 cleared, which lies between n + 1 and n + 51.
int block_capacity(int n)
{
    // For 50 bytes, 101 becomes 69; for 51 bytes, 102 becomes 68, so the capacity can fall while
    // the text grows. The tightest case still holds the terminator: 76 gives 127, which becomes
    // 77.
    return (n + 51) & ~50;
}

void* alloc_block(int bytes)
{
    return swf_alloc_checked(static_cast<unsigned int>(bytes));
}

// The end is inclusive: a pointer to the terminator also counts as inside, so even an empty text
// matches its own address.
bool points_into(const char* p, const char* start, int length)
{
    return p >= start && p <= start + length;
}

// Bytes of 128 and above pass unchanged, which keeps multi-byte UTF-8 sequences intact.
inline unsigned char fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

} // namespace

// A local size of 1 is the empty text with its terminator. The other constructors delegate here
// because assign_bytes reads the current length and storage before it writes.
vx_string::vx_string() : m_local_size(1), m_hash(-1)
{
    m_local[0] = 0;
}

vx_string::vx_string(const char* text) : vx_string()
{
    if (text)
        assign_bytes(text, static_cast<int>(std::strlen(text)));
}

vx_string::vx_string(const char* data, int length) : vx_string()
{
    if (data && length > 0)
        assign_bytes(data, length);
}

vx_string::vx_string(const vx_string& other) : vx_string()
{
    assign_bytes(other.c_str(), other.length());
    m_hash = other.get_hashi();
}

vx_string::~vx_string()
{
    // Inline text shares the union with the heap fields, so the buffer pointer means something
    // only when the local size is negative.
    if (m_local_size < 0)
        swf_free(m_heap.buffer);
}

vx_string& vx_string::operator=(const vx_string& other)
{
    if (&other == this)
        return *this;
    assign_bytes(other.c_str(), other.length());
    m_hash = other.get_hashi();
    return *this;
}

vx_string& vx_string::operator=(const char* text)
{
    if (!text)
        return *this;
    assign_bytes(text, static_cast<int>(std::strlen(text)));
    m_hash = -1;
    return *this;
}

vx_string& vx_string::operator+=(const char* text)
{
    if (text)
        append(text, static_cast<int>(std::strlen(text)));
    return *this;
}

vx_string& vx_string::operator+=(const vx_string& other)
{
    append(other.c_str(), other.length());
    return *this;
}

vx_string& vx_string::operator+=(char c)
{
    append(&c, 1);
    return *this;
}

void vx_string::append(const char* data, int count)
{
    if (!data || count <= 0) {
        m_hash = -1;
        return;
    }
    const int old_length = length();
    if (points_into(data, c_str(), old_length)) {
        // Appending a part of this very text: the resize may move it.
        vx_string copy(data, count);
        // The copy has its own storage, so this nested call takes the normal path. Appending a
        // string to itself comes through here.
        append(copy.c_str(), count);
        return;
    }
    // Subtracting from the limit avoids the int overflow that adding the two lengths could cause.
    if (count > k_max_length - old_length) {
        std::fprintf(stderr, "SwfRt: string too long (%d + %d bytes)\n", old_length, count);
        std::abort();
    }
    resize(old_length + count);
    // The buffer is fetched after the resize, which may have switched storage or moved the block.
    std::memcpy(get_buffer() + old_length, data, static_cast<size_t>(count));
    m_hash = -1;
}

// Replaces the text and leaves the hash stale; the caller must settle it. Data inside the current
// text is copied out first, since the resize could overwrite or release it.
void vx_string::assign_bytes(const char* data, int count)
{
    if (points_into(data, c_str(), length())) {
        vx_string copy(data, count);
        assign_bytes(copy.c_str(), count);
        return;
    }
    resize(count);
    if (count > 0)
        std::memcpy(get_buffer(), data, static_cast<size_t>(count));
}

bool vx_string::operator==(const char* text) const
{
    // Stops at the first zero byte, unlike the overload below, which compares the full length with
    // any embedded zero bytes.
    return text && std::strcmp(c_str(), text) == 0;
}

bool vx_string::operator==(const vx_string& other) const
{
    const int n = length();
    return n == other.length() && std::memcmp(c_str(), other.c_str(), static_cast<size_t>(n)) == 0;
}

bool vx_string::operator<(const vx_string& other) const
{
    return std::strcmp(c_str(), other.c_str()) < 0;
}

void vx_string::resize(int n)
{
    if (n < 0)
        n = 0;
    if (n > k_max_length) {
        std::fprintf(stderr, "SwfRt: string too long (%d bytes)\n", n);
        std::abort();
    }
    const int current = length();
    if (n == current)
        return;
    if (m_local_size >= 0) {
        if (n <= k_max_inline_length) {
            m_local_size = static_cast<int8_t>(n + 1);
            m_local[n] = 0;
            return;
        }
        const int capacity = block_capacity(n);
        char* block = static_cast<char*>(alloc_block(capacity));
        std::memset(block, 0, static_cast<size_t>(capacity));
        // The text must leave the inline bytes before the heap fields are set, because both occupy
        // the same union.
        std::memcpy(block, m_local, static_cast<size_t>(current));
        m_heap.size = n + 1;
        m_heap.capacity = capacity;
        m_heap.buffer = block;
        m_local_size = -1;
        return;
    }
    if (n > k_max_inline_length) {
        const int capacity = block_capacity(n);
        // Tests for a different capacity, not a larger one. Lengths 50 and 52 both need 69 bytes,
        // so moving between them keeps the block.
        if (capacity != m_heap.capacity) {
            m_heap.buffer = static_cast<char*>(SwfRealloc(m_heap.buffer, static_cast<unsigned int>(capacity),
                                                          static_cast<unsigned int>(m_heap.capacity),
                                                          swf::MEMHINT_DEFAULT));
            m_heap.capacity = capacity;
        }
        m_heap.size = n + 1;
        m_heap.buffer[n] = 0;
        return;
    }
    // Back to inline storage. All n bytes are kept, zero bytes included.
    char* block = m_heap.buffer;
    // The block pointer was saved first because the copy into inline storage overwrites the heap
    // fields. A heap text has at least 50 bytes, so the n bytes copied here all exist.
    m_local_size = static_cast<int8_t>(n + 1);
    std::memcpy(m_local, block, static_cast<size_t>(n));
    m_local[n] = 0;
    swf_free(block);
}

void vx_string::erase(int start, int count)
{
    const int n = length();
    if (start < 0)
        start = 0;
    if (start > n)
        start = n;
    if (count > n - start)
        count = n - start;
    if (count <= 0) {
        m_hash = -1;
        return;
    }
    char* text = get_buffer();
    // The extra 1 carries the terminator along: erasing 3 bytes at 2 from a text of 10 moves 6
    // bytes. This comes before the resize, which would otherwise cut off the tail.
    std::memmove(text + start, text + start + count, static_cast<size_t>(n - start - count + 1));
    resize(n - count);
    m_hash = -1;
}

void vx_string::clear()
{
    resize(0);
    m_hash = -1;
}

// Folds case just as stricmp does, so "A" and "a" both give 177604. A result that happens to equal
// -1 looks uncomputed and is worked out again on each call.
int vx_string::get_hashi() const
{
    if (m_hash != -1)
        return m_hash;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(c_str());
    uint32_t h = 5381;
    for (int i = length() - 1; i >= 0; --i)
        h = (h * 33) ^ fold(text[i]);
    m_hash = static_cast<int32_t>(h);
    return m_hash;
}

// Neither pointer may be null. Equal bytes continue until the shared terminator; otherwise the
// sign of the result follows the first differing folded bytes.
int vx_string::stricmp(const char* a, const char* b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        const int c = fold(*p);
        const int d = fold(*q);
        if (c != d || c == 0)
            return c - d;
    }
}

int vx_string::utf8_char_count(const char* data, int length)
{
    if (length < 1 || !data)
        return 0;
    const char* p = data;
    int count = 0;
    while (p < data + length) {
        if (decode_next_unicode_character(&p) == 0)
            break;
        ++count;
    }
    return count;
}

uint32_t vx_string::utf8_char_at(int index) const
{
    const char* p = c_str();
    for (;;) {
        const uint32_t c = decode_next_unicode_character(&p);
        if (c == 0)
            return 0;
        // Index 2 drops to 1, 0 and then -1, which returns the third character.
        if (--index < 0)
            return c;
    }
}

// Finds the byte positions of both ends in one walk. For "abcd" from 1 to 3, begin lands on b and
// finish, set after decoding character 2, on d, giving "bc". Ends past the text settle on its
// terminator, and an end at or before the start gives an empty result.
vx_string vx_string::utf8_substring(int start, int end) const
{
    vx_string result;
    if (start == end)
        return result;
    if (start < 0)
        start = 0;
    const char* text = c_str();
    const char* p = text;
    const char* begin = nullptr;
    // An end of 0 or less can never match end - 1 in the loop, so it is settled here.
    const char* finish = end <= 0 ? text : nullptr;
    for (int i = 0; !(begin && finish); ++i) {
        if (i == start)
            begin = p;
        if (begin && finish)
            break;
        if (decode_next_unicode_character(&p) == 0) {
            // The text ended; p stands on the zero byte.
            if (!begin)
                begin = p;
            if (!finish)
                finish = p;
            break;
        }
        if (i == end - 1 && !finish)
            finish = p;
    }
    if (finish > begin)
        result.assign_bytes(begin, static_cast<int>(finish - begin));
    return result;
}

vx_string vx_string::utf8_to_lower() const
{
    vx_string result;
    const char* p = c_str();
    while (uint32_t c = decode_next_unicode_character(&p))
        result.append_wide_char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return result;
}

vx_string vx_string::utf8_to_upper() const
{
    vx_string result;
    const char* p = c_str();
    while (uint32_t c = decode_next_unicode_character(&p))
        result.append_wide_char(c >= 'a' && c <= 'z' ? c - 32 : c);
    return result;
}

void vx_string::append_wide_char(uint32_t code_point)
{
    char buffer[7];
    int n = 0;
    encode_unicode_character(buffer, n, code_point);
    // The append below measures the buffer with strlen, so it needs this terminator.
    buffer[n] = 0;
    *this += buffer;
    m_hash = -1;
}

template <class Unit>
void vx_string::encode_units(vx_string* result, const Unit* text)
{
    if (!result)
        return;
    if (!text) {
        result->clear();
        return;
    }
    // The first pass only measures, in 64 bits so that the sum cannot wrap before the limit check.
    // The second pass writes without bounds checks, so utf8_encoded_length must agree with the
    // encoder for each unit.
    int64_t total = 0;
    for (const Unit* u = text; *u; ++u)
        total += utf8_encoded_length(static_cast<uint32_t>(*u));
    if (total > k_max_length) {
        std::fprintf(stderr, "SwfRt: string too long (%lld bytes)\n", static_cast<long long>(total));
        std::abort();
    }
    result->resize(static_cast<int>(total));
    char* out = result->get_buffer();
    int index = 0;
    for (const Unit* u = text; *u; ++u)
        encode_unicode_character(out, index, static_cast<uint32_t>(*u));
    out[index] = 0;
    result->m_hash = -1;
}

void vx_string::encode_utf8_from_wchar(vx_string* result, const char16_t* text)
{
    encode_units(result, text);
}

void vx_string::encode_utf8_from_wchar(vx_string* result, const wchar_t* text)
{
    encode_units(result, text);
}

} // namespace swfrt
