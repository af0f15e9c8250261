/*
 * Implements the value types for points, rectangles, matrices, colours and colour transforms:
 * reading them from a stream, combining them and applying them. Bit-packed records align the
 * stream first and then read a field width that the following fields share. Matrix and
 * colour-transform operations that build new coefficients pass them through finite_or_zero, so one
 * bad input does not spread as NaN through later products. Colour channels are computed in float
 * and limited to 0..255 before they become bytes.
 */
#include "swf/swfrt_types.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "swf/swfrt_stream.h"

namespace swfrt {

const matrix matrix::identity{};
const cxform cxform::identity{};

float finite_or_zero(float x)
{
    return std::isfinite(x) ? x : 0.0f;
}

// Unlike a float comparison, this tells 0.0 from -0.0 and finds a NaN equal to one with the same
// bits.
bool point::bitwise_equal(const point& p) const
{
    // The bit patterns as integers: two loads each, where a memcmp call is
    // a library call per comparison (the tessellator makes many).
    uint32_t a[2];
    uint32_t b[2];
    static_assert(sizeof a == sizeof(point), "a point is its two floats");
    std::memcpy(a, this, sizeof a);
    std::memcpy(b, &p, sizeof b);
    return a[0] == b[0] && a[1] == b[1];
}

float point::get_length() const
{
    return std::sqrt(m_x * m_x + m_y * m_y);
}

// One 5-bit width serves all four signed fields, stored as x min, x max, y min, y max. A width of
// 0 consumes nothing more and gives an empty rectangle at the origin.
void rect::read(stream* in)
{
    in->align();
    const int bits = in->read_uint(5);
    m_x_min = static_cast<float>(in->read_sint(bits));
    m_x_max = static_cast<float>(in->read_sint(bits));
    m_y_min = static_cast<float>(in->read_sint(bits));
    m_y_max = static_cast<float>(in->read_sint(bits));
}

bool rect::point_test(float x, float y) const
{
    return x >= m_x_min && x <= m_x_max && y >= m_y_min && y <= m_y_max;
}

bool rect::bound_test(const rect& r) const
{
    return !(m_x_max < r.m_x_min || m_x_min > r.m_x_max || m_y_min > r.m_y_max || m_y_max < r.m_y_min);
}

void rect::enclose_transformed_rect(const matrix& m, const rect& r)
{
    *this = r;
    // Works in place because the transform copies the corners before it writes the result.
    m.transform(this);
}

void rect::twips_to_pixels()
{
    m_x_min /= 20.0f;
    m_x_max /= 20.0f;
    m_y_min /= 20.0f;
    m_y_max /= 20.0f;
}

// Scale and skew are optional, each behind a flag bit, and hold 16.16 values: raw 32768 is 0.5.
// Starting from the identity gives absent parts their neutral values.
void matrix::read(stream* in)
{
    in->align();
    set_identity();
    if (in->read_uint(1)) {
        const int bits = in->read_uint(5);
        m_[0][0] = finite_or_zero(static_cast<float>(in->read_sint(bits)) / 65536.0f);
        m_[1][1] = finite_or_zero(static_cast<float>(in->read_sint(bits)) / 65536.0f);
    }
    if (in->read_uint(1)) {
        const int bits = in->read_uint(5);
        // The skew pair is stored with m_[1][0] first, so these two reads must keep their order.
        m_[1][0] = finite_or_zero(static_cast<float>(in->read_sint(bits)) / 65536.0f);
        m_[0][1] = finite_or_zero(static_cast<float>(in->read_sint(bits)) / 65536.0f);
    }
    const int bits = in->read_uint(5);
    if (bits >= 1) {
        // The translation is in whole units, so it is not divided by 65536.
        m_[0][2] = static_cast<float>(in->read_sint(bits));
        m_[1][2] = static_cast<float>(in->read_sint(bits));
    }
}

void matrix::set_identity()
{
    *this = matrix{};
}

void matrix::transform(point* result, const point& p) const
{
    // Both results are computed before either is stored, so result may be the same object as p.
    const float x = m_[0][0] * p.m_x + m_[0][1] * p.m_y + m_[0][2];
    const float y = m_[1][0] * p.m_x + m_[1][1] * p.m_y + m_[1][2];
    result->m_x = x;
    result->m_y = y;
}

point matrix::transform(const point& p) const
{
    point r;
    transform(&r, p);
    return r;
}

// All four corners are needed because rotation can make any of them an extreme. A quarter turn
// mapping (x, y) to (-y, x) takes x 0..10, y 0..20 to x -20..0, y 0..10.
void matrix::transform(rect* r) const
{
    const point corners[4] = {point(r->m_x_min, r->m_y_min), point(r->m_x_max, r->m_y_min),
                              point(r->m_x_max, r->m_y_max), point(r->m_x_min, r->m_y_max)};
    point p = transform(corners[0]);
    // Starts from a real corner; starting from zeros would pull the origin into every box.
    rect out(p.m_x, p.m_x, p.m_y, p.m_y);
    for (int i = 1; i < 4; ++i) {
        p = transform(corners[i]);
        out.m_x_min = std::fmin(out.m_x_min, p.m_x);
        out.m_x_max = std::fmax(out.m_x_max, p.m_x);
        out.m_y_min = std::fmin(out.m_y_min, p.m_y);
        out.m_y_max = std::fmax(out.m_y_max, p.m_y);
    }
    *r = out;
}

// Inverts anew on each call; for many points, one set_inverse and repeated transform calls do less
// work. A singular matrix only has its translation undone.
void matrix::transform_by_inverse(point* result, const point& p) const
{
    matrix inverse;
    inverse.set_inverse(*this);
    inverse.transform(result, p);
}

void matrix::concatenate(const matrix& o)
{
    // Products gather in a temporary, so o may be this same matrix and no input is overwritten
    // early.
    matrix t;
    t.m_[0][0] = m_[0][0] * o.m_[0][0] + m_[0][1] * o.m_[1][0];
    t.m_[0][1] = m_[0][0] * o.m_[0][1] + m_[0][1] * o.m_[1][1];
    t.m_[0][2] = m_[0][0] * o.m_[0][2] + m_[0][1] * o.m_[1][2] + m_[0][2];
    t.m_[1][0] = m_[1][0] * o.m_[0][0] + m_[1][1] * o.m_[1][0];
    t.m_[1][1] = m_[1][0] * o.m_[0][1] + m_[1][1] * o.m_[1][1];
    t.m_[1][2] = m_[1][0] * o.m_[0][2] + m_[1][1] * o.m_[1][2] + m_[1][2];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m_[r][c] = finite_or_zero(t.m_[r][c]);
}

// The shift happens before this matrix applies, so it passes through the linear part: with a scale
// of 2, tx = 5 adds 10 to the translation.
void matrix::concatenate_translation(float tx, float ty)
{
    m_[0][2] = finite_or_zero(m_[0][2] + m_[0][0] * tx + m_[0][1] * ty);
    m_[1][2] = finite_or_zero(m_[1][2] + m_[1][0] * tx + m_[1][1] * ty);
}

// The translation stays as it is because the scale applies to points before this matrix does.
void matrix::concatenate_scale(float s)
{
    m_[0][0] = finite_or_zero(m_[0][0] * s);
    m_[0][1] = finite_or_zero(m_[0][1] * s);
    m_[1][0] = finite_or_zero(m_[1][0] * s);
    m_[1][1] = finite_or_zero(m_[1][1] * s);
}

// Blends each coefficient separately, not the angle: halfway between no rotation and a half turn,
// the linear part is 0. t is not limited to 0..1.
void matrix::set_lerp(const matrix& a, const matrix& b, float t)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m_[r][c] = finite_or_zero(a.m_[r][c] + t * (b.m_[r][c] - a.m_[r][c]));
}

