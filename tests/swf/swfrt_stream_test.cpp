#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "swf/container_string.h"
#include "swf/swfrt_stream.h"
#include "test_mem_file.h"

using swfrt::stream;

namespace {

struct stream_fixture {
    explicit stream_fixture(std::vector<uint8_t> bytes)
    {
        source.bytes = std::move(bytes);
        file.reset(source.open());
        in = std::make_unique<stream>(file.get());
    }
    mem_source source;
    std::unique_ptr<swfrt::vx_file> file;
    std::unique_ptr<stream> in;
};

TEST(Stream, BitFields)
{
    stream_fixture f({0x58, 0xF8, 0x80, 0xAB});
    EXPECT_EQ(f.in->read_uint(5), 11);  // 01011
    EXPECT_EQ(f.in->read_uint(3), 0);   // 000
    EXPECT_EQ(f.in->read_sint(5), -1);  // 11111 of 0xF8
    EXPECT_EQ(f.in->read_uint(0), 0);
    EXPECT_EQ(f.in->read_sint(0), 0);
    EXPECT_EQ(f.in->read_uint(3), 0);
    EXPECT_EQ(f.in->read_sint(5), -16);  // 10000 of 0x80
    EXPECT_EQ(f.in->read_u8(), 0xAB);    // pending bits dropped first
}

TEST(Stream, BitFieldsSpanBytes)
{
    stream_fixture f({0x12, 0x34, 0x56, 0x78, 0x9A});
    EXPECT_EQ(f.in->read_uint(4), 0x1);
    EXPECT_EQ(static_cast<uint32_t>(f.in->read_uint(32)), 0x23456789u);
    EXPECT_EQ(f.in->read_uint(4), 0xA);
}

TEST(Stream, NumbersTable)
{
    struct Row {
        std::vector<uint8_t> bytes;
        int kind;  // 0 u16, 1 fixed, 2 float16, 3 vu32, 4 float, 5 double
        double expected;
    };
    const Row rows[] = {
        {{0x34, 0x12}, 0, 0x1234},
        {{0x00, 0x80, 0x01, 0x00}, 1, 1.5},
        {{0x00, 0x00, 0xFF, 0xFF}, 1, -1.0},
        {{0x00, 0x40}, 2, 1.0},
        {{0x00, 0x3C}, 2, 0.5},
        {{0x00, 0xC0}, 2, -1.0},
        {{0x81, 0x01}, 3, 129},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 3, static_cast<double>(static_cast<int>(0xFFFFFFFFu))},
        {{0x00, 0x00, 0x80, 0x3F}, 4, 1.0},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}, 5, 1.5},
    };
    for (const Row& r : rows) {
        stream_fixture f(r.bytes);
        double got = 0;
        switch (r.kind) {
        case 0: got = f.in->read_u16(); break;
        case 1: got = f.in->read_fixed(); break;
        case 2: got = f.in->read_float16(); break;
        case 3: got = f.in->read_vu32(); break;
        case 4: got = f.in->read_float(); break;
        default: got = f.in->read_double(); break;
        }
        EXPECT_EQ(got, r.expected) << "kind " << r.kind;
    }
}

TEST(Stream, Strings)
{
    stream_fixture f({0x03, 'A', 0x00, 'B', 'x', 'y', 0x00, 'z'});
    swfrt::vx_string s("old");
    s.get_hashi();
    f.in->read_string_with_length(&s);
    EXPECT_EQ(s, "AB");
    EXPECT_EQ(s.get_cached_hash(), -1);
    EXPECT_EQ(f.in->get_position(), 4);
    f.in->read_string(&s);
    EXPECT_EQ(s, "xy");
    f.in->read_string(&s);  // cut short by the end of the input
    EXPECT_EQ(s, "z");
    EXPECT_TRUE(f.in->has_read_error());
}

