// Text fields as script objects: the definition read from the tag, the
// bound variable, maximum length, properties with their read-back,
// TextFormat, focus with its cursor, keys and the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "swf/as_selection.h"
#include "swf/as_textformat.h"
#include "swf/create_text_field.h"
#include "swf/edit_text_character.h"
#include "swf/edit_text_character_def.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_event_id.h"
#include "swf_movie_fixture.h"
#include "recording_handler_scope.h"
#include "swfwriter/SwfTags.h"

namespace {

using namespace swfrt;

// A clip "panel" at depth 1 and the field "field" at depth 2 (font 1).
SwfBytes field_movie(const SwfTags::EditText& e)
{
    // The font tag comes before the field that refers to it, and the clip is placed as well,
    // because the variable bound by default lives in it.
    return CSwfMovieWriter()
        .Add(SwfTags::DefineFont2(1, "Metric", "abcdefghABCDEFGH"))
        .Add(SwfTags::DefineSprite(10, 1, {SwfTags::ShowFrame(), SwfTags::End()}))
        .Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(10).Name("panel")))
        .Add(SwfTags::DefineEditText(e))
        .Add(SwfTags::PlaceObject2(SwfTags::Place(2).Id(e.id).Name("field")))
        .ShowFrame()
        .ShowFrame()
        .End()
        .Build();
}

// A 12 pixel font (240 twips), at most 5 bytes of text, and a variable v looked up in the clip
// panel and not in the root.
SwfTags::EditText bound_field()
{
    SwfTags::EditText e;
    e.id = 2;
    e.font = std::make_pair(1, 240);
    e.maxLength = 5;
    e.variable = "_root.panel:v";
    return e;
}

struct field_fixture {
    // The first advance has already run when a test starts, so changes a test makes to the
    // variable show up only after another one.
    explicit field_fixture(const SwfTags::EditText& e = bound_field()) : movie(field_movie(e))
    {
        movie.movie_root->advance(1.0f / 30.0f, true);
    }
    as_object* member(as_object* of, const char* name)
    {
        as_value v;
        return of->get_member(name, &v) ? v.to_object() : nullptr;
    }
    // Checks the type before the cast and gives null when the child is missing or is something
    // else, so tests assert on the result first.
    edit_text_character* field()
    {
        as_object* f = member(movie.clip(), "field");
        return f && f->is(AS_EDIT_TEXT) ? static_cast<edit_text_character*>(f) : nullptr;
    }
    as_object* panel() { return member(movie.clip(), "panel"); }
    // The text is copied into the returned string before the local value that supplies it goes
    // away.
    std::string read(as_object* of, const char* name)
    {
        as_value v;
        of->get_member(name, &v);
        return v.to_string();
    }

    swfrt_test::movie_fixture movie;
};

TEST(EditTextDefinition, ReadsEveryFieldOfTheTag)
{
    SwfTags::EditText e;
    e.id = 3;
    e.xMin = -20, e.xMax = 1000, e.yMin = 40, e.yMax = 500;
    // The five flags set here and the four left alone are both checked below, which would show
    // flag bits read in the wrong order.
    e.wordWrap = e.multiline = e.readOnly = e.border = e.html = true;
    e.font = std::make_pair(1, 300);
    e.color = SwfTags::Rgba8{1, 2, 3, 4};
    e.maxLength = 7;
    // The negative indent and leading check that these two are read as signed numbers.
    e.layout = SwfTags::EditText::Layout{2, 10, 20, -30, -40};
    e.variable = "v";
    e.text = "<p><b>word</b></p>";
    swfrt_test::movie_fixture movie;
    movie_def_impl* def = movie.load(CSwfMovieWriter().Add(SwfTags::DefineEditText(e)).ShowFrame().End().Build());
    ASSERT_NE(def, nullptr);
    character_def* c = def->get_character_def(3);
    ASSERT_TRUE(c && c->is(AS_EDIT_TEXT));
    const edit_text_character_def* t = static_cast<edit_text_character_def*>(c);
    EXPECT_EQ(t->m_rect.m_x_min, -20);
    EXPECT_EQ(t->m_rect.m_x_max, 1000);
    EXPECT_EQ(t->m_rect.m_y_min, 40);
    EXPECT_EQ(t->m_rect.m_y_max, 500);
    EXPECT_TRUE(t->m_word_wrap && t->m_multiline && t->m_readonly && t->m_border && t->m_html);
    EXPECT_FALSE(t->m_password || t->m_auto_size || t->m_no_select || t->m_use_outlines);
    EXPECT_EQ(t->m_font_id, 1);
    EXPECT_EQ(t->m_text_height, 300);
    EXPECT_TRUE(t->m_color == rgba(1, 2, 3, 4));
    EXPECT_EQ(t->m_max_length, 7);
    EXPECT_EQ(t->m_alignment, 2);
    EXPECT_EQ(t->m_left_margin, 10);
    EXPECT_EQ(t->m_right_margin, 20);
    EXPECT_EQ(t->m_indent, -30);
    EXPECT_EQ(t->m_leading, -40);
    EXPECT_STREQ(t->m_var_name.c_str(), "v");
    // The markup in the tag's initial text is removed when the definition is read. A script
    // writing htmlText, tested further down, keeps its markup.
    EXPECT_STREQ(t->m_default_text.c_str(), "word");
}

