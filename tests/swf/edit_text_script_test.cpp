// Text fields as the movie's scripts see them: every check is a script of
// the movie that traces what it reads, played frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "avm1_script.h"
#include "recording_handler_scope.h"
#include "swf/edit_text_character.h"

namespace {

using namespace swfrt_test::script;

// A clip "panel" at depth 1 and the field "field" at depth 2, bound to
// "_root.panel:v" with a maximum length of 5; each script runs on its own
// frame, in order.
SwfBytes field_movie(const std::vector<std::string>& frames)
{
    // The size 240 is in twips, 20 to a pixel, so the text is 12 px high. Font 1, field 2 and clip
    // 10 need different ids because the characters of a movie share one id space.
    SwfTags::EditText e;
    e.id = 2;
    e.font = std::make_pair(1, 240);
    e.maxLength = 5;
    e.variable = "_root.panel:v";
    CSwfMovieWriter w;
    w.Version(8);
    w.Add(SwfTags::DefineFont2(1, "Metric", "abcdefghXY"));
    w.Add(SwfTags::DefineSprite(10, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(10).Name("panel")));
    w.Add(SwfTags::DefineEditText(e));
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(2).Id(2).Name("field")));
    for (const std::string& script : frames) {
        // An empty script still gets its frame, so the scripts after it keep their frame numbers.
        if (!script.empty())
            w.Add(SwfTags::DoAction(Avm1(script)));
        w.ShowFrame();
    }
    w.ShowFrame();  // a last frame without a script
    return w.End().Build();
}

const std::string k_field = var("field");
const std::string k_panel = var("panel");

// Plays one movie made by field_movie() and shows a test its traced lines, its field object and
// the calls of one drawing. The log is cleared before the movie plays, so the first log() holds
// only what this movie wrote.
struct scripted_field {
    explicit scripted_field(const std::vector<std::string>& frames)
    {
        movie.host.ClearLog();
        movie.play(field_movie(frames));
    }
    void frame() { movie.movie_root->advance(1.0f / 30.0f, false); }
    // Empties the log after joining it, so each call returns what came since the last one. Lines
    // are joined without a separator: the newlines in the expected strings belong to the logged
    // text.
    std::string log()
    {
        std::string all;
        for (const auto& line : movie.host.m_vLog)
            all += line.text;
        movie.host.ClearLog();
        return all;
    }
    // Looks the field up by name on each call and gives null when there is no clip, no such member
    // or a member of another type. The type test must come before the static_cast, which checks
    // nothing itself.
    swfrt::edit_text_character* field()
    {
        swfrt::as_value v;
        if (!movie.clip() || !movie.clip()->get_member("field", &v) || !v.to_object() ||
            !v.to_object()->is(swfrt::AS_EDIT_TEXT))
            return nullptr;
        return static_cast<swfrt::edit_text_character*>(v.to_object());
    }
    // The calls of one drawing of the field.
    std::vector<std::string> drawn()
    {
        // The scope must be open before display() runs, as its handler records the calls. The
        // return copies the list out before the scope ends; without a field the list is empty.
        swfrt_test::recording_handler_scope render;
        if (swfrt::edit_text_character* f = field())
            f->display();
        return render.handler.m_vCalls;
    }

    swfrt_test::movie_fixture movie;
};

bool has_call(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(EditTextScript, TheBoundFieldFollowsItsVariableOnTheNextFrame)
{
    scripted_field t({set_member(k_panel, "v", str("abcdefgh")) + trace(member(k_field, "text")),
                      trace(member(k_field, "text")) + trace(member(k_panel, "v"))});
    ASSERT_NE(t.field(), nullptr);
    t.frame();
    EXPECT_EQ(t.log(), "\n") << "the field has not yet read v";
    t.frame();
    EXPECT_EQ(t.log(), "abcde\nabcdefgh\n") << "maximum length 5 shows 5 of 8; v keeps 8";
}

// Drawing takes the low three bytes of 0x01234567 as red, green and blue with alpha 255, so the
// top byte 0x01 does not become the alpha. The script still reads the whole number back.
TEST(EditTextScript, TextColourDrawsItsLowBytesAndReadsBackWhatWasWritten)
{
    scripted_field t({set_member(k_field, "text", str("abc")) + set_member(k_field, "textColor", lit("19088743")) +
                      trace(member(k_field, "textColor"))});
    t.frame();
    EXPECT_EQ(t.log(), "19088743\n");  // 0x1234567
    EXPECT_TRUE(has_call(t.drawn(), "fill_style_color 0 35 69 103 255"));  // 0x23, 0x45, 0x67
}

// 16711680 is 0xFF0000. With alpha 255 on top it becomes 0xFFFF0000, which as a signed 32-bit
// number is 4294901760 - 4294967296 = -65536.
TEST(EditTextScript, GetTextFormatOfOpaqueRedGivesASignedColour)
{
    scripted_field t({set_member(k_field, "textColor", lit("16711680")) +
                      set_var("format", call(k_field, "getTextFormat")) + trace(member(var("format"), "color"))});
    t.frame();
    EXPECT_EQ(t.log(), "-65536\n");
}

// The handler runs inside the first setFocus, so "focus" is logged before that call's "true". The
// second call finds the field focused already: it returns true without running the handler.
TEST(EditTextScript, SetFocusRunsOnSetFocusOnceAndDrawsTheRedCursor)
{
    const std::string focus = call(var("Selection"), "setFocus", {k_field});
    scripted_field t({set_member(k_field, "text", str("abc")) +
                      set_member(k_field, "onSetFocus", "func \"\" {\n" + trace(str("focus")) + "}\n") +
                      trace(focus) + trace(focus)});
    t.frame();
    EXPECT_EQ(t.log(), "focus\ntrue\ntrue\n");
    const std::vector<std::string> calls = t.drawn();
    const auto red = std::find(calls.begin(), calls.end(), "line_style_color 255 0 0 255");
    ASSERT_NE(red, calls.end());
    ASSERT_LT(red + 2, calls.end());
    EXPECT_EQ(*(red + 1), "line_style_width 40");
    EXPECT_EQ(*(red + 2), "draw_line_strip 2");
}

TEST(EditTextScript, KeysEditTheFocusedFieldAtItsCursor)
{
    // After the key an 'X' is typed, which shows where the cursor went.
    struct key_case {
        int key;
        int lefts;  // cursor moves to the left before the key, from the end
        const char* v;
    };
    // Focus leaves the cursor after "abc". Backspace (8) at the start removes nothing, while
    // Delete (46) after two moves left stands behind 'a' and removes 'b', giving "aXc". The Enter
    // case ends with five characters, just the field's maximum length.
    const key_case cases[] = {
        {8, 0, "abX"},  {8, 3, "Xabc"},  {46, 2, "aXc"},  {46, 0, "abcX"}, {37, 1, "aXbc"},
        {39, 1, "abcX"}, {36, 1, "Xabc"}, {35, 2, "abcX"}, {13, 0, "abc\rX"},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.key);
        // The keys edit the field between the two frames; the second frame's script then reads v,
        // so the edit must also have reached the bound variable.
        scripted_field t({set_member(k_field, "text", str("abc")) +
                              statement(call(var("Selection"), "setFocus", {k_field})),
                          trace(member(k_panel, "v"))});
        t.frame();
        for (int i = 0; i < c.lefts; ++i)
            t.movie.owner->notify_key_event(37, true);
        t.movie.owner->notify_key_event(c.key, true);
        t.movie.owner->notify_key_event('X', true);
        t.frame();
        EXPECT_EQ(t.log(), std::string(c.v) + "\n");
    }
}

} // namespace
