// The SWF bit stream over arbitrary bytes, walked tag by tag as the movie
// loader does. Each tag body is read as a little program of typed reads whose
// opcodes come from the body itself, nested tags included. Checks: reads past
// the data give 0 and never fail otherwise; bit fields stay in their range;
// a nested tag never ends beyond its parent; close_tag always lands on the
// tag's end (clamped to the data), whatever the body's reader consumed.
// The first byte chooses the plain or the read-ahead stream.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "swf/container_string.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/swfrt_types.h"
#include "swf/vx_file.h"
#include "swf_mem_source.h"

namespace {

int g_budget = 0;  // operations left for this input

void check(bool ok)
{
    if (!ok)
        std::abort();
}

int bit_count(swfrt::stream& in)
{
    return in.read_u8() % 40 - 4;  // below 1 and above 32 too
}

void walk_tag(swfrt::stream& in, int depth, int data_size);

void read_body(swfrt::stream& in, int code, int depth, int data_size)
{
    const int end = in.get_tag_end_position();
    while (g_budget-- > 0 && in.get_position() < end && !in.has_read_error()) {
        switch (in.read_u8() % 22) {
        case 0: {
            const int n = bit_count(in);
            const uint32_t v = static_cast<uint32_t>(in.read_uint(n));
            check(n < 1 ? v == 0 : (n >= 32 || v < (1u << n)));
            break;
        }
        case 1: {
            const int n = bit_count(in);
            const int64_t v = in.read_sint(n);
            check(n < 1 ? v == 0 : (n >= 32 || (v >= -(int64_t(1) << (n - 1)) && v < (int64_t(1) << (n - 1)))));
            break;
        }
        case 2:
            in.read_bool();
            break;
        case 3:
            in.align();
            break;
        case 4:
            in.read_u16();
            in.read_s16();
            in.read_s8();
            break;
        case 5:
            in.read_u32();
            break;
        case 6:
            check(std::isfinite(in.read_fixed()));
            break;
        case 7:
            check(std::isfinite(in.read_float16()));
            break;
        case 8:
            in.read_float();
            in.read_double();
            break;
        case 9:
            in.read_vu32();
            break;
        case 10: {
            swfrt::vx_string s("old text");
            in.read_string(&s);
            check(static_cast<int>(std::strlen(s.c_str())) == s.length() && s.length() <= data_size);
            break;
        }
        case 11: {
            swfrt::vx_string s;
            in.read_string_with_length(&s);
            check(static_cast<int>(std::strlen(s.c_str())) == s.length() && s.length() <= 255);
            break;
        }
        case 12: {
            const int n = in.read_u8() * 3 - 16;
            swfrt::vx_string s;
            in.read_string_with_length(n, &s);
            check(static_cast<int>(std::strlen(s.c_str())) == s.length() && s.length() <= (n < 0 ? 0 : n));
            break;
        }
        case 13: {
            swfrt::rect r;
            r.read(&in);
            break;
        }
        case 14: {
            swfrt::matrix m;
            m.read(&in);
            for (const auto& row : m.m_)
                for (float v : row)
                    check(std::isfinite(v));
            break;
        }
        case 15: {
            swfrt::cxform c;
            c.read_rgb(&in);
            check(c.m_[3][0] == 1.0f && c.m_[3][1] == 0.0f);
            c.read_rgba(&in);
            for (const auto& channel : c.m_)
                check(std::isfinite(channel[0]) && std::isfinite(channel[1]));
            break;
        }
        case 16: {
            swfrt::rgba colour;
            colour.read(&in, code);
            break;
        }
        case 17: {
            uint8_t buffer[64];
            const int n = in.read_u8() % 65;
            const int got = in.read_bytes(buffer, n);
            check(got >= 0 && got <= n);
            break;
        }
        case 18:
            if (depth < 8)
                walk_tag(in, depth + 1, data_size);
            break;
        case 19: {
            const int skip = in.read_u8() % 8;
            in.set_position(in.get_position() + skip);
            break;
        }
        case 20:
            check(in.get_tag_end_position() == end);
            break;
        default:
            // Bits, then a byte: the byte read drops the bits left over.
            in.read_uint(in.read_u8() % 8);
            in.read_u8();
            break;
        }
    }
}

void walk_tag(swfrt::stream& in, int depth, int data_size)
{
    const int parent_end = in.get_open_tag_count() > 0 ? in.get_tag_end_position() : INT_MAX;
    const int start = in.get_position();
    const int open_before = in.get_open_tag_count();
    const int code = in.open_tag();
    check(code >= 0 && code < 1024);
    check(in.get_open_tag_count() == open_before + 1);
    const int end = in.get_tag_end_position();
    check(end >= start && end <= parent_end);
    read_body(in, code, depth, data_size);
    in.close_tag();
    check(in.get_open_tag_count() == open_before);
    check(in.get_position() == (end < data_size ? end : data_size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    swfrt::register_log_callback(nullptr);
    const bool buffered = (data[0] & 1) != 0;
    swf_mem_source source(data + 1, size - 1);
    swfrt::vx_file* file = source.open();
    swfrt::vx_file* input = buffered ? swfrt::get_buffered_file(file) : file;
    {
        swfrt::stream in(input);
        g_budget = 20000;
        for (int tags = 0; tags < 4096 && g_budget > 0 && in.get_position() < source.size; ++tags) {
            const int before = in.get_position();
            walk_tag(in, 0, source.size);
            check(in.get_open_tag_count() == 0);
            check(in.get_position() > before);
        }
        in.close_tag();  // without an open tag: logged, nothing moves
    }
    if (input != file)
        delete input;
    delete file;
    return 0;
}