TEST(EditTextDefinition, WithoutAFontKeepsTheDefaultsAndLogsAtInstantiation)
{
    SwfTags::EditText e;
    e.id = 2;
    field_fixture t(e);
    edit_text_character* field = t.field();
    ASSERT_NE(field, nullptr);
    const edit_text_character_def* def = field->get_def();
    // These are the defaults of a definition without a font: height 240 and font id -1. The
    // missing font is logged once, when the field is made, and leaves it with no text records.
    EXPECT_EQ(def->m_text_height, 240);
    EXPECT_EQ(def->m_font_id, -1);
    EXPECT_EQ(t.movie.host.LogCount("error: text style with undefined font; font_id = -1\n"), 1);
    EXPECT_EQ(field->get_font(), nullptr);
    EXPECT_TRUE(field->get_records().is_empty());
}

TEST(EditTextDefinition, ACutTagKeepsTheDefaultsOfWhatItLacks)
{
    SwfTags::EditText e;
    e.id = 4;
    e.font = std::make_pair(1, 300);
    e.variable = "variable";
    SwfBytes tag = SwfTags::DefineEditText(e);
    // Keep the header, the id, the rectangle, the flags and half the font.
    const int body = 2 + 1 + 2 + 2;
    tag.resize(2 + body);
    // The header packs the tag type above a 6-bit length, low byte first: 37 << 6 | 7 is 0x0947,
    // stored as 47 09. The length has to match the shortened body, or the reader would take the
    // following tags for part of this one.
    tag[0] = static_cast<uint8_t>((37 << 6 | body) & 0xFF);
    tag[1] = static_cast<uint8_t>((37 << 6 | body) >> 8);
    swfrt_test::movie_fixture movie;
    movie_def_impl* def = movie.load(CSwfMovieWriter().Add(tag).ShowFrame().End().Build());
    ASSERT_NE(def, nullptr);
    character_def* c = def->get_character_def(4);
    ASSERT_TRUE(c && c->is(AS_EDIT_TEXT));
    // The same -1 as in a tag that has no font at all, so nothing half read reaches the
    // definition.
    EXPECT_EQ(static_cast<edit_text_character_def*>(c)->m_font_id, -1);
    EXPECT_TRUE(static_cast<edit_text_character_def*>(c)->m_var_name.is_empty());
}

TEST(EditTextDefinition, CreateTextFieldMakesAPixelBoxAtThePlace)
{
    swfrt_test::movie_fixture movie(swfrt_test::empty_movie());
    // Place and size are given in pixels and stored in twips: 100 by 20 becomes a box of 2000 by
    // 400, and the place (3, 4) becomes the offset (60, 80). The offset goes into the matrix, so
    // the box itself starts at 0.
    character* field = create_text_field(movie.clip(), "made", 5, 3, 4, 100, 20);
    ASSERT_TRUE(field && field->is(AS_EDIT_TEXT));
    rect bound;
    field->get_character_def()->get_bound(&bound);
    EXPECT_EQ(bound.m_x_min, 0);
    EXPECT_EQ(bound.m_x_max, 2000);
    EXPECT_EQ(bound.m_y_min, 0);
    EXPECT_EQ(bound.m_y_max, 400);
    EXPECT_EQ(field->get_matrix().m_[0][2], 60);
    EXPECT_EQ(field->get_matrix().m_[1][2], 80);
    EXPECT_STREQ(static_cast<edit_text_character*>(field)->get_font()->get_name().c_str(), "Times New Roman");
    as_value found;
    EXPECT_TRUE(movie.clip()->get_member("made", &found));
    EXPECT_EQ(found.to_object(), field);
}

