// Buttons: their tags, mouse states, condition actions, key table and
// picking through hit records.
#include <gtest/gtest.h>

#include <string>

#include "Utils/GameAlloc.h"
#include "avm1_fixture.h"
#include "swf/button_character_def.h"
#include "swf/button_character_instance.h"
#include "swf/swfrt_event_id.h"
#include "swfwriter/SwfButtonWriter.h"
#include "swfwriter/SwfFilters.h"

namespace swfrt_test {
namespace {

using swfrt::button_character_instance;
using swfrt::event_id;

// Assembles an action that logs the text. The text goes between quotes in the assembler source, so
// it must not contain a quote itself.
SwfBytes trace_code(const std::string& text)
{
    return Avm1("push_data \"" + text + "\"\ntrace");
}

// Shape 1 (0..100 px square) shown up and over; shape 2 (200..300 px)
// only a hit area; button 3 placed as "btn" at depth 1.
SwfBytes button_movie(bool two = true)
{
    // Shape coordinates are in twips, 20 to a pixel, so 100 px is 2000. The picking test passes
    // its points in the same unit.
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DefineShapeRect(2, 1, 0, 2000, 0, 2000, {255, 0, 0, 255}));
    writer.Add(SwfTags::DefineShapeRect(2, 2, 4000, 6000, 0, 2000, {0, 0, 255, 255}));
    SwfButton::Record shown;
    shown.states = SwfButton::Up | SwfButton::Over;
    shown.characterId = 1;
    SwfButton::Record hit;
    hit.states = SwfButton::HitTest;
    hit.characterId = 2;
    hit.depth = 2;
    // It also claims the hit state, so picking has to cope with a hit record that has no
    // character.
    SwfButton::Record missing;  // names no definition
    missing.states = SwfButton::Up | SwfButton::HitTest;
    missing.characterId = 40;
    missing.depth = 3;
    if (two) {
        // Each action has a 16-bit condition: the low nine bits select mouse events and the upper
        // seven hold a key index, so key 16 is 16 << 9 = 0x2000. The last entry sets both parts,
        // ('A' << 9) | 0x0004 = 0x8204, and runs on a press as well as on the key. No event in the
        // tests is expected to log the two "never" entries.
        writer.Add(SwfButton::DefineButton2(3, {shown, hit, missing},
                                            {
                                                {0x0004, trace_code("press")},
                                                {0x0008, trace_code("release")},
                                                {0x0002, trace_code("out")},
                                                {0x0001, trace_code("over")},
                                                {0x0010, trace_code("dragout")},
                                                {0x0020, trace_code("dragover")},
                                                {0x0040, trace_code("outside")},
                                                {0x0080, trace_code("never80")},
                                                {0x0100, trace_code("never100")},
                                                {16 << 9, trace_code("key16")},
                                                {17 << 9, trace_code("key17")},
                                                {19 << 9, trace_code("key19")},
                                                {('A' << 9) | 0x0004, trace_code("pressA")},
                                            }));
    } else {
        // This older tag carries one action list without conditions and no record for the missing
        // character.
        writer.Add(SwfButton::DefineButton(3, {shown, hit}, trace_code("clicked")));
    }
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(3).Name("btn")));
    writer.ShowFrame();
    return writer.End().Build();
}

// Returns null unless the character at depth 1 comes from a button definition; that check is what
// makes the cast below valid.
button_character_instance* button_of(movie_fixture& f)
{
    swfrt::character* ch = f.clip()->get_display_list().get_character_at_depth(1);
    if (!ch || !ch->get_character_def() || !ch->get_character_def()->is(swfrt::AS_BUTTON_DEF))
        return nullptr;
    return static_cast<button_character_instance*>(ch);
}

// Joins each logged line, not just traces, so an unexpected warning also breaks a comparison. The
// line ends are part of the logged text.
std::string traces(avm1_fixture& f)
{
    std::string all;
    for (const auto& line : f.host.m_vLog)
        all += line.text;
    return all;
}

