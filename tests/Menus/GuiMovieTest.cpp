// The game's menu movie: written from its manifest, every menu root clip and
// every control path of the control table is found in it.
#include <gtest/gtest.h>

#include "MenuMovieFixture.h"
#include "Menus/ControlTable.h"
#include "guiswf/GuiManifest.h"
#include "swf/character.h"

namespace {

const char* const kMenus[33] = {"Logos", "Splash", "MenuMain", "MenuOptions", "MenuOptionsAutosave",
    "MenuOptionsSound", "MenuSelectLanguage", "MenuSelectLanguageFirstRun", "MenuCampaign", "MenuCampaign3x3",
    "MenuCampaignRoman", "MenuCampaignDark", "MenuBriefing", "Loading", "Saving", "FadeScreen", "HUD",
    "BuildInfo", "Sidebar", "igm", "cheats", "MissionEnd", "MenuLoad", "IGMLoadAndSave", "IGMSave",
    "MenuStatistics", "MenuConfirm", "MenuMediaLibrary", "MenuCredits", "IGMObjective", "MenuInfo", "MenuHelp",
    "MenuHistory"};

TEST(GuiMovie, HasEveryMenuRootClip)
{
    CMenuMovieFixture f(GuiSwf::GameManifest());
    ASSERT_TRUE(f.loaded);
    for (const char* name : kMenus) {
        swfrt::character* clip = f.menus->Find(name, f.menus->GetFlashRoot());
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->get_parent(), f.menus->GetFlashRoot()) << name;
    }
}

TEST(GuiMovie, EveryControlPathResolves)
{
    CMenuMovieFixture f(GuiSwf::GameManifest());
    ASSERT_TRUE(f.loaded);
    for (int id = 1; id < kControlCount; ++id)
        EXPECT_NE(f.menus->Find(s_sControlTypes[id].path, f.menus->GetFlashRoot()), nullptr)
            << s_sControlTypes[id].path;
}

TEST(GuiMovie, DoubledHudSegmentResolvesToTheSameClip)
{
    CMenuMovieFixture f(GuiSwf::GameManifest());
    swfrt::character* root = f.menus->GetFlashRoot();
    EXPECT_EQ(f.menus->Find("HUD.HUD.ResourceBar.Panel.hitzone", root),
              f.menus->Find("HUD.ResourceBar.Panel.hitzone", root));
}

TEST(GuiMovie, ManifestMistakesNameTheirLine)
{
    GuiSwf::Movie m;
    std::string error;
    EXPECT_FALSE(GuiSwf::Build("root A\nclip B.btnX\n", m, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(GuiSwf::Build("root A color=XYZ\n", m, &error));
    EXPECT_FALSE(GuiSwf::Build("root A\nroot A\n", m, &error));
}

} // namespace
