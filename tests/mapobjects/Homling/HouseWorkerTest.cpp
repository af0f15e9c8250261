// The house worker: its walks inside the building, drawn at a moving
// screen offset, and what it puts onto its building's piles.
#include <gtest/gtest.h>

#include <memory>

#include "HomlingTestSupport.h"
#include "mapobjects/BuildingRoles/CProductionBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Homling/roles/HouseWorkerRole.h"
#include "mapobjects/Homling/roles/VirtualMove.h"
#include "world/Y16X16.h"

namespace {

TEST(HouseWorkerTest, AVirtualMoveTakesNineTicksAnElementAndEndsOnTheTarget)
{
    struct {
        int dx, dy;
        float x, y;
        int ticks;
        float endX, endY;
    } const cases[] = {
        {1, 0, 0, 0, 9, 16, 0},    {0, 0, 0, 0, 0, 0, 0},     {0, 1, 0, 0, 9, -8, 8},
        {2, 1, 0, 0, 9, 24, 8},    {3, 0, 16, 0, 18, 48, 0},  {-1, -1, 0, 0, 9, -8, -8},
        {14, 0, 0, 0, 126, 224, 0},
    };
    for (const auto& c : cases) {
        const VirtualMove::SMove m = VirtualMove::Plan(c.dx, c.dy, c.x, c.y);
        EXPECT_EQ(m.m_iTicks, c.ticks) << c.dx << "," << c.dy;
        float x = c.x, y = c.y;
        for (int t = 0; t < m.m_iTicks; ++t) {
            x += m.m_fStepX;
            y += m.m_fStepY;
        }
        EXPECT_NEAR(x, c.endX, 1e-3) << c.dx << "," << c.dy;
        EXPECT_NEAR(y, c.endY, 1e-3) << c.dx << "," << c.dy;
    }
}

// A tool smith with an axe and a pickaxe output pile, its worker sent a
// job list that puts an axe down.
class HouseWorkerPileTest : public HomlingWorldTest {
protected:
    static constexpr int kToolSmith = CHouseWorkerRole::kSmith, kJob = 90, kCheckInList = 91, kFrames = 8;

    void SetUp() override
    {
        HomlingWorldTest::SetUp();
        InstallHomlingRoles();
        for (int race = 0; race < CHomlingMgr::kRaces; ++race) {
            Type(race, kToolSmith, IHomlingRole::HOUSE_WORKER_ROLE, 10, 0);
            SBuildingInfos& r = m_cTable.m_aInfos[race][BUILDING_TOOLSMITH];
            r.m_uRoleKind = static_cast<uint8_t>(CProductionBuildingRole::kKind);
            r.m_iPileCount = 0;
            r.m_aPiles[r.m_iPileCount++] = {0, 0, GOOD_AXE, 0};
            r.m_aPiles[r.m_iPileCount++] = {0, 0, GOOD_PICKAXE, 0};
            r.m_iWorkerType = kToolSmith;
            r.m_uProductionDelay = 0;
            r.m_vProducts = {kJob};
        }
        CEntityTask put;
        put.m_uKind = CEntityTask::PUT_GOOD_VIRTUAL;
        put.m_uRoleParameter = GOOD_AXE;
        put.m_uDuration = kFrames;
        put.m_uFrameCount = kFrames;
        m_pPut = std::make_unique<CEntityToDoListMgr::TaskList>(1, put);
        CEntityTask checkIn;
        checkIn.m_uKind = CEntityTask::CHECKIN;
        m_pCheckIn = std::make_unique<CEntityToDoListMgr::TaskList>(1, checkIn);
        for (int race = 0; race < CHomlingMgr::kRaces; ++race) {
            m_pJobs->m_pJobLists[race][kJob] = m_pPut.get();
            m_pJobs->m_pJobLists[race][kCheckInList] = m_pCheckIn.get();
            m_pJobs->m_pJobLists[race][kToolSmith] = m_pJobs->m_pJobLists[race][kSmith];
        }
    }
    void TearDown() override
    {
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            m_pJobs->m_pJobLists[race][kJob] = m_pJobs->m_pJobLists[race][kToolSmith] =
                m_pJobs->m_pJobLists[race][kCheckInList] = nullptr;
        HomlingWorldTest::TearDown();
    }
    // The goods on the building's output pile of the good.
    static int OnPile(CProductionBuildingRole& role, int good)
    {
        const CPile* p = CPileMgr::PileAt(role.GetPileIdWithGood(good));
        return p ? p->Amount() : -1;
    }

