// Text field layout against a font of known metrics: wrapping, break
// opportunities, alignment, margins, kerning and the single-line baseline.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "swf/edit_text_character.h"
#include "swf/edit_text_character_def.h"
#include "swf/html_reader.h"
#include "recording_handler_scope.h"
#include "swf_movie_fixture.h"
#include "text_world.h"
#include "swfwriter/SwfBitWriter.h"
#include "swfwriter/SwfTags.h"

namespace {

using namespace swfrt;

// At the 240-twip text height an advance of 512 gives 512 * 240 / 1024 = 120 twips.
struct metric_glyph {
    char code;
    int advance;  // 1/1024 em
};

// DefineFont2 with layout: empty outlines, the given advances and one
// kerning pair; a name no glyph provider knows, so glyphs come from it.
SwfBytes metric_font(int id, const std::vector<metric_glyph>& glyphs, int leading, int descent,
                     std::pair<char, char> kerned = {0, 0}, int kerning = 0)
{
    // The tag body is written strictly in the order the format reads it: header, name, offset
    // table, shapes, codes, then the layout block that the 0x80 flag announces. Each table holds
    // one entry per glyph in the same order, so index i means the same glyph throughout.
    CSwfBitWriter w;
    w.U16(id);
    // The wide-offset bit stays clear, which is why the offset table below uses 16-bit entries.
    // The bold and italic bits are clear too, and later tests rely on the field's own font being
    // neither.
    w.U8(0x80 | 0x04);  // layout, wide codes
    w.U8(1);
    const std::string name = "Metric";
    w.U8(static_cast<int>(name.size()));
    w.Bytes(name.data(), name.size());
    w.U16(static_cast<int>(glyphs.size()));
    const int shape_bytes = 2;
    // Offsets count from the start of the offset table, which has one entry per glyph plus one for
    // the code table. Seven glyphs take 2 * 8 = 16 bytes, so the shapes start at 16, 18, 20 and so
    // on.
    int offset = 2 * (static_cast<int>(glyphs.size()) + 1);
    for (size_t i = 0; i < glyphs.size(); ++i, offset += shape_bytes)
        w.U16(offset);
    // After the loop the offset points just past the last shape, where the code table begins: 16 +
    // 7 * 2 = 30 for seven glyphs.
    w.U16(offset);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // These two bytes are one whole shape and must agree with shape_bytes, or every later
        // offset would be wrong. The zero byte holds the six-bit end record and two bits of
        // padding.
        w.U8(0x10);  // one fill bit, no line bits
        w.U8(0x00);  // end of shape
    }
    // Wide codes need 16 bits each. The cast stops a char above 127 from being sign-extended where
    // char is signed.
    for (const metric_glyph& g : glyphs)
        w.U16(static_cast<unsigned char>(g.code));
    w.S16(0);  // ascent
    // The tag wants descent before leading, the reverse of this function's parameters.
    w.S16(descent);
    w.S16(leading);
    for (const metric_glyph& g : glyphs)
        w.S16(g.advance);
    for (size_t i = 0; i < glyphs.size(); ++i)
        w.Rect(0, 0, 0, 0);
    // The pair count is written even when it is zero, since the layout block always ends with a
    // kerning table. A kerning of 0 therefore means no pair at all.
    w.U16(kerning ? 1 : 0);
    if (kerning) {
        w.U16(static_cast<unsigned char>(kerned.first));
        w.U16(static_cast<unsigned char>(kerned.second));
        w.S16(kerning);
    }
    return SwfTag(48, w.Data());
}

// At 240 twips: W is 240, space 79.92 and the dot 80.16.
const std::vector<metric_glyph> k_glyphs = {{'W', 1024}, {' ', 341}, {'.', 342}, {'A', 512}, {'|', 341},
                                            {'a', 512}, {'x', 512}};

// The font goes in first and the extra tags follow, all ahead of the single ShowFrame, so they
// belong to the first frame.
SwfBytes movie_of(const SwfBytes& font_tag, const std::vector<SwfBytes>& extra)
{
    CSwfMovieWriter w;
    w.Add(font_tag);
    for (const SwfBytes& tag : extra)
        w.Add(tag);
    return w.ShowFrame().End().Build();
}

