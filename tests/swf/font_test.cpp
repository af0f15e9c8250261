/*
 * Builds SWF font tags in memory, loads them as a movie and checks what the resulting font answers
 * about glyphs, codes, metrics, kerning and alignment zones. SansFont() describes the usual font,
 * a test changes the fields it is about, and Load() turns the tags into a font found by its id.
 * Side tags such as font info and alignment zones follow the font tag they refer to. Only the
 * provider test makes its world with the default arguments; there a glyph may come as a bitmap
 * chosen by the font's name. The last tests feed damaged tables and cut tags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/movie_def_impl.h"
#include "swf/shape_character_def.h"
#include "swf/swfrt_stream.h"
#include "swfwriter/SwfFonts.h"
#include "text_world.h"
#include "test_mem_file.h"

namespace {

using swfrt::font;
using swfrt::glyph;
using swfrt_test::text_world;

SwfFonts::FontGlyph Glyph(uint16_t code, int advance, int width = 400)
{
    return {code, SwfFonts::GlyphRect(0, width, -700, 0), advance};
}

// "Sans": A, V and W (wide codes), with layout and two kerning pairs.
SwfFonts::Font2 SansFont(int tag = 48)
{
    SwfFonts::Font2 f;
    f.tag = tag;
    f.name = "Sans";
    f.layout = true;
    f.ascent = 900;
    f.descent = 200;
    f.leading = 30;
    // 0x263A does not fit in one byte, so this font needs wide codes unless a test replaces it.
    f.glyphs = {Glyph('A', 600), Glyph('V', 610), Glyph(0x263A, 700)};
    // The pair of 'A' and 'V' appears twice with different values so that a test can tell which
    // one is kept.
    f.kerning = {{'A', 'V', -100}, {0xFFFF, 'A', 7}, {'A', 'V', -120}};
    return f;
}

// Gives null when the movie does not load or has no font of that id. The callers keep the world
// alive for as long as they use the pointer.
font* Load(text_world& w, const std::vector<SwfBytes>& tags, int id = 1)
{
    swfrt::movie_def_impl* def = w.load(tags);
    return def ? def->get_font(id) : nullptr;
}

TEST(Font, DefineFont2TablesAndKerning)
{
    for (int tag : {48, 75}) {
        text_world w(false, false);
        font* f = Load(w, {SwfFonts::DefineFont2(1, SansFont(tag))});
        ASSERT_NE(f, nullptr) << tag;
        EXPECT_STREQ(f->get_name().c_str(), "Sans");
        EXPECT_EQ(f->get_glyph_count(), 3);
        EXPECT_TRUE(f->has_wide_codes());
        // The index is the glyph's place in the tag and not its code; a code the font lacks gives
        // -1.
        EXPECT_EQ(f->get_glyph_index(0x263A), 2);
        EXPECT_EQ(f->get_glyph_index('W'), -1);
        EXPECT_EQ(f->get_ascent(), 900);
        EXPECT_EQ(f->get_descent(), 200);
        EXPECT_EQ(f->get_leading(), 30);
        EXPECT_NE(f->get_glyph_by_index(2), nullptr);
        EXPECT_EQ(f->get_glyph_by_index(3), nullptr);
        // A repeated pair keeps the later value; -1 is the pair (0xFFFF, c).
        EXPECT_EQ(f->get_kerning_adjustment('A', 'V'), -120);
        EXPECT_EQ(f->get_kerning_adjustment(-1, 'A'), 7);
        EXPECT_EQ(f->get_kerning_adjustment('V', 'A'), 0);
        glyph g;
        ASSERT_TRUE(f->get_glyph(&g, 'V', 16));
        EXPECT_EQ(g.m_glyph_index, 1);
        EXPECT_EQ(g.m_advance, 610);
        EXPECT_NE(g.m_shape.get_ptr(), nullptr);
    }
}

TEST(Font, NarrowCodesAndWideOffsets)
{
    text_world w(false, false);
    SwfFonts::Font2 font_desc = SansFont();
    font_desc.wideCodes = false;
    font_desc.wideOffsets = true;
    // The third glyph needs a code that fits in one byte, so 'W' takes the place of 0x263A.
    font_desc.glyphs[2].code = 'W';
    font* f = Load(w, {SwfFonts::DefineFont2(1, font_desc)});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_glyph_index('W'), 2);
    EXPECT_EQ(f->get_kerning_adjustment('A', 'V'), -120);
    // One-byte codes store (0xFF, 'A'), which is not a run start's pair.
    EXPECT_EQ(f->get_kerning_adjustment(-1, 'A'), 0);
    EXPECT_EQ(f->get_kerning_adjustment(0xFF, 'A'), 7);
}

// Shifting the stated code offset by 2 makes it disagree with where the outlines end. The outlines
// are kept, but the codes and all that follows them in the tag, advances and metrics alike, are
// dropped.
TEST(Font, OutlinesThatMissTheCodeTableLeaveNoCodes)
{
    text_world w(false, false);
    SwfFonts::Font2 font_desc = SansFont();
    font_desc.codeOffsetShift = 2;
    font* f = Load(w, {SwfFonts::DefineFont2(1, font_desc)});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_glyph_count(), 3);
    EXPECT_NE(f->get_glyph_by_index(0), nullptr);
    EXPECT_EQ(f->get_code_count(), 0);
    EXPECT_EQ(f->get_advance_count(), 0);
    EXPECT_EQ(f->get_ascent(), 0);
    glyph g;
    // A failed lookup still fills in the glyph: index -1 and the default advance of 512.
    EXPECT_FALSE(f->get_glyph(&g, 'A', 16));
    EXPECT_EQ(g.m_glyph_index, -1);
    EXPECT_EQ(g.m_advance, 512);
}

TEST(Font, GlyphOffsetsPastTheFileEndReadNoGlyph)
{
    // The tag claims far more than the file holds and 65535 glyphs whose
    // offsets the file does not have: none is read (each would read the
    // same bytes again).
    text_world w(false, false);
    // The fields are id 1, a flags byte, a language byte, the name "X" with its length, the count
    // 0xFFFF and a single offset of 4.
    const SwfBytes body = {1, 0, 0, 0, 1, 'X', 0xFF, 0xFF, 4, 0};
    font* f = Load(w, {SwfRawTag(48, 0x7FFFFF00u, body)});
    // The movie may refuse the font altogether; if it keeps it, the font must have no glyphs.
    if (f)
        EXPECT_EQ(f->get_glyph_count(), 0);
}

// Codes are matched to glyphs by position, so the order {'b', 'a'} puts 'b' at index 0. Of the
// flags, 0x02 makes the font bold and 0x04 italic. With one code for two glyphs both outlines
// remain, but the second answers to no code.
TEST(Font, DefineFontWithFontInfo)
{
    struct row {
        int info_tag;
        int flags;
        std::vector<uint16_t> codes;
        bool bold, italic;
        int index_of_b;
    } rows[] = {
        {13, 0x01 | 0x02, {'a', 'b'}, true, false, 1},
        {62, 0x04, {'b', 'a'}, false, true, 0},
        {13, 0x01, {'a'}, false, false, -1},  // the tag ends before the second code
    };
    for (const row& r : rows) {
        text_world w(false, false);
        font* f = Load(w, {SwfFonts::DefineFont(1, {SwfFonts::GlyphRect(0, 100, -100, 0),
                                                    SwfFonts::GlyphRect(0, 200, -100, 0)}),
                           SwfFonts::DefineFontInfo(r.info_tag, 1, "Info", r.flags, r.codes)});
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->get_glyph_count(), 2);
        EXPECT_NE(f->get_glyph_by_index(1), nullptr);
        EXPECT_STREQ(f->get_name().c_str(), "Info");
        EXPECT_EQ(f->is_bold(), r.bold);
        EXPECT_EQ(f->is_italic(), r.italic);
        EXPECT_EQ(f->get_glyph_index('b'), r.index_of_b) << r.info_tag;
    }
}

// A DefineFontInfo after a DefineFont2 names the glyphs' codes anew: the
// codes of the DefineFont2 go, so no glyph answers two codes.
TEST(Font, FontInfoReplacesTheCodesOfADefineFont2)
{
    for (int info_tag : {13, 62}) {
        text_world w(false, false);
        font* f = Load(w, {SwfFonts::DefineFont2(1, SansFont()),
                           SwfFonts::DefineFontInfo(info_tag, 1, "Info", 0x01, {'x', 'y', 'z'})});
        ASSERT_NE(f, nullptr) << info_tag;
        EXPECT_EQ(f->get_glyph_count(), 3);
        EXPECT_EQ(f->get_code_count(), 3) << info_tag;
        EXPECT_EQ(f->get_glyph_index('y'), 1);
        EXPECT_EQ(f->get_glyph_index('A'), -1) << "the old code is gone";
    }
}

// A DefineFont tag carries no name, and no font info follows here, so the font keeps its default
// name.
TEST(Font, DefineFontWithFirstOffsetZeroHasNoGlyphs)
{
    text_world w(false, false);
    font* f = Load(w, {SwfFonts::DefineFont(1, {})});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_glyph_count(), 0);
    EXPECT_STREQ(f->get_name().c_str(), "Times New Roman");
}

TEST(Font, AlignZonesMultiplyAdvancesByTwenty)
{
    text_world w(false, false);
    SwfFonts::Font2 font_desc = SansFont(75);
    // Kerning is part of the layout block, so both go together. Without the block the file gives
    // no advance and the default 512 applies, which the zones turn into 512 x 20 = 10240.
    font_desc.layout = false;
    font_desc.kerning.clear();
    font* f = Load(w, {SwfFonts::DefineFont2(1, font_desc),
                       SwfFonts::DefineFontAlignZones(1, 2, {{{1.5f, 0.25f}, {-2, 8}}, {}, {{3, 4}}})});
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->has_zones());
    EXPECT_EQ(f->get_csm_table_hint(), 2);
    ASSERT_EQ(f->get_zone_table().size(), 3);
    const font::zone_record& z = f->get_zone_table()[0];
    ASSERT_EQ(z.m_zone_data.size(), 2);
    EXPECT_EQ(z.m_zone_data[0].m_alignment_coordinate, 1.5f);
    EXPECT_EQ(z.m_zone_data[0].m_range, 0.25f);
    EXPECT_EQ(z.m_zone_data[1].m_alignment_coordinate, -2.0f);
    EXPECT_EQ(z.m_zone_data[1].m_range, 8.0f);
    EXPECT_EQ(f->get_zone_table()[1].m_zone_data.size(), 0);
    glyph g;
    ASSERT_TRUE(f->get_glyph(&g, 'A', 16));
    EXPECT_EQ(g.m_advance, 10240);
}

TEST(Font, UnknownTagOrUnknownIdReadsNothing)
{
    text_world w(false, false);
    mem_source source;
    source.bytes = {1, 2, 3, 4};
    swfrt::vx_file* file = source.open();
    {
        // The inner block destroys the stream and the font before the file is deleted, so neither
        // can outlive it.
        swfrt::smart_ptr<font> f = new (swf::MEMHINT_DEFAULT) font(nullptr);
        swfrt::stream in(file);
        f->read(&in, 11, nullptr);
        // Tag 11 is not a font tag: the reader must leave the stream where it was, for whatever
        // reads next.
        EXPECT_EQ(in.get_position(), 0);
        EXPECT_EQ(f->get_glyph_count(), 0);
    }
    delete file;
    // Side tags of a font that does not exist change nothing.
    swfrt::movie_def_impl* def = w.load({SwfFonts::DefineFontInfo(13, 5, "X", 0, {'a'}),
                                         SwfFonts::DefineFontAlignZones(5, 0, {{}})});
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->get_font(5), nullptr);
}

// A name that a provider serves gets a bitmap glyph and that provider's metrics, even though the
// tag has outlines of its own. "Sans" is served by none and falls back to the file's advance of
// 600. For justus, 11 px at size 16 are 11 / 16 x 1024 = 704. With zones the same advances are
// multiplied by 20.
TEST(Font, ProviderOrderAndMetrics)
{
    struct row {
        const char* name;
        bool zones;
        bool device;
        float advance;  // of 'A' at 16 px
        float units_per_em;
        float height;
    } rows[] = {
        // Bitmap font: (2 + 10 + 1) x 16 / ... gives 760 twentieths of an em.
        {"Doris PP", false, true, 760, 1024, 40},
        {"Doris PP", true, true, 760 * 20, 1024, 40},
        {"justus", false, true, 704, 2048, 2384},  // 11 px hinted
        {"justus", true, true, 704 * 20, 2048, 2384},
        {"Sans", false, false, 600, 1, 0},
    };
    for (const row& r : rows) {
        text_world w;
        SwfFonts::Font2 font_desc = SansFont(75);
        font_desc.name = r.name;
        std::vector<SwfBytes> tags = {SwfFonts::DefineFont2(1, font_desc)};
        // Three empty records are enough: the zone table's presence switches the advance, not its
        // contents.
        if (r.zones)
            tags.push_back(SwfFonts::DefineFontAlignZones(1, 0, {{}, {}, {}}));
        font* f = Load(w, tags);
        ASSERT_NE(f, nullptr);
        glyph g;
        ASSERT_TRUE(f->get_glyph(&g, 'A', 16)) << r.name;
        EXPECT_EQ(g.m_bitmap.get_ptr() != nullptr, r.device) << r.name;
        EXPECT_NEAR(g.m_advance, r.advance, 0.01f) << r.name << " " << r.zones;
        EXPECT_EQ(f->get_units_per_em(), r.units_per_em) << r.name;
        EXPECT_EQ(f->get_height(), r.height) << r.name;
    }
}

// The metrics and the wide-code flag come along with name and style, but glyphs, codes and kerning
// do not, so the copy cannot answer for 'A'.
TEST(Font, CopyTakesNameAndStyleOnly)
{
    text_world w(false, false);
    font* f = Load(w, {SwfFonts::DefineFont2(1, SansFont())});
    ASSERT_NE(f, nullptr);
    // The tag's font is not bold, so the flag is set by hand; otherwise the copy could not be told
    // from a fresh font.
    f->set_bold(true);
    swfrt::smart_ptr<font> copy = new (swf::MEMHINT_DEFAULT) font(nullptr);
    copy->copy_from(f);
    EXPECT_STREQ(copy->get_name().c_str(), "Sans");
    EXPECT_TRUE(copy->is_bold());
    EXPECT_TRUE(copy->has_wide_codes());
    EXPECT_EQ(copy->get_ascent(), 900);
    EXPECT_EQ(copy->get_glyph_count(), 0);
    EXPECT_EQ(copy->get_code_count(), 0);
    EXPECT_EQ(copy->get_kerning_count(), 0);
    glyph g;
    EXPECT_FALSE(copy->get_glyph(&g, 'A', 16));
}

// Adds up the edges of all paths, which measures how much of an outline was read. The shape must
// not be null.
int EdgeCount(const swfrt::shape_character_def* shape)
{
    int edges = 0;
    for (const swfrt::path& p : shape->get_paths())
        edges += p.m_edges.size();
    return edges;
}

// A DefineFont glyph's outline ends where the next larger offset of the
// table begins (the last at the tag end), and glyphs at one offset share
// one outline: a damaged table cannot make each glyph read the rest of
// the tag.
TEST(Font, DefineFontGlyphsEndAtTheNextGlyph)
{
    const SwfBytes outline = SwfFonts::GlyphRect(0, 100, -100, 0);
    int whole = 0;
    {
        text_world w(false, false);
        font* f = Load(w, {SwfFonts::DefineFont(1, {outline})});
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->get_glyph_by_index(0), nullptr);
        whole = EdgeCount(f->get_glyph_by_index(0));
        // An outline of one edge could not show a shorter count when it is cut.
        ASSERT_GT(whole, 1);
    }
    // Offsets from the outline's start; the table's size is the first
    // offset, so the outline follows the table.
    const int half = static_cast<int>(outline.size() / 2);
    struct row {
        std::vector<int> offsets;  // the first is 0
        bool first_whole;          // glyph 0 has all the outline's edges
        // For {0, half, 0} the table takes 6 bytes, so the offsets are 6, 6 + half and 6. Glyph 0
        // ends at 6 + half and is cut, and glyph 2 shares its outline. For {0, 0} no offset is
        // larger, so the outline runs to the tag's end and is whole.
        int shares_first;          // the glyph sharing glyph 0's outline, or -1
    } rows[] = {{{0, 0}, true, 1}, {{0, half}, false, -1}, {{0, half, 0}, false, 2}};
    for (const row& r : rows) {
        // Offsets count from the start of the table, after the two id bytes. Each takes two bytes,
        // low byte first, so the first offset also tells the number of glyphs.
        const int table = 2 * static_cast<int>(r.offsets.size());
        SwfBytes body = {1, 0};
        for (int offset : r.offsets) {
            body.push_back(static_cast<uint8_t>(table + offset));
            body.push_back(static_cast<uint8_t>((table + offset) >> 8));
        }
        body.insert(body.end(), outline.begin(), outline.end());
        text_world w(false, false);
        font* f = Load(w, {SwfTag(10, body, true)});
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->get_glyph_count(), static_cast<int>(r.offsets.size()));
        const swfrt::shape_character_def* first = f->get_glyph_by_index(0);
        ASSERT_NE(first, nullptr);
        for (int i = 1; i < f->get_glyph_count(); ++i) {
            ASSERT_NE(f->get_glyph_by_index(i), nullptr);
            // Sharing means the same object: the pointers must be equal for the named glyph and
            // different for the others.
            EXPECT_EQ(f->get_glyph_by_index(i) == first, i == r.shares_first) << i;
        }
        if (r.first_whole)
            EXPECT_EQ(EdgeCount(first), whole);
        else
            EXPECT_LT(EdgeCount(first), whole) << "cut where the next glyph begins";
    }
}

// Every cut of a font tag loads or is refused without reading past it.
TEST(Font, CutTagsStayInside)
{
    SwfFonts::Font2 font_desc = SansFont();
    const SwfBytes whole = SwfFonts::DefineFont2(1, font_desc);
    const SwfBytes zones = SwfFonts::DefineFontAlignZones(1, 1, {{{1, 2}}, {{3, 4}}, {{5, 6}}});
    for (const SwfBytes* tag : {&whole, &zones}) {
        // The low six bits of a tag's first byte hold its length; 0x3F there means that a
        // four-byte length follows, making the header 6 bytes and not 2.
        const long header = ((*tag)[0] & 0x3F) == 0x3F ? 6 : 2;
        const size_t body = tag->size() - static_cast<size_t>(header);
        // The cut starts at 2 so that the font id survives and the font can still be found under
        // it.
        for (size_t keep = 2; keep < body; keep += 3) {
            SwfBytes cut(tag->begin() + header, tag->begin() + header + static_cast<long>(keep));
            text_world w(false, false);
            std::vector<SwfBytes> tags;
            // Zones belong to a font that is already defined, so the whole font tag goes first
            // when the zone tag is the one being cut.
            if (tag == &zones)
                tags.push_back(whole);
            tags.push_back(SwfTag(tag == &zones ? 73 : 48, cut, true));
            // Another tag follows the cut one, so the file goes on past the cut, and bytes read
            // beyond it would come from this tag.
            tags.push_back(SwfTag(9, {1, 2, 3}));
            font* f = Load(w, tags);
            ASSERT_NE(f, nullptr) << keep;
            EXPECT_LE(f->get_code_count(), 3);
        }
    }
}

} // namespace
