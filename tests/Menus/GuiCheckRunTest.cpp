// The built program in its check mode under a virtual X server (xvfb-run),
// as the run command starts it, on a frame clock (100 ms a pass): the
// logos, the splash screen, a scripted tap on it, and the window then shows
// the main menu's named points in their colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramSupport.h"
#include "ShellTestSupport.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"

namespace {

TEST(GuiCheckRun, TheScriptedTapOnTheSplashOpensTheMainMenu)
{
    const std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "the program is not built (HOMLINGS_BUILD_DIR)";
    const std::string xvfbRun = FindOnPath("xvfb-run");
    if (xvfbRun.empty())
        GTEST_SKIP() << "xvfb-run is not installed";
    CDataFolderScope data;
    std::filesystem::create_symlink(program, data.Executable());
    const std::string shot = data.Path("menu.ppm");
    // Splash from about 8.1 s, that is pass 82; the tap at pass 100, the
    // picture 30 passes later.
    SChildResult r;
    ASSERT_TRUE(RunUnderXvfb(xvfbRun, data.Executable(),
                             {{"HOMLINGS_SCREENSHOT", shot}, {"HOMLINGS_SCREENSHOT_PASS", "130"},
                              {"HOMLINGS_STEP_MS", "100"}, {"HOMLINGS_TAP", "100,160,240"},
                              {"SDL_AUDIODRIVER", "dummy"}},
                             r, 300));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SPpmPicture picture;
    ASSERT_TRUE(ReadPpm(shot, picture)) << "no screenshot: " << r.err;
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 480);
    const GuiSwf::Movie movie = GuiSwf::BuildOrThrow(GuiSwf::GameManifest());
    ASSERT_FALSE(movie.points.empty());
    for (const GuiSwf::Point& p : movie.points) {
        // The landscape movie lies turned in the portrait window.
        const int x = 319 - p.y;
        const int y = p.x;
        const uint8_t* c = &picture.rgb[(static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 3];
        EXPECT_NEAR(c[0], (p.rgb >> 16) & 0xFF, 2) << p.name;
        EXPECT_NEAR(c[1], (p.rgb >> 8) & 0xFF, 2) << p.name;
        EXPECT_NEAR(c[2], p.rgb & 0xFF, 2) << p.name;
    }
}

} // namespace