void matrix::set_inverse(const matrix& m)
{
    const float det = m.m_[0][0] * m.m_[1][1] - m.m_[0][1] * m.m_[1][0];
    if (det == 0.0f) {
        set_identity();
        m_[0][2] = finite_or_zero(-m.m_[0][2]);
        m_[1][2] = finite_or_zero(-m.m_[1][2]);
        return;
    }
    const float inv = 1.0f / det;
    // Writing starts while m is still being read, so m must not be this object.
    m_[0][0] = finite_or_zero(m.m_[1][1] * inv);
    m_[1][1] = finite_or_zero(m.m_[0][0] * inv);
    m_[0][1] = finite_or_zero(-m.m_[0][1] * inv);
    m_[1][0] = finite_or_zero(-m.m_[1][0] * inv);
    // Uses the inverse linear part just stored, so it must follow those lines. For scale 2 and tx
    // = 10, det is 4, the new scale is 0.5 and the new tx is -(0.5 * 10) = -5.
    m_[0][2] = finite_or_zero(-(m_[0][1] * m.m_[1][2] + m_[0][0] * m.m_[0][2]));
    m_[1][2] = finite_or_zero(-(m_[1][1] * m.m_[1][2] + m_[1][0] * m.m_[0][2]));
}

// The sign of the determinant; a matrix that collapses to a line or point has 0 and does not count
// as flipped.
bool matrix::does_flip() const
{
    return m_[0][0] * m_[1][1] - m_[1][0] * m_[0][1] < 0.0f;
}

float matrix::get_rotation() const
{
    // Treats a flip as a mirrored x axis, matching the sign from get_x_scale: a plain mirror with
    // m_[0][0] = -1 has rotation 0 and x scale -1.
    if (does_flip())
        return std::atan2(m_[1][0], -m_[0][0]);
    return std::atan2(m_[1][0], m_[0][0]);
}

float matrix::get_x_scale() const
{
    const float s = std::sqrt(m_[0][0] * m_[0][0] + m_[0][1] * m_[0][1]);
    return does_flip() ? -s : s;
}

float matrix::get_y_scale() const
{
    return std::sqrt(m_[1][0] * m_[1][0] + m_[1][1] * m_[1][1]);
}

