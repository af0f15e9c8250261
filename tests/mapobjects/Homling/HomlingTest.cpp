// The people unit and its role base: creation, walking, type and role
// changes, hit points, job lists and the private walk list.
#include <gtest/gtest.h>

#include "HomlingTestSupport.h"
#include "mapobjects/MapObjectServices.h"
#include "support/RecordingSounds.h"
#include "world/IFogging.h"
#include "world/Y16X16.h"

// The building tests' role of this binary.
uint32_t CTestRole::s_uClassID = 0;

namespace {

using HomlingTest = HomlingWorldTest;

// A unit fresh from Make has to be registered in several places at once: the object layer, the
// player's count, the sector's offer, the wait list and the war map. A later change or death has
// to undo these, so a gap here would skew the tests below.
TEST_F(HomlingTest, ANewUnitIsReadyCountedOfferedAndOnItsWaitList)
{
    CHomling* u = Make(kSmith, 10, 10);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->m_uKind, CHomling::kKind);
    EXPECT_EQ(u->OwnerPlayer(), 1);
    EXPECT_EQ(u->m_uAmount, 10);
    EXPECT_EQ(u->m_uFlags & (ENTITY_FLAG_READY | ENTITY_FLAG_IDLE | ENTITY_FLAG_VISIBLE),
              ENTITY_FLAG_READY | ENTITY_FLAG_IDLE | ENTITY_FLAG_VISIBLE);
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(10, 10)), u->m_uId);
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, kSmith), 1);
    EXPECT_EQ(SectorOf(10, 10)->GetHomlingOffer(kSmith), u->m_uId);
    EXPECT_EQ(u->m_iJobListId, kSmith);
    EXPECT_EQ(u->m_pToDoList, m_pJobs->m_pJobLists[0][kSmith]);
    // The test role counts its calls to take up jobs. Exactly 1 means creation sent the unit to
    // its wait list once, not twice.
    EXPECT_EQ(RoleOf<IHomlingRole::HOUSE_WORKER_ROLE>(*u).m_iTakeJobs, 1);
    EXPECT_TRUE(u->m_cWarMapNode.IsLinked());
    EXPECT_GT(Booked(*u), 0);
}

// Carriers and donkeys get 7 ticks on road and 8 on path, and a carrier gets 9 on normal ground.
// The smith gets 9 on road and path alike, so the ground's cost has no effect on it.
TEST_F(HomlingTest, CarriersStepByTheGroundAndOthersAlwaysEveryNineTicks)
{
    struct {
        int type;
        uint8_t cost;
        int delay;
    } const cases[] = {
        {kCarrier, MOVE_COST_ROAD, 7}, {kCarrier, MOVE_COST_PATH, 8}, {kCarrier, MOVE_COST_NORMAL, 9},
        {kDonkey, MOVE_COST_ROAD, 7},  {kDonkey, MOVE_COST_PATH, 8},  {kSmith, MOVE_COST_ROAD, 9},
        {kSmith, MOVE_COST_PATH, 9},
    };
    int y = 4;
    for (const auto& c : cases) {
        CHomling* u = Make(c.type, 10, y);
        ASSERT_TRUE(u);
        // The cost goes on the element being entered, (11, y), not on the one being left, so the
        // expected delays show that the target's ground sets the time of the step.
        g_cWorld.m_pWalkWear->m_pData[Idx(11, y)] = c.cost;
        CScriptedWalking& w = Script(*u);
        w.m_dResults = {0};  // direction 0: x + 1
        u->Role()->m_uTaskKind = CEntityTask::GO;
        u->Role()->Go(u);
        EXPECT_EQ(u->X(), 11) << c.type;
        EXPECT_EQ(u->Role()->m_uDelay, c.delay) << c.type << " cost " << int(c.cost);
        EXPECT_EQ(Booked(*u), c.delay) << c.type;
        // The position changes at once, while the remaining step starts at its whole length. The
        // unit already stands on the new element for the game logic when its step begins.
        EXPECT_EQ(u->m_uStepRemaining, IMovingEntity::kWholeStep);
        EXPECT_EQ(CWarMap::RegisteredPosition(u->m_uId), u->m_iPosition) << "the war map follows";
        y += 2;
    }
}

