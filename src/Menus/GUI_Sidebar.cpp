/*
 * Maps a record's kind to a bar procedure through one table and keeps that procedure and kind as
 * the open bar's state. An open message moves the root clip to the kind's frame and runs the
 * procedure with operation 0; a refresh runs it with 1, a movie command with 2. The procedures
 * find their clips through the current kind, so it must be set before the first call. Close clears
 * the procedure but keeps the kind. The remaining helpers fill entries and report the page and
 * selection kept for a kind.
 */
#include "Menus/GUI_Sidebar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Menus/GUIManager.h"
#include "Menus/GUI_Hud.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTutorialPath.h"
#include "Menus/GuiTypeTables.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "logic/InfoRecords.h"
#include "swf/character.h"

using swfrt::character;

// Frame of the root clip = record kind.
const GUI_Sidebar::SBar GUI_Sidebar::s_aBars[kBars] = {
    {11, "Weapons", &GUI_Sidebar::GuiWeaponSmithBarProc},
    {12, "Tools", &GUI_Sidebar::GuiToolSmithBarProc},
    {14, "", &GUI_Sidebar::GuiGoodsoutBarProc},
    {15, "", &GUI_Sidebar::GuiStorageBarProc},
    {16, "Warriors", &GUI_Sidebar::GuiAddSoldierBarProc},
    {17, "Vehicles", &GUI_Sidebar::GuiAddVehicleBarProc},
    {29, "JobOverview", &GUI_Sidebar::GuiHomlingStatisticMenuProc},
    {30, "Specialists", &GUI_Sidebar::GuiHomlingProductionMenuProc},
    {31, "BasicOccupations", &GUI_Sidebar::GuiFreeCarrierMenuProc},
    {32, "GoodsOverview", &GUI_Sidebar::GuiGoodsStatisticMenuProc},
    {34, "GoodsDistribution", &GUI_Sidebar::GuiGoodDistributionMenuProc},
    {38, "FindHomlings", &GUI_Sidebar::GuiFindHomlingMenuProc},
};

namespace {

const GUI_Sidebar::SBar* BarOfKind(int kind)
{
    for (const GUI_Sidebar::SBar& bar : GUI_Sidebar::s_aBars)
        if (bar.kind == kind)
            return &bar;
    return nullptr;
}

void SetMapInput(bool on)
{
    if (GuiServices().SetMapInput)
        GuiServices().SetMapInput(on);
}

} // namespace

GUI_Sidebar::GUI_Sidebar() : GUI_Base("Sidebar") {}

GUI_Sidebar* GUI_Sidebar::GetInstance()
{
    static GUI_Sidebar instance;
    return &instance;
}

void GUI_Sidebar::Create()
{
    // A movie loaded again starts without a bar; the selections stay.
    m_pBarProc = nullptr;
    // Kind 0 matches no table entry, so BarClip gives null until the next Open.
    m_iCurrentKind = 0;
}

void GUI_Sidebar::Update()
{
    GUI_Base::Update();
    // The kind decides here, not the procedure. Close leaves the kind alone, so the scroll step
    // still runs after an overview is closed.
    if (m_iCurrentKind == 29)
        UpdateHomlingStatisticMenuScroll();
    else if (m_iCurrentKind == 32)
        UpdateGoodsStatisticMenuScroll();
}

void GUI_Sidebar::HandleMsgOpen(CEvn_Event& event)
{
    const CInfoExchange* record = InfoRecords::ByHandle(static_cast<int>(event.m_uiLParam));
    if (!record)
        return;
    if (const SBar* bar = BarOfKind(record->m_iInfoKind))
        Open(bar->kind, bar->procedure);
}

void GUI_Sidebar::HandleMsgRefresh(CEvn_Event& event)
{
    // The open bar redraws whatever record the refresh names.
    if (event.m_uiLParam && m_pBarProc)
        (this->*m_pBarProc)(1, 0, 0);
}