// A multiline field of 100 by 20 pixels, 2000 twips wide, using the metric font at 240 twips.
// Lines run up to an 80-twip margin, so the wrapping tests work with a limit of 1920.
struct layout_fixture {
    explicit layout_fixture(int leading = 0, int descent = 0, int kerning = 0, const std::vector<SwfBytes>& extra = {})
        : movie(movie_of(metric_font(1, k_glyphs, leading, descent, {'W', 'A'}, kerning), extra))
    {
        // EXPECT is used because the ASSERT macros return from the enclosing function and cannot
        // be used in a constructor.
        font* f = static_cast<movie_def_impl*>(movie.clip()->get_movie_definition())->get_font(1);
        EXPECT_NE(f, nullptr);
        def = new (swf::MEMHINT_DEFAULT) edit_text_character_def(movie.owner.get_ptr(), 100, 20);
        def->m_font = f;
        def->m_multiline = 1;
        field = new (swf::MEMHINT_DEFAULT) edit_text_character(movie.owner.get_ptr(), movie.clip(), def.get_ptr(), 1);
    }
    // The text of each record, one string per record.
    std::vector<std::string> runs() const
    {
        // Codes are narrowed to char, which is enough for the ASCII texts used here. A bar is
        // stored as code 32 and would show up as a space.
        std::vector<std::string> out;
        for (const text_glyph_record& r : field->get_records()) {
            std::string s;
            for (const glyph& g : r.m_glyphs)
                s += static_cast<char>(g.m_code);
            out.push_back(s);
        }
        return out;
    }
    // Alignment is set before the text so that the layout sees it. Passing through the empty text
    // first makes a non-empty text a real change of content, even if the same string was there
    // before.
    void set(const char* text, int alignment = 0)
    {
        field->m_alignment = alignment;
        field->set_text(vx_string(""), false);
        field->set_text(vx_string(text), false);
    }

    // Declared first so that it is destroyed last, after the def and field that were created with
    // its player and clip.
    swfrt_test::movie_fixture movie;
    smart_ptr<edit_text_character_def> def;
    smart_ptr<edit_text_character> field;
};

// Each glyph of a layout: its record, code, advance and the record's offsets.
std::vector<std::string> glyph_rows(const edit_text_character& field)
{
    // Rows are plain strings so that two layouts compare in one EXPECT_EQ and a mismatch prints
    // readably. std::to_string gives floats six decimals, so smaller differences do not show.
    std::vector<std::string> out;
    const array<text_glyph_record>& records = field.get_records();
    for (int i = 0; i < records.size(); ++i) {
        const text_glyph_record& r = records[i];
        out.push_back("record " + std::to_string(i) + " at " + std::to_string(r.m_x_offset) + "," +
                      std::to_string(r.m_y_offset));
        for (const glyph& g : r.m_glyphs)
            out.push_back(std::to_string(g.m_code) + " " + std::to_string(g.m_advance) + " " +
                          std::to_string(g.m_pixel_size));
    }
    return out;
}