// WalkDir reports a refusal as 0x88 and must leave position, direction and object layer as they
// were. Otherwise the layer would show the unit on an element it never reached.
TEST_F(HomlingTest, ABlockedStepMovesNothingAndTriesAgainNextTick)
{
    CHomling* u = Make(kCarrier, 10, 10);
    ASSERT_TRUE(u);
    u->m_uDirection = 3;
    CScriptedWalking& w = Script(*u);
    w.m_sBlocked = {Idx(11, 10)};
    EXPECT_EQ(u->WalkDir(0), 0x88);
    EXPECT_EQ(u->X(), 10);
    EXPECT_EQ(u->m_uDirection, 3);
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(10, 10)), u->m_uId);
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(11, 10)), 0);
    w.m_dResults = {0};
    u->Role()->m_uTaskKind = CEntityTask::GO;
    u->Role()->Go(u);
    // A refused step is tried again after 1 tick, instead of the 7 to 9 ticks a completed step
    // takes.
    EXPECT_EQ(Booked(*u), 1);
    EXPECT_EQ(u->Role()->m_uWalkResult, 0x88);
    // Off the map counts as blocked.
    CHomling* edge = Make(kCarrier, 63, 12);
    ASSERT_TRUE(edge);
    Script(*edge);
    // Nothing is scripted as blocked for this unit, so the refusal comes from the map's edge at x
    // = 63. The mask compares just the two bits 0x88 and tolerates others in the result.
    EXPECT_EQ(edge->WalkDir(0) & 0x88, 0x88);
    EXPECT_EQ(edge->X(), 63);
}

// Wear builds up with each entry of a carrier: after 9 entries the ground is still 16, after 10 it
// is 28 and after 15 it is 29. A step code with 0x10 set, or a smith walking, leaves it at 16 even
// after 15.
TEST_F(HomlingTest, CarrierStepsWearGrassIntoPathAndRoad)
{
    struct {
        int type;
        int code;
        int steps;
        int ground;
    } const cases[] = {
        {kCarrier, 0, 9, 16}, {kCarrier, 0, 10, 28}, {kCarrier, 0, 15, 29},
        {kCarrier, 0x10, 15, 16}, {kSmith, 0, 15, 16},
    };
    // The ground may change only if this service agrees, so the test lets it agree everywhere and
    // the step count alone decides.
    WorldServices().CanChangeGround = [](int, int, int) { return true; };
    int y = 4;
    for (const auto& c : cases) {
        CHomling* u = Make(c.type, 10, y);
        ASSERT_TRUE(u);
        Script(*u);
        // Each round enters (11, y) once, because direction 3 undoes direction 0. The number of
        // rounds is therefore the number of times that element is worn.
        for (int i = 0; i < c.steps; ++i) {
            u->WalkDir(c.code);      // onto (11, y)
            u->WalkDir(c.code | 3);  // and back
        }
        EXPECT_EQ(g_cWorld.LandscapeType(Idx(11, y)), c.ground) << c.type << " code " << c.code << " x" << c.steps;
        y += 2;
    }
}

TEST_F(HomlingTest, HitPointsHealToTheMaximumAndDamageGoesThroughTheRole)
{
    CHomling* u = Make(kSwordsman, 10, 10);
    ASSERT_TRUE(u);
    u->m_uAmount = 5;
    EXPECT_EQ(u->Increase(10), 15);
    // 15 + 100 would be 115, but the result is capped at the swordsman's maximum of 40.
    EXPECT_EQ(u->Increase(100), 40);
    u->m_uAmount = 5;
    // An amount of -1 is a request for full healing, not a loss of one point: 5 becomes 40.
    EXPECT_EQ(u->Increase(-1), 40);
    EXPECT_EQ(u->MaxHitpoints(), 40);
    u->Decrease(15);
    EXPECT_EQ(u->m_uAmount, 25);
}