float matrix::get_max_scale() const
{
    const float a = m_[0][0] * m_[0][0] + m_[0][1] * m_[0][1];
    const float b = m_[1][0] * m_[1][0] + m_[1][1] * m_[1][1];
    // Compares squared row lengths, so one square root is enough.
    return std::sqrt(a > b ? a : b);
}

// Replaces the linear part only; the translation keeps its value.
void matrix::set_scale_rotation(float x_scale, float y_scale, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m_[0][0] = finite_or_zero(x_scale * c);
    m_[0][1] = finite_or_zero(-y_scale * s);
    m_[1][0] = finite_or_zero(x_scale * s);
    m_[1][1] = finite_or_zero(y_scale * c);
}

void rgba::read(stream* in, int tag_code)
{
    // The code also decides whether 3 or 4 bytes are consumed, so a wrong one would shift whatever
    // is read next.
    if (tag_code <= 22)
        read_rgb(in);
    else
        read_rgba(in);
}

void rgba::read_rgb(stream* in)
{
    m_r = in->read_u8();
    m_g = in->read_u8();
    m_b = in->read_u8();
    m_a = 255;
}

void rgba::read_rgba(stream* in)
{
    read_rgb(in);
    m_a = in->read_u8();
}

void rgba::set(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    m_r = r;
    m_g = g;
    m_b = b;
    m_a = a;
}

namespace {

uint8_t lerp_channel(uint8_t a, uint8_t b, float t)
{
    // The added 0.5 makes the truncating cast round to nearest: halfway from 10 to 21 is 15.5,
    // stored as 16. NaN fails the test below and becomes 0.
    const float v = static_cast<float>(a) + t * (static_cast<float>(b) - static_cast<float>(a)) + 0.5f;
    // Keep the conversion defined for t outside 0..1.
    if (!(v >= 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(v);
}

} // namespace

void rgba::set_lerp(const rgba& a, const rgba& b, float t)
{
    m_r = lerp_channel(a.m_r, b.m_r, t);
    m_g = lerp_channel(a.m_g, b.m_g, t);
    m_b = lerp_channel(a.m_b, b.m_b, t);
    m_a = lerp_channel(a.m_a, b.m_a, t);
}

// The add flag comes first in the stream, but the multipliers come before the additions.
// Multipliers are 8.8 fixed point, so raw 128 is 0.5. Alpha keeps its neutral pair.
void cxform::read_rgb(stream* in)
{
    in->align();
    const int has_add = in->read_uint(1);
    const int has_mult = in->read_uint(1);
    const int bits = in->read_uint(4);
    *this = cxform{};
    if (has_mult) {
        for (int i = 0; i < 3; ++i)
            m_[i][0] = static_cast<float>(in->read_sint(bits)) / 256.0f;
    }
    if (has_add) {
        for (int i = 0; i < 3; ++i)
            m_[i][1] = static_cast<float>(in->read_sint(bits));
    }
}

// Same layout as read_rgb with a fourth value, alpha, in each group present.
void cxform::read_rgba(stream* in)
{
    in->align();
    const int has_add = in->read_uint(1);
    const int has_mult = in->read_uint(1);
    const int bits = in->read_uint(4);
    *this = cxform{};
    if (has_mult) {
        for (int i = 0; i < 4; ++i)
            m_[i][0] = static_cast<float>(in->read_sint(bits)) / 256.0f;
    }
    if (has_add) {
        for (int i = 0; i < 4; ++i)
            m_[i][1] = static_cast<float>(in->read_sint(bits));
    }
}

void cxform::concatenate(const cxform& o)
{
    for (int i = 0; i < 4; ++i) {
        // Must run before the multiplier changes. With (0.5, 10) and o = (0.5, 20) the addition
        // becomes 10 + 0.5 * 20 = 20; with the new multiplier 0.25 it would be 15.
        m_[i][1] = finite_or_zero(m_[i][1] + m_[i][0] * o.m_[i][1]);
        m_[i][0] = finite_or_zero(m_[i][0] * o.m_[i][0]);
    }
}

namespace {

uint8_t transform_channel(uint8_t v, const float* pair)
{
    // The result is truncated, not rounded: 201 * 0.5 + 10 = 110.5 is stored as 110.
    const float x = static_cast<float>(v) * pair[0] + pair[1];
    if (!(x > 0.0f))
        return 0;  // NaN too
    if (x >= 255.0f)
        return 255;
    return static_cast<uint8_t>(x);
}

float clamp_to(float x, float low, float high)
{
    // Infinity becomes 0 too, not the nearer limit.
    if (!std::isfinite(x))
        return 0.0f;
    return x < low ? low : (x > high ? high : x);
}

} // namespace

rgba cxform::transform(const rgba& in) const
{
    return rgba(transform_channel(in.m_r, m_[0]), transform_channel(in.m_g, m_[1]), transform_channel(in.m_b, m_[2]),
                transform_channel(in.m_a, m_[3]));
}

void cxform::clamp()
{
    for (int i = 0; i < 4; ++i) {
        m_[i][0] = clamp_to(m_[i][0], 0.0f, 1.0f);
        m_[i][1] = clamp_to(m_[i][1], -255.0f, 255.0f);
    }
}

} // namespace swfrt
