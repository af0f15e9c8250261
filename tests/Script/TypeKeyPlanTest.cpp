#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Script/CLua.h"
#include "Script/TypeKeyPlan.h"
#include "ScriptTestSupport.h"
#include "defines/DefineArrays.h"

namespace {

struct SList {
    std::string label;
    const char* prefix;
    std::vector<SConfigTypeString> entries;
    bool planned;  // two distinct keys or more: an order must be found
};

std::vector<SList> Lists(std::vector<std::string>& names)
{
    // Synthetic names around powers of two, with keys given twice before
    // and after the last growth.
    auto numbered = [&](int count, int repeatEvery) {
        for (int i = 0; i < count; ++i) {
            names.push_back("T_K" + std::to_string(i * 7919 % 100003));
            if (repeatEvery && i % repeatEvery == repeatEvery - 1)
                names.back() = "T_K" + std::to_string((i / 2) * 7919 % 100003);
        }
    };
    std::vector<SList> lists;
    const int sizes[][2] = {{2, 0}, {3, 0}, {5, 0}, {255, 0}, {256, 0}, {257, 0}, {300, 0}, {300, 7}, {520, 3}};
    for (const auto& s : sizes) {
        const size_t start = names.size();
        numbered(s[0], s[1]);
        lists.push_back({"synthetic " + std::to_string(s[0]) + "/" + std::to_string(s[1]), "T_", {}, true});
        for (size_t i = start; i < names.size(); ++i)
            lists.back().entries.push_back({static_cast<int32_t>(i - start), nullptr});
    }
    // Names are filled in once the vector no longer moves.
    size_t at = 0;
    for (SList& l : lists)
        for (SConfigTypeString& e : l.entries)
            e.m_pszName = names[at++].c_str();
    lists.push_back({"one key", "T_", {{1, "T_A"}, {2, "T_"}, {3, "T_A"}}, false});
    lists.push_back({"none", "T_", {{1, "T_"}, {2, nullptr}}, false});
    auto game = [&](const char* label, const char* prefix, const SConfigTypeString* e, int n) {
        lists.push_back({label, prefix, std::vector<SConfigTypeString>(e, e + n), true});
    };
    game("buildings", "BUILDING_", asBuildingTypeStrings, kBuildingTypeStringsCount);
    game("effects", "EFFECT_", asEffectTypeStrings, kEffectTypeStringsCount);
    game("goods", "GOOD_", asPileTypeStrings, kPileTypeStringsCount);
    game("homlings", "HOMLING_", asHomlingTypeStrings, kHomlingTypeStringsCount);
    game("sounds", "SOUND_", asSoundTypeStrings, kSoundTypeStringsCount);
    game("vehicles", "VEHICLE_", asVehicleTypeStrings, kVehicleTypeStringsCount);
    game("objects", "OBJECT_", asObjectTypeStrings, kObjectTypeStringsCount);
    return lists;
}

// A's and B's walks agree, keys, values and order.
const char* const kSameWalk = "local function list(t) "
                              "  if type(t) ~= 'table' then return tostring(t) end "
                              "  local s = {} "
                              "  for k, v in pairs(t) do s[#s + 1] = k .. '=' .. v end "
                              "  return table.concat(s, ',') "
                              "end "
                              "same = list(A) == list(B) and 1 or 0 ";

} // namespace

// A table made at its final size from the planned order walks as the one
// grown key by key: at once, after the vars and functions that follow the
// types in the game, and after a script adds keys and grows it again; a
// global that already holds a table gets the keys in their own order.
TEST(TypeKeyPlan, ASizedTableWalksAsTheGrownOne)
{
    std::vector<std::string> names;
    const std::vector<SList> lists = Lists(names);
    const char* const befores[] = {"", "A = {} B = {}"};
    for (const SList& l : lists)
        for (const char* before : befores) {
            SCOPED_TRACE(l.label + " / " + before);
            const int count = static_cast<int>(l.entries.size());
            std::vector<CLua::STypeKey> keys(l.entries.size()), sized(l.entries.size());
            const int n = CLua::CutTypeKeys(l.prefix, l.entries.data(), count, keys.data(), count);
            CLua::SSizedKeys plan{sized.data(), 0, 0};
            plan.size = TypeKeyPlan::Make(keys.data(), n, sized.data(), plan.count);
            EXPECT_EQ(plan.size > 0, l.planned);
            CLua lua;
            ASSERT_TRUE(lua.ExecuteString(before));
            lua.ExportTableTypes("A", l.prefix, l.entries.data(), count);
            lua.ExportTableKeys("B", keys.data(), n, &plan);
            ASSERT_TRUE(lua.ExecuteString(kSameWalk));
            EXPECT_EQ(GlobalNumber(lua, "same"), 1);
            const CLua::SVarInfo vars[] = {{"UNDERCONSTRUCTION", 0}, {"READY", 1}, {"ALL", 2}, {nullptr, 0}};
            lua.ExportTableVars("A", vars);
            lua.ExportTableVars("B", vars);
            ASSERT_TRUE(lua.ExecuteString(kSameWalk));
            EXPECT_EQ(GlobalNumber(lua, "same"), 1);
            ASSERT_TRUE(lua.ExecuteString("for i = 1, 1500 do A['x' .. i] = i B['x' .. i] = i "
                                          "  if i % 100 == 0 then A['x' .. (i - 50)] = nil B['x' .. (i - 50)] = nil end "
                                          "end"));
            ASSERT_TRUE(lua.ExecuteString(kSameWalk));
            EXPECT_EQ(GlobalNumber(lua, "same"), 1);
        }
}

// Nothing to order: no list, or too short a one.
TEST(TypeKeyPlan, NoOrderWithoutTwoKeys)
{
    CLua::STypeKey out[2] = {};
    int count = -1;
    EXPECT_EQ(TypeKeyPlan::Make(nullptr, 2, out, count), 0);
    EXPECT_EQ(count, 0);
    const CLua::STypeKey one[] = {{"A", 1, 1}};
    EXPECT_EQ(TypeKeyPlan::Make(one, 1, out, count), 0);
    EXPECT_EQ(count, 0);
    const CLua::STypeKey same[] = {{"A", 1, 1}, {"A", 1, 2}};
    EXPECT_EQ(TypeKeyPlan::Make(same, 2, out, count), 0);
    EXPECT_EQ(count, 0);
}
