// The table Tutorial: text panels, markers and red arrows, the tutorial's
// disabled controls, next-object selection, zoom, the world cursor and the
// end of the mission.
#include <cstdio>

#include "Script/ScriptTableSupport.h"
#include "Script/ScriptTables.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "logic/ITutorial.h"
#include "main/GameData.h"
#include "main/IGUIManager.h"
#include "main/PlayerManager.h"
#include "main/StringEngine.h"
#include "world/Alliances.h"
#include "world/IFogging.h"

using namespace ScriptArgs;

namespace {

// Valid control ids are 0 to 171.
constexpr int kControls = 172;
constexpr uint32_t kGuiSelectNextBuilding = 410;
constexpr uint32_t kGuiSelectNextHomling = 445;
// Whole zoom steps as scripts give them, both ends included; TutorialSetZoom scales them by 65536.
constexpr int kMinZoom = 12;
constexpr int kMaxZoom = 18;
constexpr int kBuildingTypes = 80;
constexpr int kHomlingTypes = 61;

// Filters ids that come straight from scripts before they reach the tutorial object or an event.
bool ControlId(int id)
{
    return id >= 0 && id < kControls;
}

// An empty or missing name sends id -1 instead of a text id. A name without a definition, seen as
// a negative id, sends nothing and leaves the current panel as it is. A known text is also echoed
// to standard output.
void TutorialShowText()
{
    const char* name = Text(1);
    if (!name || !*name) {
        Send(EventType::kTutorialMessage, -1, 0);
        return;
    }
    const int frame = Int(2);
    const int id = CConfigManagerPtr::GetInstance()->GetDefineValue(name);
    if (id < 0)
        return;
    Send(EventType::kTutorialMessage, id, frame);
    // Without a string engine, or when the text is missing, the echo below prints an empty line in
    // its place.
    const char* text = g_pStringEngine ? g_pStringEngine->GetString(id) : nullptr;
    std::fputs(name, stdout);
    std::fputs(" : \n", stdout);
    std::fputs(text ? text : "", stdout);
    std::fputs("\n", stdout);
}

void TutorialSetButtonMarker()
{
    // The arrow is addressed by the control's id, never by an address.
    const int id = Int(1), frame = Int(2);
    // The frame travels as the first event parameter and the control id as the second, the reverse
    // of the script's argument order.
    if (ControlId(id))
        Send(EventType::kTutorialRedArrow, frame, id);
}

void TutorialSetBuildingButtonMarker()
{
    Send(EventType::kTutorialMarkedButton, Int(1), 0);
}

void TutorialSetMarker()
{
    const int x = Int(1), y = Int(2);
    // Packs x into the high and y into the low 16 bits: (100, 50) gives 100 * 65536 + 50 =
    // 6553650. The arithmetic is unsigned so that a large or negative script value wraps instead
    // of overflowing a signed int. The last parameter is 1 here and 0 in TutorialClearMarker.
    Send(EventType::kWorldMarker, static_cast<int>(static_cast<uint32_t>(x) * 65536u + (static_cast<uint32_t>(y) & 0xFFFFu)),
         1);
}

void TutorialClearMarker()
{
    // 65537 is position (1, 1) in the packing used by TutorialSetMarker.
    Send(EventType::kWorldMarker, 65537, 0);
}

void TutorialCloseSidebar()
{
    Send(EventType::kCloseSideBar, 0, 0);
}

// Each argument from position 1 to the first missing one, as a control id.
template <typename F>
void ForControlArguments(F f)
{
    // An id out of range is skipped without ending the walk, so (5, 999, 7) still handles 5 and 7.
    for (int n = 1; Present(n); ++n) {
        const int id = Int(n);
        if (ControlId(id))
            f(id);
    }
}

void TutorialDisableControls()
{
    if (!g_pTutorial)
        return;
    // The changes are made first and the status is refreshed once after them; the other control
    // functions keep the same order.
    ForControlArguments([](int id) { g_pTutorial->DisableGUIControl(id); });
    g_pTutorial->RefreshGUIControlStatus(0);
}

void TutorialDisableExcept()
{
    if (!g_pTutorial)
        return;
    // Disabling has to come first, as it would otherwise undo the exceptions. With no arguments
    // every control ends up disabled.
    g_pTutorial->DisableAllGUIControls();
    ForControlArguments([](int id) { g_pTutorial->EnableGUIControl(id); });
    g_pTutorial->RefreshGUIControlStatus(0);
}

void TutorialEnableControls()
{
    if (!g_pTutorial)
        return;
    ForControlArguments([](int id) { g_pTutorial->EnableGUIControl(id); });
    g_pTutorial->RefreshGUIControlStatus(0);
}

void TutorialEnableAllControls()
{
    if (!g_pTutorial)
        return;
    g_pTutorial->EnableAllGUIControls();
    g_pTutorial->RefreshGUIControlStatus(0);
}

void TutorialPressButton()
{
    (void)Int(1);
    (void)Int(2);
}

// Unlike Send, this builds the logic event itself so that it can carry a sender. Without an event
// engine it does nothing.
void SendLogic(uint32_t type, int wparam, int lparam, int sender)
{
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Logic(type, static_cast<uint32_t>(wparam), static_cast<uint32_t>(lparam),
                                              static_cast<uint8_t>(sender)));
}