TEST(EditTextLayout, ALayoutAfterAnotherIsTheLayoutOfAFreshField)
{
    // The second text laid out over the first keeps nothing of it.
    struct Text {
        const char* text;
        bool html;
    };
    // The pairs go from many lines to one and back, from wrapped to hard-broken text, between HTML
    // and plain text, and from empty to filled, since each could leave different remains behind.
    const std::pair<Text, Text> cases[] = {
        {{"WWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false}, {"A", false}},
        {{"WWW WWWWW WW W WWWWWWWW WWW", false}, {"WW WWWWWWW W", false}},
        {{"W\nW\nW\nW\nW\nW", false}, {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false}},
        {{"A", false}, {"WWW WWWWW WW W WWWWWWWW WWW", false}},
        {{"<b>W</b>a<i>x</i><p>WW</p><p>W W W W W W W W W</p>", true}, {"xW", false}},
        {{"WWWWWWWWWWWWWWWWWW", false}, {"<p>a</p><p>W</p><u>x</u>", true}},
        {{"", false}, {"WW|WW", false}},
    };
    for (const auto& [first, second] : cases) {
        layout_fixture reused;
        // set_text is called directly here. The fixture's set() would lay out an empty text in
        // between and could hide leftovers from the first one.
        reused.field->set_text(vx_string(first.text), first.html);
        reused.field->set_text(vx_string(second.text), second.html);
        layout_fixture fresh;
        fresh.field->set_text(vx_string(second.text), second.html);
        EXPECT_EQ(glyph_rows(*reused.field), glyph_rows(*fresh.field)) << first.text << " then " << second.text;
        // The extents are compared exactly: the same text must go through the same arithmetic, so
        // no tolerance is needed.
        const rect& got = reused.field->get_text_extent();
        const rect& want = fresh.field->get_text_extent();
        EXPECT_EQ(got.m_x_max, want.m_x_max) << second.text;
        EXPECT_EQ(got.m_y_max, want.m_y_max) << second.text;
    }
}

TEST(EditTextLayout, AWordLongerThanTheBoxMovesOnlyTheOverflowingGlyph)
{
    layout_fixture t;
    // Seven W take 1680 twips. The eighth would end at 1920, exactly on the limit, and that
    // already counts as overflow, so it moves down with the ninth. With no space to break at, the
    // first seven stay where they are.
    t.set("WWWWWWWWW");
    EXPECT_EQ(t.runs(), (std::vector<std::string>{"WWWWWWW", "WW"}));
}

TEST(EditTextLayout, WrapsAtTheSpaceAndAlignsEachLine)
{
    struct Case {
        int alignment;
        float first_x, second_x;
    };
    // Alignment 1 is right and 2 is centred. WWW is 720 wide, leaving 2000 - 80 - 720 = 1200 free
    // twips, all of them before the text or half of them, 600. WWWWW is 1200 wide and leaves 720,
    // or 360. The space at the wrap belongs to neither run.
    const Case cases[] = {{0, 0, 0}, {1, 1200, 720}, {2, 600, 360}};
    for (const Case& c : cases) {
        layout_fixture t;
        t.set("WWW WWWWW", c.alignment);
        ASSERT_EQ(t.runs(), (std::vector<std::string>{"WWW", "WWWWW"})) << c.alignment;
        EXPECT_NEAR(t.field->get_records()[0].m_x_offset, c.first_x, 0.01f) << c.alignment;
        EXPECT_NEAR(t.field->get_records()[1].m_x_offset, c.second_x, 0.01f) << c.alignment;
    }
}

TEST(EditTextLayout, ADotAfterASpaceIsNoBreakOpportunity)
{
    layout_fixture t;
    // The seven W, the space and the first dot end at 1680 + 79.92 + 80.16 = 1840.08. The second
    // dot would reach 1920.24 and overflows. Had the space been a break, both dots would have
    // moved together.
    t.set("WWWWWWW ..");
    EXPECT_EQ(t.runs(), (std::vector<std::string>{"WWWWWWW .", "."}));
}

TEST(EditTextLayout, ABarBreaksWithNoAdvance)
{
    layout_fixture t;
    // Eight W are too wide for one line, so the line breaks at the bar, which then appears in
    // neither run.
    t.set("WWW|WWWWW");
    ASSERT_EQ(t.runs(), (std::vector<std::string>{"WWW", "WWWWW"}));
    t.set("WW|W");
    ASSERT_EQ(t.field->get_records().size(), 1);
    const text_glyph_record& r = t.field->get_records()[0];
    ASSERT_EQ(r.m_glyphs.size(), 4);
    // When no break is needed the bar stays in the run as a space of zero width, although the font
    // gives it an advance of 341 units. The extent is therefore three W, 720 twips.
    EXPECT_EQ(r.m_glyphs[2].m_code, 32);
    EXPECT_EQ(r.m_glyphs[2].m_advance, 0.0f);
    EXPECT_NEAR(t.field->get_text_extent().m_x_max, 720.0f, 0.01f);
}

TEST(EditTextLayout, HardBreaksStartAtMarginPlusIndentWrapsAtTheMargin)
{
    layout_fixture t;
    // Margin and indent are set before the text, because the layout run by set() uses them.
    t.field->m_left_margin = 100;
    t.field->m_indent = 200;
    t.set("W\nWWWWWWWWW");
    const array<text_glyph_record>& r = t.field->get_records();
    ASSERT_EQ(r.size(), 3);
    // The start of the text counts as a hard break, so the first line is indented too: 100 + 200 =
    // 300. Nine W need 2160 twips and wrap once, and that wrapped line starts at the bare margin
    // of 100.
    EXPECT_EQ(r[0].m_x_offset, 300.0f);
    EXPECT_EQ(r[1].m_x_offset, 300.0f);
    EXPECT_EQ(r[2].m_x_offset, 100.0f);
    EXPECT_GT(r[1].m_y_offset, r[0].m_y_offset);
}

TEST(EditTextLayout, KerningMovesThePen)
{
    layout_fixture plain;
    plain.set("WA");
    layout_fixture kerned(0, 0, -100);
    kerned.set("WA");
    // Kerning scales like an advance: -100 * 240 / 1024 = -23.4375 twips.
    EXPECT_NEAR(kerned.field->get_text_extent().m_x_max - plain.field->get_text_extent().m_x_max, -23.4375f,
                0.001f);
}

TEST(EditTextLayout, ASingleLineFieldCentresItsRunsOnTheFirstBaseline)
{
    // Font leading 1024 units puts the baseline at y = 240 + 240 = 480.
    layout_fixture t(1024, 0);
    // The def is switched to single line after the field was created, so it must happen before
    // set_text lays the text out.
    t.def->m_multiline = 0;
    t.field->set_text(vx_string("W<u>W</u>"), true);
    const array<text_glyph_record>& r = t.field->get_records();
    ASSERT_EQ(r.size(), 2);
    // Works out to 720 - 120 = 600 twips. The underline splits the text into two records, and both
    // must land on the same height.
    EXPECT_NEAR(r[0].m_y_offset, 1.5f * 480.0f - 0.5f * 240.0f, 0.01f);
    EXPECT_NEAR(r[1].m_y_offset, 1.5f * 480.0f - 0.5f * 240.0f, 0.01f);
}

TEST(EditTextLayout, JustifySpreadsTheExtraOverTheSpacesOfWrappedLines)
{
    layout_fixture t;
    // Alignment 3 justifies. The first two W and their spaces take 639.84 twips, and the long word
    // passes 1920 at its sixth W, so the line breaks before that word.
    t.set("W W WWWWWWWW", 3);
    const array<text_glyph_record>& r = t.field->get_records();
    // Only a lower bound is asked for: the eight W of the second line reach 1920 on their own and
    // can wrap again. The check needs no more than the first record.
    ASSERT_GE(r.size(), 2);
    float width = 0;
    for (const glyph& g : r[0].m_glyphs)
        width += g.m_advance;
    // The first line fills the box up to the 80-twip margin.
    EXPECT_NEAR(width, 2000.0f - 80.0f, 0.5f);
}

// Gives 2384 / 2048 * 240 = 279.375 twips between the two lines, not the plain text height of 240.
TEST(EditTextLayout, TheLineStepOfJustusIsItsHeightOverItsEm)
{
    // DejaVu Sans: ascender minus descender 2384 over 2048 units per em.
    swfrt_test::text_world world;
    player* owner = world.movie->owner.get_ptr();
    smart_ptr<edit_text_character_def> def(new (swf::MEMHINT_DEFAULT) edit_text_character_def(owner, 100, 60));
    def->m_font->set_name("justus");
    def->m_multiline = 1;
    smart_ptr<edit_text_character> field(new (swf::MEMHINT_DEFAULT) edit_text_character(owner, nullptr, def.get_ptr(), 0));
    field->set_text(vx_string("H\nH"), false);
    const array<text_glyph_record>& r = field->get_records();
    ASSERT_EQ(r.size(), 2);
    EXPECT_NEAR(r[1].m_y_offset - r[0].m_y_offset, 279.375f, 0.001f);
    ASSERT_EQ(r[0].m_glyphs.size(), 1);
    EXPECT_NE(r[0].m_glyphs[0].m_bitmap, nullptr);  // a FreeType glyph
}

TEST(EditTextHtml, ParagraphsFontsBoldAndAnImage)
{
    const std::vector<SwfTags::Rgba8> pixels(4 * 6, SwfTags::Rgba8{255, 0, 0, 255});
    // Bitmaps know their size only through a render handler.
    swfrt_test::recording_handler_scope render;
    // The handler above is declared before the fixture, so it is in place while the movie loads
    // its bitmap. Picture 9 is 4 by 6 pixels and exported as icon, the name the img tag asks for.
    layout_fixture t(0, 0, 0,
                     {SwfTags::Lossless32(36, 9, 4, 6, pixels), SwfTags::ExportAssets({{9, "icon"}})});
    t.field->set_text(vx_string("<p>a</p><p><font size='+2' color='#FF0000'><b>x</b></font></p>"
                                "<img src='icon' width='10'>"),
                      true);
    const array<text_glyph_record>& r = t.field->get_records();
    const text_glyph_record* a = nullptr;
    const text_glyph_record* x = nullptr;
    const text_glyph_record* image = nullptr;
    // These pointers reach into the field's own records and hold only until the next set_text. An
    // image is recognised by its glyph kind, as it has no letter to look for.
    for (const text_glyph_record& record : r) {
        for (const glyph& g : record.m_glyphs) {
            if (g.m_code == 'a')
                a = &record;
            if (g.m_code == 'x')
                x = &record;
            if (g.m_kind == 2)
                image = &record;
        }
    }
    ASSERT_TRUE(a && x && image);
    // A size of +2 adds two pixels to the 240-twip height: 240 + 2 * 20 = 280.
    EXPECT_EQ(x->m_text_height, 280.0f);
    EXPECT_TRUE(x->m_color == rgba(255, 0, 0, 255));
    ASSERT_NE(x->m_font, nullptr);
    EXPECT_TRUE(x->m_font->is_bold());
    EXPECT_FALSE(t.field->get_font()->is_bold());  // a copy, not the field's font
    EXPECT_EQ(x->m_y_offset - a->m_y_offset, 280.0f);  // one break, at the second p
    // The width attribute is in pixels, so 10 becomes 200 twips. With no height given, the picture
    // keeps its 6 pixels, 120 twips.
    EXPECT_EQ(image->m_glyphs[0].m_advance, 200.0f);
    EXPECT_EQ(image->m_glyphs[0].m_bounds.m_y_max, 120.0f);  // the picture's own height
    EXPECT_FALSE(image->m_font_required);
}

TEST(EditTextHtml, ColourAndSizeValues)
{
    struct Colour {
        const char* value;
        uint32_t argb;
    };
    // Digits after the # are read as one hex number, so #F00 is 0x000F00, a dark green, and not
    // the short form of red. In #zz10 the letters that are not hex digits count as zero. Without a
    // # the value is decimal, and 255 is full blue. Alpha is 255 in each row.
    const Colour colours[] = {{"#FF0000", 0xFFFF0000}, {"#F00", 0xFF000F00}, {"#", 0xFF000000},
                              {"#00ff7f", 0xFF00FF7F}, {"#zz10", 0xFF000010}, {"255", 0xFF0000FF}};
    for (const Colour& c : colours)
        EXPECT_EQ(html_reader::parse_color(c.value), c.argb) << c.value;
    struct Size {
        const char* value;
        int size;
    };
    // Signed values are pixels added to the 240 base, a percentage scales it, and a bare number
    // replaces it: 14 * 20 = 280. Zero and text without a number fall back to the base.
    const Size sizes[] = {{"+2", 280}, {"-2", 200}, {"50%", 120}, {"14", 280}, {"0", 240}, {"-x", 240}};
    for (const Size& s : sizes)
        EXPECT_EQ(html_reader::parse_size(s.value, 240), s.size) << s.value;
}

TEST(EditTextHtml, TagsSplitIntoNameAndQuotedAttributes)
{
    stringi_hash<vx_string> a;
    // The tag's own name is stored under the key name, next to its attributes. Looking up FACE
    // finds face, because the keys ignore case.
    EXPECT_TRUE(html_reader::parse_tag(&a, "font face=\"Big\" size='3' color=\"#FF0000\""));
    vx_string v;
    ASSERT_TRUE(a.get("name", &v));
    EXPECT_STREQ(v.c_str(), "font");
    ASSERT_TRUE(a.get("FACE", &v));
    EXPECT_STREQ(v.c_str(), "Big");
    ASSERT_TRUE(a.get("size", &v));
    EXPECT_STREQ(v.c_str(), "3");

    stringi_hash<vx_string> b;
    // An unquoted value makes the parse fail, yet the name has been stored by then and can still
    // be read. A closing tag also returns false.
    EXPECT_FALSE(html_reader::parse_tag(&b, "font size=3"));
    EXPECT_TRUE(b.get("name", &v));
    EXPECT_FALSE(html_reader::parse_tag(&b, "/font"));
    stringi_hash<vx_string> c;
    // The slash of a self-closing tag is not part of the name.
    EXPECT_TRUE(html_reader::parse_tag(&c, "br/"));
    ASSERT_TRUE(c.get("name", &v));
    EXPECT_STREQ(v.c_str(), "br");
}

TEST(EditTextHtml, RepeatedTagsPopOneAtATime)
{
    // Each letter's style after the tags before it: every closing tag
    // takes back exactly one opening tag, however many asked for the same.
    struct Letter {
        char code;
        bool bold;
        bool italic;
        bool underline;
        bool red;
    };
    // A closing tag takes back the latest open tag whatever its own name is: in the case starting
    // with an empty font tag, the first </font> ends the underline. A closing tag with nothing
    // open does nothing.
    struct Case {
        const char* html;
        std::vector<Letter> letters;
    } cases[] = {
        {"<b><b><b>A</b>W</b>a</b>x", {{'A', 1, 0, 0, 0}, {'W', 1, 0, 0, 0}, {'a', 1, 0, 0, 0}, {'x', 0, 0, 0, 0}}},
        {"<b><i><b><i>A</i>W</b>a</i>x</b>A",
         {{'A', 1, 1, 0, 0}, {'W', 1, 1, 0, 0}, {'a', 1, 1, 0, 0}, {'x', 1, 0, 0, 0}, {'A', 0, 0, 0, 0}}},
        {"<u><u>A</u>W</u>a", {{'A', 0, 0, 1, 0}, {'W', 0, 0, 1, 0}, {'a', 0, 0, 0, 0}}},
        {"<font color='#FF0000'><font color='#FF0000'>A</font>W</font>a",
         {{'A', 0, 0, 0, 1}, {'W', 0, 0, 0, 1}, {'a', 0, 0, 0, 0}}},
        // A font tag asking for nothing repeats the style below it.
        {"<font>A<u>W</font>a</font>x</u>A",
         {{'A', 0, 0, 0, 0}, {'W', 0, 0, 1, 0}, {'a', 0, 0, 0, 0}, {'x', 0, 0, 0, 0}, {'A', 0, 0, 0, 0}}},
        {"</b></b>A<u>W</u></u>a<u>x", {{'A', 0, 0, 0, 0}, {'W', 0, 0, 1, 0}, {'a', 0, 0, 0, 0}, {'x', 0, 0, 1, 0}}},
        {"<u><b></u></u></u>A", {{'A', 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        layout_fixture t;
        t.field->set_text(vx_string(c.html), true);
        // Flattens the records to one entry per letter, because tags split the text into several
        // records. The pointers stay good as long as the field keeps this text.
        std::vector<std::pair<const text_glyph_record*, char>> glyphs;
        for (const text_glyph_record& record : t.field->get_records()) {
            for (const glyph& g : record.m_glyphs)
                glyphs.emplace_back(&record, static_cast<char>(g.m_code));
        }
        // Must be fatal: the loop below indexes the expected letters by glyph position.
        ASSERT_EQ(glyphs.size(), c.letters.size()) << c.html;
        for (size_t k = 0; k < glyphs.size(); ++k) {
            const text_glyph_record& r = *glyphs[k].first;
            const Letter& l = c.letters[k];
            EXPECT_EQ(glyphs[k].second, l.code) << c.html << " " << k;
            ASSERT_NE(r.m_font, nullptr) << c.html << " " << k;
            EXPECT_EQ(r.m_font->is_bold(), l.bold) << c.html << " " << k;
            EXPECT_EQ(r.m_font->is_italic(), l.italic) << c.html << " " << k;
            EXPECT_EQ(r.m_underline, l.underline) << c.html << " " << k;
            EXPECT_EQ(r.m_color == rgba(255, 0, 0, 255), l.red) << c.html << " " << k;
        }
    }
}

TEST(EditTextHtml, TagNamesMatchWholeAndByCase)
{
    struct Row {
        const char* html;
        bool bold;
        bool italic;
        bool underline;
        bool red;
    } rows[] = {
        {"<b>A", true, false, false, false},
        {"<B>A", false, false, false, false},  // names keep their case
        {"<bx>A", false, false, false, false},
        {"<b/>A", true, false, false, false},
        {"<b x>A", true, false, false, false},
        {"<b x='1'>A", true, false, false, false},
        {"<i>A", false, true, false, false},
        {"<ib>A", false, false, false, false},
        {"<u>A", false, false, true, false},
        {"<uu>A", false, false, false, false},
        {"<font color='#FF0000'>A", false, false, false, true},
        {"<fontx color='#FF0000'>A", false, false, false, false},
        {"<fon color='#FF0000'>A", false, false, false, false},
        // An attribute called name names the tag.
        {"<font name='b' color='#FF0000'>A", true, false, false, false},
        {"<p>A", false, false, false, false},
        {"<img>A", false, false, false, false},
    };
    for (const Row& r : rows) {
        layout_fixture t;
        t.field->set_text(vx_string(r.html), true);
        const text_glyph_record* a = nullptr;
        for (const text_glyph_record& record : t.field->get_records()) {
            for (const glyph& g : record.m_glyphs)
                if (g.m_code == 'A')
                    a = &record;
        }
        ASSERT_NE(a, nullptr) << r.html;
        ASSERT_NE(a->m_font, nullptr) << r.html;
        EXPECT_EQ(a->m_font->is_bold(), r.bold) << r.html;
        EXPECT_EQ(a->m_font->is_italic(), r.italic) << r.html;
        EXPECT_EQ(a->m_underline, r.underline) << r.html;
        EXPECT_EQ(a->m_color == rgba(255, 0, 0, 255), r.red) << r.html;
    }
}

TEST(EditTextHtml, EachRunTakesItsGlyphsFromItsOwnFont)
{
    // Device glyphs for the two names the providers know, outlines from
    // the field's own font, nothing for a derived font of another name.
    swfrt_test::text_world w;
    movie_def_impl* movie = w.load({metric_font(1, k_glyphs, 0, 0)});
    ASSERT_NE(movie, nullptr);
    // At 4000 pixels wide the field never wraps this text, so records split only where the tags
    // do.
    smart_ptr<edit_text_character_def> def(
        new (swf::MEMHINT_DEFAULT) edit_text_character_def(w.movie->owner.get_ptr(), 4000, 20));
    def->m_font = movie->get_font(1);
    def->m_multiline = 1;
    def->m_text_height = 320;
    smart_ptr<edit_text_character> field(
        new (swf::MEMHINT_DEFAULT) edit_text_character(w.movie->owner.get_ptr(), nullptr, def.get_ptr(), 1));
    field->set_text(vx_string("A<font face='Doris PP'>A<b>A</b></font><font face='justus'>A<i>A</i></font>"
                              "<font face='Other'>A</font>A"),
                    true);
    enum source { OUTLINE, BITMAP_FONT, FREETYPE, NONE };
    // One entry per A in text order. The bold and italic copies of a known name still get device
    // glyphs, and the last A is back on the field's own font.
    const source expected[] = {OUTLINE, BITMAP_FONT, BITMAP_FONT, FREETYPE, FREETYPE, NONE, OUTLINE};
    std::vector<source> got;
    for (const text_glyph_record& record : field->get_records()) {
        for (const glyph& g : record.m_glyphs) {
            if (g.m_code != 'A')
                continue;
            // The bitmap checks come first, so an outline is reported only for a glyph that has no
            // device bitmap. A glyph with neither stays NONE.
            source s = NONE;
            if (g.m_bitmap && g.m_bitmap_font)
                s = BITMAP_FONT;
            else if (g.m_bitmap && g.m_face)
                s = FREETYPE;
            else if (g.m_glyph_index >= 0)
                s = OUTLINE;
            got.push_back(s);
            // The glyph the run's font gives for the code on its own.
            glyph own;
            ASSERT_NE(record.m_font, nullptr);
            // Asking the font directly must return the very same bitmap and face objects as the
            // layout did, which shows that the run was laid out with its own font and not a
            // neighbour's.
            record.m_font->get_glyph(&own, g.m_code, g.m_pixel_size);
            EXPECT_EQ(own.m_bitmap.get_ptr(), g.m_bitmap.get_ptr()) << got.size();
            EXPECT_EQ(own.m_bitmap_font, g.m_bitmap_font) << got.size();
            EXPECT_EQ(own.m_face, g.m_face) << got.size();
            EXPECT_EQ(own.m_glyph_index, g.m_glyph_index) << got.size();
        }
    }
    EXPECT_EQ(got, std::vector<source>(std::begin(expected), std::end(expected)));
}

TEST(EditTextHtml, AnUnclosedTagEndsTheText)
{
    layout_fixture t;
    // With no closing bracket, everything from the < onwards is dropped, and the x never appears
    // as text.
    t.field->set_text(vx_string("Wa<b x"), true);
    EXPECT_EQ(t.runs(), (std::vector<std::string>{"Wa"}));
    // Three runs but only two possible styles, bold and plain, so a tag starts a new record even
    // when it leaves the style as it was.
    t.field->set_text(vx_string("<b>W</i>W</b>W"), true);
    EXPECT_EQ(t.runs(), (std::vector<std::string>{"W", "W", "W"}));
}

TEST(EditTextHtml, NestedStyleTagsGiveEachRunItsFont)
{
    layout_fixture t;
    t.field->set_text(vx_string("<b>A<i>B<b>C</b>D</i>E</b>F<font face='Mono'>G<font face='Mono'><i>H</i></font>"
                                "<font face='Sans'>I</font></font>"),
                      true);
    // Each letter occurs once in the text, so a letter identifies its run. Only A has a glyph in
    // k_glyphs; the others are still recorded by code, which is all this test needs.
    std::map<char, const font*> fonts;
    for (const text_glyph_record& record : t.field->get_records()) {
        for (const glyph& g : record.m_glyphs)
            fonts[static_cast<char>(g.m_code)] = record.m_font.get_ptr();
    }
    struct Row {
        char letter;
        bool bold;
        bool italic;
        const char* name;  // null: the field's own name
    };
    const Row rows[] = {
        {'A', true, false, nullptr}, {'B', true, true, nullptr}, {'C', true, true, nullptr},
        {'D', true, true, nullptr},  {'E', true, false, nullptr}, {'F', false, false, nullptr},
        {'G', false, false, "Mono"}, {'H', false, true, "Mono"},  {'I', false, false, "Sans"},
    };
    const font* own = t.field->get_font();
    ASSERT_NE(own, nullptr);
    for (const Row& r : rows) {
        // A letter missing from the layout gives a null entry here, and the ASSERT stops before it
        // is used.
        const font* f = fonts[r.letter];
        ASSERT_NE(f, nullptr) << r.letter;
        EXPECT_EQ(f->is_bold(), r.bold) << r.letter;
        EXPECT_EQ(f->is_italic(), r.italic) << r.letter;
        EXPECT_EQ(f->get_name(), r.name ? vx_string(r.name) : own->get_name()) << r.letter;
    }
    // Once the bold tag is closed, F is back on the field's font object itself, not an equal copy
    // of it.
    EXPECT_EQ(fonts['F'], own);
    EXPECT_FALSE(own->is_bold() || own->is_italic());
    // A tag asking for what the run's font already has keeps it.
    EXPECT_EQ(fonts['C'], fonts['B']);
    // Closing the inner bold returns to the same font object that B used.
    EXPECT_EQ(fonts['D'], fonts['B']);
}

} // namespace
