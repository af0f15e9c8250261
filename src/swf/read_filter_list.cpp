/*
 * Walks a counted list of filter records, decoding kinds 0 to 2 into filter objects and stepping
 * over kinds 3 to 7. The length of a body is known and compared with the bytes left in the open
 * tag before the body is read, so a record is decoded whole or not at all. Filters appended before
 * a failure stay in the effect.
 */
#include "swf/read_filter_list.h"

#include <climits>

#include "swf/swfrt_stream.h"

namespace swfrt {

namespace {

// Body lengths of the kinds; -1 for those whose length follows from a count.
constexpr int kBodyBytes[8] = {23, 9, 15, 27, -1, -1, 80, -1};

// Without an open tag the limit is INT_MAX, which in practice lets the length checks pass.
int limit_of(stream* in)
{
    return in->get_open_tag_count() > 0 ? in->get_tag_end_position() : INT_MAX;
}

bool has_bytes(stream* in, int limit, int count)
{
    return limit - in->get_position() >= count;
}

void read_color(stream* in, filter& f)
{
    // The stream holds red, green, blue, alpha, while m_color is stored blue first.
    const uint8_t r = in->read_u8();
    const uint8_t g = in->read_u8();
    const uint8_t b = in->read_u8();
    const uint8_t a = in->read_u8();
    f.m_color[0] = b;
    f.m_color[1] = g;
    f.m_color[2] = r;
    f.m_color[3] = a;
}

// The three bytes after the blur amounts of a shadow or glow: the first is
// taken as the strength, the second as the flags (so passes holds the
// integer part of the published strength), the third is the caller's.
void read_strength_and_flags(stream* in, filter& f)
{
    f.m_strength = static_cast<float>(in->read_s8());
    const uint8_t flags = in->read_u8();
    f.m_inner = flags & 0x80;
    f.m_knockout = flags & 0x40;
    f.m_composite_source = flags & 0x20;
    f.m_passes = flags & 0x1F;
}

void skip(stream* in, int count)
{
    in->set_position(in->get_position() + count);
}

} // namespace

bool read_filter_list(stream* in, effect& e)
{
    const int limit = limit_of(in);
    if (!has_bytes(in, limit, 1))
        return false;
    const int count = in->read_u8();
    for (int i = 0; i < count; ++i) {
        if (!has_bytes(in, limit, 1))
            return false;
        const int id = in->read_u8();
        // Also keeps the index into kBodyBytes within its eight entries.
        if (id > 7)
            return true;
        int body = kBodyBytes[id];
        if (body < 0) {
            if (!has_bytes(in, limit, 2))
                return false;
            // Peeks at the two size bytes and steps back, because the body length includes them.
            // For id 5 with a = 3 and b = 3 it is 15 + 36 = 51 bytes; for the other counted kinds
            // with a = 2 it is 20 + 10 = 30.
            const int at = in->get_position();
            const int a = in->read_u8();
            const int b = in->read_u8();
            in->set_position(at);
            body = id == 5 ? 15 + 4 * a * b : 20 + 5 * a;
        }
        if (!has_bytes(in, limit, body)) {
            // Moves to the tag's end so that the next read does not start inside the broken
            // record.
            in->set_position(limit == INT_MAX ? in->get_position() : limit);
            return false;
        }
        if (id > 2) {
            skip(in, body);
            continue;
        }
        filter f;
        f.m_id = id;
        if (id == filter::DROP_SHADOW) {
            read_color(in, f);
            f.m_blur_x = in->read_fixed();
            f.m_blur_y = in->read_fixed();
            f.m_angle = in->read_fixed();
            f.m_distance = in->read_fixed();
            read_strength_and_flags(in, f);
            f.m_flags = in->read_u8();
        } else if (id == filter::BLUR) {
            f.m_blur_x = in->read_fixed();
            f.m_blur_y = in->read_fixed();
            // The pass count sits in the upper five bits: 0x18 gives 3.
            f.m_blur_passes = in->read_u8() >> 3;
        } else {
            read_color(in, f);
            f.m_blur_x = in->read_fixed();
            f.m_blur_y = in->read_fixed();
            read_strength_and_flags(in, f);
            // The last of the 15 bytes is read just to reach the next record.
            in->read_u8();
            f.m_blur_passes = 1;
        }
        e.m_filters.push_back(f);
    }
    return true;
}

} // namespace swfrt
