// Gatherer huts and farms: the cycle, the full pile, the work target,
// harvesting or planting, the dialogs and the stored form.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "WorkerWorld.h"
#include "Pathing/Tiles.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/BuildingTypes.h"
#include "support/SavedBytes.h"

namespace {

// Builds woodcutter huts, grain farms and a hunter's hut in the simulated world and checks when
// and where their workers are sent. Hut changes the shared tables first and then places the
// building, so the role starts with the case's delay and searches. Tests of timing let the world
// run and compare the job and return ticks it collects; tests of a single decision use Inside to
// place the worker by hand, call LogicUpdate themselves and read the jobs from his events. Later
// tests cover the dialog record and the stored bytes.
class GatherRoleTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;

    // The writer's hut or farm of the type (role kind as given) with the
    // case's delay and a working radius of 4, whose worker searches the
    // kinds given.
    CBuilding* Hut(int type, int kind, int delay, int entry0, int entry1 = SEARCH_NO_SEARCH)
    {
        Take(type, delay);
        EXPECT_EQ(m_cTable.m_aInfos[0][type].m_uRoleKind, kind);
        // The kind is checked for race 0 only, but the radius is set for all races, so it holds
        // whichever race the owner has.
        for (auto& race : m_cTable.m_aInfos)
            race[type].m_iWorkingRadius = 4;
        SHomlingInfo& h = m_cHomlings.m_mInfos[{0, WorkerOf(type)}];
        // A hut leaves the second entry at its default; a farm passes two, ripe grain and then a
        // place for seed.
        h.m_vSearch = {{entry0, 0, 0}, {entry1, 0, 0}};
        CBuilding* b = Finished(kX, kY, type);
        // Positions hold x in the low 16 bits and y in the high ones. Here that is (38, 38), eight
        // off the building each way, so a radius of 4 does not reach the building's own position.
        b->m_iWorkingAreaPos = (kX + 8) | (kY + 8) << 16;
        return b;
    }
    // Farms go through this cast too, so the farm role must derive from the gather role. Another
    // role gives null, which callers do not check.
    static CGatherBuildingRole* Role(CBuilding* b) { return dynamic_cast<CGatherBuildingRole*>(b->Role()); }
    static CPile* PileOf(CBuilding* b) { return CPileMgr::PileAt(Role(b)->m_uPileId); }
    // The worker inside and the building ready.
    CScriptedHomling* Inside(CBuilding* b)
    {
        CScriptedHomling* u = Idle(WorkerOf(b->m_uBuildingType), kX + 6, kY + 6);
        // These three fields stand in for the worker's call and arrival, so that one LogicUpdate
        // can give a job without any ticks run.
        Role(b)->m_uInhabitantId = static_cast<uint16_t>(u->m_uId);
        Role(b)->m_bWorkerInside = 1;
        Role(b)->m_uState = 3;
        return u;
    }
    // Keeps the order of the events and drops those that are no job, so a test can count the jobs
    // exactly.
    static std::vector<CEntityEvent> JobsOf(CScriptedHomling* u)
    {
        std::vector<CEntityEvent> jobs;
        for (const CEntityEvent& e : u->m_vEvents)
            if (IsJob(e))
                jobs.push_back(e);
        return jobs;
    }
};

TEST_F(GatherRoleTest, AGatherHutWorksEvery81TicksWithDelayTwo)
{
    CBuilding* b = Hut(BUILDING_WOODCUTTERHUT, CGatherBuildingRole::kKind, 2, SEARCH_GREEN_LAND);
    Idle(WorkerOf(BUILDING_WOODCUTTERHUT), kX + 6, kY + 6);
    Run(400);
    ASSERT_GE(m_vReturnTicks.size(), 3u);
    ASSERT_GE(m_vJobTicks.size(), 3u);
    // The worker's first coming in counts as a return, so return i lies before job i and the
    // difference is the pause. Pair 0 is left out because it belongs to that first arrival.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(m_vJobTicks[i] - m_vReturnTicks[i], 81) << i;
    // Of the three or more returns the first brings no good, which leaves at least two loads.
    EXPECT_GE(PileOf(b)->Amount(), 2);
}

