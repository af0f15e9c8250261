// Working areas: what they hold and the order that moves one to the
// richest square nearby.
#include "EcoAITestSupport.h"

#include <vector>

#include "ai/ProductionDataTab.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/SpiralOffsets.h"
#include "world/Y16X16.h"

namespace {

class ScheduleWorkingAreasTest : public EcoAITest {
protected:
    // Keeps the order of delivery, so back() is the latest area order and an empty result means
    // that no area was told to move.
    std::vector<SDelivered> AreaOrders()
    {
        std::vector<SDelivered> out;
        for (const SDelivered& d : Delivered())
            if (d.type == EventType::kCmdSetWorkingArea)
                out.push_back(d);
        return out;
    }
};

TEST_F(ScheduleWorkingAreasTest, AWoodcuttersAreaMovesToTheRichestSquareAroundItsHut)
{
    Start();
    CSchedule& s = Frame(Manager()).Schedule();
    IAIEcoManager& m = *s.EcoManager();
    int checked = 0;
    // Huts across the land; each either keeps its area or moves it to the
    // first square of the nine around it with the most trees.
    for (int y0 = 40; y0 < 80 && checked < 4; y0 += 12) {
        // Four rows are tried (y0 40, 52, 64, 76); a row without a place, or where no hut could be
        // put up, is skipped, and the count at the end demands at least two real checks.
        int x = 0, y = 0;
        if (!FindPlace(BUILDING_WOODCUTTERHUT, ecoaitest::kComputer, 44, y0, x, y))
            continue;
        const int id = Standing(x, y, BUILDING_WOODCUTTERHUT);
        if (!id)
            continue;
        ++checked;
        int wx = 0, wy = 0;
        m.GetPositionWorkingArea(id, wx, wy);
        // Positions are in map elements and the concentration is asked per square of 16, hence the
        // division. Starting from the area's present square means that an equally rich neighbour
        // is no reason to move.
        int best = m.GetSingleResourceConcentrationAt(ECO_RESOURCE_TREES, wx / 16, wy / 16);
        ASSERT_EQ(s.GetContentOfWorkingArea(id, BUILDING_WOODCUTTERHUT), best);
        // Stays -1 while no square beats the present one, which is also the mark for "no order
        // expected" below.
        int ex = -1, ey = -1;
        for (int sx = x / 16 - 1; sx <= x / 16 + 1; ++sx)
            for (int sy = y / 16 - 1; sy <= y / 16 + 1; ++sy)
                if (const int v = m.GetSingleResourceConcentrationAt(ECO_RESOURCE_TREES, sx, sy); v > best) {
                    best = v;
                    // The order aims at the middle of the square: square 3 gives 3 * 16 + 8 = 56.
                    // As the comparison is strict, the first of several equal squares wins, so the
                    // scan order, x outside and y inside, matters.
                    ex = sx * 16 + 8;
                    ey = sy * 16 + 8;
                }
        // Odd starting values, so that a write through the references would show.
        int unusedX = 5, unusedY = 6;
        EXPECT_EQ(s.SetBestWorkingAreaPosition(id, BUILDING_WOODCUTTERHUT, unusedX, unusedY), ex >= 0 ? 1 : 0);
        EXPECT_EQ(unusedX, 5) << "the reference arguments are not written";
        const std::vector<SDelivered> orders = AreaOrders();
        if (ex < 0)
            continue;
        ASSERT_FALSE(orders.empty());
        // The order carries the building's id in wparam and the packed target in lparam.
        EXPECT_EQ(orders.back().wparam, static_cast<uint32_t>(id));
        EXPECT_EQ(orders.back().lparam, static_cast<uint32_t>(Y16X16::Pack(ex, ey)));
    }
    EXPECT_GE(checked, 2);
}

TEST_F(ScheduleWorkingAreasTest, AreasWithoutAResourceOrOfAGoodFarmStayWhereTheyAre)
{
    Start();
    CSchedule& s = Frame(Manager()).Schedule();
    int x = 0, y = 0;
    ASSERT_TRUE(FindPlace(BUILDING_SAWMILL, ecoaitest::kComputer, 50, 50, x, y));
    const int id = Standing(x, y, BUILDING_SAWMILL);
    ASSERT_NE(id, 0);
    // Three calls on a building without a resource of its own: each must answer 0, and none may
    // send an order.
    int a = 0, b = 0;
    EXPECT_EQ(s.SetBestWorkingAreaPosition(id, BUILDING_SAWMILL, a, b), 0) << "a sawmill works no resource";
    EXPECT_EQ(s.SetSpecialWorkingAreaPosition(id, BUILDING_SAWMILL, a, b, 0), 0) << "not a farm";
    EXPECT_EQ(s.GetContentOfWorkingArea(id, BUILDING_SAWMILL), 0);
    EXPECT_TRUE(AreaOrders().empty());
}

TEST_F(ScheduleWorkingAreasTest, AGrainFarmsAreaGoesToTheMostGrassWithin16)
{
    Start();
    CSchedule& s = Frame(Manager()).Schedule();
    IAIEcoManager& m = *s.EcoManager();
    int x = 0, y = 0;
    ASSERT_TRUE(FindPlace(BUILDING_GRAINFARM, ecoaitest::kComputer, 40, 44, x, y));
    const int id = Standing(x, y, BUILDING_GRAINFARM);
    ASSERT_NE(id, 0);
    int wx = 0, wy = 0;
    m.GetPositionWorkingArea(id, wx, wy);
    // The content under the present area is the mark to beat, measured with the manager's own
    // count and not the schedule's.
    int best = m.GetContentOfWorkingArea(BUILDING_GRAINFARM, wx, wy);
    const int step = m.GetWorkingAreaSize(BUILDING_GRAINFARM) / 2;
    // A step of 0 would keep the search loops below from ending.
    ASSERT_GE(step, 1);
    int ex = -1, ey = -1;
    // A search is expected just while the present area holds at most 50; with 51 the farm keeps
    // its place whatever lies around. The grid runs from 16 before to 16 after the farm on both
    // axes, so an area size of 8 would give a step of 4 and 9 by 9 positions, and the first of
    // equal positions wins.
    if (best == 0 || best <= 50)
        for (int px = x - 16; px <= x + 16; px += step)
            for (int py = y - 16; py <= y + 16; py += step)
                if (const int v = m.GetContentOfWorkingArea(BUILDING_GRAINFARM, px, py); v > best) {
                    best = v;
                    ex = px;
                    ey = py;
                }
    int a = 0, b = 0;
    EXPECT_EQ(s.SetSpecialWorkingAreaPosition(id, BUILDING_GRAINFARM, a, b, 0), ex >= 0 ? 1 : 0);
    const std::vector<SDelivered> orders = AreaOrders();
    if (ex >= 0) {
        // One farm was asked once, so exactly one order may have gone out.
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].lparam, static_cast<uint32_t>(Y16X16::Pack(ex, ey)));
    }
    // The schedule's own count: grass of the eco-sector in the area.
    EXPECT_GT(s.GetContentOfWorkingArea(BUILDING_GRAINFARM, x, y), 0) << "the farm stands on grass";
}

