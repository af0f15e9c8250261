/*
 * Checks a depth-ordered list of movie characters: adding, replacing, moving, masking and removing
 * them, and finding them by name. Each test builds its own fixture of a recording render handler,
 * a movie and a list, so drawing is judged by the recorded calls and not by pixels. Lookup by name
 * has a form that ignores letter case and loses its entry when a child of that name leaves, and an
 * exact form that follows the depth order. Script handlers report into one global event list,
 * which has to be cleared before the step under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_handler_scope.h"
#include "swf/bitmap_character.h"
#include "swf/display_list.h"
#include "swf/generic_character.h"
#include "swf/render.h"
#include "swf_movie_fixture.h"
#include "swfrt_object_test_support.h"

namespace swfrt_test {
namespace {

using swfrt::character;
using swfrt::display_list;

std::vector<std::string> g_events;

void on_kill_focus(const fn_call&)
{
    g_events.push_back("onKillFocus");
}

void on_unload(const fn_call&)
{
    g_events.push_back("onUnload");
}

// Characters over one bitmap definition of 1 x 1 pixels each, numbered by
// the order their bitmaps were made (draw_bitmap #n).
struct list_fixture {
    // Each call makes a new bitmap, so the first character made in a test draws as #0, the second
    // as #1 and so on. The result is a raw pointer: a test that still needs the character after it
    // has left the list must hold it in a smart_ptr.
    character* make_char(const char* name, int id = 1)
    {
        swfrt::smart_ptr<swfrt::bitmap_character> def(
            new (swf::MEMHINT_DEFAULT) swfrt::bitmap_character(f.owner, render_bitmap()));
        character* ch = new (swf::MEMHINT_DEFAULT) swfrt::generic_character(f.owner, def, nullptr, id);
        ch->set_name(name);
        return ch;
    }
    swfrt::bitmap_info* render_bitmap() { return swfrt::render::create_bitmap_info_empty(); }
    std::vector<std::string> draws() const
    {
        std::vector<std::string> out;
        for (const std::string& call : render.handler.m_vCalls) {
            // The prefix is 12 characters long, so the text from there to the next space is the
            // bitmap number, such as #1. Mask calls are kept whole, which lets a test check their
            // order among the draws.
            if (call.compare(0, 12, "draw_bitmap ") == 0)
                out.push_back(call.substr(12, call.find(' ', 12) - 12));
            else if (call.find("mask") != std::string::npos)
                out.push_back(call);
        }
        return out;
    }
    // Members are destroyed in reverse order: the list lets go of its characters first, then the
    // movie goes, and the render scope last.
    recording_handler_scope render;
    movie_fixture f;
    display_list list;
};

TEST(DisplayList, ReplacingSendsKillFocusThenUnload)
{
    list_fixture l;
    character* old = l.make_char("old");
    old->set_member("onKillFocus", as_value(on_kill_focus));
    old->set_member("onUnload", as_value(on_unload));
    l.list.add_display_object(old, 3, true, nullptr, nullptr, nullptr, 0, 0);
    // Drops whatever adding the first character may have sent, so that only the replacement is
    // judged.
    g_events.clear();
    l.list.add_display_object(l.make_char("new"), 3, true, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"onKillFocus", "onUnload"}));
    ASSERT_EQ(l.list.size(), 1);
    EXPECT_EQ(l.list.get_character(0)->get_name(), "new");
    // Without replacement both stay, the newer one first (drawn under).
    l.list.add_display_object(l.make_char("under"), 3, false, nullptr, nullptr, nullptr, 0, 0);
    ASSERT_EQ(l.list.size(), 2);
    EXPECT_EQ(l.list.get_character(0)->get_name(), "under");
    EXPECT_EQ(l.list.get_character_at_depth(3)->get_name(), "under");
}

TEST(DisplayList, HighestDepth)
{
    list_fixture l;
    // 16384 is the lowest answer, given even for an empty list or for depth 5. Above it the result
    // is one past the highest depth in use, so 16390 gives 16391.
    EXPECT_EQ(l.list.get_highest_depth(), 16384);
    l.list.add_display_object(l.make_char("a"), 5, true, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(l.list.get_highest_depth(), 16384);
    l.list.add_display_object(l.make_char("b"), 16390, true, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(l.list.get_highest_depth(), 16391);
}

TEST(DisplayList, HitzoneIsNeverDrawn)
{
    list_fixture l;
    l.list.add_display_object(l.make_char("hitzone"), 1, true, nullptr, nullptr, nullptr, 0, 0);
    l.list.add_display_object(l.make_char("HitZone"), 2, true, nullptr, nullptr, nullptr, 0, 0);
    character* hidden = l.make_char("hidden");
    hidden->set_visible(false);
    l.list.add_display_object(hidden, 3, true, nullptr, nullptr, nullptr, 0, 0);
    l.render.handler.Clear();
    l.list.display();
    // #0 carries the exact name hitzone and #2 is invisible. HitZone differs in letter case, so it
    // counts as an ordinary child and is drawn as #1.
    EXPECT_EQ(l.draws(), (std::vector<std::string>{"#1"}));
}

TEST(DisplayList, MaskCoversTheDepthsUpToItsClipDepth)
{
    list_fixture l;
    for (int depth = 1; depth <= 7; ++depth)
        l.list.add_display_object(l.make_char(""), depth, true, nullptr, nullptr, nullptr, 0, depth == 2 ? 5 : 0);
    l.render.handler.Clear();
    l.list.display();
    // Depth d draws bitmap #(d - 1). The child at depth 2 has clip depth 5, so #1 is drawn as the
    // mask itself, depths 3 to 5 (#2 to #4) are drawn under it, and the mask is switched off
    // before depth 6 (#5). The clip depth is inclusive.
    const std::vector<std::string> expected = {"#0", "begin_submit_mask", "#1", "end_submit_mask", "#2", "#3",
                                               "#4", "disable_mask", "#5", "#6"};
    EXPECT_EQ(l.draws(), expected);
}

TEST(DisplayList, NameIndexNeverNamesARemovedChild)
{
    list_fixture l;
    character* first = l.make_char("Ok");
    character* second = l.make_char("Ok");
    l.list.add_display_object(first, 1, true, nullptr, nullptr, nullptr, 0, 0);
    l.list.add_display_object(second, 2, true, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(l.list.get_character_by_name_i("ok"), first);
    EXPECT_EQ(l.list.get_character_by_name("ok"), nullptr);
    EXPECT_EQ(l.list.get_character_by_name("Ok"), first);
    // The entry is held by name and not by child: it named the first one, yet removing the second
    // takes it away while the first stays in the list.
    l.list.remove_display_object(second);
    EXPECT_EQ(l.list.get_character_by_name_i("OK"), nullptr);  // the name left with either child
    EXPECT_EQ(l.list.size(), 1);

    // A child renamed after it was added leaves no entry under its old name.
    character* renamed = l.make_char("before");
    l.list.add_display_object(renamed, 5, true, nullptr, nullptr, nullptr, 0, 0);
    renamed->set_member("_name", as_value("after"));
    // An id of -1 matches whatever stands at the depth; this child was made with id 1.
    l.list.remove_display_object(5, -1);
    EXPECT_EQ(l.list.get_character_by_name_i("before"), nullptr);
    EXPECT_EQ(l.list.get_character_by_name_i("after"), nullptr);
}

// Children renamed in every way before they leave: no entry of the index
// names one afterwards, under any name it had, and the others keep theirs.
TEST(DisplayList, NoRenamedChildIsNamedByTheIndexOnceItLeaves)
{
    struct rename_row {
        const char* how;
        std::vector<const char*> names;  // the first when added, then renames
    };
    const rename_row rows[] = {
        {"never renamed", {"a"}},
        {"renamed once", {"a", "b"}},
        {"renamed twice", {"a", "b", "c"}},
        {"renamed back", {"a", "b", "a"}},
        {"case only", {"a", "A"}},
        {"to the name of a staying child", {"a", "stay"}},
        {"from no name", {"", "a"}},
        {"to no name", {"a", ""}},
    };
    for (const rename_row& row : rows) {
        // Both ways of leaving the list are tried for each row, since both have to clean the
        // index.
        for (bool clear : {false, true}) {
            SCOPED_TRACE(std::string(row.how) + (clear ? ", list cleared" : ", child removed"));
            list_fixture l;
            character* stay = l.make_char("stay");
            l.list.add_display_object(stay, 1, true, nullptr, nullptr, nullptr, 0, 0);
            // This reference keeps the child alive after the list drops it, so its address can
            // still be compared and the same child added again.
            swfrt::smart_ptr<character> moving(l.make_char(row.names[0]));
            l.list.add_display_object(moving.get_ptr(), 2, true, nullptr, nullptr, nullptr, 0, 0);
            for (size_t i = 1; i < row.names.size(); ++i)
                moving->set_member("_name", as_value(row.names[i]));
            if (clear)
                l.list.clear();
            else
                l.list.remove_display_object(2, -1);
            for (const char* name : row.names)
                EXPECT_NE(l.list.get_character_by_name_i(name), moving.get_ptr()) << name;
            // The entry under the leaving child's name goes with it, whoever
            // it names.
            const bool stay_kept = !clear && vx_string::stricmp(row.names.back(), "stay") != 0;
            EXPECT_EQ(l.list.get_character_by_name_i("stay"), stay_kept ? stay : nullptr);
            // Put back under its last name, it is found by that name only.
            l.list.add_display_object(moving.get_ptr(), 3, true, nullptr, nullptr, nullptr, 0, 0);
            for (const char* name : row.names) {
                // The comparison ignores letter case as the index does, so in the row from a to A
                // both spellings must find the child.
                const bool last = vx_string::stricmp(name, row.names.back()) == 0;
                const bool taken = stay_kept && vx_string::stricmp(name, "stay") == 0;
                if (!last || taken)
                    EXPECT_NE(l.list.get_character_by_name_i(name), moving.get_ptr()) << name;
                else
                    EXPECT_EQ(l.list.get_character_by_name_i(name), moving.get_ptr()) << name;
            }
            // Leaving a second time must clean up the entry made by the second addition, too.
            l.list.remove_display_object(3, -1);
            for (const char* name : row.names)
                EXPECT_NE(l.list.get_character_by_name_i(name), moving.get_ptr()) << name;
        }
    }
}

// The exact lookup by name: the first in depth order among equal names,
// following additions at lower depths, depth changes, swaps and removals.
TEST(DisplayList, ExactNameLookupFollowsTheDepthOrder)
{
    list_fixture l;
    character* deep = l.make_char("slot");
    l.list.add_display_object(deep, 5, true, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(l.list.find_named("slot", 4), deep);
    // The length is part of the key, so a mere prefix of a stored name does not match.
    EXPECT_EQ(l.list.find_named("slo", 3), nullptr);
    EXPECT_EQ(l.list.find_named("Slot", 4), nullptr);  // letter case counts
    character* shallow = l.make_char("slot");
    l.list.add_display_object(shallow, 2, true, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(l.list.find_named("slot", 4), shallow);
    // The order of the list decides, not the order of addition: with shallow at 9, deep at 5 comes
    // first again.
    l.list.change_character_depth(shallow, 9);
    EXPECT_EQ(l.list.find_named("slot", 4), deep);
    // The two exchange depths 9 and 5, which puts shallow in front.
    l.list.swap_characters(shallow, deep);
    EXPECT_EQ(l.list.find_named("slot", 4), shallow);
    // Unlike the index that ignores letter case, this lookup still finds the other child of the
    // same name.
    l.list.remove_display_object(shallow);
    EXPECT_EQ(l.list.find_named("slot", 4), deep);
    l.list.clear();
    EXPECT_EQ(l.list.find_named("slot", 4), nullptr);
}

TEST(DisplayList, MovesRemovesAndDepthChanges)
{
    list_fixture l;
    const swfrt::matrix moved = [] {
        swfrt::matrix m;
        m.m_[0][2] = 100.0f;
        return m;
    }();
    // A move on an empty list and a move to a vacant depth each log their own message and leave
    // the list as it is.
    l.list.move_display_object(1, nullptr, &moved, nullptr, 0, 0);
    EXPECT_TRUE(l.f.host.LogContains("error: move_display_object() -- no objects on display list\n"));
    character* a = l.make_char("a", 7);
    l.list.add_display_object(a, 1, true, nullptr, nullptr, nullptr, 0, 0);
    l.list.move_display_object(9, nullptr, &moved, nullptr, 0, 0);
    EXPECT_TRUE(l.f.host.LogContains("error: move_display_object() -- no object at depth 9\n"));
    l.list.move_display_object(1, nullptr, &moved, nullptr, 0.5f, 0);
    // The character holds the caller's address and not a copy, so a matrix passed in has to live
    // as long as the character uses it.
    EXPECT_EQ(a->get_matrix_ptr(), &moved);
    EXPECT_FLOAT_EQ(a->get_ratio(), 0.5f);
    // The child at depth 1 has id 7. An id that does not match stops the removal and is logged.
    l.list.remove_display_object(1, 8);
    EXPECT_TRUE(l.f.host.LogContains("remove_display_object: no character at depth 1 with id 8\n"));
    EXPECT_EQ(l.list.size(), 1);
    character* b = l.make_char("b");
    l.list.add_display_object(b, 4, true, nullptr, nullptr, nullptr, 0, 0);
    // Depth 9 lies behind b at depth 4, so the list is reordered and a moves from index 0 to index
    // 1.
    l.list.change_character_depth(a, 9);
    EXPECT_EQ(l.list.get_character(1), a);
    // Depths 9 and 4 change hands, so a comes first again.
    l.list.swap_characters(a, b);
    EXPECT_EQ(l.list.get_character(0), a);
    // Depth 1 is vacant by now, so nothing is removed even though a child with id 7 is in the
    // list.
    l.list.remove_display_object(1, 7);  // a stands at depth 9 now
    EXPECT_EQ(l.list.size(), 2);
    l.list.clear();
    EXPECT_EQ(l.list.size(), 0);
}

TEST(DisplayList, ReplacementKeepsThePredecessorsPlacement)
{
    list_fixture l;
    character* old = l.make_char("old");
    l.list.add_display_object(old, 2, true, nullptr, nullptr, nullptr, 0, 0);
    // Positions are stored in twips, 20 to a pixel, so 12 pixels become the 240 expected below.
    old->set_member("_x", as_value(12.0));
    character* fresh = l.make_char("fresh");
    // The null pointers give no new placement, so the newcomer takes over the one its predecessor
    // had, including what a script changed, and holds it in a matrix of its own.
    l.list.replace_display_object(fresh, 2, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(fresh->get_matrix().m_[0][2], 240.0f);
    EXPECT_TRUE(fresh->has_own_matrix());
    // Nothing at the depth: a plain add.
    character* other = l.make_char("other");
    l.list.replace_display_object(other, 6, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(l.list.get_character_at_depth(6), other);
}

} // namespace
} // namespace swfrt_test
