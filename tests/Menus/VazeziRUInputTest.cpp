// Pointer states to events: the sequences of a tap, a slide between
// buttons, a slide off, handled presses and the orientation's scaling.
#include <gtest/gtest.h>

#include <vector>

#include "MenuMovieFixture.h"
#include "swf/as_value.h"
#include "swf/character.h"
#include "swf/player.h"
#include "swf/root.h"

namespace {

// Feeds hand-made pointer states to a small movie and compares the events a recording listener
// gets back. Two labelled buttons lie side by side between y 0 and 50, and a third without labels
// lies below the first. A press or a move is one UpdateCursor call with pressed at 1, a release is
// one with 0. Events raised inside such a call can be read at once, but a click that waits for an
// animation needs Update calls first. The last case sends fscommands from several movies instead
// of pointer states.
const char kManifest[] = R"(root R
clip R.btnA rect=0,0,100,50 color=FF0000
clip R.btnB rect=200,0,100,50 color=00FF00
clip R.btnPlain rect=0,100,100,50 color=0000FF labels=none
method R.btnA onPress
)";

struct SRecorded {
    int kind;
    swfrt::character* ch;
};

class CRecordingListener : public VazeziRU::EventListener {
public:
    void OnEvent(VazeziRU::Event& e) override
    {
        // Recorded before the handled mark is set, so a press that the listener swallows still
        // appears in the list.
        events.push_back({e.kind, e.character});
        if (handlePresses && e.kind == VazeziRU::PRESS)
            e.handled = true;
    }
    void OnFSCommand(const char* command, const char*) override { commands.push_back(command); }
    // Roll events are filtered out by default, so that sequences of presses and releases do not
    // depend on hovering.
    std::vector<int> Kinds(bool withRolls = false) const
    {
        std::vector<int> k;
        for (const SRecorded& r : events)
            if (withRolls || (r.kind != VazeziRU::ROLL_OVER && r.kind != VazeziRU::ROLL_OUT))
                k.push_back(r.kind);
        return k;
    }
    std::vector<SRecorded> events;
    std::vector<std::string> commands;
    bool handlePresses = false;
};

struct InputFixture : CMenuMovieFixture {
    InputFixture() : CMenuMovieFixture(kManifest)
    {
        menus->SetEventListenerPtr(&listener);
        menus->Update(0, true);  // the clips' first-frame scripts
    }
    // Passes UpdateCursor's result on: the tests expect true over a button and false over empty
    // space.
    bool Cursor(float x, float y, int pressed)
    {
        VazeziRU::Cursor c;
        c.x = x;
        c.y = y;
        c.pressed = pressed;
        return menus->UpdateCursor(c, 0);
    }
    swfrt::character* Clip(const char* path) { return menus->Find(path); }
    CRecordingListener listener;
};

using Kinds = std::vector<int>;

TEST(VazeziRUInput, TapWithReleasedLabelDefersTheClick)
{
    InputFixture f;
    ASSERT_TRUE(f.loaded);
    EXPECT_TRUE(f.Cursor(50, 25, 1));
    EXPECT_TRUE(f.Cursor(50, 25, 0));
    // Read before any Update: the release has arrived but the closing 2, the click, has not.
    EXPECT_EQ(f.listener.Kinds(), (Kinds{0, 4, 6}));
    f.menus->Update(34, true);  // the "released" animation reaches its stop
    f.menus->Update(34, true);
    EXPECT_EQ(f.listener.Kinds(), (Kinds{0, 4, 6, 2}));
    EXPECT_EQ(f.listener.events.back().ch, f.Clip("R.btnA"));
}

TEST(VazeziRUInput, WithoutLabelsTheClickFollowsTheRelease)
{
    InputFixture f;
    f.Clip("R.btnPlain")->set_member("onRelease", swfrt::as_value(1));  // a clip that takes the mouse
    EXPECT_TRUE(f.Cursor(50, 125, 1));
    EXPECT_TRUE(f.Cursor(50, 125, 0));
    // No Update runs in between, so without a label to play the click has to come out of the
    // release's own UpdateCursor call.
    EXPECT_EQ(f.listener.Kinds(), (Kinds{0, 4, 6, 2}));
}

