// The menus as the device and the logic reach them: raw touches of the
// portrait surface through the touch tracker and the event engine (events
// 5, 6 and 7 turned by the screen orientation), the sounds of the message
// events, and what a movie lacking a menu reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GuiManagerFixture.h"
#include "Menus/GuiMenus.h"
#include "Menus/ZoreDA.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "main/ISoundManager.h"
#include "main/TextMsgHandler.h"
#include "platform/TouchScreenPalmPre.h"
#include "support/RecordingSounds.h"

namespace {

using namespace EventType;

// A finger on the device: raw points of the portrait surface go through the
// tracker, which turns them by the orientation and sends events 5, 6 and 7
// through the event engine to the GUI manager, as in the program.
class CDevice {
public:
    CDevice(CGuiManagerFixture& f, int orientation) : m_f(f), m_iOrientation(orientation), m_cTracker(&m_iOrientation)
    {
        f.engine->RegisterHandle(f.gui.get());
        f.gui->SetScreenOrientation(orientation);
    }
    ~CDevice() { m_f.engine->UnRegisterHandle(m_f.gui.get()); }

    // A finger down at the landscape point (x, y), moved to (toX, toY)
    // and lifted there.
    void Drag(int x, int y, int toX, int toY)
    {
        Raw(x, y, TouchScreenPalmPre::KIND_DOWN);
        Raw(toX, toY, TouchScreenPalmPre::KIND_MOTION);
        Raw(toX, toY, TouchScreenPalmPre::KIND_UP);
        for (int i = 0; i < 3; ++i)
            m_f.gui->update(40);
    }
    // A tap, moving one pixel while down.
    void Tap(int x, int y) { Drag(x, y, x + 1, y); }

private:
    // Where the device reports the landscape point.
    void Raw(int x, int y, int kind)
    {
        int rx = x;
        int ry = y;
        if (m_iOrientation == 1) {  // the tracker turns (rx, ry) into (ry, 320 - rx)
            rx = 320 - y;
            ry = x;
        } else if (m_iOrientation == 3) {  // into (480 - ry, rx)
            rx = y;
            ry = 480 - x;
        }
        m_cTracker.OnEvent(rx, ry, kind, 0);
        m_dNow += 0.04;
        m_cTracker.update(m_dNow);
        m_cTracker.ProcessEvents();
    }

    CGuiManagerFixture& m_f;
    int m_iOrientation;
    TouchScreenPalmPre m_cTracker;
    double m_dNow = 1.0;
};

int CountEvents(const CGuiManagerFixture& f, uint32_t type)
{
    int n = 0;
    for (const auto& e : f.recorder.sent)
        n += e.type == type;
    return n;
}

TEST(GuiDevice, RawTouchesOfEitherOrientationOpenTheMenusPages)
{
    for (int orientation : {1, 3}) {
        SCOPED_TRACE(orientation);
        CGuiManagerFixture f;
        CDevice device(f, orientation);
        f.gui->SwitchMenu(GUI_Splash::GetInstance());
        device.Tap(240, 160);
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuMain::GetInstance());
        // A press on btnOptions dragged off it and lifted elsewhere: no click.
        device.Drag(240, 186, 20, 20);
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuMain::GetInstance());
        device.Tap(240, 186);  // btnOptions
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuOptions::GetInstance());
        device.Tap(80, 288);  // btnBack
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuMain::GetInstance());
        // The recorder stands before the GUI manager and sees each press
        // arrive (the GUI manager then holds the capture for the rest).
        EXPECT_EQ(CountEvents(f, kTouchBegan), 4);
    }
}

TEST(GuiDevice, MessageEventsPlayTheirGuiSounds)
{
    CGuiManagerFixture f;
    CRecordingSounds sound;
    ISoundManager* saved = g_pSoundManager;
    g_pSoundManager = &sound;
    const uint32_t list = CTextMsgHandler::kSendBufferHandle;
    struct {
        uint32_t type;
        std::vector<int> played;
    } cases[] = {
        {kMessageList, {76}},        // the message bell
        {kMessageListUrgent, {78}},  // the urgent sound
        {kMessageListQuiet, {}},
        {kMessageListAlert, {}},
    };
    for (const auto& c : cases) {
        sound.effects.clear();
        CEvn_Event e(c.type, list, 1u);
        EXPECT_TRUE(f.gui->OnEvent(e)) << c.type;
        EXPECT_EQ(sound.effects, c.played) << c.type;
    }
    g_pSoundManager = saved;
}

TEST(GuiDevice, AMissingMenuIsReportedOnce)
{
    ::testing::internal::CaptureStdout();
    {
        // A movie with the main menu only: every other menu is missing.
        // Menus made for the load register from their constructor and
        // again from the load's list; a later registration is one more.
        CGuiManagerFixture f("root MenuMain\n");
        ASSERT_TRUE(f.loaded);
        f.gui->RegisterMenu(GUI_MenuOptions::GetInstance());
        EXPECT_FALSE(GUI_MenuOptions::GetInstance()->IsRegistered());
    }
    std::fflush(stdout);
    const std::string text = ::testing::internal::GetCapturedStdout();
    const std::string line = " Error : Menu named MenuOptions not found in flash file ";
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << text;
    EXPECT_EQ(text.find(" Error : Menu named MenuMain "), std::string::npos);
}

} // namespace