TEST(Button, EventsRunTheMatchingConditionsAndMoveTheState)
{
    // The rows form one sequence on one button: each starts in the state the previous row left, so
    // they cannot be reordered or run alone.
    struct event_case {
        uint8_t event;
        uint8_t key;
        const char* log;
        int state;
        // What on_event answers: true only when an action ran, even if the state changed.
        bool ran;
    };
    // A press runs both matching entries in the order the tag lists them. Dragging out leaves the
    // button in OVER, not UP, and dragging back returns it to DOWN. Key events leave the state
    // alone. Key code 19 runs nothing, because index 19 stands for no key and must not be taken as
    // a code.
    const event_case cases[] = {
        {event_id::PRESS, 0, "press\npressA\n", button_character_instance::DOWN, true},
        {event_id::RELEASE, 0, "release\n", button_character_instance::OVER, true},
        {event_id::ROLL_OUT, 0, "out\n", button_character_instance::UP, true},
        {event_id::ROLL_OVER, 0, "over\n", button_character_instance::OVER, true},
        {event_id::PRESS, 0, "press\npressA\n", button_character_instance::DOWN, true},
        {event_id::DRAG_OUT, 0, "dragout\n", button_character_instance::OVER, true},
        {event_id::DRAG_OVER, 0, "dragover\n", button_character_instance::DOWN, true},
        {event_id::RELEASE_OUTSIDE, 0, "outside\n", button_character_instance::UP, true},
        // Keys: index 16 is page down (34), 17 page up (33), 19 none.
        {event_id::KEY_PRESS, 34, "key16\n", button_character_instance::UP, true},
        {event_id::KEY_PRESS, 33, "key17\n", button_character_instance::UP, true},
        {event_id::KEY_PRESS, 19, "", button_character_instance::UP, false},
        {event_id::KEY_PRESS, 'A', "pressA\n", button_character_instance::UP, true},
        {event_id::ENTER_FRAME, 0, "", button_character_instance::UP, false},
        {event_id::INVALID, 0, "", button_character_instance::UP, false},
    };
    avm1_fixture f(button_movie());
    button_character_instance* button = button_of(f);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->has_keypress_event());
    EXPECT_TRUE(button->can_handle_mouse_event());
    for (const event_case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        // Clears the log so that each row sees only its own output.
        f.host.ClearLog();
        EXPECT_EQ(button->on_event(event_id(c.event, c.key)), c.ran);
        EXPECT_EQ(traces(f), c.log);
        EXPECT_EQ(button->get_button_state(), c.state);
    }
}

TEST(Button, KeyIndexTable)
{
    // Pairs of key index and key code. Low indices are translated, such as 1 to 37 for the left
    // arrow; those without a key give 0, and from 32 up the rows map to themselves.
    const int table[][2] = {{1, 37},  {2, 39},  {3, 36},  {4, 35},  {5, 45},  {6, 46}, {7, 0},    {8, 8},
                            {9, 0},   {13, 13}, {14, 38}, {15, 40}, {16, 34}, {17, 33}, {18, 9}, {19, 0},
                            {31, 0},  {0, 0},   {32, 32}, {65, 65}, {127, 127}};
    for (const auto& row : table)
        EXPECT_EQ(button_character_instance::key_code_of_index(row[0]), row[1]) << row[0];
}

TEST(Button, DefineButtonRunsItsActionOnReleaseOnly)
{
    avm1_fixture f(button_movie(false));
    button_character_instance* button = button_of(f);
    ASSERT_NE(button, nullptr);
    // No action here has a key condition, so the button need not be offered key presses.
    EXPECT_FALSE(button->has_keypress_event());
    // These events must run nothing and answer false; the empty log below is checked before the
    // release adds its line.
    for (uint8_t e : {event_id::PRESS, event_id::ROLL_OUT, event_id::ROLL_OVER, event_id::DRAG_OUT})
        EXPECT_FALSE(button->on_event(event_id(e)));
    EXPECT_EQ(traces(f), "");
    EXPECT_TRUE(button->on_event(event_id(event_id::RELEASE)));
    EXPECT_EQ(traces(f), "clicked\n");
}

TEST(Button, PickingUsesHitRecordsOnly)
{
    avm1_fixture f(button_movie());
    button_character_instance* button = button_of(f);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->get_record_character(2), nullptr);  // no definition 40
    struct pick_case {
        float x, y;
        bool hit;
    };
    // The first point lies on the visible shape, which is no hit area. The second lies in the hit
    // shape, which spans 4000 to 6000 across and 0 to 2000 down; the last two miss it to the right
    // and below.
    const pick_case cases[] = {{1000, 1000, false}, {5000, 1000, true}, {7000, 1000, false}, {5000, 3000, false}};
    for (const pick_case& c : cases) {
        EXPECT_EQ(button->hit_test(c.x, c.y), c.hit) << c.x;
        EXPECT_EQ(button->get_topmost_mouse_entity(c.x, c.y) == button, c.hit) << c.x;
    }
    // A hidden button must not be picked, even at a point inside its hit area.
    button->set_visible(false);
    EXPECT_EQ(button->get_topmost_mouse_entity(5000, 1000), nullptr);
    button->set_visible(true);

    // The bound covers the shown record only.
    swfrt::rect bound;
    button->get_bound(&bound);
    EXPECT_FLOAT_EQ(bound.m_x_min, 0);
    EXPECT_FLOAT_EQ(bound.m_x_max, 2000);
    // No record has the down state, so the bound comes back inverted, with its minimum above its
    // maximum, which marks it as empty.
    button->on_event(event_id(event_id::PRESS));  // down: nothing shown
    button->get_bound(&bound);
    EXPECT_GT(bound.m_x_min, bound.m_x_max);
}