// A string read to its terminator over the plain file, over the
// read-ahead buffer (which lets the reader look ahead) and over the buffer
// on a source that delivers three bytes a read: the same text, the same
// position after it and the same read error. Each input starts with a tag of
// the given length holding the start of the string.
struct string_row {
    const char* how;
    std::vector<uint8_t> after_header;  // the tag's bytes and what follows
    int tag_length;
    std::string text;
    int position;  // after the read
    bool error;
};

std::vector<uint8_t> text_bytes(const std::string& text, std::vector<uint8_t> tail)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(Stream, StringsEndAtTheirTerminatorOverEveryKindOfFile)
{
    const std::string long_text(5000, 'x');
    const string_row rows[] = {
        {"terminator at the tag's end", text_bytes("abc", {0, 0x7F}), 4, "abc", 6, false},
        {"terminator past the tag's end", text_bytes("abc", {0, 0x7F}), 2, "abc", 6, false},
        {"terminator missing", text_bytes("abc", {}), 3, "abc", 5, true},
        {"empty string", {0, 0x7F}, 1, "", 3, false},
        {"nothing left", {}, 0, "", 2, true},
        {"longer than the look-ahead", text_bytes(long_text, {0, 0x7F}), 5001, long_text, 5003, false},
        {"longer than the look-ahead, terminator missing", text_bytes(long_text, {}), 5000, long_text, 5002, true},
    };
    for (const string_row& row : rows) {
        SCOPED_TRACE(row.how);
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(kind);
            mem_source source;
            source.bytes = {static_cast<uint8_t>(row.tag_length), 0};  // code 0, short form
            if (row.tag_length >= 0x3F) {
                const uint32_t length = static_cast<uint32_t>(row.tag_length);
                source.bytes = {0x3F, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0, 0};
            }
            const int header = static_cast<int>(source.bytes.size());
            source.bytes.insert(source.bytes.end(), row.after_header.begin(), row.after_header.end());
            source.chunk = kind == 2 ? 3 : 0;
            std::unique_ptr<swfrt::vx_file> plain(source.open());
            std::unique_ptr<swfrt::vx_file> buffered;
            if (kind > 0)
                buffered.reset(swfrt::get_buffered_file(plain.get()));
            stream in(kind > 0 ? buffered.get() : plain.get());
            EXPECT_EQ(in.open_tag(), 0);
            swfrt::vx_string s("old");
            s.get_hashi();
            in.read_string(&s);
            EXPECT_EQ(std::string(s.c_str(), static_cast<size_t>(s.length())), row.text);
            EXPECT_EQ(s.get_cached_hash(), -1);
            EXPECT_EQ(in.get_position(), row.position + header - 2);
            EXPECT_EQ(in.has_read_error(), row.error);
            if (!row.error)
                EXPECT_EQ(in.read_u8(), 0x7F);
        }
    }
}

