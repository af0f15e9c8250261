// The built program in its check mode under a virtual X server (xvfb-run),
// as the run command starts it, on a frame clock (100 ms a pass): the
// logos, the splash screen, a scripted tap on it, and the window then shows
// the main menu upright with its named points in their colours; a further
// tap on a button opens its page, taps through the campaign pages open
// the first tutorial's briefing, and its Play and a tap on the ready
// loading screen show the tutorial's world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramSupport.h"
#include "datagen/PlayerPathScript.h"
#include "ShellTestSupport.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "gfx/SpriteIds.h"
#include "spritewriter/SpriteSetWriter.h"

namespace {

const uint8_t* PixelAt(const SPpmPicture& picture, int x, int y)
{
    return &picture.rgb[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 3];
}

// Runs the program in its check mode with the taps given (pass,x,y;...)
// and reads the window's picture after the pass.
bool RunWithTaps(const std::string& taps, int pass, SPpmPicture& picture, std::string& why)
{
    CDataFolderScope data;
    const std::string shot = data.Path("menu.ppm");
    SChildResult r;
    if (!RunCheckModeUnderXvfb(data,
                               {{"HOMLINGS_SCREENSHOT", shot}, {"HOMLINGS_SCREENSHOT_PASS", std::to_string(pass)},
                                {"HOMLINGS_STEP_MS", "100"}, {"HOMLINGS_TAP", taps}},
                               r, why))
        return false;
    if (r.exitCode != 0 || !ReadPpm(shot, picture)) {
        why = "exit code " + std::to_string(r.exitCode) + ": " + r.err;
        return false;
    }
    return true;
}

class GuiCheckRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = CheckModeUnavailable();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
    }
};

// Splash from about 8.1 s, that is pass 82; the tap at pass 100 (anywhere
// on the splash, here in window coordinates), the picture 30 passes later.
TEST_F(GuiCheckRun, TheScriptedTapOnTheSplashOpensTheMainMenuUpright)
{
    SPpmPicture picture;
    std::string why;
    ASSERT_TRUE(RunWithTaps("100,240,160", 130, picture, why)) << why;
    // The player holds the phone turned: the window is the landscape view.
    ASSERT_EQ(picture.width, 480);
    ASSERT_EQ(picture.height, 320);
    const GuiSwf::Movie movie = GuiSwf::BuildOrThrow(GuiSwf::GameManifest());
    ASSERT_FALSE(movie.points.empty());
    for (const GuiSwf::Point& p : movie.points) {
        const uint8_t* c = PixelAt(picture, p.x, p.y);
        EXPECT_NEAR(c[0], (p.rgb >> 16) & 0xFF, 2) << p.name;
        EXPECT_NEAR(c[1], (p.rgb >> 8) & 0xFF, 2) << p.name;
        EXPECT_NEAR(c[2], p.rgb & 0xFF, 2) << p.name;
    }
    // The label "Play" inside the play button (140, 80, 200 x 36, the text
    // from x 150): its pixels form a line of text, wide and low, at the
    // left of the button, as upright text does.
    int left = 480, right = -1, top = 320, bottom = -1;
    for (int y = 82; y < 114; ++y) {
        for (int x = 142; x < 338; ++x) {
            const uint8_t* c = PixelAt(picture, x, y);
            if (std::abs(c[0] - 0xC0) + std::abs(c[1] - 0x30) + std::abs(c[2] - 0x30) < 12)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left) << "no label pixels on the play button";
    EXPECT_GE(left, 148);
    EXPECT_LT(left, 170) << "the label starts at the button's left";
    EXPECT_GT(right - left, 2 * (bottom - top)) << "the text runs left to right";
    EXPECT_LE(bottom - top, 22);
}

// After the taps, the window's pixel (x, y) at the pass shows the page's
// background colour.
void ExpectPageAfterTaps(const char* taps, int pass, int x, int y, const uint8_t (&rgb)[3], const char* page)
{
    SPpmPicture picture;
    std::string why;
    ASSERT_TRUE(RunWithTaps(taps, pass, picture, why)) << why;
    ASSERT_EQ(picture.width, 480);
    const uint8_t* c = PixelAt(picture, x, y);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c[i], rgb[i], 2) << page << ", channel " << i;
}

TEST_F(GuiCheckRun, AClickOnAMainMenuButtonOpensItsPage)
{
    // The splash tap, then the options button (140, 168, 200 x 36).
    ExpectPageAfterTaps("100,240,160;130,240,186", 160, 240, 60, {0x50, 0x40, 0x30}, "the options page");
}

// Splash, play (140, 80), the Roman campaign (140, 80), its first tutorial
// (140, 80): the Roman list asks the front end for the briefing (event 118),
// which the shell then shows.
TEST_F(GuiCheckRun, TapsThroughTheCampaignPagesOpenTheTutorialBriefing)
{
    ExpectPageAfterTaps("100,240,160;130,240,98;160,240,98;190,240,98", 205, 240, 160, {0x30, 0x20, 0x10},
                        "the briefing");
}

