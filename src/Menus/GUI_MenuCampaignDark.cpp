/*
 * Runs the mission list of campaign 4, which glides toward the nearest row whenever it is not
 * being dragged. Update does this one step per call: it reads the list's vertical position from
 * its matrix, lets GlideStep move it unless a drag is on, and sets the arrows from the result.
 * Positions are in twips, 20 to a pixel, and grow more negative as the list moves up.
 */
#include "Menus/GUI_MenuCampaignDark.h"

#include <strings.h>

#include <cmath>
#include <cstdio>

#include "Menus/GuiMissionChoice.h"
#include "main/GameSettings.h"
#include "main/States/BriefingSettings.h"
#include "swf/as_value.h"
#include "swf/character.h"

namespace {

constexpr int kDarkRace = 4;

} // namespace

GUI_MenuCampaignDark::GUI_MenuCampaignDark() : GUI_Base("MenuCampaignDark") {}

GUI_MenuCampaignDark* GUI_MenuCampaignDark::GetInstance()
{
    static GUI_MenuCampaignDark instance;
    return &instance;
}

void GUI_MenuCampaignDark::Show()
{
    if (m_bRegistered && m_pOwner) {
        swfrt::character* root = m_pClip.get_ptr();
        m_pOwner->GotoFrame(m_pOwner->Find("image", root), kDarkRace - 1, false);
        for (int i = 1; i <= CAMPAIGN_DC_COUNT; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "btnMission%d", i);
            m_pOwner->SetEnabled(m_pOwner->Find(name, root), i - 1 < CGameSettings::GetCampaignStatus(kDarkRace));
        }
    }
    GUI_Base::Show();
}

void GUI_MenuCampaignDark::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "ShowBriefing")) {
        ChooseMission(kDarkRace, args);
        return;
    }
    GUI_Base::OnFSCommand(command, args);
}

float GUI_MenuCampaignDark::GlideStep(float y)
{
    // Tested before the int conversion, which is undefined for values that do not fit.
    if (!std::isfinite(y) || std::fabs(y) > 1e9f)
        return 0;
    const int e = static_cast<int>(y);
    // The nearest row, halves away from zero, within the list.
    int t = (e / kRowTwips + (e % kRowTwips) / (kRowTwips / 2)) * kRowTwips;
    if (t < kLastRowY)
        t = kLastRowY;
    if (t > 0)
        t = 0;
    // A quarter of the way, cut to whole pixels toward zero: a list moving
    // down the rows may stop up to 3 pixels early.
    const float next = y + static_cast<float>((t - e) >> 2);
    // With y = -50 and t = 0, 50 >> 2 is 12, next is -38 and the cut gives -20; the following call
    // reaches 0.
    const float cut = std::trunc(std::trunc(next) / 20) * 20;
    return std::isfinite(cut) ? cut : 0;
}

void GUI_MenuCampaignDark::Update()
{
    if (m_bRegistered && m_pOwner) {
        swfrt::character* root = m_pClip.get_ptr();
        swfrt::character* list = m_pOwner->Find("MissionList", root);
        if (list) {
            swfrt::as_value dragging;
            const bool held = root->get_member("_bIsDragState", &dragging) && dragging.to_bool();
            float y = list->get_matrix().m_[1][2];
            // While the list is held its position is only read, so the glide does not pull against
            // the drag.
            if (!held) {
                y = GlideStep(y);
                // The matrix is copied and only its vertical offset changed, so scale and
                // horizontal position stay.
                swfrt::matrix m = list->get_matrix();
                m.m_[1][2] = y;
                list->set_matrix(m);
            }
            const float p = std::isfinite(y) ? std::trunc(y / 20) : 0;
            m_pOwner->GotoFrame(m_pOwner->Find("ArrowUp", root), p < 0 ? 1 : 0, false);
            m_pOwner->GotoFrame(m_pOwner->Find("ArrowDown", root), p > kLastRowY / 20 ? 1 : 0, false);
        }
    }
    GUI_Base::Update();
}
