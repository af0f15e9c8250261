/*
 * Implements the methods of string values. string_methods_init enters them and the length getter
 * into the shared method table; a method called on a string then takes its text from this_text,
 * works on that, and stores a new value in the call's result. Searching and splitting walk the
 * UTF-8 bytes, whereas the slicing methods and charAt count characters, so byte offsets and
 * character indexes must not be mixed.
 */
#include "swf/as_string.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "swf/as_array.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

namespace {

// The text of the this value (a string value, or any value's text form).
vx_string this_text(const fn_call& fn)
{
    if (fn.this_value)
        return fn.this_value->to_vx_string();
    if (fn.this_ptr)
        return vx_string(fn.this_ptr->to_string());
    return vx_string();
}

int int_arg(const fn_call& fn, int n)
{
    return to_int32(fn.arg(n).to_number());
}

int clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// A byte offset forced into the text.
int byte_start(const fn_call& fn, int text_length)
{
    return fn.nargs >= 2 ? clamp(int_arg(fn, 1), 0, text_length) : 0;
}

// The character index of a byte offset.
int chars_before(const vx_string& text, int byte_offset)
{
    return vx_string::utf8_char_count(text.c_str(), byte_offset);
}

// The byte length of the UTF-8 character starting at p.
int char_bytes(const char* p)
{
    // The lead byte tells the length: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. A stray
    // continuation byte counts as 1, so callers still move forward.
    const unsigned char c = static_cast<unsigned char>(*p);
    int n = 1;
    if (c >= 0xF0)
        n = 4;
    else if (c >= 0xE0)
        n = 3;
    else if (c >= 0xC0)
        n = 2;
    // A character cut off by the terminator counts just the bytes present, so stepping by this
    // length cannot pass the end of the text.
    for (int i = 1; i < n; ++i) {
        if (p[i] == 0)
            return i;
    }
    return n;
}

struct method_row {
    const char* name;
    as_c_function_ptr routine;
};

const method_row s_methods[] = {
    {"toString", string_to_string},
    {"charAt", string_char_at},
    {"charCodeAt", string_char_code_at},
    {"fromCharCode", string_from_char_code},
    {"concat", string_concat},
    {"indexOf", string_index_of},
    {"lastIndexOf", string_last_index_of},
    {"slice", string_slice},
    {"substring", string_substring},
    {"substr", string_substr},
    {"split", string_split},
    {"toLowerCase", string_to_lowercase},
    {"toUpperCase", string_to_uppercase},
};

} // namespace

void string_methods_init()
{
    for (const method_row& row : s_methods)
        add_standard_method(BUILTIN_STRING_METHOD, vx_stringi(row.name), as_value(row.routine));
    // "length" reads through a getter and has no setter.
    add_standard_method(BUILTIN_STRING_METHOD, vx_stringi("length"), as_value(as_value(string_length), as_value()));
}

void as_global_string_ctor(const fn_call& fn)
{
    if (fn.nargs == 1)
        fn.result->set_vx_string(fn.arg(0).to_vx_string());
    else
        fn.result->set_string("");
}

void string_to_string(const fn_call& fn)
{
    fn.result->set_vx_string(this_text(fn));
}

void string_length(const fn_call& fn)
{
    fn.result->set_int(this_text(fn).length());
}

void string_char_at(const fn_call& fn)
{
    const vx_string text = this_text(fn);
    const int index = int_arg(fn, 0);
    if (index < 0 || index >= text.utf8_length())
        return;
    vx_string one;
    one.append_wide_char(text.utf8_char_at(index));
    fn.result->set_vx_string(one);
}

void string_char_code_at(const fn_call& fn)
{
    const vx_string text = this_text(fn);
    const int index = int_arg(fn, 0);
    if (index < 0 || index >= text.utf8_length()) {
        // There is no character here, and a code of 0 could be taken for a real one.
        fn.result->set_double(std::nan(""));
        return;
    }
    fn.result->set_double(static_cast<double>(text.utf8_char_at(index)));
}

void string_from_char_code(const fn_call& fn)
{
    vx_string text;
    for (int i = 0; i < fn.nargs; ++i)
        text.append_wide_char(to_uint32(fn.arg(i).to_number()));
    fn.result->set_vx_string(text);
}

void string_concat(const fn_call& fn)
{
    vx_string text = this_text(fn);
    for (int i = 0; i < fn.nargs; ++i)
        text += fn.arg(i).to_vx_string();
    fn.result->set_vx_string(text);
}

void string_index_of(const fn_call& fn)
{
    if (fn.nargs < 1) {
        fn.result->set_int(-1);
        return;
    }
    const vx_string text = this_text(fn);
    const vx_string search = fn.arg(0).to_vx_string();
    const int start = byte_start(fn, text.length());
    // The match is found in bytes and reported in characters. If a two-byte character comes before
    // the match, strstr finds it at byte 2 and chars_before turns that into 1.
    const char* found = std::strstr(text.c_str() + start, search.c_str());
    fn.result->set_int(found ? chars_before(text, static_cast<int>(found - text.c_str())) : -1);
}