// The briefing's Play (340, 270) starts the generated tutorial (event 117)
// behind the loading screen; a tap once it is ready leaves it, and the
// world frame shows the player's land around the start at (16, 16) in the
// middle of the view: grass, the road of row 16, the start goods' piles
// (the generated pile sprite, lit in full), the castle over the lake's
// corner with the land in its sight lit; and the finished storage area
// beside the start in its sprite's colours.
TEST_F(GuiCheckRun, TheTutorialsPlayAndATapOnTheLoadingScreenShowItsWorld)
{
    SPpmPicture picture;
    std::string why;
    ASSERT_TRUE(RunWithTaps("100,240,160;130,240,98;160,240,98;190,240,98;220,400,288;260,240,160", 290, picture, why))
        << why;
    ASSERT_EQ(picture.width, 480);
    // The channel first is the largest, then second, then third.
    auto dominant = [&](const char* name, int x, int y, int first, int second, int third) {
        const uint8_t* c = PixelAt(picture, x, y);
        EXPECT_GT(c[first], c[second] + 4) << name << " at " << x << ", " << y;
        EXPECT_GE(c[second], c[third]) << name << " at " << x << ", " << y;
    };
    dominant("grass", 212, 140, 1, 0, 2);
    dominant("the road", 230, 156, 0, 1, 2);
    const uint32_t pile = spritewriter::SpriteModuleColour(SpriteIds::kPiles, 14);
    const uint8_t* c = PixelAt(picture, 230, 168);
    EXPECT_NEAR(c[0], pile & 0xFF, 2) << "a pile";
    EXPECT_NEAR(c[1], (pile >> 8) & 0xFF, 2) << "a pile";
    EXPECT_NEAR(c[2], (pile >> 16) & 0xFF, 2) << "a pile";
    // The castle at the start is drawn over the lake's corner of the view,
    // and its sight lights the land that lay dark under the fog before.
    const uint8_t* castle = PixelAt(picture, 306, 225);
    EXPECT_FALSE(castle[1] > castle[0] + 4 && castle[0] >= castle[2]) << "grass where the castle stands";
    dominant("land in the castle's sight", 40, 280, 1, 0, 2);
    // The finished storage area at (21, 16), its anchor at (320, 160): its
    // standing frame's module drawn from (-32, -48) of the anchor, in the
    // sprite's colour dimmed by the light at the edge of the land.
    const uint32_t store = spritewriter::SpriteModuleColour(SpriteIds::Building(0, 34), 1);
    const uint8_t* b = PixelAt(picture, 296, 116);
    const double light = b[0] / static_cast<double>(store & 0xFF);
    EXPECT_GT(light, 0.5) << "the storage area";
    EXPECT_LE(light, 1.01) << "the storage area";
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(b[i], ((store >> (8 * i)) & 0xFF) * light, 3) << "the storage area, channel " << i;
}

} // namespace

namespace {

// The background colour a root clip of the generated movie is drawn in.
uint32_t RootColour(const std::string& manifest, const std::string& root)
{
    const std::string head = "root " + root + " ";
    const size_t line = manifest.find(head);
    const size_t end = manifest.find('\n', line);
    const size_t colour = manifest.find("color=", line);
    if (line == std::string::npos || colour == std::string::npos || colour > end)
        return 0xFFFFFFFF;
    return static_cast<uint32_t>(std::stoul(manifest.substr(colour + 6, 6), nullptr, 16));
}

// The events of the check mode's log ("event <type> ..."), in order.
std::vector<int> LoggedEvents(const std::string& out)
{
    std::vector<int> events;
    for (size_t at = out.find("event "); at != std::string::npos; at = out.find("event ", at + 1)) {
        if (at == 0 || out[at - 1] == '\n')
            events.push_back(std::atoi(out.c_str() + at + 6));
    }
    return events;
}

// Whether the wanted events come in the log in this order (others between).
bool InOrder(const std::vector<int>& log, const std::vector<int>& wanted)
{
    size_t next = 0;
    for (int e : log)
        next += next < wanted.size() && e == wanted[next];
    return next == wanted.size();
}

} // namespace

