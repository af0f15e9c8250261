// The free worker in the running world: it obeys its hut's orders, works
// only on an object still standing on its element, brings the good home,
// and hands back what it held when it is released.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "logic/IDecoObjMgr.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Homling/roles/FreeWorkerRole.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/VirtualMove.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldServices.h"
#include "world/Y16X16.h"
#include "HomlingTestSupport.h"

namespace {

constexpr int kGood = 3;

// A decoration object that yields kGood and counts what is done to it.
class CStandInObject : public IAnimatedEntity {
public:
    // The base class gets a free slot of the object manager, because the orders below name the
    // object by its m_uId.
    CStandInObject() : IAnimatedEntity(CMapObjectMgr::GetFreeSlot())
    {
        // The worker accepts its target only while the kind is decoration; one test switches it to
        // a pile to see the worker turn away. Type 40 and amount 5 come back in the release test
        // as the values handed to ChangeToStaticInstance.
        m_uKind = ENTITY_KIND_DECORATION;
        m_uType = 40;
        m_uAmount = 5;
    }
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
    void LogicUpdate() override {}
    int GetGoodType() const override { return m_iGood; }
    // Adds to a running total and leaves m_uAmount untouched, so a test can read how much was
    // taken in all while the object keeps its amount of 5.
    int Take(int n) override { return m_iTaken += n; }
    using IEntity::Decrease;
    int Decrease(int n) override { return m_iDecreased += n; }
    int m_iGood = kGood;
    int m_iTaken = 0;
    int m_iDecreased = 0;
};

// What the role asks of the decoration manager.
class CDecoRecorder : public IDecoObjMgr {
public:
    bool IsGeologistSign(int) override { return false; }
    void Rod(int) override {}
    void Clear() override {}
    void ClearFlagsForObject(int x, int y, int type) override { m_vCleared.push_back({x, y, type}); }
    // Keeps the arguments in call order as one row, so a whole call can be compared with a single
    // vector, for example {x, 22, 40, 5}.
    void ChangeToStaticInstance(int x, int y, int type, int amount) override
    {
        m_vStatic.push_back({x, y, type, amount});
    }
    std::vector<std::vector<int>> m_vCleared, m_vStatic;
};

// The hut: one pile for every good; counts the worker's check-ins.
class CHutRole : public CTestRole {
public:
    static IBuildingRole* Create(int, int, bool) { return new CHutRole(); }
    // The good asked for is ignored. An s_iPile of 0 stands for no pile, which makes the worker
    // put its good on the ground near the door.
    int GetPileIdWithGood(int) const override { return s_iPile; }
    int HomlingEnter(CBuilding*, int) override { return ++s_iEntered; }
    // Static because the building manager makes the role through Create and the tests hold no
    // instance of it. The values therefore outlive a test, and SetUp has to set both back to 0.
    static inline int s_iPile = 0;
    static inline int s_iEntered = 0;
};

class FreeWorkerTest : public HomlingWorldTest {
protected:
    // The three list ids go into m_vJobLists in the order check-in, work, plant. The tests then
    // recognise the list a worker has chosen by comparing m_iJobListId with them.
    static constexpr int kCutter = 3, kCheckIn = 70, kWork = 71, kPlant = 72;
    static constexpr int kFrames = 4;