TEST_F(ScheduleWorkingAreasTest, AnAgaveAreaCountsItsLandWithinTheSpiralTable)
{
    Start(RACE_MAYA);
    CSchedule& s = Frame(Manager()).Schedule();
    // The counts below mean nothing unless the hut maps to this resource for the Maya, so the test
    // stops here otherwise.
    ASSERT_EQ(CProductionDataTab::GetResourceForBuilding(BUILDING_AGAVEFARMERHUT, RACE_MAYA), ECO_RESOURCE_AGAVE_LAND);
    // Ring 20 fits the table; the count is bounded by its elements.
    const int within = CSpiralOffsets::Last(20);
    // One position inland and two at opposite corners, where part of the ring lies off the map and
    // must not be counted or read.
    for (auto [x, y] : {std::pair{64, 56}, std::pair{0, 0}, std::pair{127, 127}}) {
        const int n = s.GetContentOfWorkingArea(BUILDING_AGAVEFARMERHUT, x, y);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, within);
    }
    // The bounds above would also hold for a count that is 0 everywhere. Sampling the middle of
    // each 16 by 16 square, 64 positions in all, shows that land is found somewhere.
    int most = 0;
    for (int y = 8; y < 128; y += 16)
        for (int x = 8; x < 128; x += 16)
            most = std::max(most, s.GetContentOfWorkingArea(BUILDING_AGAVEFARMERHUT, x, y));
    EXPECT_GT(most, 0) << "the Maya's land is found";
}

} // namespace
