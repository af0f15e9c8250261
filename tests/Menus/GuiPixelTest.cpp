// The main menu of the game's menu movie drawn by the GUI manager on Mesa's
// GLES 1.1 off screen: the manifest's named points show their colours.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GuiManagerFixture.h"
#include "Menus/GuiMenus.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "logic/InfoRecords.h"
#include "main/GameSettings.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "platform/HeadlessGL.h"
#include "swf/character.h"
#include "swf/get_fontfile.h"

namespace {

// The landscape movie lies turned on the portrait surface: movie x runs
// down the screen, movie y from right to left.
void ScreenOf(int movieX, int movieY, int& x, int& y)
{
    x = 319 - movieY;
    y = movieX;
}

void Draw(CGuiManagerFixture& f)
{
    f.gui->update(16);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    f.gui->draw();
    glFinish();
}

TEST(GuiPixels, MainMenuShowsItsNamedPoints)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid())
        GTEST_SKIP() << gl.Error();
    CGuiManagerFixture f;
    ASSERT_TRUE(f.loaded);
    f.gui->SwitchMenu(GUI_MenuMain::GetInstance());
    Draw(f);
    const GuiSwf::Movie movie = GuiSwf::BuildOrThrow(GuiSwf::GameManifest());
    ASSERT_FALSE(movie.points.empty());
    for (const GuiSwf::Point& p : movie.points) {
        int x, y;
        ScreenOf(p.x, p.y, x, y);
        const platform::SRgba c = gl.ScreenPixel(x, y);
        EXPECT_NEAR(c.r, (p.rgb >> 16) & 0xFF, 2) << p.name;
        EXPECT_NEAR(c.g, (p.rgb >> 8) & 0xFF, 2) << p.name;
        EXPECT_NEAR(c.b, p.rgb & 0xFF, 2) << p.name;
    }
}

// The colour at the centre of a clip's first pixels, read back from the
// screen: the numbered clips tint each frame with the frame's colour.
platform::SRgba ClipPixel(platform::CHeadlessGL& gl, CGuiManagerFixture& f, const char* path)
{
    swfrt::character* ch = f.Clip(path);
    if (!ch)
        return {};
    const swfrt::matrix& m = ch->get_world_matrix();
    int x, y;
    ScreenOf(static_cast<int>(m.m_[0][2] / 20) + 3, static_cast<int>(m.m_[1][2] / 20) + 3, x, y);
    return gl.ScreenPixel(x, y);
}

void ExpectFrameColour(const platform::SRgba& c, int frame, const char* what)
{
    const uint32_t rgb = GuiSwf::FrameColour(frame);
    EXPECT_NEAR(c.r, (rgb >> 16) & 0xFF, 2) << what << " frame " << frame;
    EXPECT_NEAR(c.g, (rgb >> 8) & 0xFF, 2) << what << " frame " << frame;
    EXPECT_NEAR(c.b, rgb & 0xFF, 2) << what << " frame " << frame;
}

// The soldier panel's slots, the side bar's frame per kind, and the bars
// drawn: the goods grid of a Viking port shows each button's good, the
// soldiers' list the race's pictures, the goods overview's strip its goods.
TEST(GuiPixels, SoldierSlotsAndSideBarsShowTheirPictures)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid())
        GTEST_SKIP() << gl.Error();
    CGuiManagerFixture f;
    ASSERT_TRUE(f.loaded);
    CPlayerManager::m_iLocalPlayer = 0;
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 1;
    f.gui->ResetHud();
    f.gui->PushMenu(GUI_Hud::GetInstance());
    g_cSoldierInfo.Clear();
    g_cSoldierInfo.m_aSlots[1] = {50, 0, 1};
    g_cSoldierInfo.m_aSlots[10] = {80, 0, 2};
    g_cSoldierInfo.m_iInfoKind = 18;
    CEvn_Event open(EventType::kOpenContextMenu, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&g_cSoldierInfo)));
    f.gui->OnEvent(open);
    Draw(f);
    ExpectFrameColour(ClipPixel(gl, f, "HUD.ContextMenus.InfoBox.Panel.unit0"), 61 + 30, "slot 0");
    ExpectFrameColour(ClipPixel(gl, f, "HUD.ContextMenus.InfoBox.Panel.unit1"), 61 + 45, "slot 1");
    const auto openBar = [&](CInfoExchange& record, int kind) {
        record.m_iInfoKind = kind;
        CEvn_Event bar(EventType::kOpenSideBar, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&record)));
        f.gui->OnEvent(bar);
        f.gui->update(40);
        Draw(f);
    };
    g_cAddSoldierSideBarInfo.Clear();
    for (int kind : {11, 16, 38}) {
        openBar(g_cAddSoldierSideBarInfo, kind);
        ExpectFrameColour(ClipPixel(gl, f, "Sidebar"), kind, "side bar");
    }
    ExpectFrameColour(ClipPixel(gl, f, "Sidebar.FindHomlings.leader.img"), 61 + 44, "Viking squad leader");
    openBar(g_cPortGoodsOutBarInfo, 14);
    ExpectFrameColour(ClipPixel(gl, f, "Sidebar.btnGood15.img"), 5, "battle axe");
    ExpectFrameColour(ClipPixel(gl, f, "Sidebar.btnGood22.img"), 19, "honey");
    ExpectFrameColour(ClipPixel(gl, f, "Sidebar.btnGood0.img"), 22, "log");
    openBar(g_cAddSoldierSideBarInfo, 16);
    ExpectFrameColour(ClipPixel(gl, f, "Sidebar.Warriors.Leader.img"), 61 + 44, "Viking squad leader");
    ExpectFrameColour(ClipPixel(gl, f, "Sidebar.Warriors.Medic0.img"), 61 + 38, "axe warrior");
    openBar(g_cGoodsStatisticInfo, 32);
    ExpectFrameColour(ClipPixel(gl, f, "Sidebar.GoodsOverview.Goods.good1.image"), 7, "boards");
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
}