TEST(EditTextBehaviour, FollowsTheBoundVariableOnTheNextFrameAndWritesItBack)
{
    field_fixture t;
    edit_text_character* field = t.field();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(t.panel(), nullptr);
    t.panel()->set_member("v", as_value("abcdefgh"));
    // Writing the variable does not touch the field at once; the advance picks the change up.
    EXPECT_STREQ(field->get_text().c_str(), "");
    t.movie.movie_root->advance(1.0f / 30.0f, true);
    EXPECT_STREQ(field->get_text().c_str(), "abcde");  // maximum length 5
    // Only the text shown is cut. The variable keeps its full value, and a write through the text
    // property also passes the uncut string on to it.
    EXPECT_EQ(t.read(t.panel(), "v"), "abcdefgh");

    field->set_member("text", as_value("ABCDEFGH"));
    EXPECT_STREQ(field->get_text().c_str(), "ABCDE");
    EXPECT_EQ(t.read(t.panel(), "v"), "ABCDEFGH");
    EXPECT_EQ(t.read(field, "text"), "ABCDEFGH");  // the value the script wrote
}

TEST(EditTextBehaviour, MaximumLengthCutsAtACharacterBoundary)
{
    field_fixture t;
    edit_text_character* field = t.field();
    ASSERT_NE(field, nullptr);
    // The limit of 5 counts bytes. The fifth byte would be the first half of e-acute, so the whole
    // character is dropped and four bytes remain.
    field->set_text(vx_string("abcd\xC3\xA9"), false);  // five letters, six bytes
    EXPECT_STREQ(field->get_text().c_str(), "abcd");
}

TEST(EditTextBehaviour, PropertiesSetTheFieldAndReadBackWhatWasWritten)
{
    field_fixture t;
    edit_text_character* field = t.field();
    ASSERT_NE(field, nullptr);
    as_value v;
    // Until a script writes the property, get_member returns false but may still fill the value
    // in, as the check of type below shows with input. After a write it returns true and gives
    // back what was written.
    ASSERT_FALSE(field->get_member("textColor", &v));
    EXPECT_EQ(v.to_number(), 0);
    // The colour uses the low 24 bits, 23 45 67, with full alpha. The property reads back the
    // number with its extra high digit.
    field->set_member("textColor", as_value(0x1234567));
    EXPECT_TRUE(field->get_text_color() == rgba(0x23, 0x45, 0x67, 255));
    ASSERT_TRUE(field->get_member("textColor", &v));
    EXPECT_EQ(v.to_number(), 0x1234567);

    ASSERT_FALSE(field->get_member("type", &v));
    EXPECT_STREQ(v.to_string(), "input");
    // The type is compared without regard to letter case and kept as the read-only flag of the
    // definition. An unknown word leaves the flag as it is.
    field->set_member("type", as_value("DYNAMIC"));
    EXPECT_TRUE(field->get_def()->m_readonly);
    field->set_member("type", as_value("other"));
    EXPECT_TRUE(field->get_def()->m_readonly);
    field->set_member("type", as_value("Input"));
    EXPECT_FALSE(field->get_def()->m_readonly);

    // A maximum length of 0 means no limit; under the 5 set by the fixture the nine characters
    // written next would be cut.
    field->get_def()->m_max_length = 0;
    field->set_member("htmlText", as_value("<b>ab</b>"));
    EXPECT_STREQ(field->get_text().c_str(), "<b>ab</b>");  // one raw string
    EXPECT_FALSE(field->is(AS_SPRITE));
    EXPECT_TRUE(field->is(AS_EDIT_TEXT) && field->is(AS_CHARACTER) && field->is(AS_OBJECT));
}