// A player's way by taps alone, as the tap script plays it on the frame
// clock: from the logos through the splash to the main menu, into the
// information and help pages; there the configured code of corner taps
// opens the cheat menu, whose "!unlocklevel" opens every mission; back to
// the main menu, the Roman campaign's fourth mission (type 3, the first
// beyond the tutorials) gives its briefing (118), Play starts it (120), and
// a tap on the ready loading screen (29) shows its world, and a tap on
// the HUD's pause button reaches the menus (not the map) and opens the
// pause menu. Its save pages write slot 0 and return to the game; the pause
// menu's exit asks (605, action 3) and yes ends the game (30), whose
// statistics (interrupted, nobody won) lead to the main menu; its load page
// loads slot 0 at once, a tap starts it (29); the pause menu's help page
// takes the code again and "!win" ends the game won (62 with the local
// alliance, 613 with 1); the mission end shows the won frame, then the
// statistics (the local player won), and "next" the next mission's
// briefing. Each stop's picture shows its page's colours; the program ends
// with the script and exit code 0.
TEST_F(GuiCheckRun, AScriptOfTapsLeadsFromTheLogosThroughHelpAndCheatCodeIntoACampaignMission)
{
    CDataFolderScope data;
    // Corner taps: 1 top left, 2 top right.
    {
        std::ofstream config(data.Path("Config/MainConfig.cfg"), std::ios::binary | std::ios::app);
        config << "[GUI]\r\n{\r\nCheatAccessCode = 121212121\r\n}\r\n";
    }
    const auto shot = [&](const char* name) { return data.Path(std::string(name) + ".ppm"); };
    const std::string script = datagen::PlayerPathScript(data.Path(""), false);
    SChildResult r;
    std::string why;
    ASSERT_TRUE(RunCheckModeUnderXvfb(data, {{"HOMLINGS_TAP", script}}, r, why)) << why;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(InOrder(LoggedEvents(r.out), {118, 120, 29, 605, 30, 29, 62, 613})) << r.out;
    // The question is the quit question with its action; the single player's
    // alliance is 1; the end is won.
    EXPECT_NE(r.out.find("\nevent 605 1781 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nevent 62 1 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nevent 613 1 0\n"), std::string::npos) << r.out;

    const std::string manifest = GuiSwf::GameManifest();
    const GuiSwf::Movie movie = GuiSwf::BuildOrThrow(manifest);
    struct SStop {
        const char* shot;
        const char* root;  // its background at (5, 5)
        bool mainPoints;   // the main menu's named points
    } stops[] = {
        {"main", "MenuMain", true},  {"info", "MenuInfo", false},         {"help", "MenuHelp", false},
        {"cheats", "cheats", false}, {"back", "MenuMain", true}, {"briefing", "MenuBriefing", false},
        {"igm", "igm", false},       {"save", "IGMSave", false},  {"confirm", "MenuConfirm", false},
        {"quit", "MenuStatistics", false}, {"load", "MenuLoad", false}, {"won", "MenuStatistics", false},
        {"next", "MenuBriefing", false},
    };
    for (const SStop& s : stops) {
        SCOPED_TRACE(s.shot);
        SPpmPicture picture;
        ASSERT_TRUE(ReadPpm(shot(s.shot), picture));
        ASSERT_EQ(picture.width, 480);
        const uint32_t rgb = RootColour(manifest, s.root);
        const uint8_t* c = PixelAt(picture, 5, 5);
        EXPECT_NEAR(c[0], (rgb >> 16) & 0xFF, 2);
        EXPECT_NEAR(c[1], (rgb >> 8) & 0xFF, 2);
        EXPECT_NEAR(c[2], rgb & 0xFF, 2);
        for (const GuiSwf::Point& p : s.mainPoints ? movie.points : std::vector<GuiSwf::Point>{}) {
            const uint8_t* q = PixelAt(picture, p.x, p.y);
            EXPECT_NEAR(q[0], (p.rgb >> 16) & 0xFF, 2) << p.name;
            EXPECT_NEAR(q[1], (p.rgb >> 8) & 0xFF, 2) << p.name;
            EXPECT_NEAR(q[2], p.rgb & 0xFF, 2) << p.name;
        }
    }
    // The mission end on its won frame (result 1: the mission was already
    // open); the first player's icon on "WIN" (frame 0) only after the won
    // game, "LOSE" (frame 1) after the interrupted one.
    const auto expectColour = [&](const char* name, int x, int y, uint32_t rgb) {
        SPpmPicture picture;
        ASSERT_TRUE(ReadPpm(shot(name), picture)) << name;
        const uint8_t* c = PixelAt(picture, x, y);
        EXPECT_NEAR(c[0], (rgb >> 16) & 0xFF, 2) << name;
        EXPECT_NEAR(c[1], (rgb >> 8) & 0xFF, 2) << name;
        EXPECT_NEAR(c[2], rgb & 0xFF, 2) << name;
    };
    expectColour("end", 5, 5, GuiSwf::FrameColour(1));
    expectColour("won", 52, 76, GuiSwf::FrameColour(0));
    expectColour("won", 52, 102, GuiSwf::FrameColour(1));
    expectColour("quit", 52, 76, GuiSwf::FrameColour(1));
    // In the mission: the grass about the start.
    SPpmPicture game;
    ASSERT_TRUE(ReadPpm(shot("game"), game));
    const uint8_t* grass = PixelAt(game, 212, 140);
    EXPECT_GT(grass[1], grass[0] + 4);
    EXPECT_GE(grass[0], grass[2]);
}