TEST_F(HomlingTest, ATypeChangeMovesCountsRoleAndListAndTellsTheAI)
{
    CHomling* u = Make(kCarrier, 10, 10);
    ASSERT_TRUE(u);
    const int id = u->m_uId;
    // Making the unit may already have posted events, so the log is emptied to leave only those of
    // the type change.
    m_cAI.m_vEvents.clear();
    u->ChangeType(kSmith, true, true);
    EXPECT_EQ(u->m_uType, kSmith);
    EXPECT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::HOUSE_WORKER_ROLE);
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, kCarrier), 0);
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, kSmith), 1);
    EXPECT_EQ(SectorOf(10, 10)->GetHomlingOffer(kSmith), id);
    ASSERT_FALSE(m_cAI.m_vEvents.empty());
    // The event carries type 22, the player, the unit's id and both unit types in one number, the
    // new one in the upper 16 bits and the old one in the lower 16.
    const std::array<int, 4> changed = {22, 1, id, kSmith << 16 | kCarrier};
    EXPECT_EQ(m_cAI.m_vEvents.back(), changed);
    // Into a soldier: listed; back into a carrier: out of the list.
    u->ChangeType(kSwordsman, true, false);
    EXPECT_EQ(g_cHomlingMgr.GetFirstHomlingId(1, kSwordsman), id);
    u->ChangeType(kCarrier, true, false);
    EXPECT_EQ(g_cHomlingMgr.GetFirstHomlingId(1, kSwordsman), 0);
    EXPECT_EQ(g_cHomlingMgr.ListedCount(1, kSwordsman), 0);
    // Having been a swordsman leaves no trace in the hit points: the carrier ends with 10, not
    // with the soldier's maximum of 40.
    EXPECT_EQ(u->m_uAmount, 10);
}

TEST_F(HomlingTest, AToolWorkerTurnedCarrierDropsItsTool)
{
    CHomling* u = Make(kWoodcutter, 20, 20);
    ASSERT_TRUE(u);
    u->ChangeType(kCarrier, true, false);
    EXPECT_EQ(GoodsAround(20, 20, kAxe), 1);
}

// A refused change must leave everything as it was. The dying case comes last because the same
// carrier is first needed alive for the type without a role class.
TEST_F(HomlingTest, ATypeChangeIsRefusedOffOwnLandWhileDyingAndWithoutARoleClass)
{
    CHomling* u = Make(kCarrier, 10, 10);
    CHomling* foreign = Make(kSmith, 10, 50);
    ASSERT_TRUE(u && foreign);
    // The owning player sits in the upper four bits of m_uOwner. Only the unit's owner is changed
    // here, and the land under it stays player 2's.
    foreign->m_uOwner = static_cast<uint8_t>(1 << 4);  // player 1 on player 2's land
    foreign->ChangeType(kSwordsman, true, false);
    EXPECT_EQ(foreign->m_uType, kSmith);
    u->ChangeType(kRoleless, true, false);
    EXPECT_EQ(u->m_uType, kCarrier);
    // The count is checked as well as the type, since a refusal that came after the old type was
    // counted out would leave the player one carrier short.
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, kCarrier), 1);
    g_pMapObjectMgr->Kill(u->m_uId, 0);
    u->ChangeType(kSmith, true, false);
    EXPECT_EQ(u->m_uType, kCarrier);
}

TEST_F(HomlingTest, ARoleSwapRunsTheNewRolesInitAndKeepsTheWalking)
{
    CHomling* u = Make(kSmith, 10, 10);
    ASSERT_TRUE(u);
    CWalking* w = u->Walking();
    auto* role = new CTestSoldierRole();
    u->NewRole(role);
    EXPECT_EQ(u->Role(), role);
    // The new role knows its unit's id only once its init has run, so this shows that NewRole
    // called it.
    EXPECT_EQ(role->m_uSelfId, u->m_uId);
    // The walking object belongs to the unit's course, not to the role, so a swap must keep the
    // very same one.
    EXPECT_EQ(u->Walking(), w);
    g_pMapObjectMgr->Kill(u->m_uId, 0);
    u->NewRole(new CTestWorkerRole());  // dropped
    EXPECT_EQ(u->Role(), role);
}

TEST_F(HomlingTest, AnEconomyUnitFreedOnForeignLandFlees)
{
    CHomling* u = Make(kSmith, 10, 10);
    ASSERT_TRUE(u);
    g_cWorld.m_pTileIds->m_pData[Idx(10, 10)] = 2;  // the land is taken
    Build();
    EXPECT_EQ(u->Role()->SetFree(u, -1), 1);
    // SetFree returned 1 because it replaced the role. The role is fetched from the unit again
    // here, as a pointer taken before the call would no longer be the current one.
    EXPECT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::FLEE_ROLE);
    // Without a flee class the unit keeps its role and is not left roleless.
    CHomlingRoleFactory::Set(IHomlingRole::FLEE_ROLE, {});
    CHomling* v = Make(kSmith, 12, 10);
    ASSERT_TRUE(v);
    g_cWorld.m_pTileIds->m_pData[Idx(12, 10)] = 2;
    Build();
    EXPECT_EQ(v->Role()->SetFree(v, -1), 0);
    EXPECT_EQ(v->Role()->GetHomlingRole(), IHomlingRole::HOUSE_WORKER_ROLE);
}

