// The logic's GUI events as the GUI manager hands them to the HUD, the side
// bar and the confirm dialog: records arrive as information-record handles,
// the message list as the text handler's send-buffer handle, the cursor
// object as its handle; each reaches the hook of its menu. The red arrows
// of the tutorial sit in every control clip of the table.
#include <gtest/gtest.h>

#include "GuiManagerFixture.h"
#include "Menus/ControlTable.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "logic/InfoRecords.h"
#include "main/TextMsgHandler.h"
#include "swf/as_value.h"
#include "swf/sprite_instance.h"

namespace {

using namespace EventType;

// Hands the event straight to the GUI manager, without the event engine, and returns what its
// OnEvent returns. The tests expect true even for events whose handle resolves to nothing, since
// such events are consumed too.
bool Send(CGuiManagerFixture& f, uint32_t type, uint32_t w = 0, uint32_t l = 0)
{
    CEvn_Event e(type, w, l);
    return f.gui->OnEvent(e);
}

// Gives -1 for a null character or a member that isn't there, so a missing call counter can't pass
// for a count of 0.
double Member(swfrt::character* ch, const char* name)
{
    swfrt::as_value v;
    return ch && ch->get_member(name, &v) ? v.to_number() : -1;
}

// An event parameter is 32 bits wide, so a record crosses as its table handle and not as a
// pointer. The record must be one the table knows: 0 is among the values the HUD refuses.
uint32_t Handle(const CInfoExchange& record)
{
    return static_cast<uint32_t>(InfoRecords::HandleOf(&record));
}

TEST(GuiEvents, ContextMenuEventsResolveTheirRecordHandles)
{
    CGuiManagerFixture f;
    GUI_Hud* hud = GUI_Hud::GetInstance();
    // Closing first gives a known start, with no context proc set, so the proc checked further
    // down comes from the open event.
    EXPECT_TRUE(Send(f, kCloseContextMenu));
    ASSERT_EQ(hud->GetContextProc(), nullptr);
    ASSERT_NE(Handle(g_cStorageInfo), 0u);
    // The kind must be set before the open event, because the HUD takes its dialog id from the
    // record: 6 here, read back below.
    g_cStorageInfo.m_iInfoKind = 6;
    EXPECT_TRUE(Send(f, kOpenContextMenu, 0, Handle(g_cStorageInfo)));
    EXPECT_EQ(hud->GetContextProc(), &GUI_Hud::GuiDlgStorageContextProc);
    EXPECT_EQ(hud->GetDialogId(), 6);
    // The refresh carries another record than the open one on purpose. If a refresh chose the menu
    // anew, the proc would no longer be the storage one.
    EXPECT_TRUE(Send(f, kRefreshContextMenu, 0, Handle(g_cBuildingInfo)));
    EXPECT_EQ(hud->GetContextProc(), &GUI_Hud::GuiDlgStorageContextProc) << "a refresh keeps the menu";
    // Unknown handles are consumed and change nothing.
    for (uint32_t bad : {0u, 39u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(Send(f, kOpenContextMenu, 0, bad)) << bad;
        EXPECT_EQ(hud->GetContextProc(), &GUI_Hud::GuiDlgStorageContextProc) << bad;
    }
    // Only the proc tells whether a menu is open. After the close it is null while the dialog id
    // still reads 6.
    EXPECT_TRUE(Send(f, kCloseContextMenu));
    EXPECT_EQ(hud->GetContextProc(), nullptr);
    EXPECT_EQ(hud->GetDialogId(), 6) << "the id is kept";
}

TEST(GuiEvents, SideBarEventsResolveTheirRecordHandles)
{
    CGuiManagerFixture f;
    GUI_Sidebar* bar = GUI_Sidebar::GetInstance();
    EXPECT_TRUE(Send(f, kCloseSideBar));
    g_cWeaponSideBarInfo.m_iInfoKind = 11;
    // 1000 resolves to no record. The event is still consumed, but the bar stays closed as the
    // event before left it.
    EXPECT_TRUE(Send(f, kOpenSideBar, 0, 1000));
    EXPECT_FALSE(bar->IsOpen());
    EXPECT_TRUE(Send(f, kOpenSideBar, 0, Handle(g_cWeaponSideBarInfo)));
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_EQ(bar->GetCurrentKind(), 11);
    // A refresh redraws the bar from its record; one without a record does not.
    g_cWeaponSideBarInfo.m_aSlots[0] = {34, 5, 0, 0};
    EXPECT_TRUE(Send(f, kRefreshSideBar, 0, Handle(g_cWeaponSideBarInfo)));
    EXPECT_EQ(f.TextOf("Sidebar.Weapons.weapon0.txtAmount"), "5");
    // The record now holds 9 while the clip still shows 5. A refresh with handle 0 must leave the
    // 5; a redraw from the remembered record would show 9.
    g_cWeaponSideBarInfo.m_aSlots[0].m_iAmount = 9;
    EXPECT_TRUE(Send(f, kRefreshSideBar, 0, 0));
    EXPECT_EQ(f.TextOf("Sidebar.Weapons.weapon0.txtAmount"), "5");
    EXPECT_TRUE(Send(f, kCloseSideBar));
    EXPECT_FALSE(bar->IsOpen());
}

TEST(GuiEvents, ConfirmQuestionGetsItsTextAndActionAndIsPushed)
{
    CGuiManagerFixture f;
    // The first parameter is the text id and the second the action kept for the answer. The
    // fixture's text for id 818 is "text 818".
    EXPECT_TRUE(Send(f, kConfirmQuestion, 818, 3));
    EXPECT_EQ(GUI_MenuConfirm::GetInstance()->GetQuestion(), "text 818");
    EXPECT_EQ(GUI_MenuConfirm::GetInstance()->GetAction(), 3);
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuConfirm::GetInstance());
}

// Plays the cursor object service: only handle 1 exists. For other handles it returns false and
// leaves out untouched, so the HUD has to supply the cleared values itself.
bool Ghost(uint32_t handle, SGuiCursorObject& out)
{
    if (handle != 1)
        return false;
    out = SGuiCursorObject{12, 34, 0xFF00FF00u, true, true};
    return true;
}

TEST(GuiEvents, ZoomAndDragControlsReachTheHud)
{
    CGuiManagerFixture f;
    GUI_Hud* hud = GUI_Hud::GetInstance();

    struct {
        uint32_t type, w, l;
        bool service;
        // A marker event packs its position into the second parameter, x in the low 16 bits and y
        // in the high ones: 7 << 16 | 5 gives x 5, y 7. The halves are unsigned, so 0xFFFF gives x
        // 65535 and y 0, not -1. The first parameter is the visibility. For a cursor building it
        // is the object's handle instead, and the position comes from the service. The fourth row
        // follows a visible ghost, so its zeros show that a failed lookup clears the old state.
        GUI_Hud::SDragControls expect;
    } cases[] = {
        {kPositionMarkerMoved, 1, 7u << 16 | 5u, false, {5, 7, 0xFFFFFFFFu, true, false}},
        {kPositionMarkerMoved, 0, 0xFFFFu, false, {0xFFFF, 0, 0xFFFFFFFFu, false, false}},
        {kCursorBuildingMoved, 1, 0, true, {12, 34, 0xFF00FF00u, true, true}},
        {kCursorBuildingMoved, 2, 0, true, {0, 0, 0, false, false}},   // no such ghost
        {kCursorBuildingMoved, 1, 0, false, {0, 0, 0, false, false}},  // no service
    };
    for (const auto& c : cases) {
        // Set anew for each row. The last row has no service, so the hook is null again when the
        // test ends.
        GuiServices().CursorObject = c.service ? Ghost : nullptr;
        EXPECT_TRUE(Send(f, c.type, c.w, c.l)) << c.type;
        const GUI_Hud::SDragControls& d = hud->GetDragControls();
        EXPECT_EQ(d.x, c.expect.x) << c.type << " " << c.w;
        EXPECT_EQ(d.y, c.expect.y) << c.type << " " << c.w;
        EXPECT_EQ(d.colour, c.expect.colour) << c.type << " " << c.w;
        EXPECT_EQ(d.visible, c.expect.visible) << c.type << " " << c.w;
        EXPECT_EQ(d.yesDisabled, c.expect.yesDisabled) << c.type << " " << c.w;
    }
}

TEST(GuiEvents, MessageListsArriveAsTheSendBufferHandle)
{
    CGuiManagerFixture f;
    GUI_Hud* hud = GUI_Hud::GetInstance();
    // The HUD keeps a pointer to the handler's own buffer, so the checks below compare addresses,
    // not message contents.
    const SSentMessage* buffer = CTextMsgHandler::ResolveSendBuffer(CTextMsgHandler::kSendBufferHandle);
    ASSERT_NE(buffer, nullptr);
    const uint32_t h = CTextMsgHandler::kSendBufferHandle;
    for (uint32_t type : {kMessageList, kMessageListQuiet, kMessageListUrgent, kMessageListAlert}) {
        // The count is the low 16 bits of the second parameter: 1 << 16 | 4 gives 4 messages, and
        // the index starts at 4 - 1 = 3.
        EXPECT_TRUE(Send(f, type, h, 1u << 16 | 4u)) << type;
        EXPECT_EQ(hud->GetMessages(), buffer) << type;
        EXPECT_EQ(hud->GetMessageCount(), 4) << type;
        EXPECT_EQ(hud->GetMessageIndex(), 3) << "the newest";
    }
    // The count of 4 sent along is dropped with the unknown list, so no count is left standing
    // beside a null pointer.
    EXPECT_TRUE(Send(f, kMessageListQuiet, 99, 4));
    EXPECT_EQ(hud->GetMessages(), nullptr) << "an unknown list";
    EXPECT_EQ(hud->GetMessageCount(), 0);
    // A count past the buffer's end is cut to the buffer (the window read
    // past it before).
    for (uint32_t type : {kMessageList, kMessageListAlert}) {
        EXPECT_TRUE(Send(f, type, h, 0xFFFFu)) << type;
        EXPECT_EQ(hud->GetMessageCount(), CTextMsgHandler::kSendBufferSize) << type;
        EXPECT_EQ(hud->GetMessageIndex(), CTextMsgHandler::kSendBufferSize - 1) << type;
    }
    EXPECT_TRUE(Send(f, kMessageListQuiet, 99, 4));  // the HUD left without a list
}

TEST(GuiEvents, TutorialMessageAndMarkedButtonReachTheHud)
{
    CGuiManagerFixture f;
    GUI_Hud* hud = GUI_Hud::GetInstance();
    swfrt::character* root = f.Clip("HUD");
    EXPECT_TRUE(Send(f, kTutorialMessage, 818, 0));
    EXPECT_EQ(Member(root, "showMessagesCalls"), 1);
    EXPECT_EQ(f.TextOf("HUD.Messages.TextArea.text"), "text 818");
    // Text id -1, sent as 0xFFFFFFFF, hides the message window instead of looking up a text.
    EXPECT_TRUE(Send(f, kTutorialMessage, static_cast<uint32_t>(-1), 0));
    EXPECT_EQ(Member(root, "hideMessagesCalls"), 1);
    EXPECT_TRUE(Send(f, kTutorialMarkedButton, 7));
    EXPECT_EQ(hud->GetBuildingBtnMarker(), 7);
}

// -1 for a missing clip matches neither arrow frame, 0 or 1.
int Frame(swfrt::character* ch)
{
    return ch ? ch->get_current_frame() : -1;
}

// The type check must come before the cast, as only sprites have a display list. An empty sprite
// gives 0, anything else -1.
int Shown(swfrt::character* ch)
{
    return ch && ch->is(swfrt::AS_SPRITE) ? static_cast<swfrt::sprite_instance*>(ch)->get_display_list().size() : -1;
}

TEST(GuiEvents, EveryControlHasARedArrowThatTheTutorialShowsAndHides)
{
    CGuiManagerFixture f;
    VazeziRU* movie = f.gui->GetMovie();
    // Starts at 1, so entry 0 of the control table is not checked.
    for (int id = 1; id < kControlCount; ++id) {
        const std::string path = std::string(s_sControlTypes[id].path) + ".RedArrow";
        swfrt::character* arrow = ShowControl(movie, path.c_str());
        ASSERT_NE(arrow, nullptr) << path;
        EXPECT_EQ(arrow->get_frame_count(), 2) << path;
        // Frame 0 of an arrow clip holds nothing and frame 1 holds the arrow, so the number of
        // children tells whether it can be seen.
        EXPECT_EQ(Shown(arrow), 0) << path;
    }
    struct {
        int control;
        uint32_t frame;
        // Control 3 is switched on and off again. 108 and 171 stay on, which the reset check below
        // needs.
        int shown;
    } cases[] = {{3, 1, 1}, {3, 0, 0}, {108, 1, 1}, {171, 1, 1}};
    for (const auto& c : cases) {
        // The first parameter is the arrow's frame and the second the control's id.
        EXPECT_TRUE(Send(f, kTutorialRedArrow, c.frame, static_cast<uint32_t>(c.control)));
        swfrt::character* arrow =
            movie->Find((std::string(s_sControlTypes[c.control].path) + ".RedArrow").c_str(), movie->GetFlashRoot());
        EXPECT_EQ(Frame(arrow), static_cast<int>(c.frame)) << c.control;
        EXPECT_EQ(Shown(arrow), c.shown) << c.control;
    }
    // The HUD's reset puts every arrow back and enables every control.
    movie->SetEnabled(f.Clip("HUD.btnMinimap"), false);
    GUI_Hud::GetInstance()->ResetControlMarks();
    for (int id : {108, 171})
        EXPECT_EQ(Frame(movie->Find((std::string(s_sControlTypes[id].path) + ".RedArrow").c_str(),
                                    movie->GetFlashRoot())),
                  id == 108 ? 0 : 1)
            << "only arrows below the HUD: " << id;
    EXPECT_TRUE(VazeziRU::IsSpriteEnabled(f.Clip("HUD.btnMinimap")));
}

} // namespace
