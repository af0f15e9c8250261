/*
 * Checks static text from the parsed tag to the drawn glyph. SquareFont and TwoRunText build the
 * tags, and LoadText returns the parsed definition whose records the first tests read. Later tests
 * draw, either by playing a movie or by passing hand-made records to display_glyph_records. They
 * compare the calls seen by a recording render handler, or pixels read back from a real GL
 * surface. Coordinates are in twips, 20 to a pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "platform/GLCallRecorder.h"
#include "platform/HeadlessGL.h"
#include "swf/display_glyph_records.h"
#include "swf/generic_character.h"
#include "swf/movie_def_impl.h"
#include "swf/render_handler_gles.h"
#include "swf/text_character_def.h"
#include "swfwriter/SwfFonts.h"
#include "gl_text_scope.h"
#include "text_world.h"

namespace {

using swfrt::text_character_def;
using swfrt::text_glyph_record;
using swfrt_test::text_world;

// Square glyphs of one em for 'A' and 'B'; a zone font when zones.
std::vector<SwfBytes> SquareFont(bool zones, int tag = 48)
{
    SwfFonts::Font2 f;
    f.tag = tag;
    f.name = "Squares";
    // The em is 1024 units, or 20 times that for the font with zones. The same text height must
    // then give a scale 20 times smaller.
    const int em = zones ? 1024 * 20 : 1024;
    // The squares run from -em up to 0, so they stand on the baseline. 'B' is only half as wide as
    // 'A', which lets the pixel test tell the two apart.
    f.glyphs = {{'A', SwfFonts::GlyphRect(0, em, -em, 0), 0}, {'B', SwfFonts::GlyphRect(0, em / 2, -em, 0), 0}};
    std::vector<SwfBytes> tags = {SwfFonts::DefineFont2(1, f)};
    if (zones)
        tags.push_back(SwfFonts::DefineFontAlignZones(1, 0, {{}, {}}));
    return tags;
}

// Three records, each leaving out more or other fields than the one before, to show what carries
// over. The pen visits x = 100, 400 (+300), 710 (+310) and 715 (+5); only y jumps, from 200 to
// -50, at the third record.
SwfFonts::Text TwoRunText(int tag = 33)
{
    SwfFonts::Text t;
    t.tag = tag;
    t.xMax = 2000;
    t.yMax = 400;
    SwfFonts::TextRecord first;
    first.fontId = 1;
    first.color = SwfTags::Rgba8{10, 20, 30, 40};
    first.x = 100;
    first.y = 200;
    first.height = 240;
    first.glyphs = {{0, 300}, {1, 310}};
    SwfFonts::TextRecord second;  // colour only: the pen runs on
    second.color = SwfTags::Rgba8{50, 60, 70, 255};
    second.glyphs = {{1, 5}};
    // Has neither font, colour nor x: it takes the colour of the second record and the font and
    // height of the first, and goes on from the current pen x.
    SwfFonts::TextRecord third;
    third.y = -50;
    third.glyphs = {{0, 1}};
    t.records = {first, second, third};
    return t;
}

// The cast is unchecked, so id must be that of a text tag. Null means that the movie did not load
// or has no such character.
text_character_def* LoadText(text_world& w, std::vector<SwfBytes> tags, int id = 2)
{
    swfrt::movie_def_impl* def = w.load(tags);
    return def ? static_cast<text_character_def*>(def->get_character_def(id)) : nullptr;
}

TEST(StaticText, RecordsCarryFontColourAndHeightButNotOffsets)
{
    text_world w(false, false);
    std::vector<SwfBytes> tags = SquareFont(false);
    tags.push_back(SwfFonts::DefineText(2, TwoRunText()));
    text_character_def* text = LoadText(w, tags);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_bounds().m_x_max, 2000);
    auto& r = text->get_records();
    ASSERT_EQ(r.size(), 3);
    // Font, colour and height are filled in from the record before. Offsets are not: a missing one
    // stays 0 with its flag false, and the pen position is left to be worked out when drawing.
    struct row {
        int font_id;
        int red, alpha;
        bool has_x, has_y;
        float x, y, height;
        int glyphs;
    } rows[] = {{1, 10, 40, true, true, 100, 200, 240, 2}, {1, 50, 255, false, false, 0, 0, 240, 1},
                {1, 50, 255, false, true, 0, -50, 240, 1}};
    for (int i = 0; i < 3; ++i) {
        const row& e = rows[i];
        EXPECT_EQ(r[i].m_font_id, e.font_id) << i;
        EXPECT_EQ(r[i].m_color.m_r, e.red) << i;
        EXPECT_EQ(r[i].m_color.m_a, e.alpha) << i;
        EXPECT_EQ(r[i].m_has_x_offset, e.has_x) << i;
        EXPECT_EQ(r[i].m_has_y_offset, e.has_y) << i;
        EXPECT_EQ(r[i].m_x_offset, e.x) << i;
        EXPECT_EQ(r[i].m_y_offset, e.y) << i;
        EXPECT_EQ(r[i].m_text_height, e.height) << i;
        EXPECT_EQ(r[i].m_glyphs.size(), e.glyphs) << i;
        EXPECT_TRUE(r[i].m_font_required);
    }
    EXPECT_EQ(r[0].m_glyphs[1].m_glyph_index, 1);
    EXPECT_EQ(r[0].m_glyphs[1].m_advance, 310);
}

TEST(StaticText, DefineTextColoursAreOpaqueAndAnEmptyRunEnds)
{
    text_world w(false, false);
    // Tag 11 carries no alpha, so the 40 set in the first record must come back as 255.
    SwfFonts::Text t = TwoRunText(11);
    // A record with no glyphs ends the reading, so the third record is lost as well and one
    // remains.
    t.records[1].glyphs.clear();
    std::vector<SwfBytes> tags = SquareFont(false);
    tags.push_back(SwfFonts::DefineText(2, t));
    text_character_def* text = LoadText(w, tags);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->get_records().size(), 1);
    EXPECT_EQ(text->get_records()[0].m_color.m_a, 255);
}

TEST(StaticText, CsmSettingsAreStored)
{
    text_world w(false, false);
    std::vector<SwfBytes> tags = SquareFont(false);
    tags.push_back(SwfFonts::DefineText(2, TwoRunText()));
    // Use flash type 1, grid fit 2; the two numbers are read as 16.16.
    tags.push_back(SwfTags::CsmTextSettings(2, 0x40 | 2 << 3, 1.5f, 0.0f));
    text_character_def* text = LoadText(w, tags);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->uses_flash_type());
    EXPECT_EQ(text->get_grid_fit(), 2);
    // 1.5f is stored as the bits 0x3FC00000; read as 16.16 that is 0x3FC0, or 16320, and not 1.5.
    EXPECT_EQ(text->get_thickness(), static_cast<float>(0x3FC00000) / 65536.0f);
    EXPECT_EQ(text->get_sharpness(), 0.0f);
}

// The glyph matrices of a drawn text: pen and scale per glyph.
std::vector<std::string> GlyphMatrices(text_world& w, const std::vector<SwfBytes>& tags)
{
    CSwfMovieWriter mw;
    for (const SwfBytes& t : tags)
        mw.Add(t);
    mw.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(2)));
    w.movie->play(mw.ShowFrame().End().Build(), "shown.swf");
    // An ASSERT would not compile here, since it returns without a value from a function that has
    // to return one.
    EXPECT_NE(w.movie->movie_root, nullptr);
    // Drops whatever was recorded while loading, so the matrices returned come from the one
    // display below.
    w.render.handler.Clear();
    w.movie->movie_root->display();
    return w.render.handler.CallsStartingWith("set_matrix");
}

TEST(StaticText, OutlinesAtTheirAdvancesAndTheZoneScale)
{
    // The scale is text height over em: 240 / 1024 = 0.234375, and 240 / 20480 = 0.0117188 for the
    // zone font. The pen positions do not depend on the em, so both rows share them.
    struct row {
        bool zones;
        std::vector<std::string> matrices;
    } rows[] = {
        {false,
         {"set_matrix [0.234375 0 100; 0 0.234375 200]", "set_matrix [0.234375 0 400; 0 0.234375 200]",
          "set_matrix [0.234375 0 710; 0 0.234375 200]", "set_matrix [0.234375 0 715; 0 0.234375 -50]"}},
        {true,
         {"set_matrix [0.0117188 0 100; 0 0.0117188 200]", "set_matrix [0.0117188 0 400; 0 0.0117188 200]",
          "set_matrix [0.0117188 0 710; 0 0.0117188 200]", "set_matrix [0.0117188 0 715; 0 0.0117188 -50]"}},
    };
    for (const row& r : rows) {
        text_world w(false, false);
        // The font with the 20 times larger em must be written as tag 75, since the em is a matter
        // of the tag version.
        std::vector<SwfBytes> tags = SquareFont(r.zones, r.zones ? 75 : 48);
        tags.push_back(SwfFonts::DefineText(2, TwoRunText()));
        std::vector<std::string> seen = GlyphMatrices(w, tags);
        // Each outline sets its matrix; keep the distinct glyph ones.
        std::vector<std::string> distinct;
        // Leaves out identity matrices and merges equal neighbours. Only neighbours are compared,
        // so the drawing order is kept and a glyph drawn again later would still show up.
        for (const std::string& m : seen)
            if (m != "set_matrix [1 0 0; 0 1 0]" && (distinct.empty() || distinct.back() != m))
                distinct.push_back(m);
        EXPECT_EQ(distinct, r.matrices) << r.zones;
    }
}

TEST(StaticText, TransparentTextDrawsNothing)
{
    text_world w(false, false);
    CSwfMovieWriter mw;
    for (const SwfBytes& t : SquareFont(false))
        mw.Add(t);
    mw.Add(SwfFonts::DefineText(2, TwoRunText()));
    // The text's own alphas are 40 and 255, so it is this zero alpha multiplier on the placement
    // that has to suppress the drawing.
    SwfCxform clear;
    clear.hasMult = true;
    clear.mult[3] = 0;
    mw.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(2).Cxform(clear)));
    w.movie->play(mw.ShowFrame().End().Build(), "clear.swf");
    ASSERT_NE(w.movie->movie_root, nullptr);
    w.render.handler.Clear();
    w.movie->movie_root->display();
    // Filled outlines are drawn as mesh strips, boxes and underlines as line strips; neither may
    // appear.
    EXPECT_TRUE(w.render.handler.CallsStartingWith("draw_mesh_strip").empty());
    EXPECT_TRUE(w.render.handler.CallsStartingWith("draw_line_strip").empty());
}

TEST(StaticText, MissingGlyphsAreBoxesAndMissingFontsAreSkipped)
{
    text_world w(false, false);
    swfrt::movie_def_impl* def = w.load(SquareFont(false));
    ASSERT_NE(def, nullptr);
    // display_glyph_records needs a character to draw for; this one stands alone, with no movie
    // placed around it.
    swfrt::smart_ptr<swfrt::generic_character> ch =
        new (swf::MEMHINT_DEFAULT) swfrt::generic_character(w.movie->owner.get_ptr(), nullptr, nullptr, 1);
    struct row {
        int font_id;
        bool underline;
        std::vector<std::string> lines;
    } rows[] = {
        {1, false, {"draw_line_strip 5"}},
        {1, true, {"draw_line_strip 5", "draw_line_strip 2"}},  // the box, then the underline of the outline glyph
        {9, false, {}},
    };
    for (const row& r : rows) {
        // Built anew for each row, because drawing stores the font it finds in the record and
        // would carry it into the next row.
        swfrt::array<text_glyph_record> records;
        records.resize(1);
        records[0].m_font_id = r.font_id;
        records[0].m_underline = r.underline;
        records[0].m_text_height = 240;
        records[0].m_glyphs.resize(2);
        // Only the second glyph gets an index. The first keeps its default, which stands for a
        // glyph missing from the font and is drawn as a closed box of 5 points.
        records[0].m_glyphs[1].m_glyph_index = 0;
        w.render.handler.Clear();
        swfrt::display_glyph_records(swfrt::matrix(), ch.get_ptr(), records, def, nullptr, 0, 0, 0);
        EXPECT_EQ(w.render.handler.CallsStartingWith("draw_line_strip"), r.lines) << r.font_id;
        // Font 1 is looked up in def by its id and kept in the record; id 9 is not there, so the
        // font stays null and nothing is drawn.
        EXPECT_EQ(records[0].m_font.get_ptr() != nullptr, r.font_id == 1);
    }
}

TEST(StaticTextPixels, OutlinesLandOnTheSurface)
{
    // Declared before the render handler, so that the GL context exists first and is destroyed
    // last.
    platform::CHeadlessGL gl;
    ASSERT_TRUE(gl.IsValid()) << gl.Error();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    swfrt::render_handler_gles handler;
    {
        text_world w(false, false);
        // Must follow the text_world, which brings its own recording handler; this puts the GL one
        // in its place.
        swfrt::set_render_handler(&handler);
        // 20 px glyphs at movie pixels (0..20, 20..40) and (30..40, 20..40).
        SwfFonts::Text t;
        t.tag = 33;
        t.xMax = 2000;
        t.yMax = 800;
        // The baseline is at 800 twips = 40 px and the height is 400 = 20 px, so glyphs cover y 20
        // to 40. The advance of 600 = 30 px puts 'B' at x 30, where it is 10 px wide.
        SwfFonts::TextRecord run;
        run.fontId = 1;
        run.color = SwfTags::Rgba8{255, 0, 0, 255};
        run.x = 0;
        run.y = 800;
        run.height = 400;
        run.glyphs = {{0, 600}, {1, 600}};
        t.records = {run};
        CSwfMovieWriter mw;
        for (const SwfBytes& tag : SquareFont(false))
            mw.Add(tag);
        mw.Add(SwfFonts::DefineText(2, t));
        mw.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(2)));
        w.movie->play(mw.ShowFrame().End().Build(), "pixels.swf");
        ASSERT_NE(w.movie->movie_root, nullptr);
        // The movie is 480 x 320 and is shown turned on 320 x 480, so one movie pixel is one
        // screen pixel.
        w.movie->movie_root->set_display_viewport(0, 0, 320, 480);
        w.movie->movie_root->display();
        // Unset while the handler still exists, so that no pointer to it is left behind.
        swfrt::set_render_handler(nullptr);
    }
    // The surface is the movie turned: screen x = 320 - movie y, y = movie x.
    struct row {
        int x, y;
        bool red;
    } rows[] = {{290, 10, true}, {290, 35, true}, {290, 45, false}, {290, 25, false}, {310, 10, false},
                {270, 10, false}};
    for (const row& r : rows) {
        const platform::SRgba c = gl.ScreenPixel(r.x, r.y);
        EXPECT_EQ(c.r > 200 && c.g < 50, r.red) << r.x << "," << r.y << ": " << int(c.r) << "," << int(c.g);
    }
}

} // namespace

namespace {

// The reference glyph is rendered from this file, so the test needs it at this path, and the font
// named "justus" has to resolve to the same face.
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A device glyph drawn from the cache at 1 texel per pixel shows FreeType's
// own coverage.
TEST(StaticTextPixels, DeviceGlyphShowsFreeTypeCoverage)
{
    swfrt_test::gl_text_scope scope;
    const platform::CHeadlessGL& gl = scope.gl;
    ASSERT_TRUE(gl.IsValid()) << gl.Error();
    // On black, the red of a pixel can be compared with the glyph's coverage directly.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    swfrt::render_handler_gles& handler = scope.handler;
    {
        swfrt::player_context* context = scope.context.get_ptr();
        swfrt_test::movie_fixture movie(context);
        swfrt::smart_ptr<swfrt::font> f = new (swf::MEMHINT_DEFAULT) swfrt::font(movie.owner.get_ptr());
        f->set_name(swfrt::vx_string("justus"));
        swfrt::array<text_glyph_record> records;
        records.resize(1);
        records[0].m_font = f;
        // 16 px in twips, the same size as asked of get_glyph below. If the two differed, the
        // bitmap would be scaled and its coverage could not match exactly.
        records[0].m_text_height = 16 * 20;
        records[0].m_has_x_offset = records[0].m_has_y_offset = true;
        records[0].m_x_offset = 10 * 20;
        records[0].m_y_offset = 30 * 20;
        records[0].m_glyphs.resize(1);
        ASSERT_TRUE(f->get_glyph(&records[0].m_glyphs[0], 'H', 16));
        ASSERT_NE(records[0].m_glyphs[0].m_bitmap.get_ptr(), nullptr);
        swfrt::smart_ptr<swfrt::generic_character> ch =
            new (swf::MEMHINT_DEFAULT) swfrt::generic_character(movie.owner.get_ptr(), nullptr, nullptr, 1);
        // The handler needs its context before begin_display and keeps it until end_display is
        // done. Both calls are made by hand, as there is no movie root to display.
        handler.set_context(context);
        handler.begin_display(swfrt::rgba(), 0, 0, 320, 480, 0, 480 * 20, 0, 320 * 20);
        // No definition is passed: the record already holds its font, so no lookup by id is
        // needed.
        swfrt::display_glyph_records(swfrt::matrix(), ch.get_ptr(), records, nullptr, nullptr, 0, 0, 0);
        handler.end_display();
        handler.set_context(nullptr);
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kSans, 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 16);
    ASSERT_EQ(FT_Load_Char(face, 'H', FT_LOAD_RENDER), 0);
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int left = 10 + face->glyph->bitmap_left;
    // FreeType counts bitmap_top upwards from the baseline while movie y grows downwards, hence
    // the minus. The pen is at pixel (10, 30).
    const int top = 30 - face->glyph->bitmap_top;
    // Movie pixel (x, y) is screen pixel (319 - y, x).
    auto at = [&](int x, int y) { return static_cast<int>(gl.ScreenPixel(319 - y, x).r); };
    // Tries the nine shifts of up to one pixel and keeps the one whose worst pixel error is
    // smallest. A glyph drawn one pixel off is then reported with its offset and not just as a
    // mismatch.
    int best = 1 << 30, best_dx = 0, best_dy = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int worst = 0;
            // Rows are stepped by pitch and not by width, since a FreeType bitmap may have padding
            // at the end of a row.
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned c = 0; c < bm.width; ++c)
                    worst = std::max(worst, std::abs(at(left + dx + static_cast<int>(c), top + dy + static_cast<int>(r)) -
                                                     bm.buffer[r * static_cast<unsigned>(bm.pitch) + c]));
            if (worst < best) {
                best = worst;
                best_dx = dx;
                best_dy = dy;
            }
        }
    }
    EXPECT_EQ(best, 0) << "offset " << best_dx << "," << best_dy;
    EXPECT_EQ(best_dx, 0);
    EXPECT_EQ(best_dy, 0);
    // Makes sure that the exact match covers a glyph of real size and not a handful of pixels.
    EXPECT_GT(bm.width * bm.rows, 50u);
    // The face goes first: FT_Done_FreeType also destroys the faces of its library, so the other
    // order would release this one twice.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace

namespace {

// Filter passes draw the padded images: the quad grows by twice the
// margin in texels (64 glyph units a texel at 16 px).
TEST(StaticText, FilterPassesGrowTheQuadByTheirMargins)
{
    text_world w(false, true);
    swfrt::smart_ptr<swfrt::font> f = new (swf::MEMHINT_DEFAULT) swfrt::font(w.movie->owner.get_ptr());
    f->set_name(swfrt::vx_string("justus"));
    swfrt::array<text_glyph_record> records;
    records.resize(1);
    records[0].m_font = f;
    records[0].m_text_height = 320;
    records[0].m_glyphs.resize(1);
    ASSERT_TRUE(f->get_glyph(&records[0].m_glyphs[0], 'H', 16));
    swfrt::smart_ptr<swfrt::generic_character> ch =
        new (swf::MEMHINT_DEFAULT) swfrt::generic_character(w.movie->owner.get_ptr(), nullptr, nullptr, 1);
    // Draws the record once with the given filter values and returns width, height, x0, y0 and the
    // number of bitmap draws. Unless there was exactly one draw the rectangle stays zero, so
    // callers check the last entry first.
    auto quad = [&](int glow, int bx, int by) {
        w.render.handler.Clear();
        swfrt::display_glyph_records(swfrt::matrix(), ch.get_ptr(), records, nullptr, nullptr,
                                     static_cast<uint8_t>(glow), static_cast<uint8_t>(bx), static_cast<uint8_t>(by));
        const std::vector<std::string> draws = w.render.handler.CallsStartingWith("draw_bitmap");
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        int index = 0;
        if (draws.size() == 1)
            std::sscanf(draws[0].c_str(), "draw_bitmap #%d %g %g %g %g", &index, &x0, &x1, &y0, &y1);
        return std::vector<float>{x1 - x0, y1 - y0, x0, y0, static_cast<float>(draws.size())};
    };
    const std::vector<float> plain = quad(0, 0, 0);
    ASSERT_EQ(plain[4], 1);
    // Growth is 2 * margin * 64: a margin of 3 gives 384, 2 gives 256 and 4 gives 512. In the last
    // row 1 and 1 give 128 each, so they take the place of the first value, 4, and are not added
    // to it.
    struct row {
        int glow, bx, by;
        float grow_x, grow_y;
    } rows[] = {{0, 3, 0, 384, 0}, {0, 0, 2, 0, 256}, {4, 0, 0, 512, 512}, {4, 1, 1, 128, 128}};
    for (const row& r : rows) {
        const std::vector<float> q = quad(r.glow, r.bx, r.by);
        ASSERT_EQ(q[4], 1) << r.glow << r.bx << r.by;
        EXPECT_NEAR(q[0] - plain[0], r.grow_x, 0.01f) << r.glow << r.bx << r.by;
        EXPECT_NEAR(q[1] - plain[1], r.grow_y, 0.01f) << r.glow << r.bx << r.by;
        // The corner stays where the plain quad has it; the growth shows entirely in the far
        // edges.
        EXPECT_EQ(q[2], plain[2]);
        EXPECT_EQ(q[3], plain[3]);
    }
}

} // namespace
