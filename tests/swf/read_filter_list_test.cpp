/*
 * Feeds hand-built filter lists to read_filter_list and checks which filters are kept, how their
 * fields are filled and how many bytes are used. Each list is wrapped in a tag by list_in_tag,
 * which opens the tag, reads the list in its constructor and leaves the results in its members.
 * The byte count matters as much as the filters, since a wrong body length would make the reader
 * take the next filter from the wrong place.
 */
#include <gtest/gtest.h>

#include <memory>

#include "swf/read_filter_list.h"
#include "swf/swfrt_stream.h"
#include "swfwriter/SwfFilters.h"
#include "swfwriter/SwfMovieWriter.h"
#include "test_mem_file.h"

namespace {

using namespace SwfFilters;

// The list inside a tag of its own, followed by a marker byte past the tag.
struct list_in_tag {
    // The order matters: the bytes must be complete before the file is opened, and body_start is
    // taken after open_tag so that the tag header is left out of consumed().
    explicit list_in_tag(const SwfBytes& list)
    {
        source.bytes = SwfTag(70, list, true);
        source.bytes.push_back(0xEE);
        file.reset(source.open());
        in = std::make_unique<swfrt::stream>(file.get());
        in->open_tag();
        body_start = in->get_position();
        complete = swfrt::read_filter_list(in.get(), e);
    }
    int consumed() { return in->get_position() - body_start; }