TEST(Button, SoundTagOnAButtonIsReadAndOnOtherCharactersSkipped)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DefineShapeRect(2, 1, 0, 2000, 0, 2000, {255, 0, 0, 255}));
    SwfButton::Record shown;
    shown.characterId = 1;
    writer.Add(SwfButton::DefineButton2(3, {shown}, {}));
    // One sound id for each of the four slots. Only slot 1 is set, so a shifted read would show,
    // and the movie defines no sound 5, so the slot can hold nothing more than the id.
    const int sounds[4] = {0, 5, 0, 0};
    writer.Add(SwfButton::DefineButtonSound(3, sounds));
    // Ids are checked against the definition's type before the sounds are stored: a shape and an
    // unknown id both leave a log line, and loading goes on.
    writer.Add(SwfButton::DefineButtonSound(1, sounds));  // a shape
    writer.Add(SwfButton::DefineButtonSound(9, sounds));  // nothing
    writer.ShowFrame();
    movie_fixture f(writer.End().Build());
    swfrt::movie_definition_sub* def = f.clip()->get_sprite_definition();
    swfrt::character_def* button = def->get_character_def(3);
    ASSERT_TRUE(button && button->is(swfrt::AS_BUTTON_DEF));
    const swfrt::button_sound* slots = static_cast<swfrt::button_character_definition*>(button)->get_sounds();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots[1].m_sound_id, 5);
    EXPECT_EQ(slots[0].m_sound_id, 0);
    // The button was written without actions, so its list is empty rather than holding a blank
    // entry.
    EXPECT_TRUE(static_cast<swfrt::button_character_definition*>(button)->get_actions().is_empty());
    EXPECT_TRUE(f.host.LogContains("button_sound_loader: character 1 is not a button; tag skipped\n"));
    EXPECT_TRUE(f.host.LogContains("button_sound_loader: character 9 is not a button; tag skipped\n"));
}

TEST(Button, RecordsReadTheirFilterListsAndBlendModesWithoutApplyingThem)
{
    // Record 1 has a glow and a blur, then the blend byte; record 2 follows
    // it, so the list was read to its end.
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DefineShapeRect(2, 1, 0, 2000, 0, 2000, {255, 0, 0, 255}));
    SwfButton::Record glowing;
    glowing.characterId = 1;
    glowing.blendMode = 3;
    // The bevel sits between the two kept filters on purpose: its bytes must be consumed even
    // though it is dropped, or the blur after it would be misread.
    glowing.filterList = SwfFilters::FilterList(
        {SwfFilters::Glow({10, 20, 30, 255}, 4, 2, 5), SwfFilters::Bevel({}, {}, 1, 1, 0, 1, 1),
         SwfFilters::Blur(3, 0)});
    SwfButton::Record plain;
    plain.characterId = 1;
    plain.depth = 2;
    SwfButton::Record cut;  // its list ends before the blur it names
    cut.characterId = 1;
    cut.depth = 3;
    // A count of one and the blur's id, with no filter data after them.
    cut.filterList = {1, 1};
    writer.Add(SwfButton::DefineButton2(3, {glowing, plain}, {}));
    // Button 4 is defined but not placed, so only its definition is checked.
    writer.Add(SwfButton::DefineButton2(4, {cut}, {}));
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(3).Name("btn")));
    writer.ShowFrame();
    avm1_fixture f(writer.End().Build());
    button_character_instance* button = button_of(f);
    ASSERT_NE(button, nullptr);
    swfrt::character* first = button->get_record_character(0);
    swfrt::character* second = button->get_record_character(1);
    ASSERT_TRUE(first && second);
    // The records keep what they read; their characters are placed without it.
    EXPECT_EQ(&first->get_effect(), &swfrt::effect::identity);
    EXPECT_EQ(&second->get_effect(), &swfrt::effect::identity);
    auto* def = static_cast<swfrt::button_character_definition*>(button->get_character_def());
    ASSERT_EQ(def->get_records().size(), 2);
    const swfrt::effect& e = def->get_records()[0].m_effect;
    // Three filters were written and two are kept, so the blur moves up to index 1.
    ASSERT_EQ(e.m_filters.size(), 2) << "the bevel is skipped";
    EXPECT_EQ(e.m_filters[0].m_id, swfrt::filter::GLOW);
    EXPECT_EQ(e.m_filters[0].m_color[2], 10);  // stored blue, green, red, alpha
    EXPECT_FLOAT_EQ(e.m_filters[0].m_blur_x, 4);
    EXPECT_EQ(e.m_filters[0].m_passes, 5);
    EXPECT_EQ(e.m_filters[1].m_id, swfrt::filter::BLUR);
    EXPECT_FLOAT_EQ(e.m_filters[1].m_blur_x, 3);
    EXPECT_EQ(e.m_blend_mode, 3);
    // The second record is read correctly only if the first one's filters and blend byte took
    // exactly their own length.
    EXPECT_TRUE(def->get_records()[1].m_effect.m_filters.is_empty());

    swfrt::character_def* damaged = f.clip()->get_sprite_definition()->get_character_def(4);
    // The damage costs the button its records but not its definition, so the id still resolves to
    // a button.
    ASSERT_TRUE(damaged && damaged->is(swfrt::AS_BUTTON_DEF));
    EXPECT_EQ(static_cast<swfrt::button_character_definition*>(damaged)->get_records().size(), 0)
        << "a cut list ends the records";
}

