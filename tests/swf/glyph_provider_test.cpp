/*
 * Runs the glyph provider on a real font file and checks its faces, its cached texels and how its
 * cache gives up regions. The fixture installs a recording render handler, a font hook and a
 * provider; a test asks the provider for a face, hands that face to the glyph cache and gets back
 * a rectangle in texels. Texel bytes are read by locking the cache's bitmap, while recorded
 * flushes and the hook's counter show what work a request caused. Both of these accumulate, so
 * they are reset before the step being measured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "lockable_handler_scope.h"
#include "support/TempDir.h"
#include "swf/glyph_provider.h"
#include "swf/shape_character_def.h"
#include "swf/get_fontfile.h"

namespace {

// The metrics and bitmap sizes expected below belong to this font; another file would need other
// numbers.
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Counts lookups that reach the hook, so a test can tell a remembered answer from a new search.
// The fixture sets it back to 0.
int g_hook_calls = 0;
// Set by the fixture, because the temporary directory is known only at run time. The hook reads it
// on each "broken" request.
std::string g_broken_path;

// "justus" is DejaVu Sans, "broken" a file that is no font, others nothing.
bool hook(const char* font, bool, bool, char* path, int size)
{
    ++g_hook_calls;
    const char* file = nullptr;
    if (std::strcmp(font, "justus") == 0)
        file = kSans;
    else if (std::strcmp(font, "broken") == 0)
        file = g_broken_path.c_str();
    if (!file)
        return false;
    std::snprintf(path, static_cast<size_t>(size), "%s", file);
    return true;
}

// The cache texture is twice as wide as high: 1024 gives 1024 x 512, 32 gives 32 x 16, and 0 means
// no cache at all. With memory false the provider works in path mode, which treats unreadable
// fonts differently.
struct provider_fixture {
    explicit provider_fixture(int cache = 1024, bool memory = true) : provider(cache, cache / 2, memory)
    {
        g_broken_path = dir.Write("broken.ttf", std::string("not a font at all"));
        g_hook_calls = 0;
        swfrt::register_fontfile_callback(hook);
    }
    ~provider_fixture() { swfrt::register_fontfile_callback(nullptr); }

    // Declared before the provider, so the handler is installed before the provider is built and
    // stays until after it is destroyed. Moving it below would leave the provider without this
    // handler at both ends.
    swfrt_test::lockable_handler_scope render;
    TempDir dir;
    swfrt::glyph_provider provider;
};

swfrt::vx_string Str(const char* s)
{
    return swfrt::vx_string(s);
}

TEST(GlyphProvider, FacesOfJustus)
{
    for (bool memory : {true, false}) {
        provider_fixture f(1024, memory);
        swfrt::face_entity* face = f.provider.get_face_entity(Str("justus"), false, false);
        ASSERT_TRUE(face && face->m_face) << memory;
        EXPECT_EQ(face->m_face->units_per_EM, 2048);
        // FreeType gives the descender as a negative number below the baseline, so subtracting it
        // adds the two extents.
        EXPECT_EQ(face->m_face->ascender - face->m_face->descender, 2384);
        // Bold and italic are other keys but the same file, so the same face.
        EXPECT_EQ(f.provider.get_face_entity(Str("justus"), true, true), face);
        swfrt::rect bounds;
        float advance = 0;
        EXPECT_TRUE(f.provider.get_char_image('A', Str("justus"), false, false, 12, &bounds, &advance));
        EXPECT_NEAR(advance, 682.67f, 0.01f);
    }
}

TEST(GlyphProvider, MissingFontsAreLookedForOnce)
{
    provider_fixture f;
    EXPECT_EQ(f.provider.get_face_entity(Str("Arial"), false, false), nullptr);
    EXPECT_EQ(f.provider.get_face_entity(Str("Arial"), false, false), nullptr);
    // Two requests and one hook call: the miss itself is remembered.
    EXPECT_EQ(g_hook_calls, 1);
    // In memory mode a file FreeType refuses is tried again.
    EXPECT_EQ(f.provider.get_face_entity(Str("broken"), false, false), nullptr);
    EXPECT_EQ(f.provider.get_face_entity(Str("broken"), false, false), nullptr);
    // One call for Arial plus one for each of the two "broken" requests.
    EXPECT_EQ(g_hook_calls, 3);
}

TEST(GlyphProvider, RegionSizesOfH)
{
    struct Case {
        swfrt::glyph_texture_cache::filter_info filter;
        float w, h;
    } cases[] = {{{0, 0, 0}, 16, 16}, {{4, 0, 0}, 32, 32}, {{0, 3, 0}, 32, 16}, {{0, 0, 3}, 16, 32}};
    // 'H' at 16 px is 10 x 12, which fits a 16 x 16 region. Glow widens the region in both
    // directions, while a blur widens it along its own axis only: 3 in x gives 32 x 16, 3 in y
    // gives 16 x 32.
    provider_fixture f;
    swfrt::face_entity* face = f.provider.get_face_entity(Str("justus"), false, false);
    ASSERT_TRUE(face);
    // A width of 0 tells FreeType to use the height for both. The face is the one the cache draws
    // with, so this reads the very bitmap size the regions must hold.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face->m_face, 0, 16), 0);
    ASSERT_EQ(FT_Load_Char(face->m_face, 'H', FT_LOAD_RENDER), 0);
    EXPECT_EQ(face->m_face->glyph->bitmap.width, 10u);
    EXPECT_EQ(face->m_face->glyph->bitmap.rows, 12u);
    for (const Case& c : cases) {
        swfrt::rect texels;
        f.provider.get_glyph_cache()->get_glyph_region('H', face, 16, c.filter, texels);
        EXPECT_FLOAT_EQ(texels.m_x_max - texels.m_x_min, c.w) << int(c.filter.m_glow) << int(c.filter.m_blur_x);
        EXPECT_FLOAT_EQ(texels.m_y_max - texels.m_y_min, c.h) << int(c.filter.m_glow) << int(c.filter.m_blur_x);
    }
    EXPECT_EQ(f.provider.get_glyph_cache()->get_used_count(), 4) << "the filter is part of the key";
}

TEST(GlyphProvider, TexelsAreWhiteWithFreeTypeCoverage)
{
    provider_fixture f;
    swfrt::face_entity* face = f.provider.get_face_entity(Str("justus"), false, false);
    ASSERT_TRUE(face);
    swfrt::rect texels;
    f.provider.get_glyph_cache()->get_glyph_region('H', face, 16, {}, texels);
    const unsigned char* pixels = f.provider.get_glyph_cache()->lock();
    ASSERT_TRUE(pixels);
    // The face has one glyph slot that each load overwrites, so the reference 'H' is rendered
    // again here with the same size before its buffer is read.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face->m_face, 0, 16), 0);
    ASSERT_EQ(FT_Load_Char(face->m_face, 'H', FT_LOAD_RENDER), 0);
    const FT_Bitmap& bm = face->m_face->glyph->bitmap;
    const int pitch = f.provider.get_glyph_cache()->get_width() * 4;
    int mismatches = 0;
    for (int y = 0; y < static_cast<int>(bm.rows); ++y)
        for (int x = 0; x < static_cast<int>(bm.width); ++x) {
            // The region rectangle is in texels, the lock in bytes. With a width of 1024 the pitch
            // is 4096, so texel (2, 1) of a region at (0, 0) starts at byte 1 x 4096 + 2 x 4 =
            // 4104.
            const unsigned char* t =
                pixels + (static_cast<int>(texels.m_y_min) + y) * pitch + (static_cast<int>(texels.m_x_min) + x) * 4;
            // The coverage goes to alpha alone. FreeType rows are bm.pitch bytes apart, which need
            // not equal the bitmap's width.
            mismatches += t[0] != 255 || t[1] != 255 || t[2] != 255 || t[3] != bm.buffer[y * bm.pitch + x];
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(GlyphProvider, BlurAndGlowSpreadTheCoverage)
{
    provider_fixture f;
    swfrt::face_entity* face = f.provider.get_face_entity(Str("justus"), false, false);
    ASSERT_TRUE(face);
    // Despite its name this counts the texels with any alpha and does not add the values up. A
    // failed lock gives -1, which the check on the plain glyph then catches.
    const auto alpha_sum = [&](swfrt::glyph_texture_cache::filter_info filter) {
        swfrt::rect t;
        f.provider.get_glyph_cache()->get_glyph_region('I', face, 16, filter, t);
        const unsigned char* pixels = f.provider.get_glyph_cache()->lock();
        if (!pixels)
            return -1;
        const int pitch = f.provider.get_glyph_cache()->get_width() * 4;
        int covered = 0;
        for (int y = static_cast<int>(t.m_y_min); y < static_cast<int>(t.m_y_max); ++y)
            for (int x = static_cast<int>(t.m_x_min); x < static_cast<int>(t.m_x_max); ++x)
                covered += pixels[y * pitch + x * 4 + 3] > 0;
        return covered;
    };
    const int plain = alpha_sum({});
    EXPECT_GT(plain, 0);
    // The filter belongs to the cache key, so each variant is drawn into its own region and the
    // plain one stays as it was.
    EXPECT_GT(alpha_sum({0, 2, 2}), plain);
    EXPECT_GT(alpha_sum({3, 0, 0}), plain);
}

TEST(GlyphProvider, FullCacheFlushesOnceThenEvictsTheOldest)
{
    // 32 x 16: two 16 x 16 regions.
    provider_fixture f(32);
    swfrt::glyph_texture_cache* cache = f.provider.get_glyph_cache();
    swfrt::face_entity* face = f.provider.get_face_entity(Str("justus"), false, false);
    ASSERT_TRUE(face);
    swfrt::rect a, b, c;
    cache->get_glyph_region('a', face, 12, {}, a);
    cache->get_glyph_region('b', face, 12, {}, b);
    // Drops the calls made while the cache was filling, so that the flush counted below comes from
    // the third glyph.
    f.render.handler.Clear();
    cache->get_glyph_region('c', face, 12, {}, c);
    EXPECT_EQ(f.render.handler.CallsStartingWith("flush").size(), 1u);
    EXPECT_EQ(c.m_x_min, a.m_x_min) << "the oldest region is taken";
    // Taking over a region replaces its entry: 'a' goes, 'c' comes, and the count stays at the two
    // that fit.
    EXPECT_EQ(cache->get_used_count(), 2);
    EXPECT_EQ(cache->get_used_region(swfrt::texture_cache::key(face, 'a', 12)), nullptr);
    EXPECT_NE(cache->get_used_region(swfrt::texture_cache::key(face, 'b', 12)), nullptr);
}

TEST(GlyphProvider, AGlyphThatFailsResetsNothingAndIsNotRetried)
{
    // Path mode is needed here: in memory mode "broken" gives no face entity, so there would be
    // nothing to hand to the cache.
    provider_fixture f(64, false);
    swfrt::glyph_texture_cache* cache = f.provider.get_glyph_cache();
    swfrt::face_entity* face = f.provider.get_face_entity(Str("justus"), false, false);
    swfrt::face_entity* broken = f.provider.get_face_entity(Str("broken"), false, false);
    ASSERT_TRUE(face && broken);
    EXPECT_EQ(broken->m_face, nullptr) << "path mode keeps a face entity without a face";
    swfrt::rect r;
    cache->get_glyph_region('a', face, 12, {}, r);
    f.render.handler.Clear();
    swfrt::rect untouched;
    // A marker value: if it is still 77 afterwards, the failed request did not write to the
    // caller's rectangle.
    untouched.m_x_max = 77;
    for (int i = 0; i < 3; ++i)
        cache->get_glyph_region('a', broken, 12, {}, untouched);
    EXPECT_TRUE(f.render.handler.CallsStartingWith("flush").empty());
    // The one used region is the good 'a'; the three failures took none.
    EXPECT_EQ(cache->get_used_count(), 1);
    EXPECT_TRUE(cache->has_failed('a', broken, 12, {}));
    EXPECT_FLOAT_EQ(untouched.m_x_max, 77);
    swfrt::rect bounds;
    float advance = 0;
    EXPECT_EQ(f.provider.get_char_image('a', Str("broken"), false, false, 12, &bounds, &advance), nullptr);
}

TEST(GlyphProvider, AGlyphLargerThanTheCacheKeepsWhatIsCached)
{
    // 'H' at 60 px needs more than the 32 x 16 texture.
    provider_fixture f(32);
    swfrt::glyph_texture_cache* cache = f.provider.get_glyph_cache();
    swfrt::face_entity* face = f.provider.get_face_entity(Str("justus"), false, false);
    ASSERT_TRUE(face);
    swfrt::rect small;
    cache->get_glyph_region('a', face, 12, {}, small);
    ASSERT_EQ(cache->get_used_count(), 1);
    f.render.handler.Clear();
    swfrt::rect untouched;
    untouched.m_x_max = 77;
    // Repeated so that a later try is also shown not to push out the cached 'a' to make room.
    for (int i = 0; i < 3; ++i)
        cache->get_glyph_region('H', face, 60, {}, untouched);
    EXPECT_TRUE(f.render.handler.CallsStartingWith("flush").empty());
    EXPECT_EQ(cache->get_used_count(), 1) << "the cached glyph stays";
    EXPECT_NE(cache->get_used_region(swfrt::texture_cache::key(face, 'a', 12)), nullptr);
    EXPECT_TRUE(cache->has_failed('H', face, 60, {}));
    EXPECT_FLOAT_EQ(untouched.m_x_max, 77);
}

TEST(GlyphProvider, GivesNoOutlines)
{
    // Device glyphs are drawn from their cached images only.
    provider_fixture f;
    EXPECT_FALSE(f.provider.get_char_def(nullptr, 'H', Str("justus"), false, false));
    // A font the hook does not know gives the same answer, so the refusal does not depend on
    // finding a face.
    EXPECT_FALSE(f.provider.get_char_def(nullptr, 'H', Str("nothing"), false, false));
}

TEST(GlyphProvider, SizesBelowOnePixel)
{
    provider_fixture f;
    swfrt::rect bounds;
    float advance = -1;
    // A size of 0 used as a divisor would make the advance infinite or NaN. The start value of -1
    // is itself finite, so the check looks for just that.
    for (int size : {0, -3}) {
        EXPECT_TRUE(f.provider.get_char_image('A', Str("justus"), false, false, size, &bounds, &advance)) << size;
        EXPECT_TRUE(std::isfinite(advance));
    }
}

TEST(GlyphProvider, WithoutCacheEachGlyphHasItsBitmap)
{
    provider_fixture f(0);
    EXPECT_EQ(f.provider.get_glyph_cache(), nullptr);
    swfrt::rect bounds;
    float advance = 0;
    swfrt::bitmap_info* bitmap = f.provider.get_char_image('H', Str("justus"), false, false, 16, &bounds, &advance);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->get_width(), 16);  // pitch 10 rounded to a power of two
    EXPECT_EQ(bitmap->get_height(), 16);
    // Bounds are fractions of the padded bitmap: 10 of 16 columns is 0.625 and 12 of 16 rows is
    // 0.75.
    EXPECT_FLOAT_EQ(bounds.m_x_max, 10.0f / 16);
    EXPECT_FLOAT_EQ(bounds.m_y_max, 12.0f / 16);
}

} // namespace
