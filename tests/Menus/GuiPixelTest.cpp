// The main menu of the game's menu movie drawn by the GUI manager on Mesa's
// GLES 1.1 off screen: the manifest's named points show their colours.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstdio>

#include "GuiManagerFixture.h"
#include "Menus/GuiMenus.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "platform/HeadlessGL.h"

namespace {

// The landscape movie lies turned on the portrait surface: movie x runs
// down the screen, movie y from right to left.
void ScreenOf(int movieX, int movieY, int& x, int& y)
{
    x = 319 - movieY;
    y = movieX;
}

TEST(GuiPixels, MainMenuShowsItsNamedPoints)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid())
        GTEST_SKIP() << gl.Error();
    CGuiManagerFixture f;
    ASSERT_TRUE(f.loaded);
    f.gui->SwitchMenu(GUI_MenuMain::GetInstance());
    f.gui->update(16);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    f.gui->draw();
    glFinish();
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

} // namespace