    std::unique_ptr<CEntityToDoListMgr::TaskList> m_pPut;
    std::unique_ptr<CEntityToDoListMgr::TaskList> m_pCheckIn;
};

TEST_F(HouseWorkerPileTest, TheSmithPutsDownItsOrdersGoodWhateverTheTaskNames)
{
    struct {
        int type;
        int axes, pickaxes;
    } const cases[] = {
        {kToolSmith, 0, 1},   // the order's pickaxe
        {kWoodcutter, 1, 0},  // any other worker: the task's axe
    };
    int x = 10;
    for (const auto& c : cases) {
        x += 10;
        CBuilding* b = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(x, 20, 1, BUILDING_TOOLSMITH, false));
        ASSERT_TRUE(b);
        auto* role = dynamic_cast<CProductionBuildingRole*>(b->Role());
        ASSERT_TRUE(role);
        role->m_uCurrentProduct = GOOD_PICKAXE;
        CHomling* u = Make(c.type, x, 23);
        ASSERT_TRUE(u);
        ASSERT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::HOUSE_WORKER_ROLE);
        u->AttachToBuilding(b->m_uId);
        CEntityEvent work(3, 0, 0, kJob, 0);
        u->Role()->ConvertEventIntoGoal(u, &work);
        ASSERT_EQ(u->m_iJobListId, kJob);
        ASSERT_EQ(Booked(*u), kFrames / 2);
        u->Role()->LogicUpdate(u);
        EXPECT_EQ(OnPile(*role, GOOD_AXE), c.axes) << c.type;
        EXPECT_EQ(OnPile(*role, GOOD_PICKAXE), c.pickaxes) << c.type;
    }
}

// A good the building has no pile for is dropped at its door.
TEST_F(HouseWorkerPileTest, AGoodWithoutAPileIsDroppedAtTheDoor)
{
    m_pPut->front().m_uRoleParameter = GOOD_SAW;
    CBuilding* b = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(20, 20, 1, BUILDING_TOOLSMITH, false));
    ASSERT_TRUE(b);
    auto* role = dynamic_cast<CProductionBuildingRole*>(b->Role());
    ASSERT_TRUE(role);
    ASSERT_EQ(role->GetPileIdWithGood(GOOD_SAW), 0);
    CHomling* u = Make(kWoodcutter, 20, 23);
    ASSERT_TRUE(u);
    u->AttachToBuilding(b->m_uId);
    CEntityEvent work(3, 0, 0, kJob, 0);
    u->Role()->ConvertEventIntoGoal(u, &work);
    u->Role()->LogicUpdate(u);
    EXPECT_EQ(GoodsAround(Y16X16::X(b->m_iDoorPos), Y16X16::Y(b->m_iDoorPos), GOOD_SAW), 1);
}

// A worker its building no longer lists has no home: sent a job it is
// freed (offered again) instead of working.
TEST_F(HouseWorkerPileTest, AWorkerItsBuildingNoLongerListsIsFreedInsteadOfWorking)
{
    CBuilding* b = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(20, 20, 1, BUILDING_TOOLSMITH, false));
    ASSERT_TRUE(b);
    CHomling* u = Make(kWoodcutter, 20, 23);
    ASSERT_TRUE(u);
    CEcoSector* sector = SectorOf(20, 23);
    ASSERT_TRUE(sector);
    sector->GetHomlingOutOfOffer(u->m_uId);
    u->AttachToBuilding(b->m_uId);
    b->DetachObserverOnly(u->m_uId);
    u->Role()->SetBuilding(b->m_uId);  // the unit still names it
    CEntityEvent work(3, 0, 0, kJob, 0);
    u->Role()->ConvertEventIntoGoal(u, &work);
    EXPECT_NE(u->m_iJobListId, kJob);
    EXPECT_EQ(sector->GetHomlingOffer(kWoodcutter), u->m_uId);
}

