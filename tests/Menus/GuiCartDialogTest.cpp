// A real cart's dialog on a small world reaches the HUD through the input
// processor's GUI event entry and the event engine, as in the game: the
// record crosses as its table handle and opens the vehicle-load menu; a
// building's record sent the same way opens its own.
#include <gtest/gtest.h>

#include "GuiHudFixture.h"
#include "baselib/EventTypes.h"
#include "VehicleTestSupport.h"
#include "logic/InputProcessorInstall.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "mapobjects/MapObjectServices.h"

namespace {

using namespace EventType;

// The input processor's entries are put back afterwards.
class GuiCartDialog : public VehicleTest {
protected:
    void TearDown() override
    {
        GameRunHooks() = m_sRun;
        GameStateHooks() = m_sState;
        MapObjectServices() = m_sObjects;
        VehicleTest::TearDown();
    }
    SGameRunHooks m_sRun = GameRunHooks();
    SGameStateHooks m_sState = GameStateHooks();
    SMapObjectServices m_sObjects = MapObjectServices();
};

TEST_F(GuiCartDialog, ACartsAndABuildingsDialogOpenTheirOwnMenus)
{
    CHudFixture f;
    ASSERT_TRUE(f.loaded);
    f.engine->RegisterHandle(f.gui.get());
    InstallInputProcessor();
    ASSERT_NE(VehicleServices().SendGuiEvent, nullptr);
    CCart* cart = AddCart(10, 10);
    ASSERT_NE(cart, nullptr);
    f.recorder.sent.clear();
    cart->FillDialog(false);
    ASSERT_EQ(f.recorder.sent.size(), 1u);
    EXPECT_EQ(f.recorder.sent[0].type, kOpenContextMenu);
    EXPECT_EQ(f.recorder.sent[0].lparam, static_cast<uint32_t>(InfoRecords::HandleOf(&g_cVehicleLoadInfo)));
    GUI_Hud* hud = GUI_Hud::GetInstance();
    EXPECT_EQ(hud->GetDialogId(), 21);
    EXPECT_TRUE(hud->GetContextProc() == &GUI_Hud::GuiDlgVehicleLoadContextProc);
    EXPECT_EQ(f.Frame("HUD.ContextMenus"), 21);
    g_cStorageInfo.m_iInfoKind = 6;
    VehicleServices().SendGuiEvent(static_cast<int>(kOpenContextMenu), &g_cStorageInfo);
    EXPECT_EQ(hud->GetDialogId(), 6);
    EXPECT_EQ(f.Frame("HUD.ContextMenus"), 6);
    f.engine->UnRegisterHandle(f.gui.get());
}

} // namespace
