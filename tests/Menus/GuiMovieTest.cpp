// The game's menu movie: written from its manifest, every menu root clip and
// every control path of the control table is found in it, and the front
// end's buttons and pages carry labels of the generated texts table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "GuiManagerFixture.h"
#include "MenuMovieFixture.h"
#include "Menus/ControlTable.h"
#include "datagen/DataFolderGenerator.h"
#include "defines/J6DefineNames.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "swf/character.h"
#include "textsbar/TextsBarWriter.h"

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
        EXPECT_NE(ShowControl(f.menus.get(), s_sControlTypes[id].path), nullptr) << s_sControlTypes[id].path;
}

TEST(GuiMovie, DoubledHudSegmentResolvesToTheSameClip)
{
    CMenuMovieFixture f(GuiSwf::GameManifest());
    swfrt::character* root = f.menus->GetFlashRoot();
    EXPECT_EQ(f.menus->Find("HUD.HUD.ResourceBar.Panel.hitzone", root),
              f.menus->Find("HUD.ResourceBar.Panel.hitzone", root));
}

int StringIdOf(const std::string& define)
{
    for (int id = textsbar::kFirstId; id <= textsbar::kLastId; ++id) {
        const char* name = CJ6DefineNames::GetStringIDName(id);
        if (name && define == name)
            return id;
    }
    return -1;
}

// The define of the text field directly below the clip path, "" for none.
std::string LabelOf(const GuiSwf::Movie& movie, const std::string& clip)
{
    const std::string prefix = clip + ".STR_";
    for (const std::string& path : movie.paths) {
        if (path.compare(0, prefix.size(), prefix) == 0 && path.find('.', prefix.size()) == std::string::npos)
            return path.substr(prefix.size());
    }
    return std::string();
}

// Whether a text field the code writes ("txt...") lies directly below the clip.
bool HasOwnField(const GuiSwf::Movie& movie, const std::string& clip)
{
    const std::string prefix = clip + ".txt";
    for (const std::string& path : movie.paths)
        if (path.compare(0, prefix.size(), prefix) == 0 && path.find('.', prefix.size()) == std::string::npos)
            return true;
    return false;
}

// The English text of a label; "" when the table has only its placeholder.
std::string EnglishText(const std::string& define)
{
    const int id = StringIdOf(define);
    if (id < 0)
        return std::string();
    const std::string text = datagen::GeneratedText(0, id);
    return text == textsbar::SyntheticText(0, id) ? std::string() : text;
}

TEST(GuiMovie, EveryFrontEndButtonAndPageHasALabelOfTheTextsTable)
{
    const GuiSwf::Movie movie = GuiSwf::BuildOrThrow(GuiSwf::GameManifest());
    // The in-game panels show icons, not words; the hidden cheat menu's
    // commands have no texts in the table.
    const std::set<std::string> iconRoots = {"HUD", "Sidebar", "BuildInfo", "cheats"};
    std::map<std::string, std::set<std::string>> labelsOfPage;
    int buttons = 0;
    for (const std::string& path : movie.paths) {
        const size_t dot = path.rfind('.');
        const std::string root = path.substr(0, path.find('.'));
        if (dot == std::string::npos || path.compare(dot + 1, 3, "btn") != 0 || iconRoots.count(root))
            continue;
        // Knobs and the areas a drag ends on show no words; the media list's
        // slots are named by the platform's labels, and a button with a
        // text field of its own gets its words from the code.
        const std::string name = path.substr(dot + 1);
        if (name == "btnSlider" || name.rfind("btnDummy", 0) == 0 ||
            (root == "MenuMediaLibrary" && name.rfind("btnSlot", 0) == 0) || HasOwnField(movie, path))
            continue;
        ++buttons;
        const std::string define = LabelOf(movie, path);
        EXPECT_FALSE(define.empty()) << path << " has no label";
        EXPECT_FALSE(EnglishText(define).empty()) << path << ": " << define;
        EXPECT_TRUE(labelsOfPage[root].insert(define).second) << path << " repeats a neighbour's label " << define;
    }
    EXPECT_GE(buttons, 20);
    for (const char* page : {"MenuOptions", "MenuOptionsAutosave", "MenuOptionsSound", "MenuSelectLanguage",
                             "MenuCampaign", "MenuLoad", "MenuHelp"})
        EXPECT_FALSE(EnglishText(LabelOf(movie, page)).empty()) << page << " has no heading";
    EXPECT_EQ(EnglishText(LabelOf(movie, "MenuMain.Title")), "Homlings");
    EXPECT_EQ(EnglishText(LabelOf(movie, "MenuMain.btnOptions")), "Options");
    EXPECT_EQ(EnglishText(LabelOf(movie, "MenuOptions")), "Options");
    EXPECT_EQ(EnglishText(LabelOf(movie, "MenuOptions.btnBack")), "Back");
}

TEST(GuiMovie, ClipsLiveOnTheirFramesAtComputedPlaces)
{
    CMenuMovieFixture f("root A frames=4\nclip A.x{0..2} on=1-2 rect={n*10+5},0,4,4 color=FF0000\n");
    ASSERT_TRUE(f.loaded);
    swfrt::character* a = f.menus->Find("A", f.menus->GetFlashRoot());
    const int present[4] = {0, 1, 1, 0};
    for (int frame : {0, 1, 2, 3, 1, 0}) {
        f.menus->GotoFrame(a, frame, false);
        swfrt::character* x1 = f.menus->Find("x1", a);
        EXPECT_EQ(x1 != nullptr, present[frame] == 1) << frame;
        if (x1)
            EXPECT_EQ(x1->get_matrix().m_[0][2], 15 * 20);
    }
}

TEST(GuiMovie, ManifestMistakesNameTheirLine)
{
    GuiSwf::Movie m;
    std::string error;
    EXPECT_FALSE(GuiSwf::Build("root A\nclip B.btnX\n", m, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(GuiSwf::Build("root A color=XYZ\n", m, &error));
    EXPECT_FALSE(GuiSwf::Build("root A\nroot A\n", m, &error));
    EXPECT_FALSE(GuiSwf::Build("root A\nclip A.b on=1\n", m, &error)) << "on= needs a parent with frames";
    EXPECT_FALSE(GuiSwf::Build("root A frames=2\nclip A.b on=2\n", m, &error)) << "a frame past the parent's";
    EXPECT_FALSE(GuiSwf::Build("root A\nclip A.b drag=0,0,1,1 cmd=x\n", m, &error));
    EXPECT_FALSE(GuiSwf::Build("root A\nclip A.b{0..1} rect={n/2},0,1,1\n", m, &error));
}

} // namespace