TEST(EditTextBehaviour, TextFormatRoundTrip)
{
    field_fixture t;
    edit_text_character* field = t.field();
    ASSERT_NE(field, nullptr);
    as_environment* env = t.movie.clip()->get_environment();
    // Set on the field directly, so the format read back must come from the field and not from its
    // definition.
    field->m_color = rgba(255, 0, 0, 255);
    field->m_alignment = 2;
    as_value result;
    fn_call get(&result, field, nullptr, env, 0, env->get_top_index());
    get_textformat(get);
    as_object* format = result.to_object();
    ASSERT_TRUE(format && format->is(AS_TEXTFORMAT));
    // The colour comes out as a signed 32-bit number with its alpha: 0xFFFF0000 is -65536. The
    // size is 240 / 20 = 12.
    EXPECT_EQ(t.read(format, "color"), "-65536");
    EXPECT_EQ(t.read(format, "align"), "center");
    EXPECT_EQ(t.read(format, "size"), "12");
    EXPECT_EQ(t.read(format, "font"), "Metric");

    format->set_member("size", as_value(20));
    format->set_member("align", as_value("right"));
    format->set_member("color", as_value(0x00FF00));
    format->set_member("leftMargin", as_value(3));
    // Arguments are passed on the environment's stack. The index of the first one is taken after
    // the push, and the drop afterwards restores the stack for the next call.
    env->push(as_value(format));
    as_value ignored;
    fn_call set(&ignored, field, nullptr, env, 1, env->get_top_index());
    set_textformat(set);
    env->drop(1);
    // Pixels turn into twips again: size 20 gives 400 and left margin 3 gives 60. The colour was
    // given without alpha and is made opaque.
    EXPECT_EQ(field->m_text_height, 400);
    EXPECT_EQ(field->m_alignment, 1);
    EXPECT_EQ(field->m_left_margin, 60);
    EXPECT_TRUE(field->get_text_color() == rgba(0, 255, 0, 255));

    // A wrong argument count changes nothing.
    field->m_text_height = 240;
    env->push(as_value(format));
    env->push(as_value(format));
    fn_call twice(&ignored, field, nullptr, env, 2, env->get_top_index());
    set_textformat(twice);
    env->drop(2);
    EXPECT_EQ(field->m_text_height, 240);
}

int s_set_focus_calls = 0;
void on_set_focus(const fn_call&)
{
    ++s_set_focus_calls;
}

TEST(EditTextBehaviour, FocusRunsTheHandlerOnceAndDrawsTheCursor)
{
    field_fixture t;
    edit_text_character* field = t.field();
    ASSERT_NE(field, nullptr);
    field->set_text(vx_string("abc"), false);
    s_set_focus_calls = 0;
    field->set_member("onSetFocus", as_value(on_set_focus));
    as_value selection;
    ASSERT_TRUE(t.movie.owner->get_global()->get_member("Selection", &selection));
    as_environment* env = t.movie.clip()->get_environment();
    // The second round asks for the focus the field already has: the call still succeeds, but the
    // handler must not run again.
    for (int round = 0; round < 2; ++round) {
        env->push(as_value(static_cast<as_object*>(field)));
        as_value result;
        fn_call fn(&result, selection.to_object(), nullptr, env, 1, env->get_top_index());
        as_selection_setfocus(fn);
        env->drop(1);
        EXPECT_TRUE(result.to_bool());
    }
    EXPECT_EQ(s_set_focus_calls, 1);
    EXPECT_TRUE(field->has_focus());
    // Focus puts the cursor behind the last character.
    EXPECT_EQ(field->get_cursor(), 3);

    // Opened only now, so the recorded calls come from this one display.
    swfrt_test::recording_handler_scope render;
    field->display();
    const std::vector<std::string>& calls = render.handler.m_vCalls;
    const auto red = std::find(calls.begin(), calls.end(), "line_style_color 255 0 0 255");
    ASSERT_NE(red, calls.end());
    // Makes sure the two calls after the colour exist before they are read. Together the three
    // draw the cursor as a red line between two points, 40 twips (2 px) wide.
    ASSERT_LT(red + 2, calls.end());
    EXPECT_EQ(*(red + 1), "line_style_width 40");
    EXPECT_EQ(*(red + 2), "draw_line_strip 2");

    field->on_event(event_id(event_id::KILLFOCUS));
    EXPECT_FALSE(field->has_focus());
}

