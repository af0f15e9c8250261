/*
 * Lists the saves and starts loading the chosen one. Show picks the movie frame and has
 * UpdateButtons fill the slots through UpdateButton, which asks the SaveGameInfo service about
 * each name. "Load" then either stores the name and raises the confirm question in a game, or
 * reads the save at once and changes to the loading page.
 */
#include "Menus/GUI_MenuLoad.h"

#include <strings.h>

#include "Menus/GUIManager.h"
#include "Menus/GUI_Loading.h"
#include "Menus/GUI_MenuConfirm.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "main/SaveGameContext.h"

namespace {

bool InGame()
{
    return GuiServices().IsGameRunning && GuiServices().IsGameRunning();
}

const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

} // namespace

GUI_MenuLoad::GUI_MenuLoad() : GUI_Base("MenuLoad") {}

GUI_MenuLoad* GUI_MenuLoad::GetInstance()
{
    static GUI_MenuLoad instance;
    return &instance;
}

// The suffix finds the movie's clips and the name finds the save; they differ for "Autosave" and
// "autosave". The result tells whether the slot exists in the movie, not whether it holds a save.
bool GUI_MenuLoad::UpdateButton(const char* suffix, const char* name, int labelId)
{
    if (!m_bRegistered || !m_pOwner)
        return false;
    swfrt::character* text = m_pOwner->Find((std::string("txtSlot") + suffix).c_str(), m_pClip.get_ptr());
    swfrt::character* button = m_pOwner->Find((std::string("btnSlot") + suffix).c_str(), m_pClip.get_ptr());
    if (!text || !button)
        return false;
    std::string line;
    const bool exists = GuiServices().SaveGameInfo && GuiServices().SaveGameInfo(name, line);
    if (exists) {
        // A negative label marks a numbered slot: its save line stands alone, and an empty one
        // takes the empty-slot text. Named slots put their label in front, or show just the label
        // when there is no save.
        if (labelId >= 0)
            line = std::string(Text(labelId)) + ": " + line;
    } else {
        line = Text(labelId >= 0 ? labelId : kEmptySlotText);
    }
    m_pOwner->SetEnabled(button, exists);
    m_pOwner->SetText(text, line.c_str(), true);
    return true;
}

void GUI_MenuLoad::UpdateButtons()
{
    m_iNumberedSlots = 0;
    // The movie decides the number of slots: with pairs 0 to 4 the call for 5 returns false and
    // the count stays 5. An unregistered menu fails at 0, so the loop ends at once.
    while (UpdateButton(std::to_string(m_iNumberedSlots).c_str(), std::to_string(m_iNumberedSlots).c_str(), -1))
        ++m_iNumberedSlots;
    UpdateButton("Autosave", "autosave", kAutosaveText);
    UpdateButton("Latest", "latest", kLatestText);
}

void GUI_MenuLoad::Show()
{
    if (m_bRegistered && m_pOwner) {
        // The frame is set before the slots are looked up and filled, so the texts go to the clips
        // of the frame shown.
        m_pOwner->GotoFrame(m_pClip.get_ptr(), InGame() ? "INGAME" : "MENU", false);
        ProcessLocalization(m_pClip.get_ptr());
        UpdateButtons();
    }
    GUI_Base::Show();
}

void GUI_MenuLoad::OnFSCommand(const char* command, const char* args)
{
    // Only the game's own save names: any other text could name a path.
    if (command && !strcasecmp(command, "Load") && GUI_MenuConfirm::IsSaveName(args)) {
        if (InGame()) {
            // The name is stored before the question is sent, since the question event carries
            // only its text id and action.
            g_cSaveGameContext.m_strName = args;
            SendGuiEvent(EventType::kConfirmQuestion, kLoadQuestion, kLoadAction);
        } else if (GuiServices().PreLoadSave && GuiServices().PreLoadSave(args)) {
            // Reached only once the save has been read, so the menus are not dropped for a load
            // that failed.
            if (CGUIManager* gui = CGUIManager::Instance()) {
                gui->PopAll();
                gui->PushMenu(GUI_Loading::GetInstance());
            }
        } else {
            // The save vanished or is damaged since the slots were read: stay.
            UpdateButtons();
        }
    }
    // "Load" is passed on as well, whether it succeeded, failed or was refused for its name.
    GUI_Base::OnFSCommand(command, args);
}