    void SetUp() override
    {
        HomlingWorldTest::SetUp();
        InstallHomlingRoles();
        // Must follow InstallHomlingRoles and come before any Worker call, since the hut a worker
        // is given should carry this recording role.
        CBuildingMgr::SetRoleKind(1, {&CHutRole::Create, &CTestRole::s_uClassID});
        CHutRole::s_iPile = 0;
        CHutRole::s_iEntered = 0;
        // The manager is a global pointer, and m_cDeco lives only as long as the fixture. The old
        // pointer is kept here so that TearDown can put it back before the recorder is destroyed.
        m_pSavedDeco = g_pDecoObjMgr;
        g_pDecoObjMgr = &m_cDeco;
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            for (int type : {kCutter, CFreeWorkerRole::kFisher}) {
                // Cutter and fisher are set up alike for every race, so a difference between them
                // in a test comes from the role's own handling of the type.
                Type(race, type, IHomlingRole::FREE_WORKER_ROLE, 10, 0);
                SHomlingInfo& h = CHomlingMgr::m_vHomlingInfos[race][type];
                h.m_vJobLists = {kCheckIn, kWork, kPlant};
                h.m_vSearch = {{1, 0, 0}, {2, 0, 0}};
            }
        List(kCheckIn, {Task(CEntityTask::GO_TO_TARGET), Task(CEntityTask::CHECKIN)});
        // The whole harvest in one list: walk to the object, work 8 ticks, gather for 4, go home,
        // go on to the pile, put the good down for 8, check in. With 4 frames per cycle the work
        // step spans two cycles, yet the harvest test expects a single Decrease of 1.
        List(kWork, {Task(CEntityTask::GO_TO_TARGET), Task(CEntityTask::WORK_ON_ENTITY, 2 * kFrames),
                     Task(CEntityTask::RESOURCE_GATHERING, kFrames), Task(CEntityTask::GO_HOME),
                     Task(CEntityTask::GO_TO_DESTINATION_PILE), Task(CEntityTask::PUT_GOOD, 2 * kFrames),
                     Task(CEntityTask::CHECKIN)});
        List(kPlant, {Task(CEntityTask::GO_TO_TARGET), Task(CEntityTask::PLANT, kFrames)});
    }
    void TearDown() override
    {
        // The order matters: first the global stops pointing at the recorder, then the job table
        // drops its raw pointers, then the world goes, and m_vLists is freed last, so no list
        // disappears while a unit may still be walking it.
        g_pDecoObjMgr = m_pSavedDeco;
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            for (int id : {kCheckIn, kWork, kPlant})
                m_pJobs->m_pJobLists[race][id] = nullptr;
        HomlingWorldTest::TearDown();
        m_vLists.clear();
    }
    void List(int id, std::initializer_list<CEntityTask> tasks)
    {
        // m_vLists owns the list and the job table borrows its address for every race. Holding it
        // by unique_ptr keeps that address valid when the vector grows with the next call.
        m_vLists.push_back(std::make_unique<CEntityToDoListMgr::TaskList>(tasks));
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            m_pJobs->m_pJobLists[race][id] = m_vLists.back().get();
    }
    static CEntityTask Task(int kind, int duration = 0)
    {
        CEntityTask t;
        t.m_uKind = static_cast<uint8_t>(kind);
        // Duration is narrowed to eight bits, so a value above 255 would wrap; the longest used
        // here is 8.
        t.m_uDuration = static_cast<uint8_t>(duration);
        t.m_uFrameCount = kFrames;
        return t;
    }
    // A worker of the type at (x, y), home in a hut at (x + 4, y).
    CHomling* Worker(int type, int x, int y)
    {
        CBuilding* hut = Add(x + 4, y);
        CHomling* u = Make(type, x, y);
        if (!hut || !u)
            return nullptr;
        // The tie between hut and worker is stored on both sides, in the hut's own attachment and
        // in the role's m_uBuilding. A test that needs them to disagree detaches one side alone.
        hut->Attach(u->m_uId);
        Role(*u).m_uBuilding = static_cast<uint16_t>(hut->m_uId);
        // Scripted walks report arrival without a step, so the worker stays on its element and a
        // list runs through without real paths. Tests that need a worker on its way replace these
        // results with zeros.
        Script(*u).m_dResults.assign(32, WalkResult::kArrived | WalkResult::kNoStep);
        return u;
    }
    // The cast is unchecked and holds only for units of the types SetUp gave FREE_WORKER_ROLE.
    static CFreeWorkerRole& Role(CHomling& u) { return *static_cast<CFreeWorkerRole*>(u.Role()); }
    static CStandInObject* Object(int x, int y)
    {
        auto* e = new CStandInObject();
        e->m_iPosition = Y16X16::Pack(x, y);
        // Entering the id on the element is what makes the object count as standing there; with
        // the entry set to 0 the worker gives the job up and goes home.
        g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(x, y)] = e->m_uId;
        return e;
    }
    static void Send(CHomling& u, int type, int p2, int p3)
    {
        // The two values land in the third and fourth of the event's four parameters, and the
        // first two stay 0. For kWorkOnObject they are the entity id and the packed position, for
        // kWorkAtPlace the type to plant and the position.
        CEntityEvent e(type, 0, 0, p2, p3);
        u.Role()->ConvertEventIntoGoal(&u, &e);
    }
    // Runs the unit's updates until it rests at the end of its list.
    static void RunToRest(CHomling& u)
    {
        // The bound keeps a worker that never rests from hanging the suite. Reaching it raises no
        // failure here, so the caller's expectations have to show it. The timed steps of the
        // longest list add up to 20 ticks, well below 64.
        for (int i = 0; i < 64 && u.Role()->m_uTaskKind != CEntityTask::WAIT; ++i)
            u.Role()->LogicUpdate(&u);
    }