void string_last_index_of(const fn_call& fn)
{
    if (fn.nargs < 1) {
        fn.result->set_int(-1);
        return;
    }
    const vx_string text = this_text(fn);
    const vx_string search = fn.arg(0).to_vx_string();
    const char* const begin = text.c_str();
    const char* const end = begin + text.length();
    const char* last = nullptr;
    // Later matches beginning at or after the start win; an empty search
    // stops at the end of the text.
    for (const char* from = begin + byte_start(fn, text.length()); from <= end;) {
        const char* found = std::strstr(from, search.c_str());
        if (!found)
            break;
        last = found;
        // One byte on, not one match on, so overlapping matches count: aa in aaa matches at 0 and
        // 1, giving 1. With an empty search this step also takes from past end and so ends the
        // loop.
        from = found + 1;
    }
    fn.result->set_int(last ? chars_before(text, static_cast<int>(last - begin)) : -1);
}

void string_slice(const fn_call& fn)
{
    const vx_string text = this_text(fn);
    const int n = text.utf8_length();
    int start = 0;
    int end = n;
    if (fn.nargs >= 1) {
        start = int_arg(fn, 0);
        // A negative position counts from the end: on hello, -3 and -1 become 2 and 4 and give ll.
        if (start < 0)
            start += n;
    }
    if (fn.nargs >= 2) {
        end = int_arg(fn, 1);
        if (end < 0)
            end += n;
    }
    start = clamp(start, 0, n);
    end = std::min(end, n);
    // An end before the start gives empty text. On hello, 1 and -9 make end -4, which the maximum
    // raises to 1.
    fn.result->set_vx_string(text.utf8_substring(start, std::max(start, end)));
}

void string_substring(const fn_call& fn)
{
    const vx_string text = this_text(fn);
    const int n = text.utf8_length();
    int start = fn.nargs >= 1 ? clamp(int_arg(fn, 0), 0, n) : 0;
    int end = fn.nargs >= 2 ? clamp(int_arg(fn, 1), 0, n) : n;
    // Reversed positions are put in order, unlike in slice: on hello, 4 and 1 give ell.
    if (end < start)
        std::swap(start, end);
    fn.result->set_vx_string(text.utf8_substring(start, end));
}

void string_substr(const fn_call& fn)
{
    if (fn.nargs < 1)
        return;
    const vx_string text = this_text(fn);
    const int n = text.utf8_length();
    const int start = clamp(int_arg(fn, 0), 0, n);
    // The length is capped before the sum, so a huge one cannot overflow it: on hello, start 2
    // with length 2147483647 becomes 2 + 5, cut back to 5.
    const int length = fn.nargs >= 2 ? clamp(int_arg(fn, 1), 0, n) : n;
    const int end = std::min(start + length, n);
    if (end <= start)
        return;
    fn.result->set_vx_string(text.utf8_substring(start, end));
}

void string_split(const fn_call& fn)
{
    smart_ptr<as_array> result(new (swf::MEMHINT_DEFAULT) as_array(fn.get_player()));
    // Stored before the limit check, so a limit of 0 still answers with an empty array.
    fn.result->set_as_object(result.get_ptr());
    const vx_string text = this_text(fn);
    const vx_string delimiter = fn.nargs >= 1 ? fn.arg(0).to_vx_string() : vx_string();
    const int limit = fn.nargs >= 2 ? int_arg(fn, 1) : text.utf8_length();
    if (limit <= 0)
        return;
    const char* const begin = text.c_str();
    const char* const end = begin + text.length();
    int count = 0;
    auto add = [&](const char* from, const char* to) {
        vx_string part;
        part.append(from, static_cast<int>(to - from));
        result->push(as_value(part));
        ++count;
    };
    // Handled apart because a zero-length comparison matches everywhere and the cursor would not
    // move; the loop below would add empty parts up to the limit.
    if (delimiter.is_empty()) {
        for (const char* p = begin; p < end && count < limit; p += char_bytes(p))
            add(p, p + char_bytes(p));
        return;
    }
    const int delimiter_length = delimiter.length();
    const char* segment = begin;
    const char* cursor = begin;
    // segment marks where the current part begins and cursor looks for its end. For a,b,c split at
    // the comma, parts are added at bytes 1, 3 and 5, the last because the text ends there; a
    // limit of 2 stops after b.
    while (count < limit) {
        const bool at_end = cursor >= end;
        // strncmp stops at the terminator, so a delimiter longer than the remaining text cannot
        // match or read past it.
        if (at_end || std::strncmp(cursor, delimiter.c_str(), static_cast<size_t>(delimiter_length)) == 0) {
            add(segment, cursor);
            if (at_end)
                break;
            cursor += delimiter_length;
            segment = cursor;
            if (cursor >= end)
                break;
        } else {
            cursor += char_bytes(cursor);
        }
    }
}

void string_to_lowercase(const fn_call& fn)
{
    // this_text hands over a separate string, so the receiver keeps its case.
    fn.result->set_vx_string(this_text(fn).utf8_to_lower());
}

void string_to_uppercase(const fn_call& fn)
{
    fn.result->set_vx_string(this_text(fn).utf8_to_upper());
}

} // namespace swfrt
