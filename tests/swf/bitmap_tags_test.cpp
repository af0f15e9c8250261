/*
 * Loads movies that hold a single bitmap tag and checks the bitmap the runtime creates from it.
 * bitmap_load builds the movie, loads it under a recording render handler and returns the recorded
 * bitmap for id 1, whose kind, pixels and size the tests compare. Damaged or unsupported data must
 * still produce a bitmap object, so those tests look for a non-null result and, where one is
 * expected, a log message.
 */
#include <gtest/gtest.h>

#include "recording_handler_scope.h"
#include "swf/bitmap_character.h"
#include "swf/movie_def_impl.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

using Pixels = std::vector<uint8_t>;

// Loads a movie holding the one bitmap tag and answers the recorded bitmap
// filed under id 1.
struct bitmap_load {
    // With packed set, the whole movie is compressed, on top of any compression inside the tag
    // itself.
    explicit bitmap_load(const SwfBytes& tag, bool packed = false)
    {
        CSwfMovieWriter writer;
        writer.Add(tag).ShowFrame().End().Compressed(packed);
        def = f.load(writer.Build());
    }
    CRecordedBitmap* bitmap() const
    {
        // Answers null both when the movie did not load and when id 1 is not a bitmap, so callers
        // need one check. The cast below relies on the recording handler having made the bitmap.
        swfrt::bitmap_character_def* ch = def ? def->get_bitmap_character(1) : nullptr;
        return ch ? static_cast<CRecordedBitmap*>(ch->get_bitmap_info()) : nullptr;
    }
    // Declared before the movie fixture, so the handler is in place while the movie loads and is
    // still there when it is torn down.
    recording_handler_scope render;
    movie_fixture f;
    swfrt::movie_def_impl* def = nullptr;
};