// The building without a worker calls an idle smith of its sector (event
// 1): the smith checks in; with the sector's order the building sends the
// job (event 3) and the smith puts the ordered good down; the building
// destroyed frees the smith.
TEST_F(HouseWorkerPileTest, ABuildingCallsItsSmithInSendsItTheOrdersJobAndDestroyedFreesIt)
{
    for (int race = 0; race < CHomlingMgr::kRaces; ++race)
        CHomlingMgr::m_vHomlingInfos[race][kToolSmith].m_vJobLists = {kCheckInList};
    CBuilding* b = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(20, 20, 1, BUILDING_TOOLSMITH, false));
    ASSERT_TRUE(b);
    auto* role = dynamic_cast<CProductionBuildingRole*>(b->Role());
    ASSERT_TRUE(role);
    CHomling* u = Make(kToolSmith, 24, 22);
    ASSERT_TRUE(u);
    CEcoSector* sector = SectorOf(20, 20);
    ASSERT_TRUE(sector);
    sector->m_vToolOrders.assign(2, 0);
    sector->m_vToolOrders[1] = 1;  // one pickaxe

    role->LogicUpdate(b);  // no worker yet: it calls one
    u->LogicUpdate();
    EXPECT_TRUE(role->m_bWorkerInside) << "checked in";
    EXPECT_EQ(role->m_uInhabitantId, u->m_uId);
    EXPECT_FALSE(u->m_uFlags & ENTITY_FLAG_VISIBLE);
    EXPECT_EQ(u->Activity(), CHomling::kWorking);

    role->LogicUpdate(b);  // worker inside, order and room: the job
    EXPECT_EQ(role->m_uCurrentProduct, GOOD_PICKAXE);
    u->LogicUpdate();
    ASSERT_EQ(u->m_iJobListId, kJob);
    for (int i = 0; i < 3 && OnPile(*role, GOOD_PICKAXE) == 0; ++i)
        u->Role()->LogicUpdate(u);
    EXPECT_EQ(OnPile(*role, GOOD_PICKAXE), 1);
    EXPECT_EQ(OnPile(*role, GOOD_AXE), 0);

    // The building destroyed: its news (event 9), or else the smith's next
    // look at its home, frees the smith.
    ASSERT_EQ(sector->GetHomlingOffer(kToolSmith), 0);
    b->DestroyBuilding(0);
    for (int t = 0; t < 6; ++t) {  // the killed building goes, then its news arrives
        Tick();
        m_pMapObjects->LogicUpdate();
    }
    ASSERT_TRUE(Unit(u->m_uId));
    EXPECT_EQ(sector->GetHomlingOffer(kToolSmith), u->m_uId) << "offered again";
    EXPECT_EQ(u->Role()->m_uBuilding, 0);
}

// No idle smith: the building's call makes an idle carrier the smith
// (its next type, event 22), who then comes in as the smith (event 1).
TEST_F(HouseWorkerPileTest, WithoutAnIdleSmithACarrierBecomesTheSmithAndChecksIn)
{
    for (int race = 0; race < CHomlingMgr::kRaces; ++race)
        CHomlingMgr::m_vHomlingInfos[race][kToolSmith].m_vJobLists = {kCheckInList};
    CBuilding* b = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(20, 20, 1, BUILDING_TOOLSMITH, false));
    ASSERT_TRUE(b);
    auto* role = dynamic_cast<CProductionBuildingRole*>(b->Role());
    ASSERT_TRUE(role);
    CHomling* u = Make(kCarrier, 24, 22);
    ASSERT_TRUE(u);
    ASSERT_TRUE(SectorOf(20, 20));
    SectorOf(20, 20)->m_uCarrierReserve = 0;  // the one carrier may be recruited
    role->LogicUpdate(b);
    ASSERT_EQ(u->m_uType, kCarrier) << "changes on its own update";
    for (int i = 0; i < 2 && !role->m_bWorkerInside; ++i)
        u->LogicUpdate();
    EXPECT_EQ(u->m_uType, kToolSmith);
    ASSERT_TRUE(u->Role());
    EXPECT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::HOUSE_WORKER_ROLE);
    EXPECT_TRUE(role->m_bWorkerInside);
    EXPECT_EQ(role->m_uInhabitantId, u->m_uId);
}

} // namespace
