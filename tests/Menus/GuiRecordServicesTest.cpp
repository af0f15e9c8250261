// The menus' record services filled by the game: the barracks' input
// slots come from its dialog record.
#include <gtest/gtest.h>

#include "GuiHudFixture.h"
#include "Menus/GuiServices.h"
#include "baselib/EventTypes.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"

namespace {

TEST(GuiRecordServices, TheBarracksSlotsAreItsDialogsFirstFivePiles)
{
    ResetGuiServices();
    ASSERT_NE(GuiServices().BarracksSlots, nullptr);
    CBarracksInfo& r = g_cBarracksInfo;
    // The bow with amount 0 and the empty pile at index 4 must keep their places: if they were
    // skipped, the armour would move from index 2 to 1. The sixth pile lies past the five slots
    // compared below.
    const CResourceUpgradeInfo::SSlot piles[CBarracksInfo::kPiles] = {
        {GOOD_SWORD, 3}, {GOOD_BOW, 0}, {GOOD_ARMOR, 2}, {GOOD_GOLDBAR, 7}, {0, 0}, {GOOD_BLOWGUN, 1}};
    for (int i = 0; i < CBarracksInfo::kPiles; ++i)
        r.m_aPiles[i] = piles[i];
    // Filled with -1 because slot 4 expects 0 for both values, so a slot left unwritten fails
    // instead of passing by chance.
    int goods[5] = {-1, -1, -1, -1, -1}, amounts[5] = {-1, -1, -1, -1, -1};
    GuiServices().BarracksSlots(goods, amounts);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(goods[i], piles[i].m_uGood) << i;
        EXPECT_EQ(amounts[i], piles[i].m_uAmount) << i;
    }
}

TEST(GuiRecordServices, TheBarracksDialogDrawsItsPiles)
{
    CHudFixture f;
    CBarracksInfo& r = g_cBarracksInfo;
    // The record is global and the test above leaves its piles in it; without clearing, pile 2
    // could still hold armour.
    r.Clear();
    r.m_uBuildingType = BUILDING_BARRACKS;
    r.m_aPiles[0] = {GOOD_SWORD, 4};
    r.m_aPiles[1] = {GOOD_GOLDBAR, 2};
    f.Send(EventType::kOpenContextMenu, 0, f.Record(r, 7));
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.in_0.text"), "4");
    // The picture's frame number is the good's own number.
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.in_1.Goods"), GOOD_GOLDBAR);
    EXPECT_EQ(f.Visible("HUD.ContextMenus.InfoBox.in_2"), 0);
}

} // namespace
