/*
 * Checks the memory layout of the RGB, RGBA and alpha images: bytes per row, where a scanline
 * starts, the byte order of a pixel and images without any area.
 */
#include <gtest/gtest.h>

#include "swf/image.h"

namespace {

TEST(Image, PitchesAndKinds)
{
    struct Row {
        int kind;
        int width;
        int pitch;
    };
    // RGB rows are padded to a multiple of 4 bytes: width 5 needs 15 and gets 16, width 4 needs
    // exactly 12. Alpha rows are not padded, so width 3 stays 3.
    const Row rows[] = {{1, 1, 4}, {1, 5, 16}, {1, 4, 12}, {2, 3, 12}, {3, 3, 3}};
    for (const Row& r : rows) {
        swfrt::image_base* im = r.kind == 1   ? static_cast<swfrt::image_base*>(swfrt::create_rgb(r.width, 2))
                                : r.kind == 2 ? static_cast<swfrt::image_base*>(swfrt::create_rgba(r.width, 2))
                                              : static_cast<swfrt::image_base*>(swfrt::create_alpha(r.width, 2));
        EXPECT_EQ(im->m_type, r.kind);
        EXPECT_EQ(im->m_pitch, r.pitch) << r.kind << " " << r.width;
        EXPECT_EQ(swfrt::scanline(im, 0), im->m_data);
        EXPECT_EQ(swfrt::scanline(im, 1), im->m_data + r.pitch);
        delete im;
    }
}

TEST(Image, SetPixelWritesRgbaInOrder)
{
    swfrt::image_rgba im(4, 2);
    im.set_pixel(2, 1, 10, 20, 30, 40);
    // Row 1 starts at 4 x 4 = 16 and pixel 2 lies 8 bytes further, at 24.
    EXPECT_EQ(im.m_data[24], 10);
    EXPECT_EQ(im.m_data[25], 20);
    EXPECT_EQ(im.m_data[26], 30);
    EXPECT_EQ(im.m_data[27], 40);
}

TEST(Image, EmptyImages)
{
    delete swfrt::create_rgb(0, 5);
    delete swfrt::create_alpha(5, 0);
    swfrt::image_rgba im(0, 0);
    EXPECT_EQ(im.m_pitch, 0);
}

} // namespace
