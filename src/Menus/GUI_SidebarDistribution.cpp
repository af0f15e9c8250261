// The goods distribution bar: for one of eight goods, the share of the
// supply that each consuming building type of the sector gets. Dragging a
// knob moves the other shares one point at a time, round robin after the
// pivot, so that they always add up to 100; each drag step goes to the
// logic at once.
#include <cmath>
#include <cstdint>
#include <string>

#include "Menus/GUI_Sidebar.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTypeTables.h"
#include "logic/InfoRecords.h"
#include "swf/character.h"
#include "swf/swfrt_types.h"

using swfrt::character;

namespace {

const char* const s_iGoodDistributionBtnNames[GUI_Sidebar::kDistributionGoods] = {
    "btnCoal", "btnIron", "btnWater", "btnGrain", "btnMeat", "btnBread", "btnFish", "btnLogs"};
const int s_iGoodDistributionLookup[GUI_Sidebar::kDistributionGoods] = {10, 20, 36, 16, 24, 9, 11, 22};
constexpr int kLogButton = 7;

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// A damaged record may claim more consumers than it holds.
int ConsumerCount()
{
    return Clamp(g_cGoodDistributionInfo.m_iCount, 0, CGoodDistributionInfo::kConsumers);
}

} // namespace

bool GUI_Sidebar::GuiGoodDistributionMenuProc(int operation, int command, int argument)
{
    if (!Ready())
        return false;
    if (operation == 0) {
        m_iDistributionButton = 0;
        UpdateGoodDistributionMenu();
    } else if (operation == 1) {
        UpdateGoodDistributionMenu();
    } else if (command == kCmdCloseDistribution) {
        SendGuiInput(434, 0, 0);
    } else if (command == kCmdDistributionSelect && argument >= 0 && argument < kDistributionGoods &&
               argument != m_iDistributionButton) {
        m_iDistributionButton = argument;
        // The logic fills the record again only for a sector other than the last.
        g_cGoodDistributionInfo.m_iShownSector = -1;
        SendGuiInput(436, static_cast<uint32_t>(s_iGoodDistributionLookup[argument]), 1);
    }
    return true;
}

void GUI_Sidebar::UpdateGoodDistributionMenu()
{
    character* bar = BarClip();
    if (!bar)
        return;
    const CGoodDistributionInfo& r = g_cGoodDistributionInfo;
    const int count = ConsumerCount();
    for (int i = 0; i < kDistributionGoods; ++i) {
        character* button = Below(s_iGoodDistributionBtnNames[i], bar);
        m_pOwner->SetEnabled(button, count > 0);
        m_pOwner->GotoFrame(Below("img", button), i == m_iDistributionButton && count > 0 ? 1 : 0, false);
        // Logs are shared out by the Vikings only.
        if (i == kLogButton)
            for (character* c : {button, Below("iconLog", bar)})
                if (c)
                    c->set_visible(r.m_iRace == 1);
    }
    for (int k = 0; k < CGoodDistributionInfo::kConsumers; ++k) {
        character* slot = Below(("GDRatioControl" + std::to_string(k)).c_str(), bar);
        if (!slot)
            continue;
        slot->set_visible(count > k);
        if (count <= k)
            continue;
        const CGoodDistributionInfo::SConsumer& c = r.m_aConsumers[k];
        m_pOwner->GotoFrame(Below("img", slot), GuiPictureFrame(r.m_iRace, 80, c.m_iBuildingType), false);
        int caption = 0, description = 0;
        GetGuiHouseString(r.m_iRace, c.m_iBuildingType, caption, description);
        m_pOwner->SetText(Below("caption", slot), GuiServices().GetString ? GuiServices().GetString(caption) : "",
                          false);
        m_pOwner->FormatText(Below("ratio", slot), "%i%%", c.m_iShare);
        if (character* knob = Below("btnSlider", Below("slider", slot))) {
            swfrt::matrix m = knob->get_matrix();
            m.m_[0][2] = swfrt::finite_or_zero(static_cast<float>(c.m_iShare) * kKnobTwips / 100.0f);
            knob->set_matrix(m);
        }
    }
}

void GUI_Sidebar::GoodDistributionRatioChanged(character* knob, int slot)
{
    const int count = ConsumerCount();
    if (!Ready() || !knob || slot < 0 || slot >= count)
        return;
    const float at = knob->get_matrix().m_[0][2] / 20.0f * 100.0f / 175.0f;
    const int wanted = std::isfinite(at) ? Clamp(static_cast<int>(std::fmax(std::fmin(at, 1000.0f), -1000.0f)), 0, 100)
                                         : 0;
    int shares[CGoodDistributionInfo::kConsumers];
    for (int k = 0; k < count; ++k)
        shares[k] = g_cGoodDistributionInfo.m_aConsumers[k].m_iShare;
    RedistributeShares(shares, count, slot, wanted, m_iDistributionPivot);
    for (int k = 0; k < count; ++k)
        g_cGoodDistributionInfo.m_aConsumers[k].m_iShare = shares[k];
    // The logic reads the shares from the record.
    SendGuiInput(449, 0, 0);
    UpdateGoodDistributionMenu();
}

void GUI_Sidebar::RedistributeShares(int* shares, int count, int slot, int wanted, int& pivot)
{
    const int n = Clamp(count, 0, CGoodDistributionInfo::kConsumers);
    if (slot < 0 || slot >= n)
        return;
    // Shares outside 0..100 come only from a damaged record.
    int others = 0;
    for (int k = 0; k < n; ++k) {
        shares[k] = Clamp(shares[k], 0, 100);
        if (k != slot)
            others += shares[k];
    }
    wanted = Clamp(wanted, 0, 100);
    // What the slot gives up (negative: takes); for shares adding up to 100
    // the old share less the new one.
    int d = 100 - others - wanted;
    shares[slot] = wanted;
    if (d != 0 && n > 1) {
        const int step = d >= 0 ? 1 : -1;
        const int start = pivot + 1;
        int last = slot;
        bool changed = true;
        while (d != 0 && changed) {
            changed = false;
            for (int i = 0; i < n; ++i) {
                const int j = ((start + i) % n + n) % n;
                if (j == slot) {
                    last = slot;
                    continue;
                }
                if (d == 0)
                    break;
                if (shares[j] + step >= 0 && shares[j] + step <= 100) {
                    shares[j] += step;
                    d -= step;
                    last = j;
                    changed = true;
                }
            }
        }
        pivot = last;
    }
    others = 0;
    for (int k = 0; k < n; ++k)
        if (k != slot)
            others += shares[k];
    shares[slot] = 100 - others;
}
