/*
 * Shows the picture, texts and costs of one entry of the shared building table, and sends the
 * build request when its script asks for it. SetSlot chooses the entry and has to come before
 * Show, which fills the page just once. Updates and all commands but "trybuild" are passed to the
 * HUD menu.
 */
#include "Menus/GUI_BuildInfo.h"

#include <string_view>
#include <strings.h>

#include "Menus/GUI_Hud.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTypeTables.h"
#include "Menus/GuiTutorialPath.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "logic/InfoRecords.h"

GUI_BuildInfo::GUI_BuildInfo() : GUI_Base("BuildInfo") {}

GUI_BuildInfo* GUI_BuildInfo::GetInstance()
{
    static GUI_BuildInfo instance;
    return &instance;
}

bool GUI_BuildInfo::SetSlot(int slot)
{
    // A slot out of range is refused and the earlier one kept, so the table lookups can index with
    // m_iSlot unchecked.
    if (slot < 0 || slot >= kSlots)
        return false;
    m_iSlot = slot;
    return true;
}

int GUI_BuildInfo::GetBuildingType() const
{
    return g_sBuildingMenu.m_aEntries[m_iSlot].m_iBuildingType;
}

void GUI_BuildInfo::Show()
{
    if (m_bRegistered && m_pOwner && m_pClip) {
        const SBuildingAmountEntry& entry = g_sBuildingMenu.m_aEntries[m_iSlot];
        const int race = GUI_Hud::LocalRace();
        int caption = kNoText, description = kNoText;
        GetGuiHouseString(race, entry.m_iBuildingType, caption, description);
        swfrt::character* root = m_pClip.get_ptr();
        m_pOwner->GotoFrame(m_pOwner->Find("Building", root), GuiPictureFrame(race, 80, entry.m_iBuildingType), false);
        const auto text = [](int id) { return GuiServices().GetString ? GuiServices().GetString(id) : ""; };
        m_pOwner->SetText(m_pOwner->Find("Caption", root), text(caption), false);
        m_pOwner->SetText(m_pOwner->Find("Description", root), text(description), false);
        m_pOwner->FormatText(m_pOwner->Find("boards", root), "%i", entry.m_iBoards);
        m_pOwner->FormatText(m_pOwner->Find("stone", root), "%i", entry.m_iStones);
        m_pOwner->FormatText(m_pOwner->Find("gold", root), "%i", entry.m_iGoldBars);
    }
    GUI_Base::Show();
}

void GUI_BuildInfo::Update(int ms)
{
    // Runs the HUD's update in place of the base one, so this menu's own count of finished
    // animations does not advance.
    GUI_Hud::GetInstance()->Update(ms);
}

void GUI_BuildInfo::OnEvent(VazeziRU::Event& event)
{
    // The search for "btn" is case-sensitive and matches anywhere in the name. The release is only
    // reported to the tutorial and is not marked handled here.
    if (event.kind == VazeziRU::RELEASE && event.character && std::string_view(event.name).find("btn") != std::string_view::npos)
        ReportTutorialRelease(event);
}

void GUI_BuildInfo::OnFSCommand(const char* command, const char* args)
{
    // strcasecmp gives nonzero for a different name, so this branch takes everything except
    // "trybuild", a null command included.
    if (!command || strcasecmp(command, "trybuild")) {
        GUI_Hud::GetInstance()->OnFSCommand(command, args);
        return;
    }
    if (m_pOwner)
        m_pOwner->PopMenu();
    GUI_Hud* hud = GUI_Hud::GetInstance();
    hud->SetToolTipText(nullptr);
    if (m_pOwner && hud->m_pClip)
        m_pOwner->InvokeASCallback(hud->m_pClip.get_ptr(), "closeAllMenus", nullptr, 0);
    hud->SetBottomButtonsVisibility(false);
    // The building type is read from the table only now, after the HUD calls, so the slot and its
    // entry must still be unchanged at this point.
    SendGuiInput(439, 0, static_cast<uint32_t>(GetBuildingType()));
}
