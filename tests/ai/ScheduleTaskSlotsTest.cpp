// What the schedule's standing tasks keep for the planner and the queries:
// the rejected and planned building types, the resource candidates and the
// border list.
#include "EcoAITestSupport.h"

#include <memory>
#include <vector>

#include "ai/BuildingManagerTask.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"

namespace {

TEST(ScheduleTaskSlotsTest, RejectedAndPlannedTypesFillTheirSlots)
{
    CBuildingManagerTask m;
    // One type more than there are slots is offered. The +5 checked next is that surplus type only
    // while kRejectedSlots is 5, so the two numbers have to change together.
    for (int i = 0; i < CBuildingManagerTask::kRejectedSlots + 1; ++i)
        m.SetRejectedBuilding(BUILDING_TYPES(BUILDING_WOODCUTTERHUT + i));
    EXPECT_EQ(m.IsRejectedBuilding(BUILDING_TYPES(BUILDING_WOODCUTTERHUT + 5), true), 0) << "a full list drops it";
    // The second argument tells a hit to free its slot: the query with false leaves the type in
    // place, the first with true still finds it and the next finds nothing.
    EXPECT_EQ(m.IsRejectedBuilding(BUILDING_WOODCUTTERHUT, false), 1);
    EXPECT_EQ(m.IsRejectedBuilding(BUILDING_WOODCUTTERHUT, true), 1);
    EXPECT_EQ(m.IsRejectedBuilding(BUILDING_WOODCUTTERHUT, true), 0) << "clear freed the slot";
    // The list was full until that clear, so this type fits only if the slot can be used again.
    m.SetRejectedBuilding(BUILDING_GUARDTOWERSMALL);
    EXPECT_EQ(m.IsRejectedBuilding(BUILDING_GUARDTOWERSMALL, true), 1);

    // Planning keeps duplicates, one slot for each call, so ten equal types fill it.
    for (int i = 0; i < CBuildingManagerTask::kPlanningSlots; ++i)
        EXPECT_EQ(m.SetBuildingAtPlanning(BUILDING_WOODCUTTERHUT), 1);
    EXPECT_EQ(m.SetBuildingAtPlanning(BUILDING_GUARDTOWERSMALL), 0) << "all ten taken";
    EXPECT_EQ(m.IsBuildingAtPlanning(BUILDING_GUARDTOWERSMALL), 0);
    for (int i = 0; i < CBuildingManagerTask::kPlanningSlots; ++i)
        EXPECT_EQ(m.RemoveBuildingAtPlanning(BUILDING_WOODCUTTERHUT), 1);
    // Each removal freed a single slot, so nothing is left for one more.
    EXPECT_EQ(m.RemoveBuildingAtPlanning(BUILDING_WOODCUTTERHUT), 0);
    EXPECT_EQ(m.IsBuildingAtPlanning(BUILDING_WOODCUTTERHUT), 0);
    EXPECT_EQ(m.IsBuildingAtPlanning(BUILDING_NO_BUILDING), 0) << "a free slot is no type";
}

TEST(ScheduleTaskSlotsTest, AnAreaHasResourceWhenACandidateLiesAtOrBeyondIt)
{
    CResourceManagerTask t(16);
    EXPECT_EQ(t.AreaHasResource(0, 0), 0) << "no filter yet";
    t.m_pFilter = std::make_unique<CFilter>(8);
    t.m_pFilter->AddFilterEntry(new CResourceFilter(10, 20, 5));
    struct SCase {
        int sx, sy, expected;
    };
    // Both coordinates must reach the square: 10 >= 3 and 20 >= 4 pass for (3, 4), while (11, 20)
    // fails on x alone and (10, 21) on y alone.
    for (const SCase& c : {SCase{10, 20, 1}, SCase{3, 4, 1}, SCase{11, 20, 0}, SCase{10, 21, 0}})
        EXPECT_EQ(t.AreaHasResource(c.sx, c.sy), c.expected) << c.sx << "," << c.sy;
}

class ScheduleBorderTest : public EcoAITest {};

TEST_F(ScheduleBorderTest, TheBorderListComesFromTheEcoManager)
{
    Start();
    CSchedule& s = Frame(Manager()).Schedule();
    auto* e = static_cast<CExpandationManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER));
    ASSERT_NE(e, nullptr);
    e->RefreshBorder();
    std::vector<int> expected;
    Manager().GetBorderElements(expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(e->m_vBorder, expected);
    const int first = expected.front();
    // A border element packs its square as x + y * 65536, hence the remainder and the quotient.
    EXPECT_EQ(e->IsBorderElement(first % 65536, first / 65536), 1);
    EXPECT_EQ(e->IsBorderElement(ecoaitest::kCentreX / 2, ecoaitest::kCentreY / 2), 0) << "the centre square";
}

} // namespace