    CDecoRecorder m_cDeco;
    IDecoObjMgr* m_pSavedDeco = nullptr;
    std::vector<std::unique_ptr<CEntityToDoListMgr::TaskList>> m_vLists;
};

TEST_F(FreeWorkerTest, AHarvestWorksTheObjectOnceTakesOneGoodAndPutsItOnTheHutsPile)
{
    // The pile starts with one good, so the 2 expected at the end proves that exactly one was
    // delivered to it.
    CPile* pile = Loose(30, 30, kGood, 1);
    ASSERT_TRUE(pile);
    CHutRole::s_iPile = pile->m_uId;
    CHomling* u = Worker(kCutter, 20, 20);
    ASSERT_TRUE(u);
    CStandInObject* tree = Object(u->X(), u->Y());
    Send(*u, EntityEventType::kWorkOnObject, tree->m_uId, u->m_iPosition);
    EXPECT_EQ(u->m_iJobListId, kWork);
    RunToRest(*u);
    EXPECT_EQ(tree->m_iDecreased, 1) << "one work step";
    EXPECT_EQ(tree->m_iTaken, 1) << "one good";
    EXPECT_EQ(CHutRole::s_iEntered, 1);
    EXPECT_EQ(pile->Amount(), 2);
    EXPECT_EQ(Role(*u).m_uCarriedGood, 0);
    EXPECT_EQ(Role(*u).m_iTargetEntity, 0);
}

TEST_F(FreeWorkerTest, WithoutAPileForTheGoodItIsPutDownNearTheDoor)
{
    CHomling* u = Worker(kCutter, 20, 20);
    ASSERT_TRUE(u);
    CStandInObject* tree = Object(u->X(), u->Y());
    Send(*u, EntityEventType::kWorkOnObject, tree->m_uId, u->m_iPosition);
    RunToRest(*u);
    const CBuilding* hut = RoleSupport::BuildingOf(Role(*u).m_uBuilding);
    ASSERT_TRUE(hut);
    // No pile was named, as SetUp left s_iPile at 0, so the good is looked for on the ground
    // around the door rather than around the worker, who never left (20, 20).
    EXPECT_EQ(GoodsAround(Y16X16::X(hut->m_iDoorPos), Y16X16::Y(hut->m_iDoorPos), kGood), 1);
}

TEST_F(FreeWorkerTest, ATargetGoneFromItsElementOrNoLongerADecorationSendsTheWorkerHome)
{
    for (const int change : {0, 1}) {
        CHomling* u = Worker(kCutter, 20 + 10 * change, 20);
        ASSERT_TRUE(u);
        CStandInObject* tree = Object(u->X(), u->Y());
        // Case 0 removes the id from the element but leaves the object alive; case 1 leaves the id
        // and changes the kind. Either one alone must be enough to stop the work.
        if (change == 0)
            g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(u->X(), u->Y())] = 0;
        else
            tree->m_uKind = ENTITY_KIND_PILE;
        Send(*u, EntityEventType::kWorkOnObject, tree->m_uId, u->m_iPosition);
        u->Role()->LogicUpdate(u);  // arrived: the work step starts
        EXPECT_EQ(u->m_iJobListId, kCheckIn) << change;
        RunToRest(*u);
        EXPECT_EQ(tree->m_iDecreased + tree->m_iTaken, 0) << change;
        EXPECT_EQ(Role(*u).m_uCarriedGood, 0) << change;
    }
}

TEST_F(FreeWorkerTest, AWorkOrderToAFisherKeepsItsTargetAndReplacesAnyOtherTypes)
{
    for (const int type : {kCutter, CFreeWorkerRole::kFisher}) {
        CHomling* u = Worker(type, type == kCutter ? 20 : 30, 20);
        ASSERT_TRUE(u);
        Script(*u).m_dResults.assign(8, 0);  // on its way
        // 77 and 99 are mere markers with no object behind them. The script of zeros keeps the
        // worker walking, so neither id is looked up as a work target before the fields are
        // compared.
        Role(*u).m_iTargetEntity = 77;
        Send(*u, EntityEventType::kWorkOnObject, 99, Y16X16::Pack(40, 40));
        EXPECT_EQ(Role(*u).m_iTargetEntity, type == kCutter ? 99 : 77) << type;
        EXPECT_EQ(Role(*u).m_iDestination, Y16X16::Pack(40, 40)) << type;
    }
}

