// The built program as the run command starts it: under a virtual X server
// (xvfb-run), from a generated data folder, it opens its window (the 320 x
// 480 surface turned, 480 x 320), runs frames, and what the window shows is
// the logo state's picture: the
// generated logo ("texture9.pvr") on white; it then ends through SDL's quit
// event with exit code 0 and saved settings. The frame clock (10 ms a pass)
// keeps the logo's three seconds from running out while a loaded machine
// loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramSupport.h"
#include "ShellTestSupport.h"
#include "datagen/DataFolderGenerator.h"

namespace {

// Pixels of exactly this colour.
size_t CountColour(const SPpmPicture& p, uint8_t r, uint8_t g, uint8_t b)
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        n += p.rgb[i] == r && p.rgb[i + 1] == g && p.rgb[i + 2] == b;
    return n;
}

// The texels of the generated logo, which is drawn one texel per pixel
// (turned as the orientation says) on white: inside each area of one colour
// all pixels but an edge row and column show it exactly.
void ExpectTheLogo(const SPpmPicture& picture)
{
    const texwriter::CRgbaPicture logo = datagen::GeneratedLogo();
    struct SArea {
        int x, y;  // a texel of the area
        size_t atLeast;
    };
    for (const SArea& a : {SArea{50, 20, 31u * 23u}, SArea{100, 50, 15u * 15u}, SArea{5, 5, 127u * 14u}}) {
        const texwriter::SColour c = logo.At(a.x, a.y);
        EXPECT_GE(CountColour(picture, c.r, c.g, c.b), a.atLeast)
            << "logo colour " << int(c.r) << ", " << int(c.g) << ", " << int(c.b);
    }
    EXPECT_GE(CountColour(picture, 255, 255, 255), 320u * 480u - 128u * 64u - 400u) << "white around it";
}

TEST(ProgramUnderXvfb, OpensItsWindowRunsFramesAndShowsTheGeneratedLogo)
{
    const std::string unavailable = CheckModeUnavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    struct SCase {
        const char* portrait;
        int width, height;
    };
    // The window shows the surface turned, as a player holding the phone
    // sees it; HOMLINGS_PORTRAIT=1 shows the raw portrait surface.
    for (const SCase& c : {SCase{"0", 480, 320}, SCase{"1", 320, 480}}) {
        SCOPED_TRACE(c.portrait);
        CDataFolderScope data;
        const std::string shot = data.Path("window.ppm");
        SChildResult r;
        std::string why;
        ASSERT_TRUE(RunCheckModeUnderXvfb(data,
                                          {{"HOMLINGS_SCREENSHOT", shot}, {"HOMLINGS_SCREENSHOT_PASS", "20"},
                                           {"HOMLINGS_STEP_MS", "10"}, {"HOMLINGS_PORTRAIT", c.portrait}},
                                          r, why))
            << why;
        ASSERT_EQ(r.exitCode, 0) << r.err;
        SPpmPicture picture;
        ASSERT_TRUE(ReadPpm(shot, picture)) << "no screenshot: " << r.err;
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        ExpectTheLogo(picture);
        EXPECT_TRUE(std::filesystem::exists(data.Path("Save/homlings.sav"))) << "settings saved at the end";
    }
}

TEST(ProgramHeadless, RunsOffScreenWithoutAnyDisplay)
{
    const std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "the program is not built (HOMLINGS_BUILD_DIR)";
    CDataFolderScope data;
    std::filesystem::create_symlink(program, data.Executable());
    const std::string shot = data.Path("frame.ppm");
    SChildResult r;
    // llvmpipe draws on one thread here: the leak checker's stop-the-world
    // scan faults on the dynamic TLS of its worker threads in this set-up.
    ASSERT_TRUE(RunChild({data.Executable()},
                         {{"HOMLINGS_HEADLESS", "1"}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"LP_NUM_THREADS", "0"},
                          {"HOMLINGS_SCREENSHOT", shot}, {"HOMLINGS_SCREENSHOT_PASS", "5"}, {"HOMLINGS_STEP_MS", "10"}},
                         r));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SPpmPicture picture;
    ASSERT_TRUE(ReadPpm(shot, picture));
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 480);
    ExpectTheLogo(picture);
}

} // namespace
