// Path lookup: segments match whole instance names at any depth below the
// previous segment, and the shallowest match wins.
#include <gtest/gtest.h>

#include "MenuMovieFixture.h"
#include "swf/as_value.h"
#include "swf/character.h"
#include "swf/display_list.h"
#include "swf/sprite_instance.h"

namespace {

const char kManifest[] = R"(root R
clip R.N.Z
clip R.P.Q.N.W
clip R.btnOk
)";

TEST(VazeziRUFind, ShallowestMatchWinsAndTheRestIsSearchedBelowIt)
{
    CMenuMovieFixture f(kManifest);
    ASSERT_TRUE(f.loaded);
    swfrt::character* root = f.menus->Find("R", f.menus->GetFlashRoot());
    ASSERT_NE(root, nullptr);
    swfrt::character* shallow = f.menus->Find("N", root);
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(shallow->get_parent(), root);
    EXPECT_NE(f.menus->Find("N.Z", root), nullptr);
    EXPECT_EQ(f.menus->Find("N.W", root), nullptr);  // W lies below the deeper N only
    EXPECT_NE(f.menus->Find("Q.N.W", root), nullptr);
}

TEST(VazeziRUFind, PartOfANameMatchesNothing)
{
    CMenuMovieFixture f(kManifest);
    swfrt::character* movie = f.menus->GetFlashRoot();
    EXPECT_EQ(f.menus->Find("R.btn", movie), nullptr);
    EXPECT_NE(f.menus->Find("R.btnOk", movie), nullptr);
    EXPECT_EQ(f.menus->Find(nullptr, movie), nullptr);
    EXPECT_EQ(f.menus->Find(std::string(300, 'a').c_str(), movie), nullptr);
}

// The lookup goes through each clip's table of its children's names: a
// child renamed, removed or put in front of an equal name is found as the
// list has it now, even when an earlier lookup found the old state.
TEST(VazeziRUFind, RenamedRemovedAndReorderedChildrenAreFoundAsTheyAreNow)
{
    CMenuMovieFixture f("root R\nclip R.A\nclip R.B\nclip R.C.A\n");
    ASSERT_TRUE(f.loaded);
    swfrt::character* root = f.menus->Find("R", f.menus->GetFlashRoot());
    ASSERT_NE(root, nullptr);
    swfrt::character* a = f.menus->Find("A", root);
    swfrt::character* b = f.menus->Find("B", root);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->get_parent(), root);
    b->set_member("_name", swfrt::as_value("Z"));
    EXPECT_EQ(f.menus->Find("B", root), nullptr);
    EXPECT_EQ(f.menus->Find("Z", root), b);
    // Two children of one name: the one first in depth order.
    b->set_member("_name", swfrt::as_value("A"));
    EXPECT_EQ(f.menus->Find("A", root), a);
    swfrt::display_list& list = static_cast<swfrt::sprite_instance*>(root)->get_display_list();
    list.swap_characters(a, b);
    EXPECT_EQ(f.menus->Find("A", root), b);
    // Both gone from the clip: the deeper A is the shallowest left.
    list.remove_display_object(a);
    list.remove_display_object(b);
    swfrt::character* deeper = f.menus->Find("A", root);
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(deeper->get_parent(), f.menus->Find("C", root));
}

TEST(VazeziRUFacade, ColourTransformKeepsRedAtHalfAlpha)
{
    CMenuMovieFixture f(kManifest);
    swfrt::character* clip = f.menus->Find("R.N");
    ASSERT_TRUE(f.menus->SetColorTransform(clip, 0x80FF0000u, 0));
    const swfrt::cxform& cx = clip->get_cxform();
    EXPECT_FLOAT_EQ(cx.m_[0][0], 1.0f);
    EXPECT_FLOAT_EQ(cx.m_[1][0], 0.0f);
    EXPECT_FLOAT_EQ(cx.m_[2][0], 0.0f);
    EXPECT_FLOAT_EQ(cx.m_[3][0], 128.0f / 255.0f);
}

TEST(VazeziRUFacade, LabelsAndEnabling)
{
    CMenuMovieFixture f("root R\nclip R.btnA\nclip R.btnB labels=focus_out,disabled\n");
    swfrt::character* a = f.menus->Find("R.btnA");
    swfrt::character* b = f.menus->Find("R.btnB");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(f.menus->GotoFrame(a, "missing", true));
    EXPECT_FALSE(f.menus->SetEnabled(a, true));  // already enabled: nothing plays
    EXPECT_TRUE(f.menus->SetEnabled(a, false));
    EXPECT_EQ(a->get_current_frame(), 12);       // "disabled", the seventh label
    EXPECT_TRUE(f.menus->SetEnabled(a, true));   // "activated"
    EXPECT_EQ(a->get_current_frame(), 10);
    EXPECT_TRUE(f.menus->SetEnabled(b, false));
    EXPECT_TRUE(f.menus->SetEnabled(b, true));   // no "activated": "focus_out"
    EXPECT_EQ(b->get_current_frame(), 0);
}

} // namespace
