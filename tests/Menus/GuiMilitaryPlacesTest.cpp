// The military dialog's places as the menus read them from the tower's record.
#include <gtest/gtest.h>

#include "Menus/GuiServices.h"
#include "logic/InfoRecords.h"

namespace {

TEST(GuiMilitaryPlaces, TheRecordsListsBecomeTheUpperAndLowerPlaces)
{
    ResetGuiServices();
    ASSERT_NE(GuiServices().MilitaryPlaces, nullptr);
    CMilitaryBuildingInfo& r = g_cMilitaryBuildingInfo;
    r.Clear();
    r.m_aRanged[0] = {33, 80};
    r.m_aRanged[1] = {255, 0};
    r.m_aMelee[0] = {254, 0};
    r.m_aMelee[4] = {29, 100};
    r.m_aMelee[5] = {30, 100};  // the menu shows five
    int top[5], bottom[5];
    GuiServices().MilitaryPlaces(top, bottom);
    const int upper[5] = {33, -1, 0, 0, 0}, lower[5] = {-2, 0, 0, 0, 29};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(top[i], upper[i]) << i;
        EXPECT_EQ(bottom[i], lower[i]) << i;
    }
    r.Clear();
}

} // namespace
