// The menu base: show and hide with the script hooks, the scrolling page's
// drift, pause after a wrap, speed factor and drag.
#include <gtest/gtest.h>

#include <string>

#include "GuiManagerFixture.h"
#include "Menus/GUI_BaseScrollable.h"
#include "Menus/GuiMenus.h"
#include "swf/as_value.h"
#include "swf/character.h"

namespace {

const char kManifest[] = R"(root Logos
root Page labels=none
clip Page.Area.Text rect=0,0,100,20
clip Page.Area.hitzone rect=0,0,400,300 color=202020
)";

// Keeps the text field it is given and reports a text height of 100, so the point at which the
// page wraps is known.
class CTestPage : public GUI_BaseScrollable {
public:
    CTestPage() : GUI_BaseScrollable("Page") {}
    void SetText(swfrt::character* field) override
    {
        filled = field;
        if (field)
            field->set_member("textHeight", swfrt::as_value(100));
    }
    swfrt::character* filled = nullptr;
};

int s_iDisplacement = 0;

struct PageFixture : CGuiManagerFixture {
    PageFixture() : CGuiManagerFixture(kManifest)
    {
        // The lambda captures nothing, so it can serve as a plain function entry; it reads the
        // displacement from the file's variable at each call.
        GuiServices().GetTouchDisplacementY = [](int) { return s_iDisplacement; };
        // A menu made after the movie: registered as the manager registers
        // its own, once it is whole.
        page = std::make_unique<CTestPage>();
        gui->RegisterMenu(page.get());
    }
    // The page is destroyed here, before the base fixture and the manager it is registered with.
    ~PageFixture() { page.reset(); }
    // Passes a hit-zone event straight to the page, without going through the manager.
    void Event(int kind)
    {
        VazeziRU::Event e;
        e.character = Clip("Page.Area.hitzone");
        e.name = "hitzone";
        e.kind = kind;
        page->OnEvent(e);
    }
    std::unique_ptr<CTestPage> page;
};

TEST(GuiBase, ShowingTwiceRunsOnPushTwice)
{
    CGuiManagerFixture f;
    GUI_Base* menu = GUI_MenuMain::GetInstance();
    menu->Show();
    // Show does not check whether the menu is already visible, so the push hook runs again. A
    // single Hide is still enough to hide the clip.
    menu->Show();
    swfrt::as_value count;
    ASSERT_TRUE(menu->m_pClip->get_member("pushCount", &count));
    EXPECT_EQ(count.to_number(), 2);
    EXPECT_EQ(menu->GetAnimOverCount(), 0);
    EXPECT_TRUE(menu->IsVisible());
    menu->Hide();
    menu->m_pClip->get_member("popCount", &count);
    EXPECT_EQ(count.to_number(), 1);
    EXPECT_FALSE(menu->m_pClip->get_visible());
}

TEST(GuiBase, CommonCommandsDriveTheStack)
{
    CGuiManagerFixture f;
    f.gui->SwitchMenu(GUI_MenuMain::GetInstance());
    GUI_MenuMain::GetInstance()->OnFSCommand("pushmenu", "MenuOptions");  // any case
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuOptions::GetInstance());
    GUI_MenuOptions::GetInstance()->OnFSCommand("PushMenu", "MenuOptionsSound");
    // Removes what lies above the main menu and leaves that menu on top.
    GUI_MenuOptions::GetInstance()->OnFSCommand("PopAllAbove", "MenuMain");
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuMain::GetInstance());
    GUI_MenuMain::GetInstance()->OnFSCommand("SetText", "nobar");  // nothing
    // A null command is ignored, and PopAll below works without an argument.
    GUI_MenuMain::GetInstance()->OnFSCommand(nullptr, "x");
    GUI_MenuMain::GetInstance()->OnFSCommand("PopAll", nullptr);
    EXPECT_EQ(f.gui->GetCurrentMenu(), nullptr);
}

TEST(GuiBase, PauseCommandStopsInputOnlyInAGame)
{
    CGuiManagerFixture f;
    GUI_Hud::GetInstance()->OnFSCommand("pause", "");
    EXPECT_TRUE(f.gui->IsInputEnabled());
    CGuiManagerFixture::s_bGameRunning = true;
    // Gives the command an entry to call now that a game is running; the first attempt, without a
    // game, left input enabled.
    GuiServices().PauseGame = [] {};
    GUI_Hud::GetInstance()->OnFSCommand("pause", "");
    EXPECT_FALSE(f.gui->IsInputEnabled());
}

TEST(GuiBaseScrollable, DriftsUpwardAndHoldsAfterAWrap)
{
    PageFixture f;
    ASSERT_TRUE(f.page->IsRegistered());
    f.page->SetPauseAfterWrap(3000);
    f.gui->PushMenu(f.page.get());
    ASSERT_NE(f.page->filled, nullptr);
    EXPECT_FLOAT_EQ(f.page->AreaY(), 280);
    f.page->Update(100);
    EXPECT_FLOAT_EQ(f.page->AreaY(), 279);
    int updates = 1;
    // Each update moves the text up by 1, so update 340 reaches -60, which is not yet below the
    // limit. Update 341 reaches -61 and wraps to 280. The cap of 1000 ends the loop if no wrap
    // comes.
    while (f.page->AreaY() != 280 && updates < 1000) {
        f.page->Update(100);
        ++updates;
    }
    EXPECT_EQ(updates, 341);  // 100 pixels of text have left the top (y < -60)
    // The pause of 3000 lasts for 30 updates of 100; the 31st moves the page again.
    for (int i = 0; i < 30; ++i) {
        f.page->Update(100);
        EXPECT_FLOAT_EQ(f.page->AreaY(), 280) << i;
    }
    f.page->Update(100);
    EXPECT_FLOAT_EQ(f.page->AreaY(), 279);
}

TEST(GuiBaseScrollable, SpeedFactorAndDrag)
{
    PageFixture f;
    f.page->SetSpeedFactor(0.5f);
    f.gui->PushMenu(f.page.get());
    // The drift is a fixed step per update and does not grow with the time passed: 1 at factor 1
    // for 100 above, 0.5 at factor 0.5 for 16 here.
    f.page->Update(16);
    EXPECT_FLOAT_EQ(f.page->AreaY(), 279.5f);
    f.Event(VazeziRU::PRESS);
    // The drag adds its displacement to the position: 279.5 + 2 = 281.5. The next update has no
    // new drag event, so the page stays there although this value is still 2.
    s_iDisplacement = 2;
    f.Event(VazeziRU::DRAG);
    f.page->Update(16);
    EXPECT_FLOAT_EQ(f.page->AreaY(), 281.5f);  // the drag moves it, no drift while grabbed
    f.page->Update(16);
    EXPECT_FLOAT_EQ(f.page->AreaY(), 281.5f);
    f.Event(VazeziRU::RELEASE);
    f.page->Update(16);
    EXPECT_FLOAT_EQ(f.page->AreaY(), 281.0f);  // 2 / 4 is 0: the page simply drifts on
    // The velocity is kept without the speed factor: -1 * 0.5 gives the step from 281.5 to 281.
    EXPECT_FLOAT_EQ(f.page->Velocity(), -1.0f);
}

} // namespace
