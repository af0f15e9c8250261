/*
 * Ties a menu to its root clip in the movie and carries out the commands the movie's script sends.
 * Show, Hide and SetVisible do nothing until the menu is registered and has a clip. Commands reach
 * OnFSCommand as a name and one argument string: stack and focus commands go on to the owning
 * movie, while text, sound and pause go through the GuiServices hooks, each tested before it is
 * called.
 */
#include "Menus/GUI_Base.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "Menus/GUIManager.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTutorialMarks.h"
#include "swf/character.h"

using swfrt::character;

GUI_Base::GUI_Base(const char* name)
{
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
    // A longer name is cut; a null one becomes empty.
    std::strncpy(m_szName, name ? name : "", sizeof m_szName - 1);
    m_szName[sizeof m_szName - 1] = 0;
    // Not registered here: registering calls Create, which would reach only
    // the base while the menu is still being made. The manager registers
    // every menu, made whole, when it loads its movie.
}

GUI_Base::~GUI_Base()
{
    // The manager holds plain pointers to its menus, so a dying menu must be taken out of its
    // lists. Instance is null when no manager is alive.
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->ForgetMenu(this);
}

void GUI_Base::Show()
{
    if (!m_bRegistered || !m_pClip)
        return;
    m_pClip->set_visible(true);
    m_bVisible = true;
    m_pOwner->InvokeASCallback(m_pClip.get_ptr(), "onPush", nullptr, 0);
    m_iAnimOverCount = 0;
}

void GUI_Base::Hide()
{
    if (!m_bRegistered || !m_pClip)
        return;
    m_pClip->set_visible(false);
    m_bVisible = false;
    m_pOwner->InvokeASCallback(m_pClip.get_ptr(), "onPop", nullptr, 0);
}

void GUI_Base::Update()
{
    if (m_bRegistered && m_pOwner->IsAnimOver(m_pClip.get_ptr()))
        ++m_iAnimOverCount;
}

// Changes only the clip and the flag: unlike Show and Hide it runs no onPush or onPop hook, and
// the animation count stays as it was.
void GUI_Base::SetVisible(bool visible)
{
    if (!m_bRegistered || !m_pClip)
        return;
    m_pClip->set_visible(visible);
    m_bVisible = visible;
}

void GUI_Base::SetEnabledConditional(character* ch, int controlId, bool enable)
{
    const bool tutorialOff = GuiServices().IsTutorialGame && GuiServices().IsTutorialGame() &&
                             s_cTutorialGuiDisabledControls.Has(controlId);
    if (m_pOwner)
        m_pOwner->SetEnabled(ch, enable && !tutorialOff);
}

void GUI_Base::ProcessLocalization(character* root)
{
    if (!m_bRegistered || !m_pOwner)
        return;
    if (!root)
        root = m_pClip.get_ptr();
    if (!root)
        return;
    // The collector is reused by every search: copy it first.
    const std::vector<character*> fields = m_pOwner->FindCharacters(root, STRING_PREFIX, VazeziRU::SEARCH_NAMED);
    for (character* field : fields) {
        // Steps over the prefix, so a field named STR_OK looks up the define OK.
        const char* define = field->get_name().c_str() + STRING_PREFIX_LENGTH;
        const int id = GuiServices().GetDefineValue ? GuiServices().GetDefineValue(define) : 0;
        const char* text = GuiServices().GetString ? GuiServices().GetString(id) : "";
        m_pOwner->SetText(field, text, false);
    }
    m_pOwner->PreloadGlyphs(root);
}

void GUI_Base::OnFSCommand(const char* command, const char* args)
{
    if (!command || !m_pOwner)
        return;
    ZoreDA* menus = m_pOwner;
    if (!args)
        args = "";
    if (!strcasecmp(command, "localize")) {
        character* at = menus->Find(args, m_pClip.get_ptr());
        ProcessLocalization(at ? at : m_pClip.get_ptr());
    } else if (!strcasecmp(command, "PushMenu")) {
        menus->PushMenu(args);
    } else if (!strcasecmp(command, "PopMenu")) {
        menus->PopMenu();
    } else if (!strcasecmp(command, "PopAllAbove")) {
        // An unknown name pops nothing. A known state that is not on the stack empties it, and the
        // empty test is then what ends the loop.
        if (ZoreDA::State* target = menus->GetState(args))
            while (!menus->GetStack().empty() && menus->GetCurrentState() != target)
                menus->PopMenu();
    } else if (!strcasecmp(command, "PopAll")) {
        menus->PopAll();
    } else if (!strcasecmp(command, "SwitchMenu")) {
        menus->SwitchMenu(args);
    } else if (!strcasecmp(command, "PushState")) {
    } else if (!strcasecmp(command, "SetFocus")) {
        menus->SetFocus(args, 0);
    } else if (!strcasecmp(command, "PlaySound")) {
        PlayGuiSound(GuiServices().GetDefineValue ? GuiServices().GetDefineValue(args) : -1);
    } else if (!strcasecmp(command, "SetText")) {
        // The argument is a path, a bar and a string id: "Title|12" puts string 12 into Title.
        // Without a bar the command is dropped, and a bar with no digits after it gives id 0.
        const char* bar = std::strchr(args, '|');
        if (!bar)
            return;
        const std::string path(args, bar);
        const int id = static_cast<int>(std::strtol(bar + 1, nullptr, 10));
        menus->SetText(path.c_str(), GuiServices().GetString ? GuiServices().GetString(id) : "", false);
    } else if (!strcasecmp(command, "pause")) {
        if (GuiServices().IsGameRunning && GuiServices().IsGameRunning()) {
            if (GuiServices().PauseGame)
                GuiServices().PauseGame();
            if (CGUIManager* gui = CGUIManager::Instance())
                gui->SetInputEnabled(false);
        }
    } else if (!strcasecmp(command, "ResetFocus")) {
        menus->ResetFocus(0);
    }
}