// The farmer back at t: with delay 2 his next job at t + 81, with delay 0
// at t + 52.
TEST_F(GatherRoleTest, AFarmsNextJobComesAfterThePauseOfItsDelay)
{
    struct SCase {
        int delay, gap;
    };
    for (const SCase c : {SCase{2, 81}, SCase{0, 52}}) {
        SCOPED_TRACE(c.delay);
        // Both lists only grow during a run; ticks left from the first case would shift the pairs
        // of the second.
        m_vJobTicks.clear();
        m_vReturnTicks.clear();
        CBuilding* b = Hut(BUILDING_GRAINFARM, CFarmBuildingRole::kFarmKind, c.delay, SEARCH_GRAIN, SEARCH_GRAIN_SEED_POS);
        Idle(WorkerOf(BUILDING_GRAINFARM), kX + 6, kY + 6);
        Run(400);
        ASSERT_GE(m_vReturnTicks.size(), 3u);
        ASSERT_GE(m_vJobTicks.size(), 3u);
        for (size_t i = 1; i < 3; ++i)
            EXPECT_EQ(m_vJobTicks[i] - m_vReturnTicks[i], c.gap) << i;
        // The next case builds on the same spot, so this farm has to go first.
        b->CrushBuilding();
        g_cBuildingMgr.Clear();
    }
}

std::vector<std::pair<int, int>> s_vLooked;
// Returning 0 means nothing found, so the element is only recorded and the search ends without a
// hit.
int Look(int x, int y, int)
{
    s_vLooked.emplace_back(x, y);
    return 0;
}

// The search looks at no element of another eco-sector: a hunter at the
// edge of his land sees no animal beyond it.
TEST_F(GatherRoleTest, AHuntersSearchLooksAtNoElementOfAnotherSector)
{
    Take(BUILDING_HUNTERHUT, 0);
    CBuilding* b = Finished(56, 30, BUILDING_HUNTERHUT);
    b->m_iWorkingAreaPos = 56 | 30 << 16;
    const int sector = b->EcoSectorId();
    ASSERT_NE(sector, 0);
    // Without a foreign element within reach the test would pass without proving anything.
    ASSERT_NE(CTiles::EcoSectorIdAt(Idx(62, 30)), sector);  // the area crosses the edge
    s_vLooked.clear();
    b->Role()->SetSearch(&Look, 0, 0);
    // Look finds nothing, so each call must give 0; the repeats give the search more chances to
    // step over the edge.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(b->Role()->SearchInWorkingArea(b, 0), 0);
    ASSERT_FALSE(s_vLooked.empty());
    int beyond = 0;
    for (const auto& [x, y] : s_vLooked)
        beyond += CTiles::EcoSectorIdAt(Idx(x, y)) != sector;
    EXPECT_EQ(beyond, 0);
}

TEST_F(GatherRoleTest, AGatherHutSendsItsWorkerToAMarkedTargetAndNotWithAFullPile)
{
    CBuilding* b = Hut(BUILDING_WOODCUTTERHUT, CGatherBuildingRole::kKind, 0, SEARCH_GREEN_LAND);
    CScriptedHomling* u = Inside(b);
    // Eight goods fill the pile, so the first update gives no job. Taking one away leaves seven,
    // and the same update then sends the worker.
    PileOf(b)->IncreaseUnforeseen(8);
    Role(b)->LogicUpdate(b);
    EXPECT_TRUE(JobsOf(u).empty());
    PileOf(b)->DecreaseUnforeseen(1);
    Role(b)->LogicUpdate(b);
    const std::vector<CEntityEvent> jobs = JobsOf(u);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].m_iType, EntityEventType::kWorkAtPlace);
    const int pos = jobs[0].m_iParam4;
    EXPECT_EQ(pos, Role(b)->m_iFoundPosition);
    EXPECT_TRUE(g_cWorld.m_pFlags->m_pData[Idx(pos & 0xFFFF, pos >> 16)] & CGatherBuildingRole::kWorkTarget);
    // The job alone does not show the hut's worker, while the farm's update makes its farmer
    // visible at once.
    EXPECT_FALSE(u->m_uFlags & ENTITY_FLAG_VISIBLE);
}

