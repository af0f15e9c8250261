/*
 * Checks the blur passes and the row copy of filter_engine on tiny 8-bit images whose results can
 * be worked out by hand. view() wraps a vector as a raster and blur() makes the filter; both go
 * into a params, which a pass reads from source to destination. apply() runs the passes a filter
 * needs and leaves the result's raster in params.destination, which may be the buffer that began
 * as the source.
 */
#include <gtest/gtest.h>

#include <vector>

#include "swf/filter_engine.h"

namespace {

using swfrt::filter;
using swfrt::filter_engine;

// The raster points into the vector, so the vector must outlive it and must not be resized
// meanwhile. Rows are packed: the pitch equals the width.
filter_engine::raster view(std::vector<uint8_t>& pixels, int width, int height)
{
    filter_engine::raster r;
    r.data = pixels.data();
    r.width = width;
    r.height = height;
    r.pitch = width;
    return r;
}

filter blur(float x, float y)
{
    filter f;
    f.m_id = filter::BLUR;
    f.m_blur_x = x;
    f.m_blur_y = y;
    f.m_blur_passes = 1;
    return f;
}

// Radius 2 gives five weights of about 0.0545, 0.2442, 0.4026, 0.2442 and 0.0545. Times 255 and
// truncated they are 13, 62, 102, 62 and 13, which add up to 252 and not 255.
TEST(FilterEngine, HorizontalPassOfALine)
{
    // A one-pixel vertical line of 255 in a 9 x 2 image.
    std::vector<uint8_t> src(18, 0), dst(18, 0);
    src[4] = src[13] = 255;
    const filter f = blur(2, 0);
    filter_engine::params p{&f, view(src, 9, 2), view(dst, 9, 2)};
    filter_engine::apply_blur_h(p);
    const std::vector<uint8_t> row = {0, 0, 13, 62, 102, 62, 13, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + 9), row);
    EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 9, dst.end()), row);
}

// Weights that fall outside the image are not shared out among the rest: 255 x (1 - 0.0545) gives
// 241, and 255 x (1 - 0.0545 - 0.2442) gives 178.
TEST(FilterEngine, VerticalPassAndCutEdges)
{
    // A full column of 255 darkens at its ends where the window is cut.
    std::vector<uint8_t> src(5, 255), dst(5, 0);
    const filter f = blur(0, 2);
    filter_engine::params p{&f, view(src, 1, 5), view(dst, 1, 5)};
    filter_engine::apply_blur_v(p);
    EXPECT_GE(dst[2], 254);  // the whole window, truncated
    EXPECT_EQ(dst[1], 241);  // one weight of 0.054 cut away
    EXPECT_EQ(dst[0], 178);  // two weights cut away
    EXPECT_EQ(dst[4], dst[0]);
}

// Each pass swaps the buffers' roles. Two passes end back in the source and one ends in the
// destination; with no pass the untouched source is the result.
TEST(FilterEngine, WhereTheResultEnds)
{
    struct Case {
        float x, y;
        bool in_source;
    } cases[] = {{2, 2, true}, {0, 2, false}, {2, 0, false}, {0, 0, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> a(25, 0), b(25, 0);
        a[12] = 255;
        const filter f = blur(c.x, c.y);
        filter_engine::params p{&f, view(a, 5, 5), view(b, 5, 5)};
        filter_engine::apply(p);
        EXPECT_EQ(p.destination.data, c.in_source ? a.data() : b.data()) << c.x << " " << c.y;
        if (c.x > 0 || c.y > 0) {
            EXPECT_GT(p.destination.data[12], 0);
        }
    }
}

TEST(FilterEngine, NothingRunsOnEmptyRastersOrSmallAmounts)
{
    struct Case {
        float blur;
        int width, height;
    } cases[] = {{0.4f, 4, 4}, {-3, 4, 4}, {2, 0, 4}, {2, 4, 0}};
    for (const Case& c : cases) {
        // The 7s differ from the source's 200s, so any write to the destination would show.
        std::vector<uint8_t> src(16, 200), dst(16, 7);
        const filter f = blur(c.blur, c.blur);
        filter_engine::params p{&f, view(src, c.width, c.height), view(dst, c.width, c.height)};
        filter_engine::apply_blur_h(p);
        filter_engine::apply_blur_v(p);
        EXPECT_EQ(dst, std::vector<uint8_t>(16, 7)) << c.blur;
    }
}

TEST(FilterEngine, HugeRadiusIsLimited)
{
    std::vector<uint8_t> src(300, 255), dst(300, 0);
    const filter f = blur(1e6f, 0);
    filter_engine::params p{&f, view(src, 300, 1), view(dst, 300, 1)};
    filter_engine::apply_blur_h(p);
    // A window of 127 reaches 63 pixels to each side, so at 150 it covers 87 to 213 and is not
    // cut.
    EXPECT_GE(dst[150], 250);  // a whole window of 255 keeps its value
    EXPECT_NEAR(dst[0], 128, 1);  // half the window of 127 cut away
}

TEST(FilterEngine, CopyUsesEachRowStart)
{
    std::vector<uint8_t> src = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> dst(20, 0);
    filter_engine::raster s = view(src, 2, 2);
    // With pitch 3 the source rows start at 0 and 3, so the 3 and the 6 are padding that must not
    // be copied. The destination rows start at 1 x 5 + 1 = 6 and 2 x 5 + 1 = 11.
    s.pitch = 3;
    filter_engine::raster d = view(dst, 2, 2);
    d.pitch = 5;
    d.x = 1;
    d.y = 1;
    filter_engine::copy(s, d);
    EXPECT_EQ(dst[6], 1);
    EXPECT_EQ(dst[7], 2);
    EXPECT_EQ(dst[11], 4);
    EXPECT_EQ(dst[12], 5);
    EXPECT_EQ(dst[8], 0);
}

} // namespace