// The front end drawn after taps: the German splash's background, the
// Zovi Vurud list's arrows at the top and, dragged and let go, at the bottom.
TEST(GuiPixels, FrontEndPicturesAndArrowsAfterTaps)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid())
        GTEST_SKIP() << gl.Error();
    CGuiManagerFixture f;
    ASSERT_TRUE(f.loaded);
    const int language = CGameSettings::m_iLanguage;
    CGameSettings::m_iLanguage = 2;
    f.gui->SwitchMenu(GUI_Splash::GetInstance());
    Draw(f);
    ExpectFrameColour(ClipPixel(gl, f, "Splash.bg"), 1, "the German splash");
    CGameSettings::m_iLanguage = language;
    f.gui->SwitchMenu(GUI_MenuCampaignDark::GetInstance());
    Draw(f);
    ExpectFrameColour(ClipPixel(gl, f, "MenuCampaignDark.ArrowUp"), 0, "nothing above");
    ExpectFrameColour(ClipPixel(gl, f, "MenuCampaignDark.ArrowDown"), 1, "rows below");
    // A finger drags the list far up; let go, it rests on its last row.
    f.Touch(EventType::kTouchBegan, 240, 300);
    f.gui->update(16);
    for (int step = 1; step <= 40; ++step) {
        f.Touch(EventType::kTouchMoved, 240, 300 - 10 * step);
        f.gui->update(16);
    }
    f.Touch(EventType::kTouchEnded, 240, -100);
    for (int i = 0; i < 40; ++i)
        f.gui->update(16);
    Draw(f);
    ExpectFrameColour(ClipPixel(gl, f, "MenuCampaignDark.ArrowUp"), 1, "rows above");
    ExpectFrameColour(ClipPixel(gl, f, "MenuCampaignDark.ArrowDown"), 0, "the last row shown");
}

// The context menus' frame per dialog id and the Roman farm category's
// build buttons, read back from the screen.
TEST(GuiPixels, ContextMenuFramesAndBuildButtonsShowTheirNumbers)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid())
        GTEST_SKIP() << gl.Error();
    CGuiManagerFixture f;
    ASSERT_TRUE(f.loaded);
    CPlayerManager::m_iLocalPlayer = 0;
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
    f.gui->ResetHud();
    f.gui->PushMenu(GUI_Hud::GetInstance());
    const struct {
        CInfoExchange* record;
        int dialog, frame;
    } menus[] = {{&g_cSoldierInfo, 18, 18}, {&g_cStorageInfo, 6, 6}, {&g_cVehicleLoadInfo, 24, 21}};
    for (const auto& m : menus) {
        m.record->m_iInfoKind = m.dialog;
        CEvn_Event open(EventType::kOpenContextMenu, 0, static_cast<uint32_t>(InfoRecords::HandleOf(m.record)));
        f.gui->OnEvent(open);
        Draw(f);
        ExpectFrameColour(ClipPixel(gl, f, "HUD.ContextMenus"), m.frame, "context menus");
    }
    GUI_Hud::GetInstance()->OnFSCommand("init_buildmenu", "2");
    Draw(f);
    for (int slot : {0, 8}) {
        const std::string img = "HUD.BuildMenu.btnBuilding" + std::to_string(slot) + ".img";
        ExpectFrameColour(ClipPixel(gl, f, img.c_str()), g_sBuildingMenu.m_aEntries[slot].m_iBuildingType,
                          img.c_str());
    }
    EXPECT_EQ(g_sBuildingMenu.m_aEntries[8].m_iBuildingType, BUILDING_VINYARD);
}

