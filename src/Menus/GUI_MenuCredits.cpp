#include "Menus/GUI_MenuCredits.h"

#include "Menus/GuiServices.h"

namespace {

constexpr int MM_CREDITS = 2161;

} // namespace

GUI_MenuCredits::GUI_MenuCredits() : GUI_BaseScrollable("MenuCredits") {}

GUI_MenuCredits* GUI_MenuCredits::GetInstance()
{
    static GUI_MenuCredits instance;
    return &instance;
}

void GUI_MenuCredits::Show()
{
    SetPauseAfterWrap(0);
    SetSpeedFactor(0.5f);
    GUI_BaseScrollable::Show();
}

void GUI_MenuCredits::SetText(swfrt::character* textField)
{
    // The credits text is translated data: it is shown as it stands and
    // never used as a format.
    if (m_pOwner && textField)
        m_pOwner->SetText(textField, GuiServices().GetString ? GuiServices().GetString(MM_CREDITS) : "", true);
}
