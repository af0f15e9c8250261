/*
 * Stores text inline or on the heap and keeps a terminator after it in both modes. Changes of
 * length go through resize, which moves the text between the two layouts; only Release and the
 * move operations replace the storage directly. Callers fetch data() after resize, because the
 * buffer may have moved, and then fill in the new bytes.
 */
#include "Utils/game_string.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "Utils/GameAlloc.h"
#include "Utils/GameAssert.h"

namespace {

// Capacity when a heap buffer is first obtained (inline to heap) and when
// it is resized on the heap. Bit masks, not roundings: 50 gives 69, then
// 51 gives 64. Computed in 64 bits so that lengths near INT_MAX cannot wrap.
int64_t FirstHeapCapacity(int n) { return (static_cast<int64_t>(n) + 51) & ~int64_t{0x32}; }
// The mask clears at most 47 here and at most 50 above, so the results are at least n + 2 and n +
// 1: text and terminator always fit. A length of 100 gives 149 & ~47 = 144.
int64_t HeapCapacity(int n) { return (static_cast<int64_t>(n) + 49) & ~int64_t{0x2F}; }

// Addresses are compared as integers because ordering pointers into unrelated objects is
// unspecified. The end is inclusive, so a pointer to our own terminator counts as inside.
bool Within(const char* p, const char* begin, int length)
{
    auto v = reinterpret_cast<uintptr_t>(p);
    auto b = reinterpret_cast<uintptr_t>(begin);
    return v >= b && v <= b + static_cast<uintptr_t>(length);
}

// The headroom of 64 exceeds the 51 bytes that the capacity formulas add at most, so an accepted
// length never leads to a capacity above the allocator's limit.
int CheckedLength(std::size_t n)
{
    if (n > static_cast<std::size_t>(kMaxTrackedAllocSize) - 64)
        throw std::bad_alloc();
    return static_cast<int>(n);
}

} // namespace

// Marker 1 is length 0 plus one, the empty inline state that the other constructors start from.
game_string::game_string() noexcept : m_sInline{1, {0}}
{
}

// Delegating first gives resize a valid marker to read, and lets the destructor run if the body
// throws.
game_string::game_string(const char* text) : game_string()
{
    if (!text)
        return;
    int n = CheckedLength(std::strlen(text));
    resize(n);
    std::memcpy(data(), text, static_cast<std::size_t>(n));
}

game_string::game_string(const game_string& other) : game_string()
{
    int n = other.length();
    resize(n);
    std::memcpy(data(), other.c_str(), static_cast<std::size_t>(n));
}

// A heap buffer changes owner, and the source becomes empty so that it is not freed twice. An
// inline source is only copied and keeps its text.
game_string::game_string(game_string&& other) noexcept : game_string()
{
    if (other.IsHeap()) {
        m_sHeap = other.m_sHeap;
        other.m_sInline = SInline{1, {0}};
    } else {
        m_sInline = other.m_sInline;
    }
}

game_string::~game_string()
{
    Release();
}

void game_string::Release() noexcept
{
    if (IsHeap()) {
        // Writing the inline layout overwrites the pointer in the union, so it is saved first.
        char* buffer = m_sHeap.m_pBuffer;
        m_sInline = SInline{1, {0}};
        GameFree(buffer);
    }
}

game_string& game_string::operator=(const char* text)
{
    if (!text)
        return *this;
    int n = CheckedLength(std::strlen(text));
    // Checked before any resize, since that could free or move the buffer that text points into.
    if (Within(text, c_str(), length())) {
        // The text is a tail of our own: shift it to the front, then shrink,
        // which keeps the front whatever the mode switch does.
        std::memmove(data(), text, static_cast<std::size_t>(n));
        resize(n);
        return *this;
    }
    resize(n);
    std::memcpy(data(), text, static_cast<std::size_t>(n));
    return *this;
}

game_string& game_string::operator=(const game_string& other)
{
    if (this == &other)
        return *this;
    int n = other.length();
    resize(n);
    std::memcpy(data(), other.c_str(), static_cast<std::size_t>(n));
    return *this;
}

game_string& game_string::operator=(game_string&& other) noexcept
{
    // Without this test a self-move would release the very buffer it is about to take over.
    if (this == &other)
        return *this;
    Release();
    if (other.IsHeap()) {
        m_sHeap = other.m_sHeap;
        other.m_sInline = SInline{1, {0}};
    } else {
        m_sInline = other.m_sInline;
    }
    return *this;
}

void game_string::Append(const char* text, int count)
{
    int old_length = length();
    GAME_ASSERT(old_length >= 0);
    if (count == 0)
        return;
    // A text inside our own storage moves when the buffer does; it lies in
    // the old text, which every growth keeps, so re-derive it by offset.
    bool own = Within(text, c_str(), old_length);
    std::ptrdiff_t offset = own ? text - c_str() : 0;
    // The sum is formed in size_t, where two int lengths cannot overflow, and is checked before it
    // becomes an int again.
    resize(CheckedLength(static_cast<std::size_t>(old_length) + static_cast<std::size_t>(count)));
    char* d = data();
    // Own text ends at or before old_length, where the destination starts, so the ranges do not
    // overlap even for s += s.
    std::memcpy(d + old_length, own ? d + offset : text, static_cast<std::size_t>(count));
}

