#include "Menus/GUI_MenuCredits.h"

#include "Menus/GuiServices.h"
#include "Menus/GuiTextTemplate.h"
#include "platform/DeviceFunctions.h"

namespace {

constexpr int MM_GAME_NAME = 2159;
constexpr int MM_CREDITS = 2161;
// The shared text buffer the credits were formatted into.
constexpr size_t kTextBuffer = 8192;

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
    // The credits text is translated data: its places take the game's name
    // and the version, and it is never used as a format.
    if (!m_pOwner || !textField)
        return;
    const auto text = [](int id) { return GuiServices().GetString ? GuiServices().GetString(id) : ""; };
    const char* args[] = {text(MM_GAME_NAME), GetBundleVersion()};
    m_pOwner->SetText(textField, FillTextTemplate(text(MM_CREDITS), args, 2, kTextBuffer).c_str(), true);
}