TEST(VazeziRUInput, SlideFromAToBReleasesAndClicksB)
{
    InputFixture f;
    f.Cursor(50, 25, 1);
    f.Cursor(250, 25, 1);
    f.Cursor(250, 25, 0);
    f.menus->Update(34, true);
    f.menus->Update(34, true);
    const auto& ev = f.listener.events;
    ASSERT_FALSE(ev.empty());
    // Events are filtered by character because those of A and B are mixed in one list.
    std::vector<SRecorded> onB;
    for (const SRecorded& r : ev)
        if (r.ch == f.Clip("R.btnB") && r.kind != VazeziRU::ROLL_OVER)
            onB.push_back(r);
    // Stops here when too few events came, as the index size() - 2 below would otherwise run out
    // of range.
    ASSERT_GE(onB.size(), 3u);
    EXPECT_EQ(onB[0].kind, VazeziRU::FOCUS_IN);
    EXPECT_EQ(onB[onB.size() - 2].kind, VazeziRU::RELEASE);
    EXPECT_EQ(onB.back().kind, VazeziRU::CLICKED);
    // Searched over the whole list, since the order of A's loss against B's gain is left open.
    bool aLostFocus = false;
    for (const SRecorded& r : ev)
        aLostFocus |= r.ch == f.Clip("R.btnA") && r.kind == VazeziRU::FOCUS_OUT;
    EXPECT_TRUE(aLostFocus);
}

TEST(VazeziRUInput, SlideOffRollsOutDragsAndReleasesOutside)
{
    InputFixture f;
    f.menus->SetInputBehavior(VazeziRU::BEHAVIOR_FOCUS_ON_PRESS);
    f.Cursor(50, 25, 1);
    f.Cursor(150, 80, 1);
    f.Cursor(160, 80, 1);
    f.Cursor(160, 80, 0);
    // Both moves end at y 80, between btnA's lower edge at 50 and btnPlain's upper edge at 100.
    // They match the two 5s, and the release out there gives 7 where a tap gives 6.
    EXPECT_EQ(f.listener.Kinds(true), (Kinds{0, 8, 4, 9, 5, 5, 7, 1}));  // focus comes before hover
}

TEST(VazeziRUInput, PressOnNothingIsNotOverTheMovie)
{
    InputFixture f;
    EXPECT_FALSE(f.Cursor(400, 300, 1));
    EXPECT_TRUE(f.listener.events.empty());
}

TEST(VazeziRUInput, HandledPressKeepsTheScriptHandlerFromRunning)
{
    InputFixture f;
    swfrt::character* a = f.Clip("R.btnA");
    swfrt::as_value calls;
    f.Cursor(50, 25, 1);
    f.Cursor(50, 25, 0);
    ASSERT_TRUE(a->get_member("onPressCalls", &calls));
    EXPECT_EQ(calls.to_number(), 1);
    // The second tap repeats the first with the press marked handled, so the script's count has to
    // stay at 1.
    f.listener.handlePresses = true;
    f.Cursor(50, 25, 1);
    f.Cursor(50, 25, 0);
    a->get_member("onPressCalls", &calls);
    EXPECT_EQ(calls.to_number(), 1);
}

TEST(VazeziRUInput, FsCommandsOfAnotherMovieAreDropped)
{
    InputFixture f;
    // The same player loads the child, so what sets its command apart is the movie it comes from.
    f.host.AddFile("child.swf", GuiSwf::BuildOrThrow("root X\n").bytes);
    swfrt::smart_ptr<swfrt::root> child = f.menus->GetFlashRoot()->get_player()->load_file("child.swf");
    ASSERT_TRUE(child);
    VazeziRU::fscommand_callback_handler(f.menus->GetFlashRoot(), "PushMenu", "A");
    VazeziRU::fscommand_callback_handler(child->get_root_movie(), "PushMenu", "B");
    VazeziRU::fscommand_callback_handler(nullptr, "PushMenu", "C");
    EXPECT_EQ(f.listener.commands, (std::vector<std::string>{"PushMenu"}));
}

} // namespace