void GUI_Sidebar::Open(int kind, BarProc procedure)
{
    if (m_pOwner && m_pClip)
        m_pOwner->GotoFrame(m_pClip.get_ptr(), kind, false);
    // Close undoes this push by popping everything above the HUD.
    if (m_pOwner)
        m_pOwner->PushMenu("Sidebar");
    m_pBarProc = procedure;
    // A bar finds its clip by the kind it is opened for.
    m_iCurrentKind = kind;
    if (m_pBarProc) {
        (this->*m_pBarProc)(0, 0, 0);
        // Touches on the map are ignored while a bar is open.
        SetMapInput(false);
    }
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->TutorialChangeControlsState("Sidebar");
}

void GUI_Sidebar::Close()
{
    if (m_pBarProc) {
        // Cleared before the pop, so a call that comes back into Close during it skips this block.
        m_pBarProc = nullptr;
        if (m_pOwner)
            m_pOwner->FSCommand("PopAllAbove", "HUD");
        if (GuiServices().ReopenSelectionDialog)
            GuiServices().ReopenSelectionDialog();
    }
    // Outside the block, so map input comes back even when no bar was open.
    SetMapInput(true);
}

void GUI_Sidebar::OnFSCommand(const char* command, const char* args)
{
    if (!command)
        return;
    if (!strcasecmp(command, "close")) {
        // Only the requests go out here; the bar's own state is cleared in Close.
        SendGuiInput(464, 0, 0);
        SendGuiEvent(EventType::kCloseSideBar, 0, 0);
        return;
    }
    // Without the service the value is -1, and the command falls through to the base class, as it
    // does when no bar is open.
    const int value = GuiServices().GetDefineValue ? GuiServices().GetDefineValue(command) : -1;
    if (value >= 0 && m_pBarProc) {
        // Missing or non-numeric arguments both become 0, which a procedure cannot tell from a
        // real 0.
        const int argument = args ? static_cast<int>(std::strtol(args, nullptr, 10)) : 0;
        (this->*m_pBarProc)(2, value, argument);
        return;
    }
    GUI_Base::OnFSCommand(command, args);
}

void GUI_Sidebar::OnEvent(VazeziRU::Event& event)
{
    if (!m_bRegistered || !event.character)
        return;
    const char* name = event.name ? event.name : "";
    if ((event.kind == VazeziRU::PRESS || event.kind == VazeziRU::DRAG) && !strcasecmp(name, "btnSlider")) {
        // Every knob has the same name, so the slot is read from the clip two levels up, the one
        // named GDRatioControl0 to GDRatioControl4.
        character* parent = event.character->get_parent();
        character* grand = parent ? parent->get_parent() : nullptr;
        if (!grand)
            return;
        for (int i = 0; i < 5; ++i) {
            char control[24];
            std::snprintf(control, sizeof control, "GDRatioControl%i", i);
            if (!std::strstr(grand->get_name().c_str(), control))
                continue;
            // The press sets where the round robin starts, before any drag moves a share. With
            // five consumers, pressing slot 3 sets the pivot to 3, and the first drag step visits
            // 4, 0, 1 and 2 in turn.
            if (event.kind == VazeziRU::PRESS)
                m_iDistributionPivot = i;
            else
                GoodDistributionRatioChanged(event.character, i);
            return;
        }
    } else if (event.kind == VazeziRU::RELEASE && std::strstr(name, "btn")) {
        // The name btnSlider also contains "btn", so letting go of a knob is reported too.
        ReportTutorialRelease(event);
    }
}

std::string GUI_Sidebar::FormatAmountText(int amount, bool withSign)
{
    long long value = amount;  // the smallest int has no positive counterpart
    if (!withSign && value < 0)
        value = -value;
    // Tested after the sign is dropped: -150 gives "E" without sign but "-150" with it. With sign,
    // 99 gives "+99" and 0 gives "+0".
    if (value >= 100)
        return "E";
    char text[16];
    std::snprintf(text, sizeof text, withSign && value >= 0 ? "+%lld" : "%lld", value);
    return text;
}

void GUI_Sidebar::FormatAmount(character* field, int amount, bool withSign)
{
    if (m_pOwner && field)
        m_pOwner->SetText(field, FormatAmountText(amount, withSign).c_str(), false);
}

