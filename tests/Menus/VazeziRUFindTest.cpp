// Path lookup: segments match whole instance names at any depth below the
// previous segment, and the shallowest match wins.
#include <gtest/gtest.h>

#include "MenuMovieFixture.h"
#include "swf/character.h"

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