    // The stream works on the file and the file on these bytes, so they are declared in that
    // order; members are destroyed in reverse, the stream first.
    mem_source source;
    std::unique_ptr<swfrt::vx_file> file;
    std::unique_ptr<swfrt::stream> in;
    swfrt::effect e;
    int body_start = 0;
    bool complete = false;
};

TEST(ReadFilterList, EachKindConsumesItsBody)
{
    const std::vector<Rgba> two = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    struct Case {
        const char* name;
        SwfBytes filter;
        int body;
        // How many filters the case itself adds to the result: 0 means that its body is read past
        // but the filter is not kept.
        int kept;
    } cases[] = {
        {"drop shadow", DropShadow({}, 4, 4, 0, 4, 1), 23, 1},
        {"blur", Blur(2, 2), 9, 1},
        {"glow", Glow({}, 3, 3, 1), 15, 1},
        {"bevel", Bevel({}, {}, 1, 1, 0, 1, 1), 27, 0},
        {"gradient glow n=2", GradientGlow(two, {0, 255}, 2), 30, 0},
        {"convolution 3x3", Convolution(3, 3, {}), 51, 0},
        {"color matrix", ColorMatrix({}), 80, 0},
        {"gradient bevel n=2", GradientBevel(two, {0, 255}, 2), 30, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(static_cast<int>(c.filter.size()), 1 + c.body) << c.name;
        // Followed by a blur, which must be found and kept.
        list_in_tag t(FilterList({c.filter, Blur(1, 0)}));
        EXPECT_TRUE(t.complete) << c.name;
        // One count byte, one id byte, the body, then the blur with its id and 9 bytes. For the
        // drop shadow that is 1 + 1 + 23 + 10 = 35.
        EXPECT_EQ(t.consumed(), 1 + 1 + c.body + 10) << c.name;
        ASSERT_EQ(t.e.m_filters.size(), c.kept + 1) << c.name;
        EXPECT_EQ(t.e.m_filters[c.kept].m_id, swfrt::filter::BLUR) << c.name;
    }
}

TEST(ReadFilterList, EmptyListReadsOneByte)
{
    list_in_tag t(FilterList({}));
    EXPECT_TRUE(t.complete);
    // Only the count byte is read.
    EXPECT_EQ(t.consumed(), 1);
    EXPECT_EQ(t.e.m_filters.size(), 0);
}

TEST(ReadFilterList, DropShadowFields)
{
    // Blur 2.5 x 3, angle 0.5, distance 4, then the bytes 00 01 21.
    SwfBytes body = DropShadow({10, 20, 30, 40}, 2.5f, 3, 0.5f, 4, 0);
    // The last three bytes are set by hand so that each one can be traced to a field: 00 to
    // m_strength, 01 to m_passes and 21 to m_flags.
    body[body.size() - 3] = 0x00;
    body[body.size() - 2] = 0x01;
    body[body.size() - 1] = 0x21;
    list_in_tag t(FilterList({body}));
    ASSERT_EQ(t.e.m_filters.size(), 1);
    const swfrt::filter& f = t.e.m_filters[0];
    EXPECT_EQ(f.m_id, 0);
    EXPECT_EQ(f.m_color[0], 30);  // blue first
    EXPECT_EQ(f.m_color[1], 20);
    EXPECT_EQ(f.m_color[2], 10);
    EXPECT_EQ(f.m_color[3], 40);
    EXPECT_FLOAT_EQ(f.m_blur_x, 2.5f);
    EXPECT_FLOAT_EQ(f.m_blur_y, 3);
    EXPECT_FLOAT_EQ(f.m_angle, 0.5f);
    EXPECT_FLOAT_EQ(f.m_distance, 4);
    EXPECT_EQ(f.m_strength, 0);
    // The last byte is kept whole in m_flags. Although 0x21 has bits 5 and 0 set, the three
    // booleans stay false and m_blur_passes stays 0.
    EXPECT_FALSE(f.m_inner);
    EXPECT_FALSE(f.m_knockout);
    EXPECT_FALSE(f.m_composite_source);
    EXPECT_EQ(f.m_passes, 1);
    EXPECT_EQ(f.m_flags, 0x21);
    EXPECT_EQ(f.m_blur_passes, 0);
}

TEST(ReadFilterList, GlowStrengthBytes)
{
    // The two strength bytes land in separate fields, low byte first. 1.5 is 1.5 * 256 = 0x0180,
    // written 80 01: the low byte 80, read as signed, gives -128 in m_strength, and the high byte
    // gives 1 in m_passes.
    struct Case {
        float strength;  // written as 8.8
        float stored_strength;
        int passes;
    } cases[] = {
        {10.0f, 0, 10},   // 00 0A
        {1.5f, -128, 1},  // 80 01
        {0.5f, -128, 0},  // 80 00
    };
    for (const Case& c : cases) {
        list_in_tag t(FilterList({Glow({1, 2, 3, 255}, 4, 6, c.strength, {true, false, false})}));
        ASSERT_EQ(t.e.m_filters.size(), 1);
        const swfrt::filter& f = t.e.m_filters[0];
        EXPECT_EQ(f.m_id, 2);
        EXPECT_EQ(f.m_strength, c.stored_strength) << c.strength;
        EXPECT_EQ(f.m_passes, c.passes) << c.strength;
        EXPECT_EQ(f.m_blur_passes, 1);
        EXPECT_FLOAT_EQ(f.m_blur_x, 4);
        EXPECT_FLOAT_EQ(f.m_blur_y, 6);
    }
}

TEST(ReadFilterList, BlurPassesField)
{
    list_in_tag t(FilterList({Blur(1.25f, 7, 3)}));
    ASSERT_EQ(t.e.m_filters.size(), 1);
    EXPECT_FLOAT_EQ(t.e.m_filters[0].m_blur_x, 1.25f);
    EXPECT_FLOAT_EQ(t.e.m_filters[0].m_blur_y, 7);
    EXPECT_EQ(t.e.m_filters[0].m_blur_passes, 3);
}

TEST(ReadFilterList, UnknownIdEndsTheList)
{
    // The bytes after an unknown id are not taken for filters.
    list_in_tag t(FilterList({Blur(1, 1), Unknown(9), Raw(1, {0, 0, 1, 0, 0, 0, 1, 0, 8})}));
    EXPECT_TRUE(t.complete);
    EXPECT_EQ(t.e.m_filters.size(), 1);
    // The count, the first blur and the unknown id are read, 12 bytes. The raw filter has the
    // length of a blur, so reading on would have kept a second one.
    EXPECT_EQ(t.consumed(), 1 + 10 + 1);
}

TEST(ReadFilterList, CutListsStopAtTheTagEnd)
{
    // The glow ends at byte 1 + 16 = 17 and the colour matrix at 17 + 81 = 98. The cuts fall
    // inside, one short of and exactly on these ends, and 100 leaves the convolution only its id
    // and one size byte.
    const SwfBytes whole = FilterList({Glow({}, 1, 1, 1), ColorMatrix({}), Convolution(200, 200, {})});
    for (size_t cut : {size_t{0}, size_t{1}, size_t{10}, size_t{16}, size_t{17}, size_t{60}, size_t{98},
                       size_t{100}}) {
        const SwfBytes part(whole.begin(), whole.begin() + static_cast<long>(std::min(cut, whole.size())));
        list_in_tag t(part);
        EXPECT_FALSE(t.complete) << cut;
        EXPECT_LE(t.consumed(), static_cast<int>(part.size())) << cut;
        // Only the glow is ever kept, and only when it is whole: at 16 bytes it is one short and
        // dropped. The colour matrix adds nothing even when complete.
        EXPECT_EQ(t.e.m_filters.size(), cut >= 17 ? 1u : 0u) << cut;
    }
}

} // namespace
