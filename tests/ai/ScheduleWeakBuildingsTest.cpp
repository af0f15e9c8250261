// The weak link of the Roman bread chain (bakery, mill, grain farm; the
// waterworks left out) over the buildings of a real schedule.
#include "EcoAITestSupport.h"

#include <vector>

#include "ai/ProductionMakroData.h"
#include "ai/ProductivityControll.h"
#include "ai/Schedule.h"
#include "world/Y16X16.h"

namespace {

struct SBuilding {
    BUILDING_TYPES type;
    int x, y;
};

struct SWeak {
    int id;  // 0 for a new building, else the index of the cluster's first
    BUILDING_TYPES type;
    int x, y;
};

// One row of the table: the buildings to place, then the expected return value, the entries
// expected in out in their order, and the expected capacity.
struct SWeakCase {
    const char* name;
    std::vector<SBuilding> buildings;
    int result;
    std::vector<SWeak> weak;
    int capacity;
};

class ScheduleWeakBuildingsTest : public EcoAITest {};

TEST_F(ScheduleWeakBuildingsTest, TheWeakStageOfEachClusterIsFound)
{
    // Output bases: bakery 30, mill 111, grain farm 25; the bakery's range
    // is 140.
    const SBuilding bakery{BUILDING_BAKERY, 40, 40}, mill{BUILDING_MILL, 44, 40}, farm{BUILDING_GRAINFARM, 48, 40},
        farm2{BUILDING_GRAINFARM, 48, 44}, farBakery{BUILDING_BAKERY, 200, 40};
    // The chain can bake no more than its weakest stage allows. One farm gives 25 against 30 and
    // 111, so 25; two farms give 50, so the bakery's 30 is the limit, yet the farm is still the
    // stage reported. The bakery at x 200 is 160 from the first, beyond the range of 140, so it
    // forms a second cluster whose entry falls back to the bakery's own position for want of a
    // mill.
    const SWeakCase cases[] = {
        {"one of each: the grain farm, at the mill", {bakery, mill, farm}, 1, {{0, BUILDING_GRAINFARM, 44, 40}}, 25},
        {"two grain farms: still it", {bakery, mill, farm, farm2}, 1, {{0, BUILDING_GRAINFARM, 44, 40}}, 30},
        {"no grain farm: at once", {bakery, mill}, 1, {{0, BUILDING_GRAINFARM, 44, 40}}, 0},
        {"a bakery far away: a second cluster",
         {bakery, mill, farm, farBakery},
         1,
         {{0, BUILDING_GRAINFARM, 44, 40}, {4, BUILDING_GRAINFARM, 200, 40}},
         25},
        {"no building of the chain", {SBuilding{BUILDING_SAWMILL, 40, 40}}, 0, {}, 0},
    };
    for (const SWeakCase& c : cases) {
        Start();
        CSchedule& s = Frame(Manager()).Schedule();
        int id = 1000;
        // The id is raised before use, so the buildings get 1001, 1002 and so on; a weak id of 4
        // means 1004, the far bakery.
        for (const SBuilding& b : c.buildings)
            s.NewSchedEntry(
                new CProductivityControll(++id, BUILD_LEVEL_STANDING, b.type, Y16X16::Pack(b.x, b.y), 0));
        // Three blank entries and a capacity of -1 go in, so the checks fail if the call leaves
        // old contents behind.
        std::vector<SMakroEntry> out(3);
        int capacity = -1;
        EXPECT_EQ(s.GetWeakBuilding(BUILDING_BAKERY, out, GOOD_BREAD, capacity), c.result) << c.name;
        EXPECT_EQ(capacity, c.capacity) << c.name;
        ASSERT_EQ(out.size(), c.weak.size()) << c.name;
        for (size_t i = 0; i < out.size(); ++i) {
            const SWeak& w = c.weak[i];
            EXPECT_EQ(out[i].m_iBuildingId, w.id == 0 ? 0 : 1000 + w.id) << c.name << " " << i;
            EXPECT_EQ(out[i].m_iLevel, BUILD_LEVEL_STANDING) << c.name;
            EXPECT_EQ(out[i].m_iBuildingType, w.type) << c.name << " " << i;
            EXPECT_EQ(out[i].m_iPosition, Y16X16::Pack(w.x, w.y)) << c.name << " " << i;
        }
        EXPECT_EQ(s.GetPotentialGoodCapacity(GOOD_BREAD), c.capacity) << c.name;
        // Each case starts its own game, so it is closed here; the framework calls TearDown once
        // more after the last one.
        TearDown();
    }
}

} // namespace