// A button whose records place the button itself (a cycle of length 1), or
// a second button that places the first (length 2): the movie plays, and
// the instance that would close the cycle is not made.
TEST(Button, CyclesOfButtonsPlacingEachOtherAreCut)
{
    struct cycle_case {
        const char* name;
        // With 3 the button names itself. With 4 it names the other button, whose second record
        // names 3 again.
        int second;  // the id record 1 of button 3 places
    };
    for (const cycle_case& c : {cycle_case{"length 1", 3}, cycle_case{"length 2", 4}}) {
        SCOPED_TRACE(c.name);
        // The event names are made on first use and kept until the host's
        // shut-down: none before, none after.
        swfrt::clear_standard_fnames();
        // Taken after the shared names are cleared, so that the figure after the run can be
        // compared exactly.
        const int swf_bytes = GetSWFMemoryUsage();
        {
            CSwfMovieWriter writer;
            writer.Add(SwfTags::DefineShapeRect(2, 1, 0, 2000, 0, 2000, {255, 0, 0, 255}));
            SwfButton::Record shape;
            shape.states = SwfButton::Up | SwfButton::HitTest;
            shape.characterId = 1;
            SwfButton::Record nested;
            nested.states = SwfButton::Up;
            // Button 3 may name id 4 before that tag has been read, so the reference can only be
            // followed once both are loaded.
            nested.characterId = c.second;
            nested.depth = 2;
            SwfButton::Record back = nested;
            // Copied from nested, so it has the same state and depth; only the id differs. In the
            // first case button 4 is defined but nothing places it.
            back.characterId = 3;
            writer.Add(SwfButton::DefineButton2(3, {shape, nested}, {}));
            writer.Add(SwfButton::DefineButton2(4, {shape, back}, {}));
            writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(3).Name("btn")));
            writer.ShowFrame();
            writer.ShowFrame();
            movie_fixture f(writer.End().Build());  // the log of the load is kept
            button_character_instance* button = button_of(f);
            ASSERT_NE(button, nullptr);
            // Advancing and drawing over several frames shows that the cut cycle causes no endless
            // recursion later, not just at load time.
            for (int i = 0; i < 4; ++i)
                f.movie_root->advance(1.0f / 30.0f, true);
            f.movie_root->display();
            EXPECT_NE(button->get_record_character(0), nullptr) << "the shape";
            // Records are numbered from zero, so this is the nested button, after the shape at 0.
            swfrt::character* inner = button->get_record_character(1);
            if (c.second == 3) {
                EXPECT_EQ(inner, nullptr) << "the button is not made inside itself";
            } else {
                ASSERT_NE(inner, nullptr) << "button 4 is made";
                auto* second = static_cast<button_character_instance*>(inner);
                EXPECT_NE(second->get_record_character(0), nullptr);
                // The cycle is cut as late as possible: button 4 exists with its shape, and only
                // the repeated button 3 is left out.
                EXPECT_EQ(second->get_record_character(1), nullptr) << "button 3 is not made inside button 4";
            }
            EXPECT_TRUE(f.host.LogContains("places itself again"));
            // The outer button still works: the point lies inside its own shape, which spans 0 to
            // 2000.
            EXPECT_TRUE(button->hit_test(500.0f, 500.0f));
        }
        // The block above has ended, so the player and its movie are already destroyed; only the
        // shared names still hold memory, and they go before the figures are compared.
        swfrt::clear_standard_fnames();
        EXPECT_EQ(GetSWFMemoryUsage(), swf_bytes) << "the runtime's memory returns when the player ends";
    }
}

} // namespace
} // namespace swfrt_test
