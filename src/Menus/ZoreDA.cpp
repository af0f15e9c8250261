/*
 * Runs a stack of menus over one movie: the top state gets the updates and fscommands, and its
 * clip becomes the context for lookups and pointer hits. A state must be registered before it can
 * be shown, because SetMenu finds it by name in that list. Closing a menu marks it and starts its
 * clip's frames; Update makes the clip invisible once these have stopped. Both lists hold plain
 * pointers and own nothing, so a state must be unregistered before it is destroyed.
 */
#include "Menus/ZoreDA.h"

#include <cstring>

#include "swf/character.h"

using swfrt::character;

ZoreDA::ZoreDA()
{
    SetEventListenerPtr(this);
}

ZoreDA::~ZoreDA()
{
    m_vRegistered.clear();
    m_vStack.clear();
}

// States have to be registered again after the next Load, since their clips were found in the
// movie that goes away here.
void ZoreDA::Unload()
{
    VazeziRU::Unload();
    m_vRegistered.clear();
    m_vStack.clear();
}

// Needs a loaded movie and a filled in m_szName. A state without a clip is still registered, and
// Create runs last so that it can use the owner and the clip.
void ZoreDA::RegisterState(State* state, const char* clipName)
{
    if (!state)
        return;
    state->m_pOwner = this;
    m_vRegistered.push_back(state);
    state->m_pClip = Find(clipName ? clipName : state->m_szName);
    if (state->m_pClip)
        state->m_pClip->set_visible(false);
    state->Create();
}

void ZoreDA::UnregisterState(State* state)
{
    std::erase(m_vRegistered, state);
    std::erase(m_vStack, state);
}

ZoreDA::State* ZoreDA::GetState(const char* name) const
{
    if (!name)
        return nullptr;
    for (State* s : m_vRegistered)
        if (std::strcmp(s->m_szName, name) == 0)
            return s;
    return nullptr;
}

void ZoreDA::SetFocusDefault()
{
    const std::vector<character*>& found = FindCharacters(GetContext(), "btn", SEARCH_VISIBLE | SEARCH_ENABLED);
    if (found.empty())
        ResetFocus(0);
    else
        SetFocus(found.front(), 0);
}

void ZoreDA::SetMenu(const char* name, bool push)
{
    State* next = GetState(name);
    if (!next)
        return;
    if (!m_vStack.empty()) {
        State* old = m_vStack.back();
        old->LostFocus();
        if (!push) {
            // Off the stack before its Hide, which may pop menus itself.
            m_vStack.pop_back();
            old->Hide();
            if (GotoFrame(old->m_pClip.get_ptr(), "hide", true))
                old->m_iStatus = HIDDEN;
        } else if (GotoFrame(old->m_pClip.get_ptr(), "focus_out", true)) {
            // A covered menu with a focus_out label stays visible under the new one. Without that
            // label it plays hide instead and counts as HIDDEN, so Update takes it off the screen.
            old->m_iStatus = COVERED;
        } else if (GotoFrame(old->m_pClip.get_ptr(), "hide", true)) {
            old->m_iStatus = HIDDEN;
        }
        old->m_pSavedFocus = GetFocus(0);
    }
    m_vStack.push_back(next);
    if (next->m_pClip)
        next->m_pClip->set_visible(true);
    // Set before SetFocusDefault, which searches for buttons from the context.
    SetContextCharacter(next->m_pClip ? next->m_pClip.get_ptr() : GetFlashRoot());
    GotoFrame(next->m_pClip.get_ptr(), "show", true);
    if (GetInputBehavior() & BEHAVIOR_MENU_FOCUS)
        SetFocusDefault();
    next->Show();
    next->GotFocus();
    next->m_iStatus = SHOWN;
}

void ZoreDA::PopMenu()
{
    if (m_vStack.empty())
        return;
    // Off the stack before its Hide: a Hide that resumes the game pops the
    // pause menu, which must not take this menu's place a second time.
    State* top = m_vStack.back();
    m_vStack.pop_back();
    top->LostFocus();
    top->Hide();
    GotoFrame(top->m_pClip.get_ptr(), "hide", true);
    top->m_iStatus = HIDDEN;
    SetContextCharacter(GetFlashRoot());
    if (m_vStack.empty())
        return;
    State* next = m_vStack.back();
    if (next->m_pClip)
        next->m_pClip->set_visible(true);
    if (next->m_pClip)
        SetContextCharacter(next->m_pClip.get_ptr());
    if (!GotoFrame(next->m_pClip.get_ptr(), "focus_in", true))
        GotoFrame(next->m_pClip.get_ptr(), "show", true);
    if ((GetInputBehavior() & BEHAVIOR_MENU_FOCUS) && next->m_pSavedFocus) {
        // SetFocus does nothing for a clip that already has the focus, so it is cleared first to
        // make the saved clip play focus_in again.
        SetFocus(static_cast<character*>(nullptr), 0);
        SetFocus(next->m_pSavedFocus.get_ptr(), 0);
    }
    next->GotFocus();
    next->m_iStatus = ON_TOP_AGAIN;
}

// Unlike PopMenu this sends no LostFocus and plays no frames. The stack is read anew on each pass
// because a Hide may pop menus itself.
void ZoreDA::PopAll()
{
    while (!m_vStack.empty()) {
        State* top = m_vStack.back();
        m_vStack.pop_back();
        top->Hide();
        top->m_iStatus = HIDDEN;
    }
    SetContextCharacter(GetFlashRoot());
}

void ZoreDA::Update(int ms, bool catchUp)
{
    VazeziRU::Update(ms, catchUp);
    if (!m_vStack.empty())
        m_vStack.back()->Update(ms);
    const bool pending = HasPendingClick();
    for (State* s : m_vRegistered) {
        character* clip = s->m_pClip.get_ptr();
        if (s->m_iStatus == HIDDEN && clip && clip->get_play_state() == character::STOP && clip->get_visible() &&
            !pending)
            clip->set_visible(false);
    }
}

// Needs a stack that is not empty. Climbs from the event's clip through its parents, so a button
// inside a covered menu reaches that menu and not the top one. Events without a character, or
// outside every stacked clip, go to the top.
ZoreDA::State* ZoreDA::RouteOf(VazeziRU::Event& event) const
{
    if (event.character) {
        for (auto it = m_vStack.rbegin(); it != m_vStack.rend(); ++it) {
            character* clip = (*it)->m_pClip.get_ptr();
            if (!clip)
                continue;
            for (character* c = event.character; c; c = c->get_parent())
                if (c == clip)
                    return *it;
        }
    }
    return m_vStack.back();
}

void ZoreDA::OnEvent(VazeziRU::Event& event)
{
    if (!m_vStack.empty())
        RouteOf(event)->OnEvent(event);
}

bool ZoreDA::CanHandleEvent(VazeziRU::Event& event)
{
    return m_vStack.empty() ? true : RouteOf(event)->CanHandleEvent(event);
}

void ZoreDA::OnFSCommand(const char* command, const char* args)
{
    if (!m_vStack.empty())
        m_vStack.back()->OnFSCommand(command, args);
}