TEST(EditTextBehaviour, KeysEditAtTheCursor)
{
    struct Case {
        int key;
        int cursor_before;
        const char* text;
        int cursor_after;
    };
    // Keys 8 and 46 delete before and after the cursor, 37 and 39 step left and right, 36 and 35
    // jump to the start and the end, and each does nothing where there is nothing left to act on.
    // 13 inserts a carriage return, 0 is ignored, and the remaining codes are inserted as
    // characters. The cursor counts bytes: 233 becomes the two bytes of e-acute and moves it from
    // 3 to 5.
    const Case cases[] = {
        {8, 3, "ab", 2},   {8, 0, "abc", 0},   {46, 1, "ac", 1},  {46, 3, "abc", 3},
        {37, 1, "abc", 0}, {37, 0, "abc", 0},  {39, 2, "abc", 3}, {39, 3, "abc", 3},
        {36, 2, "abc", 0}, {35, 1, "abc", 3},  {13, 3, "abc\r", 4}, {65, 1, "aAbc", 2},
        {233, 3, "abc\xC3\xA9", 5},
        {0, 3, "abc", 3},
    };
    for (const Case& c : cases) {
        field_fixture t;
        edit_text_character* field = t.field();
        ASSERT_NE(field, nullptr);
        field->set_text(vx_string("abc"), false);
        field->on_event(event_id(event_id::SETFOCUS));
        // Focus leaves the cursor at 3, so it is walked back with the left key: a start at 1 takes
        // two presses.
        for (int i = 0; i < 3 - c.cursor_before; ++i)
            field->on_event(event_id(event_id::KEY_PRESS, 37));
        ASSERT_EQ(field->get_cursor(), c.cursor_before);
        // A key press returns false even when it changed the text, so the result does not tell
        // whether the key was used.
        EXPECT_FALSE(field->on_event(event_id(event_id::KEY_PRESS, static_cast<uint8_t>(c.key))));
        EXPECT_STREQ(field->get_text().c_str(), c.text) << c.key;
        EXPECT_EQ(field->get_cursor(), c.cursor_after) << c.key;
    }
}

TEST(EditTextBehaviour, BackspaceRemovesAWholeCharacter)
{
    field_fixture t;
    edit_text_character* field = t.field();
    ASSERT_NE(field, nullptr);
    // Three bytes, two of them e-acute. One backspace has to take both and move the cursor from 3
    // to 1, or half a character would remain.
    field->set_text(vx_string("a\xC3\xA9"), false);
    field->on_event(event_id(event_id::SETFOCUS));
    field->on_event(event_id(event_id::KEY_PRESS, 8));
    EXPECT_STREQ(field->get_text().c_str(), "a");
    EXPECT_EQ(field->get_cursor(), 1);
}

TEST(EditTextBehaviour, AReadOnlyFieldTakesNoEvents)
{
    SwfTags::EditText e = bound_field();
    e.readOnly = true;
    field_fixture t(e);
    edit_text_character* field = t.field();
    ASSERT_NE(field, nullptr);
    // Being read-only is enough to refuse the focus, so the keys that edit at the cursor have
    // nothing to act on.
    EXPECT_FALSE(field->on_event(event_id(event_id::SETFOCUS)));
    EXPECT_FALSE(field->has_focus());
    EXPECT_FALSE(field->can_handle_mouse_event());
}

TEST(EditTextBehaviour, AFieldWithoutAParentTakesFocusWithoutARoot)
{
    swfrt_test::movie_fixture movie;
    // The environment belongs to the movie's owner and not to a clip, and the constructor gets no
    // object and no arguments, so the field it makes stands outside any display list.
    as_environment env(movie.owner.get_ptr());
    as_value result;
    fn_call fn(&result, nullptr, nullptr, &env, 0, env.get_top_index());
    as_global_textfield_ctor(fn);
    as_object* made = result.to_object();
    ASSERT_TRUE(made && made->is(AS_EDIT_TEXT));
    // Unlike key presses, both focus events return true when the field takes them. Neither may
    // rely on a parent or root being there.
    EXPECT_TRUE(made->on_event(event_id(event_id::SETFOCUS)));
    EXPECT_TRUE(made->on_event(event_id(event_id::KILLFOCUS)));
}

TEST(EditTextBehaviour, HitTestUsesTheBoxInParentCoordinates)
{
    field_fixture t;
    edit_text_character* field = t.field();
    ASSERT_NE(field, nullptr);
    matrix m;
    m.m_[0][2] = 1000;
    field->set_matrix(m);
    // The offset of 1000 moves the box in the parent's coordinates: x = 1000 is its first column
    // and still counts, while 999 misses.
    EXPECT_EQ(field->get_topmost_mouse_entity(1000, 0), field);
    EXPECT_EQ(field->get_topmost_mouse_entity(3000, 400), field);
    EXPECT_EQ(field->get_topmost_mouse_entity(999, 10), nullptr);
    field->set_visible(false);
    // The point lies between two that hit before, so only the visibility can make this one miss.
    EXPECT_EQ(field->get_topmost_mouse_entity(1500, 10), nullptr);
}

} // namespace