TEST_F(HomlingTest, APrivateWalkListReplacesOrQueuesBehindThePendingWalk)
{
    CHomling* u = Make(kSwordsman, 10, 10);
    ASSERT_TRUE(u);
    // The unit keeps a pointer to this list and an iterator into it, so the list has to outlive
    // their use.
    std::list<CEntityTask> list;
    IHomlingRole& r = *u->Role();
    r.NewDestinationEx(u, list, 20, 20, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().m_uKind, CEntityTask::GO_TO_POS);
    EXPECT_EQ(list.back().m_uKind, CEntityTask::WAIT);
    EXPECT_EQ(u->m_pToDoList, &list);
    EXPECT_EQ(u->m_iJobListId, CHomling::kPrivateList);
    EXPECT_EQ(&*u->m_itCurrentTask, &list.front());
    // Walking, mode bit 2: only the trailing wait goes.
    r.m_uTaskKind = CEntityTask::GO;
    r.NewDestinationEx(u, list, 30, 30, 4);
    // The first wait is removed and a walk and a new wait are appended: to 20, to 30, then wait.
    // The current task stays valid because std::list keeps iterators to elements that are not
    // erased.
    ASSERT_EQ(list.size(), 3u);
    auto it = list.begin();
    EXPECT_EQ(it->m_uParam1, 20);
    EXPECT_EQ((++it)->m_uParam1, 30);
    EXPECT_EQ((++it)->m_uKind, CEntityTask::WAIT);
    EXPECT_EQ(&*u->m_itCurrentTask, &list.front()) << "the unit carries on";
    // Without the bit the list holds exactly the two new tasks.
    r.NewDestinationEx(u, list, 40, 40, 2);
    // Mode 2 has bit 2 clear and bit 1 set. The pending walks are thus replaced although the unit
    // is still walking, and the wait's first parameter becomes 1.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().m_uParam1, 40);
    EXPECT_EQ(list.back().m_uParam1, 1) << "mode bit 1 goes into the wait";
    // The unit goes back to the shared list before the local one is destroyed, or its list pointer
    // and current task would dangle.
    u->NewToDoList(m_pJobs->m_pJobLists[0][kSwordsman], kSwordsman);
}

// The frame must depend on elapsed ticks, not on the number of Update calls. Unit b is updated on
// each of six ticks and unit a once at the end, and both must show the same frame.
TEST_F(HomlingTest, AnimationFollowsTheTicksWhateverTheDrawing)
{
    // One catch-up over 6 ticks equals six of one tick for a work task.
    CHomling* a = Make(kSmith, 10, 10);
    CHomling* b = Make(kSmith, 12, 10);
    ASSERT_TRUE(a && b);
    for (CHomling* u : {a, b}) {
        u->Role()->m_uTaskKind = CEntityTask::WORK;
        u->Role()->m_uFrameCount = 4;
        u->m_uFrame = 0;
        u->m_iLastAnimationTick = static_cast<int32_t>(m_pGameData->m_uLogicTick);
    }
    for (int i = 0; i < 6; ++i) {
        Tick();
        b->Role()->Update(b);
    }
    a->Role()->Update(a);
    EXPECT_EQ(a->m_uFrame, b->m_uFrame);
    // With 4 frames the six ticks run 1, 2, 3, 0, 1, 2, so the animation wraps once and stops at
    // 2.
    EXPECT_EQ(a->m_uFrame, 2);
}

// Gives the same answer for each position, so a case can switch the fog on or off without a real
// fog map.
class CFixedFog final : public IFogging {
public:
    explicit CFixedFog(bool visible) : m_bVisible(visible) {}
    bool IsPositionVisible(int, int) const override { return m_bVisible; }
    bool m_bVisible;
};

