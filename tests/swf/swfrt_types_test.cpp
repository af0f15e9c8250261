/*
 * Checks the geometry and colour types: how matrices, rectangles and colour transforms are read
 * from packed bits, and how they calculate. Records are built field by field with a bit packer,
 * whose bytes then go through an in-memory file into a stream that the type under test reads.
 * Several targets hold a stale value before the read, to show that fields absent from the record
 * are reset. The arithmetic tests need no stream and lean on edge cases such as singular matrices,
 * NaN and overflow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "swf/swfrt_stream.h"
#include "swf/swfrt_types.h"
#include "test_mem_file.h"

using swfrt::cxform;
using swfrt::matrix;
using swfrt::point;
using swfrt::rect;
using swfrt::rgba;

namespace {

// Packs bit fields most significant bit first, as the SWF records hold them.
struct bit_writer {
    std::vector<uint8_t> bytes;
    // Bits taken in the last byte. Starting at 8, as if a byte were full, makes the first put
    // append one.
    int used = 8;
    // Writes the low bits of value and ignores those above, so negative numbers must already be in
    // two's complement. put(1, 1) and then put(18, 5) give the bits 1 10010, stored as 0xC8 with
    // two bits still free.
    void put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            if ((value >> i) & 1)
                bytes.back() |= static_cast<uint8_t>(0x80 >> used);
            ++used;
        }
    }
};

struct reader {
    explicit reader(std::vector<uint8_t> bytes)
    {
        source.bytes = std::move(bytes);
        file.reset(source.open());
        in = std::make_unique<swfrt::stream>(file.get());
    }
    // Members are destroyed in reverse order, so the stream goes before the file whose raw pointer
    // it was given, and the file before its source.
    mem_source source;
    std::unique_ptr<swfrt::vx_file> file;
    std::unique_ptr<swfrt::stream> in;
};

TEST(Matrix, ReadRecords)
{
    bit_writer only_translation;  // no scale, no rotate, 0-bit translation
    only_translation.put(0, 1);
    only_translation.put(0, 1);
    only_translation.put(0, 5);
    reader a(only_translation.bytes);
    matrix m;
    // A leftover translation that read must clear, although the record holds no translation bits.
    m.m_[0][2] = 7;
    m.read(a.in.get());
    EXPECT_EQ(std::memcmp(&m, &matrix::identity, sizeof m), 0);

    bit_writer full;
    full.put(1, 1);  // scale 1.0, 1.0
    // 0x10000 stands for 1.0 and needs 18 bits, because a signed 17-bit field ends at 0xFFFF.
    full.put(18, 5);
    full.put(0x10000, 18);
    full.put(0x10000, 18);
    full.put(1, 1);  // rotate (0x10000, -0x10000)
    full.put(18, 5);
    full.put(0x10000, 18);
    full.put(static_cast<uint32_t>(-0x10000) & 0x3FFFF, 18);
    full.put(8, 5);  // translation (100, -20)
    full.put(100, 8);
    full.put(static_cast<uint32_t>(-20) & 0xFF, 8);
    reader b(full.bytes);
    m.read(b.in.get());
    EXPECT_EQ(m.m_[0][0], 1.0f);
    EXPECT_EQ(m.m_[1][1], 1.0f);
    // The first rotation value lands in [1][0] and the second in [0][1].
    EXPECT_EQ(m.m_[1][0], 1.0f);
    EXPECT_EQ(m.m_[0][1], -1.0f);
    EXPECT_EQ(m.m_[0][2], 100.0f);
    EXPECT_EQ(m.m_[1][2], -20.0f);
}

TEST(Matrix, Arithmetic)
{
    matrix singular;
    singular.m_[0][0] = 0;
    singular.m_[1][1] = 0;
    singular.m_[0][2] = 100;
    singular.m_[1][2] = 50;
    matrix inv;
    // With a determinant of 0 there is no true inverse; the result keeps unit scale and only
    // negates the translation.
    inv.set_inverse(singular);
    EXPECT_EQ(inv.m_[0][0], 1.0f);
    EXPECT_EQ(inv.m_[1][1], 1.0f);
    EXPECT_EQ(inv.m_[0][2], -100.0f);
    EXPECT_EQ(inv.m_[1][2], -50.0f);

    matrix s;
    s.set_scale_rotation(2, 1, 0);
    EXPECT_FLOAT_EQ(s.get_x_scale(), 2.0f);
    matrix flip;
    flip.m_[0][0] = -1;
    // The mirroring shows up as a negative x scale, so the rotation stays 0 instead of becoming
    // half a turn.
    EXPECT_FLOAT_EQ(flip.get_x_scale(), -1.0f);
    EXPECT_FLOAT_EQ(flip.get_rotation(), 0.0f);

    // Concatenation applies the argument first.
    matrix translate;
    translate.m_[0][2] = 10;
    matrix scale;
    scale.set_scale_rotation(2, 2, 0);
    matrix m = scale;
    m.concatenate(translate);
    // (1, 1) moves to (11, 1) and then doubles to (22, 2); the other order would give x = 12.
    point p = m.transform(point(1, 1));
    EXPECT_FLOAT_EQ(p.m_x, 22.0f);
    EXPECT_FLOAT_EQ(p.m_y, 2.0f);
    point back;
    m.transform_by_inverse(&back, p);
    EXPECT_FLOAT_EQ(back.m_x, 1.0f);
    EXPECT_FLOAT_EQ(back.m_y, 1.0f);

    matrix huge;
    huge.m_[0][0] = std::numeric_limits<float>::max();
    huge.concatenate_scale(10.0f);  // infinite: stored as 0
    EXPECT_EQ(huge.m_[0][0], 0.0f);

    rect r(0, 10, 0, 20);
    matrix rot;
    rot.set_scale_rotation(1, 1, static_cast<float>(M_PI / 2));
    // A quarter turn maps (x, y) to (-y, x), so y from 0 to 20 becomes x from -20 to 0. The
    // tolerance is there because the float angle isn't exactly a right angle.
    rot.transform(&r);
    EXPECT_NEAR(r.m_x_min, -20.0f, 1e-4);
    EXPECT_NEAR(r.m_x_max, 0.0f, 1e-4);
    EXPECT_NEAR(r.m_y_max, 10.0f, 1e-4);
}

TEST(Point, BitwiseEqualComparesBothCoordinatesBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        point a, b;
        bool equal;
    };
    // Unlike ==, a bitwise comparison tells 0.0 from -0.0 and finds a NaN equal to the same NaN.
    const Case cases[] = {
        {{1.5f, -2.0f}, {1.5f, -2.0f}, true}, {{1.5f, -2.0f}, {1.5f, 2.0f}, false},
        {{1.5f, -2.0f}, {-1.5f, -2.0f}, false}, {{0.0f, 0.0f}, {-0.0f, 0.0f}, false},
        {{0.0f, 0.0f}, {0.0f, -0.0f}, false}, {{nan, 1.0f}, {nan, 1.0f}, true},
        {{1.0f, nan}, {1.0f, 1.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.bitwise_equal(c.b), c.equal) << c.a.m_x << "," << c.a.m_y << " " << c.b.m_x << "," << c.b.m_y;
        EXPECT_EQ(c.b.bitwise_equal(c.a), c.equal) << c.a.m_x << "," << c.a.m_y;
    }
}

TEST(Rect, TestsAndRead)
{
    rect a(0, 10, 0, 10);
    rect touching(10, 20, 0, 10);
    rect apart(11, 20, 0, 10);
    // Edges count as inside: the two rectangles share only the line x = 10.
    EXPECT_TRUE(a.bound_test(touching));
    EXPECT_FALSE(a.bound_test(apart));
    EXPECT_TRUE(a.point_test(10, 0));
    EXPECT_FALSE(a.point_test(10.5f, 0));

    bit_writer rec;
    // The fields come as x min, x max, y min, y max; 9600 needs 15 bits because 14 signed bits end
    // at 8191.
    rec.put(15, 5);
    rec.put(static_cast<uint32_t>(-20) & 0x7FFF, 15);
    rec.put(9600, 15);
    rec.put(0, 15);
    rec.put(6400, 15);
    reader in(rec.bytes);
    rect got;
    got.read(in.in.get());
    EXPECT_EQ(got.m_x_min, -20.0f);
    EXPECT_EQ(got.m_x_max, 9600.0f);
    EXPECT_EQ(got.m_y_min, 0.0f);
    EXPECT_EQ(got.m_y_max, 6400.0f);
    got.twips_to_pixels();
    EXPECT_EQ(got.m_x_max, 480.0f);
}

TEST(Colour, CxformAndRgba)
{
    cxform c;
    c.m_[0][0] = 2;
    c.m_[2][1] = -10;
    // Column 0 multiplies and column 1 adds: red 200 * 2 is capped at 255, and blue 0 - 10 stops
    // at 0.
    const rgba out = c.transform(rgba(200, 100, 0, 255));
    EXPECT_EQ(out, rgba(255, 100, 0, 255));

    cxform wild;
    wild.m_[0][0] = 3;
    wild.m_[1][1] = -400;
    wild.m_[2][0] = std::numeric_limits<float>::quiet_NaN();
    wild.clamp();
    EXPECT_EQ(wild.m_[0][0], 1.0f);
    EXPECT_EQ(wild.m_[1][1], -255.0f);
    EXPECT_EQ(wild.m_[2][0], 0.0f);

    cxform half;
    half.m_[3][0] = 0.5f;
    half.m_[3][1] = 10;
    cxform outer = half;
    // The additions combine as 10 + 0.5 * 10 = 15, the multipliers as 0.5 * 0.5.
    outer.concatenate(half);
    EXPECT_FLOAT_EQ(outer.m_[3][1], 15.0f);
    EXPECT_FLOAT_EQ(outer.m_[3][0], 0.25f);

    rgba mid;
    mid.set_lerp(rgba(0, 0, 0, 0), rgba(255, 255, 255, 255), 0.5f);
    // The midpoint 127.5 comes out as 128, not cut down to 127.
    EXPECT_EQ(mid, rgba(128, 128, 128, 128));

    reader three({1, 2, 3, 4});
    rgba col;
    // The second argument decides whether alpha is read: 22 takes three bytes and sets alpha to
    // 255, 32 takes a fourth.
    col.read(three.in.get(), 22);
    EXPECT_EQ(col, rgba(1, 2, 3, 255));
    reader four({1, 2, 3, 4});
    col.read(four.in.get(), 32);
    EXPECT_EQ(col, rgba(1, 2, 3, 4));

    bit_writer w;  // CXFORM with multipliers 256 (1.0) and no additions
    w.put(0, 1);
    w.put(1, 1);
    w.put(10, 4);
    for (int i = 0; i < 3; ++i)
        w.put(256, 10);
    reader cx(w.bytes);
    cxform read;
    // A stale addition that must return to 0, as the record carries none.
    read.m_[0][1] = 5;
    read.read_rgb(cx.in.get());
    EXPECT_EQ(read.m_[0][0], 1.0f);
    EXPECT_EQ(read.m_[0][1], 0.0f);
    EXPECT_EQ(read.m_[3][0], 1.0f);
}

} // namespace
