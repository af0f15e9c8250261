/*
 * Puts the mission briefing and the running play time into the page's text fields. Show writes the
 * briefing once per showing, while Update rewrites the time at each call; both leave the fields
 * alone unless the page is registered and has an owner.
 */
#include "Menus/GUI_IGMObjective.h"

#include <cstdint>
#include <cstdio>

#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"

GUI_IGMObjective::GUI_IGMObjective() : GUI_Base("IGMObjective") {}

GUI_IGMObjective* GUI_IGMObjective::GetInstance()
{
    static GUI_IGMObjective instance;
    return &instance;
}

std::string GUI_IGMObjective::PlayTime(uint32_t tick)
{
    // Twenty ticks make a second, and the fraction is dropped: tick 73300 gives 3665 seconds,
    // shown as 01:01:05.
    const auto seconds = static_cast<unsigned>(static_cast<float>(tick) * 0.05f);
    const unsigned minutes = seconds / 60;
    const unsigned hours = minutes / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", hours, minutes % 60, seconds % 60);
    return text;
}

void GUI_IGMObjective::Show()
{
    if (m_bRegistered && m_pOwner) {
        const int id = GuiServices().BriefingTextId ? GuiServices().BriefingTextId() : kNoText;
        const char* brief = GuiServices().GetString ? GuiServices().GetString(id) : "";
        m_pOwner->SetText(m_pOwner->Find("txtBrief", m_pClip.get_ptr()), StripHTMLTags(brief ? brief : "").c_str(),
                          false);
    }
    GUI_Base::Show();
}

void GUI_IGMObjective::Update()
{
    GUI_Base::Update();
    if (!m_bRegistered || !m_pOwner)
        return;
    const uint32_t tick = GuiServices().LogicTick ? GuiServices().LogicTick() : 0;
    m_pOwner->SetText(m_pOwner->Find("txtTime", m_pClip.get_ptr()), PlayTime(tick).c_str(), false);
}
