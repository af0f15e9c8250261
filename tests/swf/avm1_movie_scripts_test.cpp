// Scripts inside movies: frame scripts, goto batches, calling another
// frame's actions and the clip actions of place tags.
#include <gtest/gtest.h>

#include "avm1_fixture.h"
#include "swf/as_s_function.h"

namespace swfrt_test {
namespace {

using swfrt::as_value;

// A root of the given frames, each with the script of its text (none when
// the text is empty).
SwfBytes scripted_movie(const std::vector<std::string>& frames)
{
    CSwfMovieWriter writer;
    for (const std::string& script : frames) {
        if (!script.empty())
            writer.Add(SwfTags::DoAction(Avm1(script)));
        // Written for empty texts too, so the index of a text in the list is also its frame
        // number.
        writer.ShowFrame();
    }
    return writer.End().Build();
}

TEST(Avm1MovieScripts, FrameScriptVariablesReadBackThroughTheRoot)
{
    // The number comes back as the text "42" because get_variable returns text. In the second part
    // add_t joins the two upper texts and leaves "w" below them as the name for set_var.
    avm1_fixture f(scripted_movie({"push_data \"v\" 42\nset_var\npush_data \"w\" \"x\" \"y\"\nadd_t\nset_var"}));
    f.clip()->advance(0.0f);
    EXPECT_STREQ(f.movie_root->get_variable("v"), "42");
    EXPECT_STREQ(f.movie_root->get_variable("w"), "xy");
}

TEST(Avm1MovieScripts, TraceLinesReachTheLogSinkInOrder)
{
    avm1_fixture f(scripted_movie({"push_data \"one\"\ntrace\npush_data 2\ntrace\npush_data undefined\ntrace"}));
    f.clip()->advance(0.0f);
    EXPECT_EQ(traces(f.host), (std::vector<std::string>{"one\n", "2\n", "undefined\n"}));
}

TEST(Avm1MovieScripts, AGotoAndPlayLoopStopsOncePerAdvance)
{
    // Frame 0 jumps to frame 1 and plays, and frame 1 jumps back, so without a limit a single
    // advance would never end.
    avm1_fixture f(scripted_movie({"goto_frame 1\nplay", "goto_frame 0\nplay"}));
    const char* message = "stop recursive loop gotoAndPlay/gotoAndStop (more than 10)";
    f.clip()->advance(0.0f);
    EXPECT_EQ(f.host.LogCount(message), 0);
    // The first advance logs no message and each later one logs exactly one, so the total equals
    // the number of the loop pass. A count that ran ahead would mean the limit was hit more than
    // once in an advance.
    for (int advance = 1; advance <= 3; ++advance) {
        f.clip()->advance(0.0f);
        EXPECT_EQ(f.host.LogCount(message), advance);
    }
}

// The buffers a frame queued run on one action budget: a list of endless
// scripts stops once, and the frame ends (a jump made inside nested calls
// queues every buffer still pending, so a budget per buffer let such a
// list hold the frame for minutes).
TEST(Avm1MovieScripts, TheBuffersOfOneListShareOneBudget)
{
    CSwfMovieWriter writer;
    // Each script traces its number before it starts to spin, so the log tells which buffers were
    // entered.
    for (int i = 0; i < 6; ++i)
        writer.Add(SwfTags::DoAction(Avm1("push_data \"spin" + std::to_string(i) + "\"\ntrace\nloop:\ngoto loop")));
    writer.Add(SwfTags::DoAction(Avm1("push_data \"last\"\ntrace")));
    avm1_fixture f(writer.ShowFrame().End().Build());
    f.clip()->advance(0.0f);
    // The first script uses up the whole budget. One error and only "spin0" mean that the other
    // five loops and the "last" script, which would have ended by itself, were dropped with it.
    EXPECT_EQ(f.host.LogCount("error: the script ran"), 1);
    EXPECT_EQ(traces(f.host), (std::vector<std::string>{"spin0\n"}));
    // The next list has a budget of its own.
    f.host.ClearLog();
    f.run("push_data \"after\"\ntrace");
    EXPECT_EQ(traces(f.host), (std::vector<std::string>{"after\n"}));
}

TEST(Avm1MovieScripts, TwoGotosRunOnlyTheSecondTargetsActions)
{
    // Only frames 2 and 3 trace, so a line in the log names the frame whose actions ran.
    avm1_fixture f(scripted_movie({"", "", "push_data \"two\"\ntrace", "push_data \"three\"\ntrace"}));
    f.clip()->advance(0.0f);
    f.host.ClearLog();
    // Both jumps happen before the next advance. The second has to discard what the first queued,
    // or "two" would be traced as well.
    f.clip()->goto_frame(2);
    f.clip()->goto_frame(3);
    f.clip()->advance(0.0f);
    EXPECT_EQ(traces(f.host), (std::vector<std::string>{"three\n"}));
}

TEST(Avm1MovieScripts, CallFrameByTextAndByNumber)
{
    std::vector<std::string> frames = {""};
    for (int i = 1; i < 5; ++i)
        frames.push_back("push_data \"f" + std::to_string(i) + "\"\ntrace");
    avm1_fixture f(scripted_movie(frames));
    f.clip()->advance(0.0f);
    f.host.ClearLog();
    // A text and a number count differently: the text "3" calls frame 3 counted from 0, while the
    // number 3 counts from 1 and calls frame 2.
    f.run("push_data \"3\"\ncall_frame\npush_data 3\ncall_frame");
    EXPECT_EQ(traces(f.host), (std::vector<std::string>{"f3\n", "f2\n"}));
    f.host.ClearLog();
    f.run("push_data 9\ncall_frame");
    EXPECT_TRUE(f.host.LogContains("error: call_frame('9') -- unknown frame\n"));
    // A call that finds no frame must leave no actions queued for a later run.
    EXPECT_EQ(f.clip()->get_action_count(), 0);
}

TEST(Avm1MovieScripts, ActionsWithoutTheirEndStopAtTheTagEnd)
{
    CSwfMovieWriter writer;
    // This tag's actions have no end marker. Reading has to stop at the tag's own length; running
    // on into the following tag would garble or repeat "next".
    writer.Add(SwfTags::DoAction(Avm1Raw("push_data \"cut\"\ntrace")));
    writer.Add(SwfTags::DoAction(Avm1("push_data \"next\"\ntrace")));
    avm1_fixture f(writer.ShowFrame().End().Build());
    f.clip()->advance(0.0f);
    EXPECT_EQ(traces(f.host), (std::vector<std::string>{"cut\n", "next\n"}));
}

// A clip "c" placed with clip actions.
SwfBytes clip_action_movie(int version, const std::vector<SwfTags::ClipEvent>& events)
{
    CSwfMovieWriter writer;
    writer.Version(version);
    writer.Add(SwfTags::DefineSprite(3, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    SwfTags::Place place(1);
    place.Id(3).Name("c");
    // The same version goes into the header and the records, because it decides the width of the
    // event flags: 16 bits before version 6 and 32 bits from there on. A mismatch would shift
    // every field after the flags.
    place.clipActions = SwfTags::ClipActions(version, events);
    writer.Add(SwfTags::PlaceObject2(place));
    return writer.ShowFrame().End().Build();
}

TEST(Avm1MovieScripts, ClipActionsInBothFlagWidths)
{
    for (int version : {5, 6}) {
        SwfTags::ClipEvent load;
        // Bit 0 is the load event and bit 1, used below, is the enter-frame event.
        load.flags = 1u << 0;
        load.actions = Avm1("push_data \"load\"\ntrace");
        SwfTags::ClipEvent enter;
        enter.flags = 1u << 1;
        enter.actions = Avm1("push_data \"enter\"\ntrace");
        avm1_fixture f(clip_action_movie(version, {load, enter}));
        swfrt::sprite_instance* c = f.child("c");
        ASSERT_NE(c, nullptr) << version;
        c->advance(0.0f);
        // Two advances give one "load" and one "enter" in total, so load does not repeat.
        c->advance(0.0f);
        EXPECT_EQ(traces(f.host), (std::vector<std::string>{"load\n", "enter\n"})) << version;
    }
}

TEST(Avm1MovieScripts, PressAndReleaseShareOneBuffer)
{
    SwfTags::ClipEvent both;
    // One record with two event bits, press and release, has to define both handlers.
    both.flags = (1u << 10) | (1u << 11);
    both.actions = Avm1("push_data \"hit\"\ntrace");
    avm1_fixture f(clip_action_movie(6, {both}));
    swfrt::sprite_instance* c = f.child("c");
    ASSERT_NE(c, nullptr);
    as_value press;
    as_value release;
    ASSERT_TRUE(c->get_member("onPress", &press));
    ASSERT_TRUE(c->get_member("onRelease", &release));
    // The kind is asserted first because the static casts below do not check it.
    ASSERT_TRUE(press.to_object() && press.to_object()->is(swfrt::AS_S_FUNCTION));
    ASSERT_TRUE(release.to_object() && release.to_object()->is(swfrt::AS_S_FUNCTION));
    const auto* p = static_cast<const swfrt::as_s_function*>(press.to_object());
    const auto* r = static_cast<const swfrt::as_s_function*>(release.to_object());
    // Both handlers must refer to the same action bytes and not to a copy for each event.
    EXPECT_TRUE(p->get_action_buffer().shares_code_with(r->get_action_buffer()));
}

TEST(Avm1MovieScripts, AClipActionOfTheWrongLengthEndsTheRecords)
{
    SwfTags::ClipEvent bad;
    bad.flags = 1u << 0;
    bad.actions = Avm1("push_data \"load\"\ntrace");
    // The record claims three bytes more than its actions hold, so the length and the end of the
    // actions disagree.
    bad.lengthField = static_cast<uint32_t>(bad.actions.size() + 3);
    movie_fixture f(clip_action_movie(6, {bad}));  // keeps the log of the load
    char expected[96];
    std::snprintf(expected, sizeof(expected), "swf_event::read(), event_length = %d, but read %d\n",
                  static_cast<int>(bad.actions.size() + 3), static_cast<int>(bad.actions.size()));
    EXPECT_TRUE(f.host.LogContains(expected));
    as_value c;
    ASSERT_TRUE(f.clip()->get_member("c", &c));
    ASSERT_NE(c.to_object(), nullptr);
    as_value load;
    // The clip itself is still placed, as the checks above show, but the bad record gives it no
    // onLoad handler.
    EXPECT_FALSE(c.to_object()->get_member("onLoad", &load));
}

} // namespace
} // namespace swfrt_test