TEST(BitmapTags, LosslessPixelFormats)
{
    using SwfTags::Rgba8;
    struct Row {
        const char* what;
        SwfBytes tag;
        // Tag code 36 gives "rgba" with four bytes a pixel, and tag code 20 gives "rgb" with
        // three.
        const char* kind;
        // Expected bytes, row by row and without padding, even where the rows in the tag are
        // padded to a multiple of four bytes.
        Pixels pixels;
    };
    // Large images, whose memory comes straight from the system heap: data
    // for the first pixel and room in the tag for the rest.
    SwfBytes first_pixel = SwfDeflate(SwfBytes{255, 1, 2, 3});
    // The zeros after the compressed data make the tag long enough for the claimed size to be
    // accepted; a large size with only a few bytes behind it is refused, as the damaged-data test
    // shows.
    first_pixel.resize(first_pixel.size() + 100, 0);
    Pixels large_rgba(200 * 100 * 4, 0);
    // The tag stores alpha first, so its bytes 255, 1, 2, 3 come out as 1, 2, 3, 255.
    large_rgba[0] = 1, large_rgba[1] = 2, large_rgba[2] = 3, large_rgba[3] = 255;
    Pixels large_rgb(200 * 100 * 3, 0);
    large_rgb[0] = 1, large_rgb[1] = 2, large_rgb[2] = 3;
    // 32-bit colours are divided by their alpha: red 64 at alpha 128 gives 64 * 255 / 128 = 127,
    // and alpha 0 gives four zeros. Colour-table entries are copied as they are. 16-bit channels
    // are shifted up without filling the low bits, so full red is 248 and full green 252. Three
    // 16-bit pixels take 6 bytes padded to 8, and three indices take 3 padded to 4. In the cut
    // pixel, the missing green and blue count as zero.
    const Row rows[] = {
        {"premultiplied 32-bit", SwfTags::Lossless32(36, 1, 2, 1, {{64, 0, 128, 128}, {200, 10, 30, 0}}), "rgba",
         {127, 0, 255, 128, 0, 0, 0, 0}},
        {"32-bit without alpha", SwfTags::Lossless32(20, 1, 2, 1, {{1, 2, 3, 99}, {4, 5, 6, 0}}), "rgb",
         {1, 2, 3, 4, 5, 6}},
        {"16-bit primaries", SwfTags::Lossless16(20, 1, 3, 1, {0xF800, 0x07E0, 0x001F}), "rgb",
         {248, 0, 0, 0, 252, 0, 0, 0, 248}},
        {"16-bit rows of 8 bytes", SwfTags::Lossless16(36, 1, 3, 2, {0xF800, 0, 0, 0, 0, 0x001F}), "rgba",
         {248, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 248, 255}},
        {"colour-mapped rows of 4 bytes",
         SwfTags::LosslessColorMapped(20, 1, 3, 2, {{10, 20, 30, 0}, {40, 50, 60, 0}}, {0, 1, 0, 1, 1, 0}), "rgb",
         {10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60, 40, 50, 60, 10, 20, 30}},
        {"colour-mapped with alpha, index past the table",
         SwfTags::LosslessColorMapped(36, 1, 3, 1, {{10, 20, 30, 40}}, {0, 7, 0}), "rgba",
         {10, 20, 30, 40, 0, 0, 0, 0, 10, 20, 30, 40}},
        // Data for the first pixel only: the rest is zero, whatever the
        // memory held.
        {"short 32-bit data", SwfTags::LosslessRaw(36, 1, 5, 2, 1, SwfDeflate(SwfBytes{255, 1, 2, 3})), "rgba",
         {1, 2, 3, 255, 0, 0, 0, 0}},
        {"short 32-bit data without alpha", SwfTags::LosslessRaw(20, 1, 5, 2, 1, SwfDeflate(SwfBytes{0, 1, 2, 3})),
         "rgb", {1, 2, 3, 0, 0, 0}},
        {"short 32-bit data over two rows, the last pixel cut",
         SwfTags::LosslessRaw(36, 1, 5, 3, 2,
                              SwfDeflate(SwfBytes{128, 64, 0, 128, 128, 64, 0, 128, 128, 64, 0, 128, 128, 64, 0, 128,
                                                  128, 64})),
         "rgba", {127, 0, 255, 128, 127, 0, 255, 128, 127, 0, 255, 128, 127, 0, 255, 128, 127, 0, 0, 128, 0, 0, 0, 0}},
        {"short 32-bit data, large", SwfTags::LosslessRaw(36, 1, 5, 200, 100, first_pixel), "rgba", large_rgba},
        {"short 32-bit data without alpha, large", SwfTags::LosslessRaw(20, 1, 5, 200, 100, first_pixel), "rgb",
         large_rgb},
        // Any other format reads no pixel data: the image as made.
        {"unknown format", SwfTags::LosslessRaw(20, 1, 9, 3, 2, first_pixel), "rgb", Pixels(3 * 2 * 3, 0)},
        {"unknown format, large", SwfTags::LosslessRaw(36, 1, 9, 200, 100, first_pixel), "rgba",
         Pixels(200 * 100 * 4, 0)},
    };
    for (const Row& r : rows) {
        // Compressing the movie must not change the pixels, so each row runs both ways.
        for (bool packed : {false, true}) {
            bitmap_load load(r.tag, packed);
            CRecordedBitmap* bitmap = load.bitmap();
            ASSERT_NE(bitmap, nullptr) << r.what;
            EXPECT_EQ(bitmap->m_sKind, r.kind) << r.what;
            EXPECT_EQ(bitmap->m_vPixels, r.pixels) << r.what;
        }
    }
}

TEST(BitmapTags, DamagedLosslessDataStaysInItsTag)
{
    struct Row {
        const char* what;
        SwfBytes tag;
        // Null where the row expects no particular message.
        const char* log;
    };
    // The broken stream has a valid zlib header followed by an invalid block. 4000 x 4000 pixels
    // need 64 million bytes, which three bytes cannot yield. 65535 x 65535 pixels at four bytes
    // each exceed a 32-bit size.
    const Row rows[] = {
        {"no pixel data", SwfTags::LosslessRaw(36, 1, 5, 4, 4, {}), nullptr},
        {"broken zlib data", SwfTags::LosslessRaw(36, 1, 5, 2, 2, {0x78, 0x9C, 0xFF, 0xFF, 0xFF}), "inflate()"},
        {"too large for its data", SwfTags::LosslessRaw(36, 1, 5, 4000, 4000, {0x78, 0x9C, 0x01}), "cannot inflate"},
        {"too many pixels", SwfTags::LosslessRaw(20, 1, 5, 65535, 65535, SwfBytes(64, 0)), "too large"},
        {"unknown format", SwfTags::LosslessRaw(20, 1, 9, 2, 2, {0x78, 0x9C}), "unknown lossless bitmap format 9"},
    };
    for (const Row& r : rows) {
        bitmap_load load(r.tag);
        ASSERT_NE(load.bitmap(), nullptr) << r.what;
        if (r.log) {
            EXPECT_TRUE(load.f.host.LogContains(r.log)) << r.what;
        }
    }
}

