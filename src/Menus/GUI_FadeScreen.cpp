/*
 * Sends the fade clip to its "out" frames, which works only while the menu is registered with an
 * owner, and passes its commands on.
 */
#include "Menus/GUI_FadeScreen.h"

#include "Menus/GUI_Hud.h"

GUI_FadeScreen::GUI_FadeScreen() : GUI_Base("FadeScreen") {}

GUI_FadeScreen* GUI_FadeScreen::GetInstance()
{
    static GUI_FadeScreen instance;
    return &instance;
}

void GUI_FadeScreen::StartFadeOut()
{
    if (m_bRegistered && m_pOwner)
        m_pOwner->GotoFrame(m_pClip.get_ptr(), "out", true);
}

void GUI_FadeScreen::OnFSCommand(const char* command, const char* args)
{
    GUI_Hud::GetInstance()->OnFSCommand(command, args);
}