void GUI_Sidebar::SetEntry(character* entry, int frame, int textId, const char* amount)
{
    if (!m_pOwner || !entry)
        return;
    m_pOwner->GotoFrame(m_pOwner->Find("img", entry), frame, false);
    // A null amount leaves the text field as it is; the unit search passes null because its
    // entries show no count.
    if (amount)
        m_pOwner->SetText(m_pOwner->Find("txtAmount", entry), amount, false);
    m_pOwner->SetText(m_pOwner->Find("txtName", entry), GuiServices().GetString ? GuiServices().GetString(textId) : "",
                      false);
}

void GUI_Sidebar::SetPileAmount(character* entry, int good, int textId, int amount)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(amount));
    // A good's number is itself the picture frame, while units and vehicles need a lookup by race.
    SetEntry(entry, good, textId, text);
}

void GUI_Sidebar::SetAmountVehicle(character* entry, int type, int textId, int amount)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(amount));
    SetEntry(entry, GuiPictureFrame(GUI_Hud::LocalRace(), 6, type), textId, text);
}

void GUI_Sidebar::SetAmountHomlingProductionMenu(character* entry, int type, int textId, int amount)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(amount));
    SetEntry(entry, GuiPictureFrame(GUI_Hud::LocalRace(), 61, type), textId, text);
}

void GUI_Sidebar::SetAmountFindHomlingMenu(character* entry, int type, int textId)
{
    SetEntry(entry, GuiPictureFrame(GUI_Hud::LocalRace(), 61, type), textId, nullptr);
}

character* GUI_Sidebar::Below(const char* path, character* from) const
{
    // Null in gives null out, so lookups can be nested without a test at each level.
    return m_pOwner && from ? m_pOwner->Find(path, from) : nullptr;
}

character* GUI_Sidebar::BarClip() const
{
    const SBar* bar = BarOfKind(m_iCurrentKind);
    if (!bar || !m_pClip)
        return nullptr;
    // Kinds 14 and 15 have an empty clip name and use the root itself; kind 12 resolves to "Tools"
    // below it.
    return *bar->clip ? Below(bar->clip, m_pClip.get_ptr()) : m_pClip.get_ptr();
}

bool GUI_Sidebar::Ready() const
{
    // Bar procedures must check this first, because the redraw steps behind them use the owner
    // without testing it again.
    return g_pEvnEngine && m_bRegistered && m_pOwner;
}

void GUI_Sidebar::Tutorial(const char* clip)
{
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->TutorialChangeControlsState((std::string("Sidebar.") + clip).c_str());
}

void GUI_Sidebar::SetRed(character* text, bool red)
{
    // Both colours are opaque; passing false puts the text back to black, so a refresh must call
    // this in either case.
    if (m_pOwner && text)
        m_pOwner->SetColorTransform(text, 0, red ? 0xFFFF0000u : 0xFF000000u);
}

int GUI_Sidebar::GetPage(int kind) const
{
    switch (kind) {
    case 11: return m_sWeapons.page;
    case 12: return m_sTools.page;
    case 16: return m_sSoldiers.page;
    case 17: return m_sVehicles.page;
    case 30: return m_sSpecialists.page;
    case 31: return m_sWorkers.page;
    case 38: return m_sSearch.page;
    case 29: return m_sJobsScroll.currentPage;
    case 32: return m_sGoodsScroll.currentPage;
    // Bars without pages report 0, the same as a first page.
    default: return 0;
    }
}

int GUI_Sidebar::GetSelection(int kind) const
{
    switch (kind) {
    case 11: return m_sWeapons.selected;
    case 12: return m_sTools.selected;
    case 16: return m_sSoldiers.selected;
    case 17: return m_sVehicles.selected;
    case 30: return m_sSpecialists.selected;
    case 31: return m_sWorkers.selected;
    case 38: return m_sSearch.selected;
    // Starts at 0 and takes only valid button indices, so unlike the other selections it is never
    // -1.
    case 34: return m_iDistributionButton;
    default: return -1;
    }
}