// DejaVu Sans for every font of the movie, so the texts are drawn.
bool DejaVu(const char*, bool, bool, char* path, int size)
{
    const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (static_cast<int>(std::strlen(file)) >= size)
        return false;
    std::strcpy(path, file);
    return true;
}

// How many pixels of a clip's rectangle (movie pixels from its origin) are
// red, and how many black, on the screen.
struct SInk {
    int red = 0;
    int black = 0;
};
SInk InkIn(platform::CHeadlessGL& gl, CGuiManagerFixture& f, const char* path, int width, int height)
{
    SInk ink;
    swfrt::character* ch = f.Clip(path);
    if (!ch)
        return ink;
    const swfrt::matrix& m = ch->get_world_matrix();
    const int mx = static_cast<int>(m.m_[0][2] / 20), my = static_cast<int>(m.m_[1][2] / 20);
    for (int dy = 0; dy < height; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
            int x, y;
            ScreenOf(mx + dx, my + dy, x, y);
            const platform::SRgba c = gl.ScreenPixel(x, y);
            ink.red += c.r > 150 && c.g < 90 && c.b < 90;
            ink.black += c.r < 60 && c.g < 60 && c.b < 60;
        }
    }
    return ink;
}

// A building site's delivered amounts: short of boards in red, the stones
// all there in black, on the info box's light ground.
TEST(GuiPixels, SiteBoardAmountsAreRedWhenShortAndBlackWhenComplete)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid())
        GTEST_SKIP() << gl.Error();
    swfrt::register_fontfile_callback(DejaVu);
    {
        CGuiManagerFixture f;
        ASSERT_TRUE(f.loaded);
        CPlayerManager::m_iLocalPlayer = 0;
        CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
        f.gui->ResetHud();
        f.gui->PushMenu(GUI_Hud::GetInstance());
        CBuildingSiteInfo& site = g_cBuildingSiteInfo;
        site.Clear();
        site.m_iInfoKind = 1;
        site.m_aCosts[0] = {GOOD_BOARD, 5};
        site.m_aDelivered[0] = {GOOD_BOARD, 3};
        site.m_aCosts[1] = {GOOD_STONE, 5};
        site.m_aDelivered[1] = {GOOD_STONE, 5};
        CEvn_Event open(EventType::kOpenContextMenu, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&site)));
        f.gui->OnEvent(open);
        Draw(f);
        const SInk boards = InkIn(gl, f, "HUD.ContextMenus.InfoBox.good0.text", 10, 14);
        const SInk stones = InkIn(gl, f, "HUD.ContextMenus.InfoBox.good1.text", 10, 14);
        EXPECT_GT(boards.red, 3);
        EXPECT_EQ(boards.black, 0);
        EXPECT_GT(stones.black, 3);
        EXPECT_EQ(stones.red, 0);
        // Delivered in full, the boards turn black at the next refresh.
        site.m_aDelivered[0].m_uCount = 5;
        CEvn_Event refresh(EventType::kRefreshContextMenu, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&site)));
        f.gui->OnEvent(refresh);
        Draw(f);
        const SInk done = InkIn(gl, f, "HUD.ContextMenus.InfoBox.good0.text", 10, 14);
        EXPECT_GT(done.black, 3);
        EXPECT_EQ(done.red, 0);
    }
    swfrt::register_fontfile_callback(nullptr);
}

// The zoom knob drawn where the zoom puts it: 11.0, 19.0 and 27.0 put it
// 60 px down, at its rest and 60 px up on its track.
TEST(GuiPixels, ZoomKnobIsDrawnWhereTheZoomPutsIt)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid())
        GTEST_SKIP() << gl.Error();
    CGuiManagerFixture f;
    ASSERT_TRUE(f.loaded);
    f.gui->ResetHud();
    f.gui->PushMenu(GUI_Hud::GetInstance());
    // The knob's middle at rest: its track's middle, 120 px down the screen.
    const int rest = 120 + 8;
    const struct {
        int zoom, shift;
    } cases[] = {{11 << 16, 60}, {19 << 16, 0}, {27 << 16, -60}};
    for (const auto& c : cases) {
        CEvn_Event zoom(EventType::kTriangleSizeSet, 0, static_cast<uint32_t>(c.zoom));
        f.gui->OnEvent(zoom);
        Draw(f);
        for (int shift : {60, 0, -60}) {
            int x, y;
            ScreenOf(4 + 12, rest + shift, x, y);
            const platform::SRgba p = gl.ScreenPixel(x, y);
            const bool knob = std::abs(p.r - 0xC0) <= 2 && std::abs(p.g - 0xC0) <= 2 && std::abs(p.b - 0xC0) <= 2;
            EXPECT_EQ(knob, shift == c.shift) << "zoom " << (c.zoom >> 16) << " looked " << shift << " px off";
        }
    }
}

} // namespace