TEST(BitmapTags, NativeImagePassesItsBytes)
{
    const SwfBytes texture = SwfTags::NativeTextureFile(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    // The handler must receive the same texture bytes whether or not the tag had them compressed.
    for (bool zipped : {false, true}) {
        bitmap_load load(SwfTags::NativeImage(1, 2, 2, texture, zipped));
        CRecordedBitmap* bitmap = load.bitmap();
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->m_sKind, "native");
        EXPECT_EQ(bitmap->m_vNative, texture);
        EXPECT_EQ(bitmap->get_width(), 2);
    }
    // A length the tag cannot hold gives an empty bitmap.
    SwfBytes lying = SwfTags::NativeImage(1, 2, 2, {1, 2, 3}, false);
    // The 2 skips the short tag header, which holds only for bodies under 63 bytes, hence the
    // three-byte payload. 200 fits in one byte, so the field reads exactly 200, as the log line
    // repeats.
    lying[2 + 7] = 200;  // the length field's low byte
    bitmap_load load(lying);
    ASSERT_NE(load.bitmap(), nullptr);
    EXPECT_EQ(load.bitmap()->m_sKind, "alpha");
    EXPECT_TRUE(load.f.host.LogContains("claims 200 bytes"));
}

TEST(BitmapTags, JpegTagsArePlaceholders)
{
    // Just the start and end markers of a JPEG, with no image between them.
    const SwfBytes jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    struct Row {
        SwfBytes tag;
        const char* log;
    };
    const Row rows[] = {
        {SwfTags::DefineBits(1, jpeg), "swfrt is not linked to jpeglib -- can't load jpeg image data!\n"},
        {SwfTags::DefineBitsJpeg2(1, jpeg), "swfrt is not linked to jpeglib -- can't load jpeg image data!\n"},
        {SwfTags::DefineBitsJpeg3(1, jpeg, {0x78, 0x9C}),
         "swfrt is not linked to jpeglib/zlib -- can't load jpeg/zipped image data!\n"},
    };
    for (const Row& r : rows) {
        bitmap_load load(r.tag);
        ASSERT_NE(load.bitmap(), nullptr);
        EXPECT_EQ(load.bitmap()->m_sKind, "alpha");  // the empty bitmap: 0 x 0 alpha
        EXPECT_EQ(load.bitmap()->get_width(), 0);
        EXPECT_TRUE(load.f.host.LogContains(r.log));
    }
}

TEST(BitmapTags, BoundAndHitTestOfABitmap)
{
    bitmap_load load(SwfTags::Lossless32(20, 1, 16, 8, std::vector<SwfTags::Rgba8>(128, {1, 1, 1, 1})));
    swfrt::bitmap_character_def* def = load.def->get_bitmap_character(1);
    ASSERT_NE(def, nullptr);
    swfrt::rect bound;
    def->get_bound(&bound);
    // Bounds are in twips, 20 to a pixel: 16 * 20 = 320 and 8 * 20 = 160. The far edge counts as
    // inside, and half a twip beyond it does not.
    EXPECT_FLOAT_EQ(bound.m_x_max, 320.0f);
    EXPECT_FLOAT_EQ(bound.m_y_max, 160.0f);
    EXPECT_TRUE(def->point_test_local(320.0f, 160.0f));
    EXPECT_FALSE(def->point_test_local(320.5f, 0.0f));
    EXPECT_EQ(load.def->get_bitmap_info_count(), 1);
}

} // namespace
} // namespace swfrt_test