TEST_F(FreeWorkerTest, TheHutGoneWhileTheWorkerIsOutIsNoticedAtItsNextCheckOfHome)
{
    CHomling* u = Worker(kCutter, 20, 20);
    ASSERT_TRUE(u);
    Script(*u).m_dResults.assign(8, 0);  // steps, never arrives
    const int hut = Role(*u).m_uBuilding;
    Send(*u, EntityEventType::kWorkOnObject, Object(25, 25)->m_uId, Y16X16::Pack(25, 25));
    ASSERT_EQ(Role(*u).m_uTaskKind, CEntityTask::GO);
    Send(*u, EntityEventType::kGone, hut, 0);
    EXPECT_EQ(Role(*u).m_uBuilding, hut) << "out on a job: ignored";
    // Only the hut's side of the tie is cut. The role still holds the hut's id and must find out
    // by itself during its next update.
    CBuildingMgr::GetBuilding(hut)->Detach(u->m_uId);
    u->Role()->LogicUpdate(u);
    EXPECT_EQ(Role(*u).m_uBuilding, 0) << "released at its check of home";

    CHomling* w = Worker(kCutter, 30, 30);
    ASSERT_TRUE(w);
    // Set by hand instead of running a list, so the same event meets a resting worker and the
    // immediate release can be told from the delayed one above.
    Role(*w).m_uTaskKind = CEntityTask::WAIT;
    Send(*w, EntityEventType::kGone, Role(*w).m_uBuilding, 0);
    EXPECT_EQ(Role(*w).m_uBuilding, 0) << "resting: released at once";
}

TEST_F(FreeWorkerTest, ReleasedItRestoresAnUnworkedObjectGivesBackAPlantPlaceAndDropsItsGood)
{
    // The rows read: target not yet worked, so it is made static again; work begun, so it is left
    // alone; a plant order pending as well, so its place is cleared too; a good in hand, so it is
    // dropped.
    struct {
        bool working;
        int plantType, good;
        size_t statics, cleared;
        int dropped;
    } const cases[] = {
        {false, 0, 0, 1, 0, 0},
        {true, 0, 0, 0, 0, 0},
        {false, 209, 0, 1, 1, 0},
        {true, 0, kGood, 0, 0, 1},
    };
    int x = 10;
    for (const auto& c : cases) {
        // Cases stand ten elements apart, at x 20, 30, 40 and 50, so a good dropped in one is not
        // counted in another.
        x += 10;
        m_cDeco.m_vStatic.clear();
        m_cDeco.m_vCleared.clear();
        CHomling* u = Worker(kCutter, x, 20);
        ASSERT_TRUE(u);
        // The object lies at y 22 and the destination at y 24, so the recorded calls show which of
        // the two positions the role passed on.
        CStandInObject* tree = Object(x, 22);
        CFreeWorkerRole& r = Role(*u);
        r.m_iTargetEntity = static_cast<int16_t>(tree->m_uId);
        r.m_uWorkingOnTarget = c.working ? 1 : 0;
        r.m_uPlantType = static_cast<uint16_t>(c.plantType);
        r.m_iDestination = Y16X16::Pack(x, 24);
        r.m_uCarriedGood = static_cast<uint8_t>(c.good);
        r.SetFree(u, -1);
        // An assertion rather than an expectation, because the next check reads element 0 of the
        // list.
        ASSERT_EQ(m_cDeco.m_vStatic.size(), c.statics) << x;
        if (c.statics)
            EXPECT_EQ(m_cDeco.m_vStatic[0], (std::vector<int>{x, 22, 40, 5})) << "the object at its element, as it is";
        ASSERT_EQ(m_cDeco.m_vCleared.size(), c.cleared) << x;
        if (c.cleared)
            EXPECT_EQ(m_cDeco.m_vCleared[0], (std::vector<int>{x, 24, 209})) << "the reserved place";
        EXPECT_EQ(GoodsAround(x, 20, kGood), c.dropped) << x;
        EXPECT_EQ(r.m_uPlantType, 0);
        EXPECT_EQ(r.m_uCarriedGood, 0);
    }
}

