// The program in this process with the real GUI manager over the generated
// menu movie, on SDL's dummy video driver with the test's clock: the logos
// menu, then the splash screen, then a click that opens the main menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "ProgramSupport.h"
#include "ShellTestSupport.h"
#include "main/IGUIManager.h"
#include "platform/Ticks.h"

namespace {

constexpr uint32_t kStep = 100;  // ms of the test's clock per pass

TEST(GuiStartup, LogosSplashAndAClickToTheMainMenu)
{
    ResetSettingsToBuiltIn();
    platform::CManualClock clock{0};
    CFakeSubsystems::SOptions options;
    options.gui = false;
    CFakeSubsystems fakes(options);
    InstallMenusSubsystem();
    CDataFolderScope data;
    CDummySdlDrivers video;
    long logosAt = -1, splashAt = -1, mainAt = -1;
    int clickPass = -1;
    const int rc = RunHomlingsInProcess(data.Executable(), [&](int pass) {
        const long now = static_cast<long>(clock.Now());
        GUI_Base* current = g_pGUIManager ? g_pGUIManager->GetCurrentMenu() : nullptr;
        if (current == GUI_Logos::GetInstance() && logosAt < 0)
            logosAt = now;
        if (current == GUI_Splash::GetInstance() && splashAt < 0) {
            splashAt = now;
            clickPass = pass;
            PushMouse(SDL_MOUSEBUTTONDOWN, 160, 240);
        }
        if (pass == clickPass + 1)
            PushMouse(SDL_MOUSEBUTTONUP, 160, 240);
        if (current == GUI_MenuMain::GetInstance() && mainAt < 0)
            mainAt = now;
        if (mainAt >= 0 || pass > 400)
            PushQuit();
        clock.Advance(kStep);
    });
    EXPECT_EQ(rc, 0);
    ASSERT_GE(logosAt, 0);
    EXPECT_GT(logosAt, 3000);
    EXPECT_LE(logosAt, 3000 + 2 * static_cast<long>(kStep));
    ASSERT_GE(splashAt, 0);
    EXPECT_GT(splashAt - logosAt, 5000 - 2 * static_cast<long>(kStep));
    EXPECT_LE(splashAt - logosAt, 5000 + 3 * static_cast<long>(kStep));
    EXPECT_GE(mainAt, splashAt);
}

} // namespace
