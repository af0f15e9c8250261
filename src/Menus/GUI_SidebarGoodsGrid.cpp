// The goods grids of the side bar: the goods a market or port sends out
// (kind 14) and the goods a storage takes (kind 15), a button per good
// switched on and off, under the eight goods of the building's dialog.
#include <cstdint>
#include <string>

#include "Menus/GUI_Hud.h"
#include "Menus/GUI_Sidebar.h"
#include "Menus/GuiSharedFunctions.h"
#include "logic/InfoRecords.h"
#include "swf/character.h"

using swfrt::character;

namespace {

std::string Button(int i)
{
    return "btnGood" + std::to_string(i);
}

// The first eight piles of the building's dialog above the grid.
void UpdateGridGoods(ZoreDA* movie, character* root, const CResourceUpgradeInfo::SSlot* piles, int count)
{
    for (int n = 0; n < 8; ++n) {
        character* clip = movie->Find(("good" + std::to_string(n)).c_str(), root);
        if (!clip)
            continue;
        const int good = n < count ? static_cast<int8_t>(piles[n].m_uGood) : 0;
        clip->set_visible(good >= 1);
        if (good < 1)
            continue;
        movie->GotoFrame(movie->Find("Goods", clip), good, false);
        movie->FormatText(movie->Find("text", clip), "%i", static_cast<int8_t>(piles[n].m_uAmount));
    }
}

// The refresh of a grid: the building's goods above, each good's button on
// when the record says so.
void UpdateGoodsGrid(ZoreDA* movie, character* root, const int* lookup, const CResourceUpgradeInfo::SSlot* piles,
                     int count, bool (*on)(int good))
{
    UpdateGridGoods(movie, root, piles, count);
    for (int i = 0; i < GUI_Sidebar::kGridGoods; ++i)
        if (lookup[i] >= 1)
            movie->GotoFrame(movie->Find("bgClip", movie->Find(Button(i).c_str(), root)), on(lookup[i]) ? 1 : 0, false);
}

} // namespace

void GUI_Sidebar::InitGuiGoodLookupTable()
{
    // Raw goods, tools, weapons, food; the race's own goods in 15 and 20 to 22.
    static const int goods[kGridGoods] = {22, 7, 32, 21, 20, 15, 14, 10, 4, 18, 25, 27, 29, 31, 28,
                                          -1, 34, 8,  3,  33, -1, -1, -1, 9, 11, 24, 12, 16, 36};
    const int race = GUI_Hud::LocalRace();
    for (int i = 0; i < kGridGoods; ++i)
        m_aGoodLookup[i] = goods[i];
    m_aGoodLookup[15] = race == 1 ? 5 : (race == 2 ? 6 : -1);
    m_aGoodLookup[20] = race == 2 ? 17 : (race == 1 ? -1 : 2);
    m_aGoodLookup[21] = race == 1 ? 23 : (race == 2 ? 35 : -1);
    m_aGoodLookup[22] = race == 1 ? 19 : (race == 2 ? 1 : 37);
}

void GUI_Sidebar::ShowGridButtons()
{
    character* root = BarClip();
    for (int i = 0; i < kGridGoods; ++i) {
        character* button = Below(Button(i).c_str(), root);
        if (!button)
            continue;
        button->set_visible(m_aGoodLookup[i] > 0);
        if (m_aGoodLookup[i] > 0)
            m_pOwner->GotoFrame(Below("img", button), m_aGoodLookup[i], false);
    }
}

bool GUI_Sidebar::GoodsGridProc(int operation, int command, int argument, int select, int input, int on,
                                Redraw redraw)
{
    if (!Ready())
        return false;
    if (operation == 0) {
        InitGuiGoodLookupTable();
        ShowGridButtons();
        (this->*redraw)();
    } else if (operation == 1) {
        (this->*redraw)();
    } else if (command == select && argument >= 0 && argument < kGridGoods && m_aGoodLookup[argument] > 0) {
        // The opposite of what the button shows; the look changes with the
        // logic's next refresh.
        character* shown = Below("bgClip", Below(Button(argument).c_str(), BarClip()));
        const int frame = shown ? shown->get_current_frame() : 0;
        SendGuiInput(static_cast<uint32_t>(input), static_cast<uint32_t>(m_aGoodLookup[argument]),
                     static_cast<uint32_t>(frame == 0 ? on : 0));
    }
    return true;
}

bool GUI_Sidebar::GuiGoodsoutBarProc(int operation, int command, int argument)
{
    return GoodsGridProc(operation, command, argument, kCmdGoodsOutSelect, 470, 100, &GUI_Sidebar::UpdateGoodsoutBar);
}

void GUI_Sidebar::UpdateGoodsoutBar()
{
    UpdateGoodsGrid(m_pOwner, BarClip(), m_aGoodLookup, g_cPortInfo.m_aPiles, CPortInfo::kPiles,
                    [](int good) { return g_cPortGoodsOutBarInfo.m_aGoods[good] == 100; });
}

bool GUI_Sidebar::GuiStorageBarProc(int operation, int command, int argument)
{
    return GoodsGridProc(operation, command, argument, kCmdStorageSelect, 473, 1, &GUI_Sidebar::UpdateStorageBar);
}

void GUI_Sidebar::UpdateStorageBar()
{
    UpdateGoodsGrid(m_pOwner, BarClip(), m_aGoodLookup, g_cStorageInfo.m_aPiles, CStorageInfo::kPiles,
                    [](int good) { return g_cStorageSideBarInfo.m_aGoods[good].m_uMark == 1; });
}