// A work animation reaching its job's sound frame is heard where the
// player sees the unit on the 480 x 320 screen.
TEST_F(HomlingTest, AWorkStepReachingItsJobsSoundFrameIsHeardWhereSeen)
{
    constexpr int kJob = 200, kSound = 77, kSoundFrame = 2;
    m_pJobs->m_vJobSoundInfo[kJob] = {kSound, 100, kSoundFrame};
    // Static, so that the lambda below can read the current case's value without capturing
    // anything.
    static int s_iScreenX = 0;
    MapObjectServices().GetScreenOffsetsByMapIndices = [](int, int, int& sx, int& sy) {
        sx = s_iScreenX;
        sy = 10;
        return 1;
    };
    struct {
        int sx;
        bool visible;
        int ticks;
        size_t played;
    } const cases[] = {
        {10, true, kSoundFrame, 1},
        {10, true, kSoundFrame - 1, 0},  // not at the frame yet
        {479, true, kSoundFrame, 1},     // the screen's last column
        {480, true, kSoundFrame, 0},     // right of the screen
        {10, false, kSoundFrame, 0},     // in the fog
    };
    int x = 10;
    for (const auto& c : cases) {
        CRecordingSounds sounds;
        CFixedFog fog(c.visible);
        g_pSoundManager = &sounds;
        g_pFogging = &fog;
        s_iScreenX = c.sx;
        CHomling* u = Make(kSmith, x += 2, 10);
        ASSERT_TRUE(u);
        u->Role()->m_uTaskKind = CEntityTask::WORK;
        u->Role()->m_uFrameCount = 4;
        u->m_uGfxJob = kJob;
        u->m_uFrame = 0;
        u->m_iLastAnimationTick = static_cast<int32_t>(m_pGameData->m_uLogicTick);
        // Starting at frame 0, two ticks bring the animation to the sound frame 2 and one tick
        // leaves it at 1. The single Update afterwards has to notice a frame reached during the
        // catch-up.
        for (int t = 0; t < c.ticks; ++t)
            Tick();
        u->Role()->Update(u);
        // Both globals point at locals of this loop pass and are cleared before those go out of
        // scope.
        g_pSoundManager = nullptr;
        g_pFogging = nullptr;
        EXPECT_EQ(sounds.played.size(), c.played) << c.sx << " " << c.visible << " " << c.ticks;
        if (!sounds.played.empty())
            EXPECT_EQ(sounds.played[0], kSound);
    }
}

TEST_F(HomlingTest, ADyingUnitIgnoresWalkingJobListsAndRoles)
{
    CHomling* u = Make(kCarrier, 10, 10);
    ASSERT_TRUE(u);
    Script(*u);
    g_pMapObjectMgr->Kill(u->m_uId, 0);
    // A dying unit answers -1, which differs from the 0x88 of a blocked step.
    EXPECT_EQ(u->Walk(), -1);
    EXPECT_EQ(u->WalkDir(0), -1);
    // The count is read after the kill, so only a call caused by TakeWaitList could change it.
    const int takes = RoleOf<IHomlingRole::CARRIER_ROLE>(*u).m_iTakeJobs;
    u->TakeWaitList();
    EXPECT_EQ(RoleOf<IHomlingRole::CARRIER_ROLE>(*u).m_iTakeJobs, takes);
}

TEST_F(HomlingTest, DeathTakesTheUnitOutOfLayerCountsAndSector)
{
    CHomling* eco = Make(kSmith, 10, 10);
    CHomling* inside = Make(kSmith, 12, 10);
    CHomling* soldier = Make(kSwordsman, 14, 10);
    ASSERT_TRUE(eco && inside && soldier);
    // Taking the unit off the object layer puts it in the state of one inside a building, which
    // its death treats differently.
    inside->RemoveFromMapObjectLayer();
    CEcoSector* s = SectorOf(10, 10);
    const int before = s->m_aHomlingCount[kSmith];
    g_pMapObjectMgr->Kill(eco->m_uId, 0);
    EXPECT_EQ(s->m_aHomlingCount[kSmith], before - 1);
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(10, 10)), 0);
    // One inside a building keeps the sector's count.
    g_pMapObjectMgr->Kill(inside->m_uId, 0);
    // The sector's count drops for the smith on the map but not for the one inside, while the
    // player's count falls to 0 for both.
    EXPECT_EQ(s->m_aHomlingCount[kSmith], before - 1);
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, kSmith), 0);
    g_pMapObjectMgr->Kill(soldier->m_uId, 0);
    EXPECT_EQ(g_cHomlingMgr.GetFirstHomlingId(1, kSwordsman), 0);
    EXPECT_EQ(g_cHomlingMgr.HomlingCount(), 0);
}

} // namespace