game_string& game_string::operator+=(const char* text)
{
    if (text)
        Append(text, CheckedLength(std::strlen(text)));
    return *this;
}

game_string& game_string::operator+=(char ch)
{
    if (ch == 0)
        return *this;
    int old_length = length();
    GAME_ASSERT(old_length >= 0);
    resize(old_length + 1);
    data()[old_length] = ch;
    return *this;
}

game_string& game_string::operator+=(const game_string& other)
{
    Append(other.c_str(), other.length());
    return *this;
}

game_string game_string::operator+(const char* text) const
{
    game_string result(*this);
    result += text;
    return result;
}

game_string game_string::operator+(const game_string& other) const
{
    game_string result(*this);
    result += other;
    return result;
}

// Equal lengths keep memcmp inside both texts. Bytes after an embedded zero count here, whereas
// operator< stops at the first zero.
bool game_string::operator==(const game_string& other) const
{
    return length() == other.length() && std::memcmp(c_str(), other.c_str(), static_cast<std::size_t>(length())) == 0;
}

bool game_string::operator<(const game_string& other) const
{
    return std::strcmp(c_str(), other.c_str()) < 0;
}

// A null text equals no string, not even the empty one.
bool game_string::operator==(const char* text) const
{
    return text && std::strcmp(c_str(), text) == 0;
}

int game_string::find(char ch, int start) const
{
    int n = length();
    if (start < 0 || start > n)
        return -1;
    // Includes the terminator, so the zero character is found at length().
    const void* hit = std::memchr(c_str() + start, static_cast<unsigned char>(ch), static_cast<std::size_t>(n - start) + 1);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - c_str()) : -1;
}

int game_string::find(const char* text) const
{
    if (!text)
        return -1;
    const char* hit = std::strstr(c_str(), text);
    return hit ? static_cast<int>(hit - c_str()) : -1;
}

// Handles four cases: heap to inline, heap to heap, inline to heap, and inline to inline. The
// limit checks and failed allocations throw before a field changes, so the string then keeps its
// old text.
void game_string::resize(int new_size)
{
    GAME_ASSERT(new_size >= 0);
    int n = length();
    if (new_size == n)
        return;
    if (IsHeap()) {
        if (new_size <= kInlineLimit) {
            // The inline buffer overlays the heap fields: keep the pointer.
            char* buffer = m_sHeap.m_pBuffer;
            SInline in;
            // At most 50, so it fits the signed byte and cannot be mistaken for the heap marker
            // -1.
            in.m_cMarker = static_cast<int8_t>(new_size + 1);
            // Text on the heap is always longer than kInlineLimit, so the buffer holds at least
            // new_size valid characters.
            std::memcpy(in.m_aText, buffer, static_cast<std::size_t>(new_size));
            in.m_aText[new_size] = 0;
            m_sInline = in;
            GameFree(buffer);
            return;
        }
        int64_t cap = HeapCapacity(new_size);
        if (cap > kMaxTrackedAllocSize)
            throw std::bad_alloc();
        // Tests for a different capacity, not only a larger one, so shrinking gives memory back
        // too: going from 100 to 60 characters reallocates from 144 to 64 bytes.
        if (cap != m_sHeap.m_iCapacity) {
            void* moved = GameRealloc(m_sHeap.m_pBuffer, static_cast<unsigned int>(cap), __FILE__, __LINE__);
            if (!moved)
                throw std::bad_alloc();  // the old buffer is still ours
            m_sHeap.m_pBuffer = static_cast<char*>(moved);
            m_sHeap.m_iCapacity = static_cast<int32_t>(cap);
        }
        m_sHeap.m_iSize = new_size + 1;
        m_sHeap.m_pBuffer[new_size] = 0;
        return;
    }
    if (new_size > kInlineLimit) {
        int64_t cap = FirstHeapCapacity(new_size);
        if (cap > kMaxTrackedAllocSize)
            throw std::bad_alloc();
        char* buffer = static_cast<char*>(GameAlloc(static_cast<unsigned int>(cap), __FILE__, __LINE__));
        if (!buffer)
            throw std::bad_alloc();
        std::memcpy(buffer, m_sInline.m_aText, static_cast<std::size_t>(n));
        buffer[new_size] = 0;
        SHeap heap;
        heap.m_cMarker = kHeapMarker;
        heap.m_iSize = new_size + 1;
        heap.m_iCapacity = static_cast<int32_t>(cap);
        heap.m_pBuffer = buffer;
        // Stored last because the heap fields overlay the inline text, which had to be copied out
        // before.
        m_sHeap = heap;
        return;
    }
    m_sInline.m_cMarker = static_cast<int8_t>(new_size + 1);
    m_sInline.m_aText[new_size] = 0;
}

game_string game_string::substr(int from, int size) const
{
    GAME_ASSERT(from >= 0);
    GAME_ASSERT(from <= length());
    // Added in 64 bits because the default size plus a positive from would overflow an int. With
    // length 10 and from 4, the default size is cut to 6.
    if (static_cast<int64_t>(from) + size > length())
        size = length() - from;
    GAME_ASSERT(from + size <= length());
    game_string result;
    result.resize(size);
    std::memcpy(result.data(), c_str() + from, static_cast<std::size_t>(size));
    return result;
}

bool lstr::operator()(const char* a, const char* b) const
{
    return std::strcmp(a, b) != 0;
}