// Counted strings drop their zero bytes and stop at the end of the input,
// in pieces of any size.
TEST(Stream, CountedStringsOfEveryLength)
{
    std::vector<uint8_t> hundred(100, 'y');
    hundred[0] = 0;
    hundred[63] = 0;
    hundred[64] = 0;
    hundred[99] = 0;
    const struct {
        const char* how;
        std::vector<uint8_t> bytes;
        int n;
        size_t kept;
        int position;
        bool error;
    } rows[] = {
        {"none", {'a'}, 0, 0, 0, false},
        {"a negative count", {'a'}, -1, 0, 0, false},
        {"zero bytes dropped", {'a', 0, 'b', 0}, 4, 2, 4, false},
        {"cut by the end of the input", {'a', 'b'}, 5, 2, 2, true},
        {"zero bytes around a piece's edge", hundred, 100, 96, 100, false},
        {"a hundred bytes cut short", hundred, 101, 96, 100, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        stream_fixture f(row.bytes);
        swfrt::vx_string s("old");
        f.in->read_string_with_length(row.n, &s);
        EXPECT_EQ(static_cast<size_t>(s.length()), row.kept);
        for (int i = 0; i < s.length(); ++i)
            EXPECT_NE(s[i], 0);
        EXPECT_EQ(f.in->get_position(), row.position);
        EXPECT_EQ(f.in->has_read_error(), row.error);
    }
}

TEST(Stream, ReadsPastTheEndGiveZero)
{
    stream_fixture f({0x01});
    EXPECT_EQ(f.in->read_u32(), 1u);
    EXPECT_TRUE(f.in->has_read_error());
    EXPECT_EQ(f.in->read_u16(), 0);
    EXPECT_EQ(f.in->read_uint(7), 0);
}

TEST(Stream, ShortAndLongTags)
{
    stream_fixture f({0x40, 0x00, 0x3F, 0x03, 0x10, 0x00, 0x00, 0x00});
    EXPECT_EQ(f.in->open_tag(), 1);
    EXPECT_EQ(f.in->get_tag_end_position(), 2);
    f.in->close_tag();
    EXPECT_EQ(f.in->get_position(), 2);
    EXPECT_EQ(f.in->open_tag(), 12);
    EXPECT_EQ(f.in->get_position(), 8);
    EXPECT_EQ(f.in->get_tag_end_position(), 2 + 22);  // 6 header bytes + 16
}

TEST(Stream, CloseTagRecoversAfterShortAndLongReads)
{
    // Tag code 2, length 4, body 01 02 03 04; then tag code 1, length 0.
    std::vector<uint8_t> bytes = {0x84, 0x00, 1, 2, 3, 4, 0x40, 0x00, 0x00, 0x00};
    stream_fixture f(bytes);
    EXPECT_EQ(f.in->open_tag(), 2);
    f.in->read_uint(3);  // reads too little
    f.in->close_tag();
    EXPECT_EQ(f.in->get_position(), 6);
    EXPECT_EQ(f.in->open_tag(), 1);
    f.in->close_tag();

    stream_fixture g(bytes);
    EXPECT_EQ(g.in->open_tag(), 2);
    g.in->read_u32();
    g.in->read_u16();  // reads into the next tag
    g.in->close_tag();
    EXPECT_EQ(g.in->get_position(), 6);
    EXPECT_EQ(g.in->open_tag(), 1);
}

TEST(Stream, NestedTagEndsAreClampedToTheirParent)
{
    // A sprite-like tag of length 4 holding a tag that claims 0xFFFFFFFF bytes.
    stream_fixture f({0xFF, 0x09, 0x06, 0x00, 0x00, 0x00, 0xBF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(f.in->open_tag(), 39);
    EXPECT_EQ(f.in->get_tag_end_position(), 12);
    EXPECT_EQ(f.in->open_tag(), 2);
    EXPECT_EQ(f.in->get_tag_end_position(), 12);
    f.in->close_tag();
    f.in->close_tag();
    EXPECT_EQ(f.in->get_open_tag_count(), 0);
    f.in->close_tag();  // without an open tag: logged, nothing moves
    EXPECT_EQ(f.in->get_position(), 12);
}

// A region narrows the open tag without a header and never widens it;
// closing it keeps the position and gives the tag's end back.
TEST(Stream, RegionsNarrowTheOpenTag)
{
    struct row {
        int region_end;
        int seen_end;
    } rows[] = {{5, 5}, {8, 8}, {20, 8}};
    for (const row& r : rows) {
        // Tag 1 of length 6 at 0: its body is bytes 2 to 7.
        stream_fixture f({0x46, 0x00, 1, 2, 3, 4, 5, 6, 7, 8});
        EXPECT_EQ(f.in->open_tag(), 1);
        f.in->open_region(r.region_end);
        EXPECT_EQ(f.in->get_open_tag_count(), 2);
        EXPECT_EQ(f.in->get_tag_end_position(), r.seen_end) << r.region_end;
        EXPECT_EQ(f.in->read_u8(), 1);
        f.in->close_region();
        EXPECT_EQ(f.in->get_position(), 3);
        EXPECT_EQ(f.in->get_tag_end_position(), 8);
        f.in->close_tag();
        EXPECT_EQ(f.in->get_position(), 8);
    }
}

} // namespace
