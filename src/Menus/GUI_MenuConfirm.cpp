/*
 * Asks one question at a time and carries out the action stored with it. Init must come before the
 * answer, since it stores the text and action that "yes" later hands to DoAction. Show and Hide
 * form a pair: the first pauses a running game and saves the movie's input behaviour, the second
 * resumes and restores. DoAction works through optional services and skips those that are not set.
 */
#include "Menus/GUI_MenuConfirm.h"

#include <cstring>
#include <strings.h>

#include "Menus/GUIManager.h"
#include "Menus/GUI_MenuSelectLanguage.h"
#include "Menus/GUI_Saving.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"

namespace {

bool InGame()
{
    return GuiServices().IsGameRunning && GuiServices().IsGameRunning();
}

} // namespace

GUI_MenuConfirm::GUI_MenuConfirm() : GUI_Base("MenuConfirm") {}

GUI_MenuConfirm* GUI_MenuConfirm::GetInstance()
{
    static GUI_MenuConfirm instance;
    return &instance;
}

bool GUI_MenuConfirm::IsSaveName(const char* name)
{
    if (!name)
        return false;
    // The second character must be the terminator, so "3" passes while "31" and "3/x" fail.
    if (name[0] >= '0' && name[0] <= '4' && name[1] == 0)
        return true;
    return !std::strcmp(name, "autosave") || !std::strcmp(name, "latest");
}

std::string GUI_MenuConfirm::QuestionOf(int textId)
{
    const SGuiServices& s = GuiServices();
    // This text depends on the pending language, so it is built on request; with no service to
    // ask, language 0 is used.
    if (textId == GUI_MenuSelectLanguage::kLanguageQuestion)
        return GUI_MenuSelectLanguage::LanguageQuestion(s.PendingLanguage ? s.PendingLanguage() : 0);
    return s.GetString ? s.GetString(textId) : "";
}

void GUI_MenuConfirm::Init(const char* text, int action)
{
    // Stored before the clip is tested, so question and action are kept even while the movie is
    // not there to show them.
    m_sQuestion = text ? text : "";
    m_iAction = action;
    if (!m_bRegistered || !m_pOwner || !m_pClip)
        return;
    // The frame is chosen first, then its texts are localized, and the question is written last so
    // that localization cannot replace it.
    m_pOwner->GotoFrame(m_pClip.get_ptr(), InGame() ? "INGAME" : "MENU", false);
    ProcessLocalization(m_pClip.get_ptr());
    m_pOwner->SetText(m_pOwner->Find("txtDialogMessage", m_pClip.get_ptr()), m_sQuestion.c_str(), false);
}

void GUI_MenuConfirm::Show()
{
    if (InGame() && GuiServices().PauseQuiet)
        GuiServices().PauseQuiet();
    if (m_pOwner) {
        // There is room for one saved value only: a second Show without a Hide between would
        // overwrite it with the 0 set here.
        m_iSavedInputBehavior = m_pOwner->GetInputBehavior();
        m_pOwner->SetInputBehavior(0);
    }
    GUI_Base::Show();
}

void GUI_MenuConfirm::Hide()
{
    if (InGame() && GuiServices().ResumeGame)
        GuiServices().ResumeGame();
    if (m_pOwner)
        m_pOwner->SetInputBehavior(m_iSavedInputBehavior);
    GUI_Base::Hide();
}

void GUI_MenuConfirm::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "yes")) {
        // Popped first: the actions that change menus start from the one below.
        if (m_pOwner)
            m_pOwner->PopMenu();
        DoAction(m_iAction);
    } else if (command && !strcasecmp(command, "no")) {
        if (m_pOwner)
            m_pOwner->PopMenu();
    } else {
        GUI_Base::OnFSCommand(command, args);
    }
}

void GUI_MenuConfirm::ChangeLanguage(int from, int to)
{
    // Either side counts: going from 5 to 0 or from 0 to 5 clears the caches, going from 0 to 1
    // does not.
    if ((from == kGlyphCacheLanguage || to == kGlyphCacheLanguage) && GuiServices().ClearGlyphCaches)
        GuiServices().ClearGlyphCaches();
    if (GuiServices().ReplaceStringEngine)
        GuiServices().ReplaceStringEngine(to);
    // Comes after the string engine is replaced, because the menus fetch their texts anew from it.
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->ProcessLocalization();
}

void GUI_MenuConfirm::DoAction(int action)
{
    const SGuiServices& s = GuiServices();
    CGUIManager* gui = CGUIManager::Instance();
    switch (action) {
    case kChangeLanguage: {
        // The old language must be read before SetLanguage, as ChangeLanguage needs both ends of
        // the change. Without a pending language the current one is set again.
        const int from = s.GetLanguage ? s.GetLanguage() : 0;
        const int to = s.PendingLanguage ? s.PendingLanguage() : from;
        if (s.SetLanguage)
            s.SetLanguage(to);
        ChangeLanguage(from, to);
        break;
    }
    case kResetSettings: {
        if (s.DeleteAllSaves)
            s.DeleteAllSaves();
        // The language is read on both sides of the reset, since resetting may change it; texts
        // are rebuilt only if it did.
        const int from = s.GetLanguage ? s.GetLanguage() : 0;
        if (s.ResetSettings)
            s.ResetSettings();
        const int to = s.GetLanguage ? s.GetLanguage() : 0;
        if (to != from)
            ChangeLanguage(from, to);
        // Follows the reset so that the values applied are the fresh ones.
        if (s.ApplyOrientationAndVolumes)
            s.ApplyOrientationAndVolumes();
        break;
    }
    case kQuitGame:
        // The whole menu stack is emptied before the end of the game is requested.
        if (gui)
            gui->PopAll();
        if (g_pEvnEngine)
            g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kEndGameRequested));
        if (s.ResumeMusic)
            s.ResumeMusic(true);
        if (s.ShowStatusBar)
            s.ShowStatusBar(false);
        break;
    case kDemolishBuilding:
        SendGuiInput(407, 1, 0);
        break;
    case kLoadSave: {
        // The save is read before the menus go: a save that vanished or is
        // damaged leaves the player where the question was asked.
        const char* name = s.SaveName ? s.SaveName() : nullptr;
        // An unknown name, an unset service and a failed read all end here with the menus
        // untouched.
        if (!IsSaveName(name) || !s.PreLoadSave || !s.PreLoadSave(name))
            break;
        if (gui) {
            gui->PopAll();
            if (ZoreDA* movie = gui->GetMovie())
                movie->PushMenu("Loading");
        }
        if (s.ResumeMusic)
            s.ResumeMusic(true);
        break;
    }
    case kOverwriteSave:
        // Overwriting needs a running game to save and a known slot name; otherwise nothing
        // happens.
        if (!InGame() || !IsSaveName(s.SaveName ? s.SaveName() : nullptr))
            break;
        // The saving page is put up before the save is started.
        if (gui)
            gui->SwitchMenu(GUI_Saving::GetInstance());
        if (s.StartSave)
            s.StartSave();
        break;
    case kDestroyVehicle:
        SendGuiInput(452, 0, 0);
        break;
    case kDestroyVehicleInProduction:
        SendGuiInput(451, 0, 0);
        break;
    // Covers the initial -1 as well: a "yes" before any Init does nothing but close the dialog.
    default:
        break;
    }
}
