/*
 * Exercises a string type that keeps short texts inline and longer ones on the heap, caches its
 * hash and can be edited from its own buffer. The later tests cover the UTF-8 routines that go
 * with it: a decoder that advances the caller's pointer, an encoder that advances the caller's
 * index, and operations that count characters over byte storage. Tables pair malformed bytes with
 * the exact result and the number of bytes consumed, because callers depend on both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "swf/container.h"

using swfrt::vx_string;
using swfrt::vx_stringi;

namespace {

std::string repeat(char c, int n)
{
    return std::string(static_cast<size_t>(n), c);
}

TEST(VxString, InlineAndHeapCapacities)
{
    struct Row {
        int length;
        bool heap;
        int capacity;
    };
    // Lengths 49 and 50 straddle the switch: 49 characters and their terminator stay inline, where
    // the capacity reads 0, and one more character moves the text to the heap.
    const Row rows[] = {{0, false, 0}, {49, false, 0}, {50, true, 69}, {60, true, 77}, {100, true, 133}};
    for (const Row& r : rows) {
        vx_string s(repeat('x', r.length).c_str());
        EXPECT_EQ(s.length(), r.length);
        EXPECT_EQ(s.is_heap(), r.heap) << r.length;
        EXPECT_EQ(s.heap_capacity(), r.capacity) << r.length;
        EXPECT_EQ(s.c_str()[r.length], 0);
    }
}

TEST(VxString, ResizeMovesBetweenModes)
{
    vx_string s(repeat('a', 49).c_str());
    EXPECT_FALSE(s.is_heap());
    // Growing keeps the first 49 characters; the byte at index 49 is new and has to be written
    // before the text is read.
    s.resize(50);
    s.get_buffer()[49] = 'b';
    EXPECT_TRUE(s.is_heap());
    EXPECT_EQ(s.heap_capacity(), 69);
    EXPECT_EQ(std::string(s.c_str()), repeat('a', 49) + "b");
    s.resize(49);
    EXPECT_FALSE(s.is_heap());
    EXPECT_EQ(std::string(s.c_str()), repeat('a', 49));

    vx_string t(repeat('c', 100).c_str());
    EXPECT_EQ(t.heap_capacity(), 133);
    // Shrinking within the heap also gives storage back: 60 characters end at capacity 77, the
    // same as a string built at that length.
    t.resize(60);
    EXPECT_EQ(t.heap_capacity(), 77);
    EXPECT_EQ(std::string(t.c_str()), repeat('c', 60));
}


TEST(VxString, CopiesCarryTheHashAndFillTheSource)
{
    vx_string name("Name");
    // -1 means that no hash has been computed yet. This has to be checked before the copy, since
    // copying computes the hash in the source too.
    EXPECT_EQ(name.get_cached_hash(), -1);
    vx_string copy(name);
    EXPECT_NE(name.get_cached_hash(), -1);
    EXPECT_EQ(copy.get_cached_hash(), name.get_cached_hash());
    EXPECT_EQ(vx_string("NAME").get_hashi(), name.get_hashi());
    // This functor tells letter case apart, while get_hashi gives Name and NAME the same value.
    swfrt::string_hash_functor<vx_string> cs;
    EXPECT_NE(cs(vx_string("Name")), cs(vx_string("NAME")));
    EXPECT_EQ(vx_string("").get_hashi(), 5381);
    // hash = (5381 * 33) ^ 'a' for the one-byte text "A"
    EXPECT_EQ(vx_string("A").get_hashi(), static_cast<int>((5381u * 33u) ^ 'a'));

    vx_string assigned;
    assigned = copy;
    EXPECT_EQ(assigned.get_cached_hash(), copy.get_cached_hash());
    // New text drops the cached hash, while the null pointer assigned next leaves the old text in
    // place.
    assigned = "other";
    EXPECT_EQ(assigned.get_cached_hash(), -1);
    assigned = static_cast<const char*>(nullptr);
    EXPECT_EQ(assigned, "other");
    assigned += "!";
    EXPECT_EQ(assigned, "other!");
}

TEST(VxString, SelfReferencingEdits)
{
    vx_string s(repeat('x', 40).c_str());
    s += s.c_str();  // grows onto the heap while reading itself
    EXPECT_EQ(std::string(s.c_str()), repeat('x', 80));
    // The source lies 60 characters into the string's own heap buffer, and the 20 left over fit
    // inline, so they must be copied before that buffer is given up.
    s = s.c_str() + 60;
    EXPECT_EQ(std::string(s.c_str()), repeat('x', 20));
    const vx_string& same = s;
    s = same;
    EXPECT_EQ(s.length(), 20);
}

TEST(VxString, EraseStaysInBounds)
{
    vx_string s("abcdef");
    s.erase(1, 2);
    EXPECT_EQ(s, "adef");
    s.erase(3, 100);
    EXPECT_EQ(s, "ade");
    // A negative start counts as 0 and the count stays 1, so only the first letter goes. A start
    // past the end, as in the next call, erases nothing.
    s.erase(-4, 1);
    EXPECT_EQ(s, "de");
    s.erase(10, 1);
    EXPECT_EQ(s, "de");
    vx_string h(repeat('h', 60).c_str());
    h.erase(0, 20);
    EXPECT_FALSE(h.is_heap());
    EXPECT_EQ(std::string(h.c_str()), repeat('h', 40));
}

TEST(VxString, StricmpAndKeys)
{
    EXPECT_EQ(vx_string::stricmp("Width", "WIDTH"), 0);
    EXPECT_LT(vx_string::stricmp("abc", "ABD"), 0);
    EXPECT_GT(vx_string::stricmp("b", "A"), 0);
    EXPECT_TRUE(vx_stringi("OnPress") == vx_stringi("onpress"));
    EXPECT_TRUE(vx_stringi("OnPress") == "ONPRESS");
    EXPECT_FALSE(vx_string("OnPress") == "onpress");
}

TEST(Utf8, DecodeTable)
{
    struct Row {
        const char* bytes;
        uint32_t first;
        int consumed;
        uint32_t second;
    };
    // The second value shows where decoding resumes. C3 41 spends only the bad lead byte, so 41 is
    // still read as a character, whereas overlong forms and surrogates spend their whole sequence.
    // The terminator is not stepped over, which is why the empty text consumes 0. Values above
    // 0x10FFFF pass through: F4 90 80 80 gives 0x110000.
    const Row rows[] = {
        {"\xC0\x80", 0xFFFD, 2, 0},
        {"\xE0\x80", 0, 2, 0},  // E0 80 and then the terminator
        {"\xC3\x41", 0xFFFD, 1, 0x41},
        {"\xED\xA0\x80", 0xFFFD, 3, 0},
        {"\xEF\xBF\xBE", 0xFFFD, 3, 0},
        {"\xEF\xBF\xBF", 0xFFFD, 3, 0},
        {"\xF4\x90\x80\x80", 0x110000, 4, 0},
        {"\xF8\x88\x80\x80\x80", 0x200000, 5, 0},
        {"\xF8\x80\x80\x80\x80", 0xFFFD, 5, 0},
        {"\xFC\x84\x80\x80\x80\x80", 0x4000000, 6, 0},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", 0x7FFFFFFF, 6, 0},
        {"\x80x", 0xFFFD, 1, 'x'},
        {"\xFEx", 0xFFFD, 1, 'x'},
        {"\xC3\xA9", 0xE9, 2, 0},
        {"", 0, 0, 0},
    };
    for (const Row& r : rows) {
        const char* p = r.bytes;
        EXPECT_EQ(swfrt::decode_next_unicode_character(&p), r.first) << r.bytes;
        EXPECT_EQ(p - r.bytes, r.consumed) << r.bytes;
        EXPECT_EQ(swfrt::decode_next_unicode_character(&p), r.second) << r.bytes;
    }
}

TEST(Utf8, EncodeTable)
{
    struct Row {
        uint32_t cp;
        std::string bytes;
    };
    const Row rows[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
        {0x80000000u, ""},
    };
    for (const Row& r : rows) {
        // The longest encoding in the table takes six bytes, so the zeroed buffer also supplies
        // the terminator for decoding back.
        char buf[8] = {};
        int index = 0;
        // 0x80000000 does not fit the 31 bits of a six-byte form, so nothing is written and the
        // index stays 0.
        swfrt::encode_unicode_character(buf, index, r.cp);
        EXPECT_EQ(index, static_cast<int>(r.bytes.size())) << r.cp;
        EXPECT_EQ(std::string(buf, static_cast<size_t>(index)), r.bytes) << r.cp;
        // And back.
        if (!r.bytes.empty()) {
            const char* p = buf;
            EXPECT_EQ(swfrt::decode_next_unicode_character(&p), r.cp);
        }
    }
}

TEST(Utf8, StringOperations)
{
    // a, e-acute, euro sign, b
    vx_string s("a\xC3\xA9\xE2\x82\xAC" "b");
    // Seven bytes hold four characters. Positions count characters, a negative one is taken as 0,
    // one past the end gives 0 or an empty text, and the end of a substring is exclusive.
    EXPECT_EQ(s.utf8_length(), 4);
    EXPECT_EQ(vx_string::utf8_char_count(s.c_str(), 2), 2);  // the crossing character counts
    EXPECT_EQ(vx_string::utf8_char_count(s.c_str(), 0), 0);
    EXPECT_EQ(s.utf8_char_at(0), 'a');
    EXPECT_EQ(s.utf8_char_at(2), 0x20ACu);
    EXPECT_EQ(s.utf8_char_at(-3), 'a');
    EXPECT_EQ(s.utf8_char_at(4), 0u);
    EXPECT_EQ(s.utf8_substring(1, 3), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(s.utf8_substring(2, 2), "");
    EXPECT_EQ(s.utf8_substring(3, 10), "b");
    EXPECT_EQ(s.utf8_substring(0, 0), "");
    EXPECT_EQ(s.utf8_substring(9, 12), "");
    EXPECT_EQ(vx_string("Ab\xC3\xA9").utf8_to_upper(), "AB\xC3\xA9");
    EXPECT_EQ(vx_string("AbC").utf8_to_lower(), "abc");
    vx_string w;
    w.append_wide_char(0x20AC);
    w.append_wide_char(0);
    w.append_wide_char('x');
    EXPECT_EQ(w, "\xE2\x82\xAC" "x");
}

TEST(Utf8, MalformedTextStaysInBounds)
{
    // Every operation over truncated and invalid sequences ends at the
    // terminator; the sanitizer build checks that nothing reads past it.
    const char* samples[] = {"\xF4", "\xFC\x80", "a\xE2\x82", "\xC3", "\x80\x80\x80", "\xFD\xBF\xBF\xBF\xBF"};
    for (const char* text : samples) {
        vx_string s(text);
        const int n = s.utf8_length();
        EXPECT_LE(n, s.length());
        // The range runs one step outside the valid positions on both sides to reach the clamping.
        for (int i = -1; i <= n + 1; ++i) {
            s.utf8_char_at(i);
            for (int j = i; j <= n + 1; ++j)
                EXPECT_LE(s.utf8_substring(i, j).length(), s.length());
        }
        // U+FFFD takes three bytes in UTF-8, so the limit leaves room for each input byte to turn
        // into one.
        EXPECT_LE(s.utf8_to_lower().length(), 3 * s.length());
    }
}

TEST(Utf8, WideTexts)
{
    vx_string s;
    const char16_t narrow[] = {0x41, 0xE9, 0xD83D, 0xDE00, 0};  // a pair is not joined
    vx_string::encode_utf8_from_wchar(&s, narrow);
    EXPECT_EQ(s, "A\xC3\xA9\xED\xA0\xBD\xED\xB8\x80");
    const wchar_t wide[] = {L'A', 0x1F600, 0};  // 32-bit units are code points
    vx_string::encode_utf8_from_wchar(&s, wide);
    EXPECT_EQ(s, "A\xF0\x9F\x98\x80");
    // Encoding replaces the old text, so no hash of it may stay cached.
    EXPECT_EQ(s.get_cached_hash(), -1);
    const wchar_t empty[] = {0};
    vx_string::encode_utf8_from_wchar(&s, empty);
    EXPECT_EQ(s.length(), 0);
}

} // namespace
