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

// Frame of the root clip = record kind. The bars' own procedures replace
// the plain one as they are built.
const GUI_Sidebar::SBar GUI_Sidebar::s_aBars[kBars] = {
    {11, "Weapons", &GUI_Sidebar::GuiPlainBarProc},
    {12, "Tools", &GUI_Sidebar::GuiPlainBarProc},
    {14, "", &GUI_Sidebar::GuiPlainBarProc},
    {15, "", &GUI_Sidebar::GuiPlainBarProc},
    {16, "Warriors", &GUI_Sidebar::GuiPlainBarProc},
    {17, "Vehicles", &GUI_Sidebar::GuiPlainBarProc},
    {29, "JobOverview", &GUI_Sidebar::GuiPlainBarProc},
    {30, "Specialists", &GUI_Sidebar::GuiPlainBarProc},
    {31, "BasicOccupations", &GUI_Sidebar::GuiPlainBarProc},
    {32, "GoodsOverview", &GUI_Sidebar::GuiPlainBarProc},
    {34, "GoodsDistribution", &GUI_Sidebar::GuiPlainBarProc},
    {38, "FindHomlings", &GUI_Sidebar::GuiPlainBarProc},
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
    if (m_pOwner)
        m_pOwner->PushMenu("Sidebar");
    m_pBarProc = procedure;
    // The plain bar reads the kind it is opened for.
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
        m_pBarProc = nullptr;
        if (m_pOwner)
            m_pOwner->FSCommand("PopAllAbove", "HUD");
        if (GuiServices().ReopenSelectionDialog)
            GuiServices().ReopenSelectionDialog();
    }
    SetMapInput(true);
}

void GUI_Sidebar::OnFSCommand(const char* command, const char* args)
{
    if (!command)
        return;
    if (!strcasecmp(command, "close")) {
        SendGuiInput(464, 0, 0);
        SendGuiEvent(EventType::kCloseSideBar, 0, 0);
        return;
    }
    const int value = GuiServices().GetDefineValue ? GuiServices().GetDefineValue(command) : -1;
    if (value >= 0 && m_pBarProc) {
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
        character* parent = event.character->get_parent();
        character* grand = parent ? parent->get_parent() : nullptr;
        if (!grand)
            return;
        for (int i = 0; i < 5; ++i) {
            char control[24];
            std::snprintf(control, sizeof control, "GDRatioControl%i", i);
            if (!std::strstr(grand->get_name().c_str(), control))
                continue;
            // The goods-distribution bar moves its ratios on the drag.
            if (event.kind == VazeziRU::PRESS)
                m_iDistributionPivot = i;
            return;
        }
    } else if (event.kind == VazeziRU::RELEASE && std::strstr(name, "btn")) {
        ReportTutorialRelease(event);
    }
}

std::string GUI_Sidebar::FormatAmountText(int amount, bool withSign)
{
    long long value = amount;  // the smallest int has no positive counterpart
    if (!withSign && value < 0)
        value = -value;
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
    if (amount)
        m_pOwner->SetText(m_pOwner->Find("txtAmount", entry), amount, false);
    m_pOwner->SetText(m_pOwner->Find("txtName", entry), GuiServices().GetString ? GuiServices().GetString(textId) : "",
                      false);
}

void GUI_Sidebar::SetPileAmount(character* entry, int good, int textId, int amount)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(amount));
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

bool GUI_Sidebar::GuiPlainBarProc(int operation, int, int)
{
    if (!g_pEvnEngine)
        return false;
    if (operation == 0) {
        ++m_iInitCount;
        m_iRefreshCount = 0;
        const SBar* bar = BarOfKind(m_iCurrentKind);
        character* clip = bar && *bar->clip && m_pOwner ? m_pOwner->Find(bar->clip, m_pClip.get_ptr()) : nullptr;
        if (clip)
            m_pOwner->GotoFrame(clip, 0, false);
    } else if (operation == 1) {
        ++m_iRefreshCount;
    }
    return operation != 2;
}