TEST_F(GatherRoleTest, AFarmWithAFullPileOrNothingRipePlants)
{
    // With 0 nothing is ripe, with 8 there is no room for a harvest; both must end in one planting
    // job.
    for (int fill : {0, 8}) {
        SCOPED_TRACE(fill);
        CBuilding* b = Hut(BUILDING_GRAINFARM, CFarmBuildingRole::kFarmKind, 2, SEARCH_GRAIN, SEARCH_GRAIN_SEED_POS);
        CScriptedHomling* u = Inside(b);
        PileOf(b)->IncreaseUnforeseen(fill);
        Role(b)->LogicUpdate(b);
        const std::vector<CEntityEvent> jobs = JobsOf(u);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].m_iType, EntityEventType::kWorkAtPlace);
        EXPECT_TRUE(u->m_uFlags & ENTITY_FLAG_VISIBLE);
        EXPECT_TRUE(PileOf(b)->m_uFlags & RoleWork::kPileLocked);
        g_cBuildingMgr.Clear();
    }
}

TEST_F(GatherRoleTest, DialogsShowTheFullAmountOrTheFreeGoods)
{
    CBuilding* hut = Hut(BUILDING_WOODCUTTERHUT, CGatherBuildingRole::kKind, 0, SEARCH_GREEN_LAND);
    PileOf(hut)->IncreaseUnforeseen(5);
    PileOf(hut)->m_uAmountLeaving = 2;
    Role(hut)->FillDialog(hut, false);
    EXPECT_EQ(g_cResourceCollectorInfo.m_iInfoKind, 2);
    EXPECT_EQ(g_cResourceCollectorInfo.m_uWorkingArea, 1);
    EXPECT_EQ(g_cResourceCollectorInfo.m_uGood, GOOD_LOG);
    EXPECT_EQ(g_cResourceCollectorInfo.m_uAmount, 5);
    Take(BUILDING_GRAINFARM, 2);
    CBuilding* farm = Finished(kX, kY + 10, BUILDING_GRAINFARM);
    PileOf(farm)->IncreaseUnforeseen(5);
    PileOf(farm)->m_uAmountLeaving = 2;
    Role(farm)->FillDialog(farm, false);
    EXPECT_EQ(g_cResourceCollectorInfo.m_uGood, GOOD_GRAIN);
    // Five lie on the pile and two are leaving, so the farm shows 3, while the hut above shows all
    // 5.
    EXPECT_EQ(g_cResourceCollectorInfo.m_uAmount, 3);
}

TEST_F(GatherRoleTest, StoredFormsRoundTripAndRefuseOtherVersions)
{
    CBuilding* hut = Hut(BUILDING_WOODCUTTERHUT, CGatherBuildingRole::kKind, 0, SEARCH_GREEN_LAND);
    Take(BUILDING_GRAINFARM, 2);
    CBuilding* farm = Finished(kX, kY + 10, BUILDING_GRAINFARM);
    for (CBuilding* b : {hut, farm}) {
        const int kind = b->Role()->GetBuildingRole();
        const std::vector<uint8_t> bytes = Stored(*b->Role());
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, kind));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetBuildingRole(), kind);
        EXPECT_EQ(Stored(*loaded), bytes);
        std::vector<uint8_t> bad = bytes;
        // The version byte is counted from the end, at the same distance for both kinds.
        bad[bad.size() - 6] = 2;
        CJ6MemChunk c;
        c.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        // The delete frees the role if the load should not throw, so a failing test leaks nothing.
        EXPECT_THROW(delete CBuildingMgr::LoadBuildingRole(c, kind), CJ6InvalidMapException) << kind;
    }
}

} // namespace
