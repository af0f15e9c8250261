// UTF-8 decoding and the runtime's string operations on arbitrary bytes.
// Checks: decoding stays inside the text and moves 1 to 6 bytes per step or
// stops on the terminator; counts, character access, substrings and case
// mapping agree with a plain decode walk; a text whose characters all decode
// cleanly encodes back to the same bytes; the wide-text encoders write the
// length they announce; case-insensitive keys hash and compare alike for
// texts that differ only in ASCII case; the edits keep the terminator.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "swf/as_value.h"
#include "swf/container_string.h"
#include "swf/utf8.h"

namespace {

using swfrt::vx_string;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool same(const vx_string& s, const std::string& expected)
{
    return s.length() == static_cast<int>(expected.size()) &&
           std::memcmp(s.c_str(), expected.data(), expected.size()) == 0 && s.c_str()[s.length()] == 0;
}

std::string encoded(uint32_t code_point)
{
    char buffer[8];
    int n = 0;
    swfrt::encode_unicode_character(buffer, n, code_point);
    check(n == swfrt::utf8_encoded_length(code_point) && n <= 6);
    return std::string(buffer, static_cast<size_t>(n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        size = 4096;
    const char* bytes = reinterpret_cast<const char*>(data);
    const vx_string text(bytes, static_cast<int>(size));
    check(text.length() == static_cast<int>(size) && text.c_str()[size] == 0);

    // The plain walk: the code points, the byte offset before each of them
    // and, last, the offset after the last one.
    const char* start = text.c_str();
    const char* terminator = start + std::strlen(start);
    std::vector<uint32_t> points;
    std::vector<int> offsets;
    int after_last = 0;
    bool clean = true;
    const char* p = start;
    for (;;) {
        const char* before = p;
        const uint32_t c = swfrt::decode_next_unicode_character(&p);
        if (c == 0) {
            check(p == terminator);
            break;
        }
        check(p > before && p - before <= 6 && p <= terminator && c < 0x80000000u);
        clean = clean && c != swfrt::k_replacement_char;
        points.push_back(c);
        offsets.push_back(static_cast<int>(before - start));
        after_last = static_cast<int>(p - start);
    }
    const int count = static_cast<int>(points.size());
    offsets.push_back(after_last);

    check(text.utf8_length() == count);
    for (int k = 0; k < 16 && size > 0; ++k) {
        const int n = data[k % size] * 17 % (static_cast<int>(size) + 2) - 1;
        const int partial = vx_string::utf8_char_count(start, n);
        check(partial >= 0 && partial <= count && (n < 1 || partial >= 1 || count == 0));
    }

    for (int i = -1; i <= count + 1 && i < 64; ++i)
        check(text.utf8_char_at(i) == (i < 0 ? (count ? points[0] : 0) : (i < count ? points[i] : 0)));

    const int text_end = static_cast<int>(terminator - start);
    auto begin_of = [&](int i) { return i <= count ? offsets[i < 0 ? 0 : i] : text_end; };
    auto end_of = [&](int j) { return j <= 0 ? 0 : (j <= count ? offsets[j] : text_end); };
    for (int k = 0; k < 32; ++k) {
        const int i = size ? data[(2 * k) % size] % (count + 3) : 0;
        const int j = size ? data[(2 * k + 1) % size] % (count + 3) : 0;
        const vx_string sub = text.utf8_substring(i, j);
        const int b = begin_of(i);
        const int e = end_of(j);
        check(same(sub, i == j || e <= b ? std::string() : std::string(start + b, static_cast<size_t>(e - b))));
    }

    std::string lower, upper, again;
    for (uint32_t c : points) {
        lower += encoded(c >= 'A' && c <= 'Z' ? c + 32 : c);
        upper += encoded(c >= 'a' && c <= 'z' ? c - 32 : c);
        again += encoded(c);
    }
    check(same(text.utf8_to_lower(), lower));
    check(same(text.utf8_to_upper(), upper));
    vx_string appended;
    for (uint32_t c : points)
        appended.append_wide_char(c);
    check(same(appended, again));
    if (clean && offsets[count] == text_end)
        check(again == std::string(start, static_cast<size_t>(text_end)));

    // Wide texts from the bytes: 16-bit and 32-bit units.
    std::vector<char16_t> narrow;
    for (size_t i = 0; i + 1 < size; i += 2)
        narrow.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    narrow.push_back(0);
    std::vector<wchar_t> wide;
    for (size_t i = 0; i + 3 < size; i += 4)
        wide.push_back(static_cast<wchar_t>(static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
                                            static_cast<uint32_t>(data[i + 2]) << 16 |
                                            static_cast<uint32_t>(data[i + 3]) << 24));
    wide.push_back(0);
    std::string narrow_expected, wide_expected;
    for (const char16_t* u = narrow.data(); *u; ++u)
        narrow_expected += encoded(*u);
    for (const wchar_t* u = wide.data(); *u; ++u)
        wide_expected += encoded(static_cast<uint32_t>(*u));
    vx_string out("previous");
    vx_string::encode_utf8_from_wchar(&out, narrow.data());
    check(same(out, narrow_expected) && out.get_cached_hash() == -1);
    vx_string::encode_utf8_from_wchar(&out, wide.data());
    check(same(out, wide_expected));

    // Keys that differ only in ASCII case.
    std::string shouted(start, size);
    for (char& c : shouted)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    const swfrt::vx_stringi key(text);
    const swfrt::vx_stringi loud(vx_string(shouted.data(), static_cast<int>(shouted.size())));
    check(key.get_hashi() == loud.get_hashi() && key == loud);

    // Edits at places taken from the data.
    vx_string edited(text);
    if (size > 0) {
        edited.erase(data[0] % (static_cast<int>(size) + 1) - 1, data[size - 1]);
        check(edited.length() <= text.length() && edited.c_str()[edited.length()] == 0);
        edited += edited.c_str() + edited.length() / 2;
        edited.resize(data[size / 2] % 120);
        check(edited.c_str()[edited.length()] == 0 && edited.is_heap() == (edited.length() >= 50));
    }

    // The text as a script value.
    const swfrt::as_value value(text);
    value.to_number();
    check(value.to_bool() == (text.length() > 0));
    check(value == swfrt::as_value(start));
    return 0;
}
