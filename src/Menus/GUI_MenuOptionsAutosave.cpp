/*
 * Keeps autosave's switch and its period in one signed setting and draws the screen from it. An
 * accepted command changes the setting, which is then saved and redrawn before a running game's
 * countdown restarts.
 */
#include "Menus/GUI_MenuOptionsAutosave.h"

#include <cstdlib>
#include <string>
#include <strings.h>

#include "Menus/GuiOptionsCommon.h"
#include "main/GameSettings.h"

GUI_MenuOptionsAutosave::GUI_MenuOptionsAutosave() : GUI_Base("MenuOptionsAutosave") {}

GUI_MenuOptionsAutosave* GUI_MenuOptionsAutosave::GetInstance()
{
    static GUI_MenuOptionsAutosave instance;
    return &instance;
}

int GUI_MenuOptionsAutosave::GetAutosaveIndex(int minutes)
{
    // The match is exact, sign included: 10 gives index 1, while -10 gives -1 and so reads as off.
    for (int i = 0; i < kPeriodCount; ++i)
        if (kPeriods[i] == minutes)
            return i;
    return -1;
}

void GUI_MenuOptionsAutosave::UpdateButtons()
{
    if (!m_bRegistered || !m_pOwner)
        return;
    // One index drives the whole screen: at -1 the text says off, no checkbox is ticked and the
    // period buttons are disabled.
    const int k = GetAutosaveIndex(CGameSettings::m_iAutosave);
    m_pOwner->SetText(m_pOwner->Find("txtAutosaveOnOff", m_pClip.get_ptr()),
                      GuiOptions::Text(k >= 0 ? kOnText : kOffText), false);
    for (int i = 0; i < kPeriodCount; ++i) {
        const std::string n = std::to_string(i);
        m_pOwner->GotoFrame(m_pOwner->Find(("Checkbox" + n).c_str(), m_pClip.get_ptr()), k == i ? 1 : 0, false);
        m_pOwner->SetEnabled(m_pOwner->Find(("btnEvery" + n).c_str(), m_pClip.get_ptr()), k >= 0);
    }
}

void GUI_MenuOptionsAutosave::Show()
{
    if (m_bRegistered && m_pOwner) {
        m_pOwner->GotoFrame(m_pClip.get_ptr(), GuiOptions::InGame() ? "INGAME" : "MENU", false);
        UpdateButtons();
        ProcessLocalization(m_pClip.get_ptr());
    }
    GUI_Base::Show();
}

void GUI_MenuOptionsAutosave::OnFSCommand(const char* command, const char* args)
{
    bool changed = false;
    if (command && !strcasecmp(command, "toggle")) {
        // Changing the sign keeps the period: 10 becomes -10, and the next toggle brings 10 back.
        CGameSettings::m_iAutosave = -CGameSettings::m_iAutosave;
        changed = true;
    } else if (command && !strcasecmp(command, "set")) {
        // Only the three periods: any other index is no period.
        char* end = nullptr;
        const long i = args ? std::strtol(args, &end, 10) : -1;
        // The whole argument must be a number: an empty text leaves end at args, and "1x" stops
        // before the closing zero. "2" selects 30 minutes.
        if (args && end != args && *end == 0 && i >= 0 && i < kPeriodCount) {
            CGameSettings::m_iAutosave = kPeriods[i];
            changed = true;
        }
    } else {
        GUI_Base::OnFSCommand(command, args);
        return;
    }
    // A refused index ends here, so it neither saves nor restarts the countdown.
    if (!changed)
        return;
    GuiOptions::SaveSettings();
    UpdateButtons();
    if (GuiOptions::InGame() && GuiServices().ResetAutosaveTime)
        GuiServices().ResetAutosaveTime();
}