TEST_F(FreeWorkerTest, APlantOrderAddsTheTypeWhereTheWorkerStands)
{
    // Static so that the lambda can reach it without a capture. It also survives a repeated run of
    // the test, hence the clear.
    static std::vector<std::vector<int>> added;
    added.clear();
    auto saved = WorldServices().AddDecoObjWithoutFlags;
    WorldServices().AddDecoObjWithoutFlags = [](int x, int y, int type, int flags, int grown) {
        added.push_back({x, y, type, flags, grown});
    };
    CHomling* u = Worker(kCutter, 20, 20);
    ASSERT_TRUE(u);
    Send(*u, EntityEventType::kWorkAtPlace, 9, u->m_iPosition);
    EXPECT_EQ(Role(*u).m_uPlantType, 9);
    RunToRest(*u);
    WorldServices().AddDecoObjWithoutFlags = saved;
    EXPECT_EQ(added, (std::vector<std::vector<int>>{{u->X(), u->Y(), 9, 0, 0}}));
    EXPECT_EQ(Role(*u).m_uPlantType, 0);
}

// Fish, then water, then nothing decide the throw; rings 0 to 2 only, and
// nothing beyond the map's edge.
TEST_F(FreeWorkerTest, AFisherFacesTheFirstFishElseTheLastWaterElseDirectionZero)
{
    const auto& s = CSpiralOffsets::m_sOffsets;
    // With fish at 9 and 4 the lower index 4 wins whatever the order of listing; with water at 2,
    // 12 and 5 the highest, 12, wins. Index 30 lies beyond the rings searched and must not count.
    struct {
        int x;
        std::vector<int> fish, water;  // spiral indices
        int expected;                  // spiral index, -1 direction 0
    } const cases[] = {
        {20, {9, 4}, {2, 12}, 4},
        {20, {}, {2, 12, 5}, 12},
        {20, {}, {}, -1},
        {20, {}, {30}, -1},  // ring 3
        {0, {}, {}, -1},
    };
    for (const auto& c : cases) {
        for (uint8_t& r : std::span(g_cWorld.m_pResources->m_pData, 64 * 64))
            r = 0;
        for (int i = 0; i < 64 * 64; ++i)
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = 16;
        // What a read left of x = 0 would see: the row above's last elements.
        g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(63, 19)].m_uLandscapeType = 100;
        // The same trap for fish: in a map 64 wide, an unchecked read at (-1, 21) gives 21 * 64 -
        // 1, which is the element (63, 20). The worker at x = 0 must still answer direction 0.
        g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(63, 20)] = 0x05;
        for (int i : c.fish)
            g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(c.x + s[i].dx, 20 + s[i].dy)] = 0x03;
        for (int i : c.water)
            g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(c.x + s[i].dx, 20 + s[i].dy)].m_uLandscapeType = 4;
        const int expected = c.expected < 0 ? 0 : s[c.expected].direction;
        EXPECT_EQ(CFreeWorkerRole::FishingDirection(c.x, 20), expected) << c.x << " " << c.expected;
    }
}

TEST(FreeWorkerMoveTest, AVirtualMoveIsMeasuredFromTheElementsCorner)
{
    // From (-127.5, -255), a delta of (1, 0) ends at (127.5, -255), 255 units away in 9 ticks. A
    // delta of (2, 2) ends at (127.5, 255) and takes 18. A start already on the end point needs 0
    // ticks, while the same delta from (0, 0) still needs 9.
    struct {
        int dx, dy;
        float x, y;
        int ticks;
    } const cases[] = {
        {0, 0, -127.5f, -255.0f, 0}, {1, 0, -127.5f, -255.0f, 9}, {0, 0, 0, 0, 9}, {2, 2, -127.5f, -255.0f, 18},
    };
    for (const auto& c : cases) {
        const VirtualMove::SMove m = VirtualMove::PlanFromCorner(c.dx, c.dy, c.x, c.y);
        EXPECT_EQ(m.m_iTicks, c.ticks) << c.dx << "," << c.dy;
        if (m.m_iTicks == 0)
            continue;
        const float endX = 255.0f * c.dx - 127.5f * c.dy - 127.5f, endY = 255.0f * c.dy - 255.0f;
        // Start plus step times ticks must meet the end point; the small tolerance allows for
        // rounding in the float steps.
        EXPECT_NEAR(c.x + m.m_fStepX * m.m_iTicks, endX, 1e-2) << c.dx << "," << c.dy;
        EXPECT_NEAR(c.y + m.m_fStepY * m.m_iTicks, endY, 1e-2) << c.dx << "," << c.dy;
    }
}

} // namespace
