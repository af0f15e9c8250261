#pragma once
// The text value type of the game code. Text of up to 49 characters lives
// inside the object; longer text lives in a heap buffer from the tracked
// allocator (game category). The object switches between the two by itself
// whenever its length crosses that boundary.
#include <cstdint>

class game_string {
public:
    // Longest text held inline; from 50 characters on the text is on the heap.
    static constexpr int kInlineLimit = 49;
    // Bytes of the inline buffer (the text and its terminator).
    static constexpr int kInlineBytes = kInlineLimit + 1;

    game_string() noexcept;
    game_string(const char* text);  // a null text gives the empty string
    game_string(const game_string& other);
    game_string(game_string&& other) noexcept;
    ~game_string();

    // A null text leaves the string unchanged.
    game_string& operator=(const char* text);
    game_string& operator=(const game_string& other);
    game_string& operator=(game_string&& other) noexcept;

    // Appends may name the string's own text (s += s, s += s.c_str() + k).
    game_string& operator+=(const char* text);
    game_string& operator+=(char ch);  // the zero character is ignored
    game_string& operator+=(const game_string& other);
    game_string operator+(const char* text) const;
    game_string operator+(const game_string& other) const;

    // Byte-wise order of the zero-terminated texts, as strcmp compares.
    bool operator==(const game_string& other) const;
    bool operator!=(const game_string& other) const { return !(*this == other); }
    bool operator<(const game_string& other) const;
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }

    // Position of the first occurrence at or after start, or -1 (also for a
    // start outside 0..length()). The zero character is found at length().
    int find(char ch, int start = 0) const;
    // Position of the first occurrence of the text, or -1; "" is found at 0.
    int find(const char* text) const;

    // Sets the length; the bytes between the old and the new end are
    // undefined until the caller writes them (through data()).
    void resize(int new_size);
    // At most size characters from position from (0..length()).
    game_string substr(int from, int size = 0x7FFFFFFF) const;

    int length() const { return IsHeap() ? m_sHeap.m_iSize - 1 : m_sInline.m_cMarker - 1; }
    bool empty() const { return length() == 0; }
    const char* c_str() const { return IsHeap() ? m_sHeap.m_pBuffer : m_sInline.m_aText; }
    char* data() { return IsHeap() ? m_sHeap.m_pBuffer : m_sInline.m_aText; }
    char operator[](int i) const { return c_str()[i]; }
    char& operator[](int i) { return data()[i]; }

    // Inspection: heap mode, and the buffer's capacity in bytes (the inline
    // buffer's size in inline mode).
    bool is_inline() const { return !IsHeap(); }
    int capacity() const { return IsHeap() ? m_sHeap.m_iCapacity : kInlineBytes; }

private:
    static constexpr int8_t kHeapMarker = -1;

    // Both layouts begin with the mode marker: -1 heap, else length + 1.
    struct SInline {
        int8_t m_cMarker;
        char m_aText[kInlineBytes];
    };
    struct SHeap {
        int8_t m_cMarker;
        int32_t m_iSize;      // length + 1
        int32_t m_iCapacity;  // bytes of the buffer
        char* m_pBuffer;
    };

    bool IsHeap() const { return m_sInline.m_cMarker == kHeapMarker; }
    void Append(const char* text, int count);
    void Release() noexcept;

    union {
        SInline m_sInline;
        SHeap m_sHeap;
    };
};

// Inequality test of two plain texts (not an ordering): true when they differ.
struct lstr {
    bool operator()(const char* a, const char* b) const;
};
