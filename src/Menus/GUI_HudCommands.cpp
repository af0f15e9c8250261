// The HUD's command table: every fscommand its buttons raise, in the order
// they are compared, and the job overview's unit types.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Menus/GUI_BuildInfo.h"
#include "Menus/GUI_Hud.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "main/IGfxEngine.h"
#include "main/States/StateGame.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "swf/character.h"

namespace {

// Compares without regard to case. A null on either side counts as no match, so callers pass a
// missing argument straight in.
bool Is(const char* a, const char* b)
{
    return a && b && !strcasecmp(a, b);
}

// The message is dropped silently when no sender is installed. CommandDrag sends through here; the
// other commands use SendGuiInput or SendGuiEvent.
void Logic(uint32_t type, uint32_t w, uint32_t l)
{
    if (GuiServices().SendLogicMessage)
        GuiServices().SendLogicMessage(type, w, l);
}

// Without the hook the state reads as kIdle.
int InputState()
{
    return GuiServices().InputState ? GuiServices().InputState() : CInputProcessor::kIdle;
}

// Placing covers a range of states, kPlacing up to and including 6, not a single value.
bool Placing(int state)
{
    return state >= CInputProcessor::kPlacing && state <= 6;
}

bool Tutorial()
{
    return GuiServices().IsTutorialGame && GuiServices().IsTutorialGame();
}

// Parses base 10 and stops at the first character that is no digit, so "12x" gives 12. Null and
// text without a number both give 0, which callers can't tell from a real 0.
int Decimal(const char* text)
{
    return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

} // namespace

// Answers the yes/no drag controls. What an answer means depends on the input state: it settles
// either a work area or a building being placed, and in other states it does nothing.
void GUI_Hud::CommandDrag(bool yes)
{
    // Read once, before any message goes out, so the whole answer is judged by the state in which
    // the button was pressed.
    const int state = InputState();
    if (yes) {
        if (state == CInputProcessor::kWorkingArea) {
            Logic(403, 0, 0);
            // Leaving the work area brings the deselect button back, which "set_workarea" had
            // hidden; both answers do this.
            SetDeselectButtonVisibility(true);
            SetBottomButtonsVisibility(false);
        } else if (Placing(state)) {
            PlayGuiSound(5);
            int x = 0, y = 0;
            float sx = 0, sy = 0;
            // Short-circuiting matters here: the engine is asked only once the ghost's screen
            // position is known. If one link fails, both coordinates are reset, so a half-written
            // result can't be used, and the order still goes out with 0, 0.
            if (!GuiServices().GhostScreenPosition || !GuiServices().GhostScreenPosition(sx, sy) || !g_pGfxEngine ||
                g_pGfxEngine->GetClosestMapPoint(static_cast<int>(sx), static_cast<int>(sy), x, y) < 0)
                x = y = 0;
            // The cheat builds at once, outside the lockstep queue.
            if (g_bCheatFastBuilding) {
                if (GuiServices().FastBuild)
                    GuiServices().FastBuild(x, y, GUI_BuildInfo::GetInstance()->GetBuildingType());
            } else {
                // Packs the map point into one word, x in the low 16 bits and y above: x 100, y 50
                // gives 50 * 65536 + 100 = 3276900. This needs x below 65536, or it would spill
                // into y.
                Logic(441, 0, static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 65536u);
            }
            SetBottomButtonsVisibility(true);
        }
        return;
    }
    if (state == CInputProcessor::kWorkingArea) {
        // Calling front() on an empty vector is undefined, so an empty selection becomes id 0 and
        // the entity lookup below decides.
        const int first = CInputProcessor::m_vSelection.empty() ? 0 : CInputProcessor::m_vSelection.front();
        // The view returns to the selected object. Y travels in the first parameter and X in the
        // second.
        if (IEntity* entity = CMapObjectMgr::GetEntity(first))
            SendGuiEvent(EventType::kSetViewPos, static_cast<uint32_t>(entity->Y()), static_cast<uint32_t>(entity->X()));
        Logic(405, 0, 0);
        SendGuiEvent(EventType::kPositionMarkerMoved, 0, 0);
        SetDeselectButtonVisibility(true);
        SetBottomButtonsVisibility(false);
        if (GuiServices().SetWorkAreaFlag)
            GuiServices().SetWorkAreaFlag();
    } else if (Placing(state)) {
        // Refusing a placement goes out as a GUI input message, while accepting one goes through
        // Logic or the FastBuild hook.
        SendGuiInput(440);
        SetBottomButtonsVisibility(true);
    }
}

// Steps through the message list or acts on the shown message. "up" raises the index towards the
// end of the list, which lowers the page number that UpdateMessageWindow prints.
void GUI_Hud::CommandMessages(const char* args)
{
    // SetTutorialMessage writes into the same text area, so stepping during a tutorial would
    // overwrite its text.
    if (Tutorial())
        return;
    if (Is(args, "hit")) {
        // A hit sends the index of the current message and leaves the index itself alone.
        SendGuiEvent(EventType::kExecuteMessage, static_cast<uint32_t>(m_iMessageIndex), 0);
        if (GuiServices().ScriptEventCall)
            GuiServices().ScriptEventCall(21);
        return;
    }
    // An argument other than "up" or "down" gives step 0 and ends here, as does an empty list.
    const int step = Is(args, "up") ? 1 : Is(args, "down") ? -1 : 0;
    if (!step || m_iMessageCount < 1)
        return;
    // Moves first, then clamps to 0 .. count - 1: with three messages, "up" at index 2 goes to 3
    // and comes back to 2.
    m_iMessageIndex += step;
    if (m_iMessageIndex < 0)
        m_iMessageIndex = 0;
    if (m_iMessageIndex > m_iMessageCount - 1)
        m_iMessageIndex = m_iMessageCount - 1;
    UpdateMessageWindow();
}

// Walks one chain of names and runs the first that matches, ignoring case. A name outside the
// chain is tried as a define for the open context menu, and only then handed to the base class.
void GUI_Hud::OnFSCommand(const char* command, const char* args)
{
    if (!command)
        return;
    // Only "goodsoverview_sidebar" needs this; CommandDrag reads the state for itself.
    const int state = InputState();
    // The two area arguments only flip the area mark. With another argument, or none, the minimap
    // is switched off.
    if (Is(command, "minimap")) {
        if (Is(args, "show_area"))
            GfxEngineSetup.m_bMiniMapAreaMark = 1;
        else if (Is(args, "hide_area"))
            GfxEngineSetup.m_bMiniMapAreaMark = 0;
        else if (g_pGfxEngine)
            g_pGfxEngine->EnableMiniMap(false, 0, 0);
    } else if (Is(command, "init_buildmenu")) {
        InitBuildMenu(Decimal(args));
    } else if (Is(command, "build")) {
        if (Is(args, "cancel")) {
            SendGuiInput(401);
        } else if (GUI_BuildInfo::GetInstance()->SetSlot(Decimal(args)) && m_pOwner) {
            // The menu opens only once SetSlot has accepted the number, so it finds the building
            // type already chosen. A missing argument asks for slot 0.
            m_pOwner->PushMenu("BuildInfo");
        }
    } else if (Is(command, "compress_time")) {
        const bool on = Decimal(args) != 0;
        if (GuiServices().SetTimeCompression)
            GuiServices().SetTimeCompression(on);
        // Switching compression off also requests a redraw of the landscape; switching it on does
        // not.
        if (!on)
            GfxEngineSetup.m_bRedrawLandscape = 1;
    } else if (Is(command, "messages")) {
        CommandMessages(args);
    } else if (Is(command, "deselect")) {
        if (GuiServices().DeselectAll)
            GuiServices().DeselectAll();
        SendGuiInput(402);
        SendGuiInput(464);
    } else if (Is(command, "switch_production")) {
        SendGuiInput(408);
    } else if (Is(command, "destroy_building")) {
        // Nothing is demolished here: the event only raises the confirmation question.
        SendGuiEvent(EventType::kConfirmQuestion, kConfirmDemolishText, 4);
    } else if (Is(command, "next_building")) {
        SendGuiInput(410);
    } else if (Is(command, "millitary_full")) {
        // The -1 becomes the largest 32-bit value, 0xFFFFFFFF. "millitary_empty" sends the same
        // under 448.
        SendGuiInput(447, 0, static_cast<uint32_t>(-1));
    } else if (Is(command, "millitary_empty")) {
        SendGuiInput(448, 0, static_cast<uint32_t>(-1));
    } else if (Is(command, "set_workarea")) {
        SetDeselectButtonVisibility(false);
        SendGuiInput(405);
    } else if (Is(command, "specialist_sidebar")) {
        SendGuiInput(402);
        SendGuiInput(433);
    } else if (Is(command, "find_homling_sidebar")) {
        SendGuiInput(402);
        SendGuiInput(491);
    } else if (Is(command, "basic_occupation")) {
        SendGuiInput(402);
        SendGuiInput(432);
    } else if (Is(command, "joboverview_sidebar")) {
        // The unit types are written before 431 goes out, so the record already has them when that
        // message is handled.
        InitHomlingStatistic();
        SendGuiInput(402);
        SendGuiInput(431);
    } else if (Is(command, "selectarmy")) {
        SendGuiInput(445, 0, 4);
    } else if (Is(command, "goodsoverview_sidebar")) {
        // A pending work area or placement is wound up before the sidebar message goes out, with
        // the same button changes as in CommandDrag.
        if (state == CInputProcessor::kWorkingArea) {
            SendGuiEvent(EventType::kPositionMarkerMoved, 0, 0);
            SetDeselectButtonVisibility(true);
            SetBottomButtonsVisibility(false);
        } else if (Placing(state)) {
            SendGuiInput(440);
            SetBottomButtonsVisibility(true);
        }
        SendGuiInput(402);
        SendGuiInput(434);
        SendGuiEvent(EventType::kCloseContextMenu, 0, 0);
    } else if (Is(command, "scale")) {
        // Sizes are fixed point with 16 fraction bits, so 2 << 16 is a step of 2.0: from 12.0
        // (786432), "up" gives 14.0 (917504). The result is clamped to the limits, and other
        // arguments restore the default.
        int zoom = GfxEngineSetup.m_iTriangleSize;
        if (Is(args, "up") || Is(args, "down")) {
            zoom += Is(args, "up") ? 2 << 16 : -(2 << 16);
            if (zoom < kMinTriSize)
                zoom = kMinTriSize;
            else if (zoom >= kMaxTriSize)
                zoom = kMaxTriSize;
        } else {
            zoom = kDefaultTriSize;
        }
        SendGuiEvent(EventType::kZoom, 0, static_cast<uint32_t>(zoom));
    } else if (Is(command, "tooltip")) {
        // Null hides the tooltip. An empty string would leave its clip visible without text.
        if (!args || !*args) {
            SetToolTipText(nullptr);
        } else {
            const int id = GuiServices().GetDefineValue ? GuiServices().GetDefineValue(args) : -1;
            SetToolTipText(GuiServices().GetString ? GuiServices().GetString(id) : "");
        }
    } else if (Is(command, "drag")) {
        CommandDrag(Is(args, "yes"));
    } else {
        // The media player row needs a sound manager, which has no library
        // here: such commands fall through as any other.
        const int define = GuiServices().GetDefineValue ? GuiServices().GetDefineValue(command) : -1;
        // Mode 2 tells the menu's procedure that a button was pressed, with the define as the
        // command and the argument read as a number. Its return value isn't used.
        if (define >= 0 && m_pContextProc)
            (this->*m_pContextProc)(2, define, Decimal(args));
        else
            GUI_Base::OnFSCommand(command, args);
    }
}

// Fills in only the kind and the unit type of each entry; other fields stay as they were.
void GUI_Hud::InitHomlingStatistic()
{
    // Unit type values of the define table; three places differ by race
    // (Roman, Viking, Maya), any other race takes the Roman choice.
    static constexpr int kTypes[CHomlingStatisticInfo::kEntries][3] = {
        {1, 1, 1},    {2, 2, 2},    {3, 3, 3},    {4, 4, 4},    {6, 6, 6},    {12, 12, 12}, {14, 14, 14},
        {5, 5, 5},    {13, 13, 13}, {15, 15, 15}, {8, 8, 8},    {7, 7, 7},    {11, 11, 11}, {18, 18, 18},
        {9, 9, 9},    {16, 16, 16}, {17, 17, 17}, {10, 10, 10}, {19, 19, 19}, {23, 23, 23}, {56, 56, 56},
        {20, 20, 20}, {24, 25, 27}, {22, 26, 28}, {47, 47, 47}, {50, 50, 50}, {49, 49, 49}, {48, 48, 48},
        {29, 29, 29}, {0, 21, 22},  {32, 32, 32}, {35, 38, 41}, {44, 44, 44}, {45, 45, 45},
    };
    // The race picks the table column, so it must be 0 to 2. The row {35, 38, 41} gives 38 for
    // race 1, and 35 for race 3.
    const int race = LocalRace() == 1 || LocalRace() == 2 ? LocalRace() : 0;
    g_cHomlingStatisticInfo.m_iInfoKind = 29;
    for (int i = 0; i < CHomlingStatisticInfo::kEntries; ++i)
        g_cHomlingStatisticInfo.m_aEntries[i].m_iType = kTypes[i][race];
}