void TutorialSelectNextBuilding()
{
    const int type = Int(1);
    // Type 0 is refused here. The building type goes into the second parameter and the local
    // player is the sender.
    if (type >= 1 && type < kBuildingTypes)
        SendLogic(kGuiSelectNextBuilding, 0, type, CPlayerManager::m_iLocalPlayer);
}

void TutorialSelectNextHomling()
{
    const int type = Int(1);
    // Here the type goes into the first parameter and the sender is 0, unlike the building
    // selection above.
    if (type >= 1 && type < kHomlingTypes)
        SendLogic(kGuiSelectNextHomling, type, 0, 0);
}

void TutorialSetZoom()
{
    const int zoom = Int(1);
    if (zoom < kMinZoom || zoom > kMaxZoom)
        return;
    // The zoom is passed as fixed point with 16 fraction bits: 12 becomes 786432. The slider gets
    // the same number so that it agrees with the view.
    Send(EventType::kZoom, 0, zoom * 65536);
    if (g_pGUIManager)
        g_pGUIManager->SetZoomSliderPosition(zoom * 65536);
}

void TutorialGetCurrentZoomFactor()
{
    // The script gets 0 when there is no tutorial object.
    Result(g_pTutorial ? g_pTutorial->GetCurrentZoomFactor() : 0);
}

void TutorialSetWorldCursor()
{
    const int x = Int(1), y = Int(2);
    if (g_pTutorial && ValidPosition(x, y))
        g_pTutorial->SetWorldTutorialCursor(x, y);
}

void TutorialDeleteWorldCursor()
{
    if (g_pTutorial)
        g_pTutorial->DeleteWorldTutorialCursor();
}

void TutorialRWM()
{
    const int flag = Int(1);
    // Exactly 1 switches the flag on; other numbers switch it off.
    if (g_pFogging)
        g_pFogging->SetRWM(flag == 1);
}

void TutorialWon()
{
    // The deciding team is that of the local player, whoever the script was written for.
    if (g_pEvnEngine)
        Send(EventType::kGameDecided, CAlliances::TeamOf(CPlayerManager::m_iLocalPlayer), 0);
}

void TutorialExit()
{
    if (g_pEvnEngine)
        Send(EventType::kEndGameRequested, 0, 0);
}

} // namespace

// Pairs the names scripts call with their functions; the null record marks the end and has to stay
// last.
const CLua::SFuncInfo s_sTutorialFuncs[] = {
    {"ShowText", &TutorialShowText},
    {"SetButtonMarker", &TutorialSetButtonMarker},
    {"SetBuildingButtonMarker", &TutorialSetBuildingButtonMarker},
    {"SetMarker", &TutorialSetMarker},
    {"ClearMarker", &TutorialClearMarker},
    {"CloseSidebar", &TutorialCloseSidebar},
    {"DisableControls", &TutorialDisableControls},
    {"DisableControlsExcept", &TutorialDisableExcept},
    {"EnableControls", &TutorialEnableControls},
    {"EnableAllControls", &TutorialEnableAllControls},
    {"PressButton", &TutorialPressButton},
    {"SelectNextBuilding", &TutorialSelectNextBuilding},
    {"SelectNextHomling", &TutorialSelectNextHomling},
    {"SetZoom", &TutorialSetZoom},
    {"GetCurrentZoomFactor", &TutorialGetCurrentZoomFactor},
    {"SetWorldCursor", &TutorialSetWorldCursor},
    {"DeleteWorldCursor", &TutorialDeleteWorldCursor},
    {"RWM", &TutorialRWM},
    {"Won", &TutorialWon},
    {"Exit", &TutorialExit},
    {nullptr, nullptr},
};
