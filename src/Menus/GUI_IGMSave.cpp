/*
 * Lists the save slots and turns a chosen slot into a save. Show and OnFSCommand both ask
 * SaveGameInfo whether a slot is used, Show to fill its text and OnFSCommand to decide between
 * asking and saving. The chosen name travels in g_cSaveGameContext, which is set before either
 * path starts.
 */
#include "Menus/GUI_IGMSave.h"

#include <string>
#include <strings.h>

#include "Menus/GUIManager.h"
#include "Menus/GUI_Saving.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "main/SaveGameContext.h"

GUI_IGMSave::GUI_IGMSave() : GUI_Base("IGMSave") {}

GUI_IGMSave* GUI_IGMSave::GetInstance()
{
    static GUI_IGMSave instance;
    return &instance;
}

bool GUI_IGMSave::IsSlotName(const char* name)
{
    // The tests run left to right, so an empty name fails on its first character and nothing is
    // read past its end; "5" and "10" fail as well.
    return name && name[0] >= '0' && name[0] < '0' + kSlots && name[1] == 0;
}

void GUI_IGMSave::Show()
{
    // Reset first, so an unregistered page reports 0 rather than an earlier count.
    m_iShownSlots = 0;
    if (m_bRegistered && m_pOwner) {
        // As many slots as the movie has clips for.
        for (int n = 0;; ++n) {
            swfrt::character* slot = m_pOwner->Find(("txtSlot" + std::to_string(n)).c_str(), m_pClip.get_ptr());
            if (!slot)
                break;
            std::string line;
            if (GuiServices().SaveGameInfo && GuiServices().SaveGameInfo(std::to_string(n).c_str(), line))
                m_pOwner->SetText(slot, line.c_str(), true);
            else
                m_pOwner->SetText(slot, GuiServices().GetString ? GuiServices().GetString(kEmptySlotText) : "", false);
            ++m_iShownSlots;
        }
    }
    GUI_Base::Show();
}

void GUI_IGMSave::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "Save") && IsSlotName(args)) {
        g_cSaveGameContext.m_strName = args;
        std::string line;
        if (GuiServices().SaveGameInfo && GuiServices().SaveGameInfo(args, line)) {
            // This path only asks; it does not call StartSave.
            SendGuiEvent(EventType::kConfirmQuestion, kOverwriteQuestion, kOverwriteAction);
        } else if (GuiServices().IsGameRunning && GuiServices().IsGameRunning()) {
            // The saving screen is drawn once before the game writes the save.
            if (CGUIManager* gui = CGUIManager::Instance())
                gui->SwitchMenu(GUI_Saving::GetInstance());
            if (GuiServices().StartSave)
                GuiServices().StartSave();
        }
    }
    GUI_Base::OnFSCommand(command, args);
}
