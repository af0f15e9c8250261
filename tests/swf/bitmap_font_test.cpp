/*
 * Checks how bitmap font files become texels, metrics and cached glyphs. SmallFont builds a font
 * in memory, font_files writes it to a temporary directory, and a default_bitmap_font_entity opens
 * it directly or through a provider. The entity tests need no texture, so their providers get a
 * zero-sized cache. The provider tests use provider_fixture, which registers doris_hook so that a
 * font name resolves to the path held in the shared g_doris_path; that path must be set before a
 * name is first looked up.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fntwriter/FntWriter.h"
#include "lockable_handler_scope.h"
#include "support/TempDir.h"
#include "swf/bitmap_glyph_provider.h"
#include "swf/default_bitmap_font_entity.h"
#include "swf/get_fontfile.h"

namespace {

using fntwriter::EFntDamage;
using fntwriter::MakePixel;
using fntwriter::Pixel;
using swfrt::bitmap_glyph_data;
using swfrt::bitmap_glyph_metrics;
using swfrt::default_bitmap_font_entity;

const Pixel kRed = MakePixel(0x80, 0, 0, 0xFF);

// 'A': x offset 1, advance 10, all red; 'B' absent; 'C': a 20 x 24 gradient.
fntwriter::SFntFont SmallFont(uint32_t cw = 3, uint32_t ch = 1)
{
    fntwriter::SFntFont f;
    f.cellWidth = cw;
    f.cellHeight = ch;
    // Integer halving gives baseline 0 for the default one-pixel cell and 12 for a 24-pixel cell,
    // the 12 in the layout test's m_y_min.
    f.baseline = ch / 2;
    f.fontSize = 16;
    f.advanceBase = 2;
    f.firstCode = 'A';
    f.glyphs.push_back({true, 1, 10, std::vector<Pixel>(cw * ch, kRed)});
    // The absent glyph still takes a slot, because codes follow from position; without it 'C'
    // would answer to code 'B'.
    f.glyphs.push_back({false, 0, 0, {}});
    std::vector<Pixel> c;
    // The red channel counts pixels modulo 256, so pixel 2 is (2, 1, 2, 255) and a 20 x 24 cell of
    // 480 pixels wraps once.
    for (uint32_t i = 0; i < cw * ch; ++i)
        c.push_back(MakePixel(static_cast<int>(i & 0xFF), 1, 2, 255));
    f.glyphs.push_back({true, 0, 5, c});
    return f;
}

// The tests declare this ahead of the provider and the entities, so it is destroyed after them.
struct font_files {
    TempDir dir;
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) { return dir.Write(name, bytes); }
};

swfrt::vx_string Str(const std::string& s)
{
    return swfrt::vx_string(s.c_str());
}

TEST(BitmapFont, RunLengthPixelsBecomeTexels)
{
    font_files files;
    // Both values of the provider's third argument have to give the same texels and metrics.
    for (bool whole : {true, false}) {
        swfrt::default_bitmap_glyph_provider provider(0, 0, whole);
        default_bitmap_font_entity e(&provider, Str(files.Write("a.fnt", fntwriter::BuildFnt(SmallFont()))));
        ASSERT_TRUE(e.is_valid());
        bitmap_glyph_data data;
        bitmap_glyph_metrics m;
        ASSERT_TRUE(e.get_char_image(&data, 'A', 16, &m));
        EXPECT_EQ(data.width, 3);
        EXPECT_EQ(data.height, 1);
        EXPECT_EQ(data.pitch, 12);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(data.pixels[4 * i + 0], 0x80) << whole;
            EXPECT_EQ(data.pixels[4 * i + 1], 0);
            EXPECT_EQ(data.pixels[4 * i + 2], 0);
            EXPECT_EQ(data.pixels[4 * i + 3], 0xFF);
        }
        // Base 2, advance 10, x offset 1 at 16 pixels.
        EXPECT_EQ(m.advance, 38);
        EXPECT_EQ(m.x_offset, 1);
        // Neighbouring pixels of 'C' differ, so a decoder that merely repeats one value passes for
        // 'A' and fails here.
        ASSERT_TRUE(e.get_char_image(&data, 'C', 16, nullptr));
        EXPECT_EQ(data.pixels[4 * 2 + 0], 2);
        EXPECT_EQ(data.pixels[4 * 2 + 1], 1);
        EXPECT_EQ(data.pixels[4 * 2 + 2], 2);
    }
}

TEST(BitmapFont, CodesOutsideTheFontHaveNoGlyph)
{
    font_files files;
    swfrt::default_bitmap_glyph_provider provider(0, 0, true);
    default_bitmap_font_entity e(&provider, Str(files.Write("a.fnt", fntwriter::BuildFnt(SmallFont()))));
    // '@' lies one below the first code and 'D' one past the last, 'B' is in range but absent, and
    // 0xFFFF is the largest code a 16-bit value holds.
    struct Case {
        unsigned short code;
        bool found;
    } cases[] = {{'@', false}, {'A', true}, {'B', false}, {'C', true}, {'D', false}, {0xFFFF, false}};
    for (const Case& c : cases) {
        bitmap_glyph_metrics m;
        EXPECT_EQ(e.get_char_image(nullptr, c.code, 16, &m), c.found) << c.code;
    }
}

TEST(BitmapFont, DamagedFilesYieldNoGlyphs)
{
    font_files files;
    swfrt::default_bitmap_glyph_provider provider(0, 0, true);
    const fntwriter::SFntFont f = SmallFont();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"huge-count", fntwriter::BuildDamagedFnt(f, EFntDamage::HugeCount)},
        {"falling-offsets", fntwriter::BuildDamagedFnt(f, EFntDamage::FallingOffsets)},
        {"zero-cell", fntwriter::BuildDamagedFnt(f, EFntDamage::ZeroCell)},
        {"offset-past-end", fntwriter::BuildDamagedFnt(f, EFntDamage::OffsetPastEnd)},
        {"short-header", fntwriter::BuildDamagedFnt(f, EFntDamage::ShortHeader)},
        {"cell-too-big", fntwriter::BuildFnt(SmallFont(300, 1))},
        {"empty", {}},
    };
    // The 300-pixel cell comes from the normal builder, so it is refused for its size alone. A
    // refused file must also report height 0.
    for (const Case& c : cases) {
        default_bitmap_font_entity e(&provider, Str(files.Write(std::string(c.name) + ".fnt", c.bytes)));
        EXPECT_FALSE(e.is_valid()) << c.name;
        bitmap_glyph_data data;
        bitmap_glyph_metrics m;
        EXPECT_FALSE(e.get_char_image(&data, 'A', 16, &m)) << c.name;
        EXPECT_EQ(e.get_height(), 0) << c.name;
    }
    // This path is never written to, so there is no file to open.
    default_bitmap_font_entity missing(&provider, Str(files.dir.File("missing.fnt")));
    EXPECT_FALSE(missing.is_valid());
}

TEST(BitmapFont, ShortRunLengthFailsOnlyThatGlyph)
{
    font_files files;
    swfrt::default_bitmap_glyph_provider provider(0, 0, false);
    default_bitmap_font_entity e(
        &provider, Str(files.Write("s.fnt", fntwriter::BuildDamagedFnt(SmallFont(), EFntDamage::ShortRle))));
    // Opening does not reject damage in the run-length data: 'A' can still be measured, and only
    // decoding it fails.
    ASSERT_TRUE(e.is_valid());
    bitmap_glyph_data data;
    bitmap_glyph_metrics m;
    EXPECT_TRUE(e.get_char_image(nullptr, 'A', 16, &m)) << "it still measures";
    EXPECT_FALSE(e.get_char_image(&data, 'A', 16, &m));
    EXPECT_TRUE(e.get_char_image(&data, 'C', 16, &m));
}

TEST(BitmapFont, SizesBelowOnePixelDoNotDivideByZero)
{
    font_files files;
    swfrt::default_bitmap_glyph_provider provider(0, 0, true);
    default_bitmap_font_entity e(&provider, Str(files.Write("a.fnt", fntwriter::BuildFnt(SmallFont()))));
    for (int size : {0, -5}) {
        bitmap_glyph_metrics m;
        ASSERT_TRUE(e.get_char_image(nullptr, 'A', size, &m));
        // Base 2 plus advance 10 makes 12, and 12 * 1024 / 20 is 614 in integers, as for size 1.
        // At size 16 the same sum gives 614 / 16 = 38, the value in the first test.
        EXPECT_EQ(m.advance, 12 * 1024 / 20) << size;
    }
}

// The font-file hook of the game: "Doris PP" is the bitmap font.
std::string g_doris_path;
// Ignores bold and italic, so each style of a name maps to one file. Other names also succeed,
// with a .ttf path, which leaves it to the provider to turn that file down.
bool doris_hook(const char* font, bool, bool, char* path, int size)
{
    const char* file = std::strcmp(font, "Doris PP") == 0 ? g_doris_path.c_str() : "/fonts/justus.ttf";
    std::snprintf(path, static_cast<size_t>(size), "%s", file);
    return true;
}

struct provider_fixture {
    explicit provider_fixture(const fntwriter::SFntFont& f, int cache = 256)
        : provider(cache, cache, true)
    {
        g_doris_path = files.Write("doris.fnt", fntwriter::BuildFnt(f));
        swfrt::register_fontfile_callback(doris_hook);
    }
    // The hook is global, so it is taken back here, before the members are destroyed and before
    // another test runs.
    ~provider_fixture() { swfrt::register_fontfile_callback(nullptr); }

    // Member order matters: the render handler and the files exist before the provider is built
    // and outlast it.
    swfrt_test::lockable_handler_scope render;
    font_files files;
    swfrt::default_bitmap_glyph_provider provider;
};

TEST(BitmapGlyphProvider, FindsFontsByNameIgnoringCase)
{
    provider_fixture f(SmallFont());
    swfrt::bitmap_font_entity* doris = f.provider.get_font_entity(Str("Doris PP"), false, false);
    ASSERT_TRUE(doris);
    // The hook compares case-sensitively and would answer this spelling with the .ttf, so the
    // match has to come from the lookup above.
    EXPECT_EQ(f.provider.get_font_entity(Str("DORIS pp"), false, false), doris);
    EXPECT_EQ(f.provider.get_font_entity(Str("Arial"), false, false), nullptr) << "a .ttf is no bitmap font";
    // Bold is another key; this hook gives the same file, so the same entity.
    EXPECT_EQ(f.provider.get_font_entity(Str("Doris PP"), true, false), doris);
}

TEST(BitmapGlyphProvider, LayoutBoundsAndAdvance)
{
    provider_fixture f(SmallFont(20, 24));
    swfrt::bitmap_font_entity* doris = f.provider.get_font_entity(Str("Doris PP"), false, false);
    ASSERT_TRUE(doris);
    swfrt::rect bounds;
    float advance = 0;
    EXPECT_TRUE(doris->get_char_image('A', 16, &bounds, &advance));
    // The bounds are fractions of a 32 x 32 region: 20 / 32 = 0.625 and 24 / 32 = 0.75. The
    // minimum holds the offsets: 1 / 32 for x offset 1, and 12 / 32 for the baseline.
    EXPECT_FLOAT_EQ(bounds.m_x_max, 0.625f);
    EXPECT_FLOAT_EQ(bounds.m_y_max, 0.75f);
    EXPECT_FLOAT_EQ(bounds.m_x_min, 0.625f / 20);
    EXPECT_FLOAT_EQ(bounds.m_y_min, 0.75f * 12 / 24);
    // The advance of 38 at size 16, times 20.
    EXPECT_FLOAT_EQ(advance, 760);
    EXPECT_EQ(doris->get_char_image('B', 16, &bounds, &advance), nullptr);

    // The 20 x 24 cell takes a 32 x 32 region.
    swfrt::rect texels;
    f.provider.get_glyph_cache()->get_glyph_region('A', doris, 16, texels);
    EXPECT_FLOAT_EQ(texels.m_x_max - texels.m_x_min, 32);
    EXPECT_FLOAT_EQ(texels.m_y_max - texels.m_y_min, 32);
    const unsigned char* pixels = f.provider.get_glyph_cache()->lock();
    ASSERT_TRUE(pixels);
    const int pitch = f.provider.get_glyph_cache()->get_width() * 4;
    const unsigned char* first = pixels + static_cast<int>(texels.m_y_min) * pitch + static_cast<int>(texels.m_x_min) * 4;
    EXPECT_EQ(first[0], 0x80);
    EXPECT_EQ(first[3], 0xFF);
    // Column 20 is the first one right of the cell but still inside the 32-texel region.
    EXPECT_EQ(first[20 * 4 + 3], 0) << "the region is cleared beyond the cell";
}

TEST(BitmapGlyphProvider, NoCacheNoGlyph)
{
    provider_fixture f(SmallFont(), 0);
    swfrt::bitmap_font_entity* doris = f.provider.get_font_entity(Str("Doris PP"), false, false);
    ASSERT_TRUE(doris);
    swfrt::rect bounds;
    float advance = 0;
    EXPECT_EQ(doris->get_char_image('A', 16, &bounds, &advance), nullptr);
}

TEST(BitmapGlyphProvider, FullCacheFlushesAndResetsButAFailedGlyphDoesNot)
{
    // 64 x 64 cache: four 32 x 32 cells (the 20 x 24 glyphs at four sizes).
    fntwriter::SFntFont font = SmallFont(20, 24);
    provider_fixture f(font, 64);
    swfrt::bitmap_glyph_texture_cache* cache = f.provider.get_glyph_cache();
    swfrt::bitmap_font_entity* doris = f.provider.get_font_entity(Str("Doris PP"), false, false);
    ASSERT_TRUE(doris);
    swfrt::rect texels;
    // The size is part of the cache key, so sizes 10 to 13 fill four regions although their pixels
    // are the same.
    for (int size = 10; size < 14; ++size)
        cache->get_glyph_region('A', doris, size, texels);
    EXPECT_EQ(cache->get_used_count(), 4);
    f.render.handler.Clear();
    cache->get_glyph_region('C', doris, 10, texels);
    EXPECT_EQ(f.render.handler.CallsStartingWith("flush").size(), 1u);
    EXPECT_EQ(cache->get_used_count(), 1) << "emptied, then the new glyph";

    // A glyph that measures but does not decode: no flush, no reset, not retried.
    g_doris_path = f.files.Write("short.fnt", fntwriter::BuildDamagedFnt(font, EFntDamage::ShortRle));
    // Italic makes a new key, so the provider asks the hook again and gets the damaged file
    // instead of the entity it already holds.
    swfrt::bitmap_font_entity* damaged = f.provider.get_font_entity(Str("Doris PP"), false, true);
    ASSERT_TRUE(damaged);
    f.render.handler.Clear();
    texels = swfrt::rect();
    // A marker value: a failed request must not write to the caller's rectangle.
    texels.m_x_max = 99;
    for (int i = 0; i < 3; ++i)
        cache->get_glyph_region('A', damaged, 10, texels);
    EXPECT_TRUE(f.render.handler.CallsStartingWith("flush").empty());
    EXPECT_EQ(cache->get_used_count(), 1);
    EXPECT_TRUE(cache->has_failed('A', damaged, 10));
    EXPECT_EQ(cache->get_failure_count(), 1);
    EXPECT_FLOAT_EQ(texels.m_x_max, 99) << "left untouched";
}

} // namespace
