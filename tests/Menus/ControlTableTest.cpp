/*
 * Checks the table that links control ids, names and paths, first directly and then through the
 * GUI manager. Ids must equal row indices because the tests, like the lookup by id, use an id as
 * the index of its row. Sample rows pin the spelling of names and paths.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Menus/ControlTable.h"
#include "Menus/GUIManager.h"

namespace {

TEST(ControlTable, IdsAreIndicesAndPathsAreUnique)
{
    std::set<std::string> paths;
    for (int id = 0; id < kControlCount; ++id) {
        EXPECT_EQ(s_sControlTypes[id].id, id);
        EXPECT_TRUE(paths.insert(s_sControlTypes[id].path).second) << s_sControlTypes[id].path;
    }
}

TEST(ControlTable, SpelledRowsAndLookup)
{
    struct Row {
        int id;
        const char* name;
        const char* path;
    };
    const Row rows[] = {
        {0, "NOCOMMAND", "nocommand"},
        {48, "BTN_WARRIOR0", "Sidebar.Warriors.btnSelect0"},
        {75, "BTN_FIND_IN_SECTOR", "Sidebar.FindHomlings.btnSelectAllIinSector"},
        {108, "BTN_RESOURCE_BAR", "HUD.HUD.ResourceBar.Panel.hitzone"},
        {139, "BTN_CONTEXT_NEXT", "HUD.ContextMenus.Buttons.btnNext"},
        {171, "BTN_VEHICLE_NONE", "Sidebar.Vehicles.btnNone"},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(s_sControlTypes[r.id].name, r.name);
        EXPECT_STREQ(s_sControlTypes[r.id].path, r.path);
    }
    EXPECT_EQ(ScriptGetButtonId("HUD.btnCompressTime"), 111);
    // Row 0 has this path, yet the lookup reports it as not found. The next two calls show that
    // part of a path does not match and that null is accepted.
    EXPECT_EQ(ScriptGetButtonId("nocommand"), -1);
    EXPECT_EQ(ScriptGetButtonId("HUD.btn"), -1);
    EXPECT_EQ(ScriptGetButtonId(nullptr), -1);
}

// The scripts reach the table through the GUI manager's entries.
TEST(ControlTable, TheGuiManagerHandsTheTableToTheScripts)
{
    CGUIManager manager;
    IGUIManager& gui = manager;
    EXPECT_EQ(gui.ScriptGetButtonId("HUD.btnMinimap"), 1);
    EXPECT_EQ(gui.ScriptGetButtonId("HUD.btnNoSuchButton"), -1);
    int rows = 0, id = -1;
    const char* name = nullptr;
    const char* path = nullptr;
    // GetControlType returns false past the last row, which ends the loop with rows equal to the
    // table size.
    while (gui.GetControlType(rows, id, name, path))
        ++rows;
    EXPECT_EQ(rows, kControlCount);
    ASSERT_TRUE(gui.GetControlType(1, id, name, path));
    EXPECT_EQ(id, 1);
    EXPECT_STREQ(name, "BTN_MINIMAP");
    EXPECT_STREQ(path, "HUD.btnMinimap");
    EXPECT_FALSE(gui.GetControlType(-1, id, name, path));
}

} // namespace
