#include <gtest/gtest.h>

#include "VehicleTestSupport.h"
#include "support/SavedBytes.h"

#include "baselib/QWException.h"
#include "mapobjects/VehicleDirInfos.h"

namespace {

class VehicleBaseTest : public VehicleTest {};

// InitTurn takes the first picture step itself and leaves the rest in m_uTurnSteps, on a ring of
// 16 pictures. Turning 0->4 goes down from 0 to 15 with 5 left, ending at 10; 0->3 goes up to 1
// with 7 left, ending at 8. Bit 0x80 is set in the rows that count up.
TEST_F(VehicleBaseTest, TurningShowsTheFirstPictureAndCountsTheSteps)
{
    struct Case {
        int from, to;
        int picture;
        int steps;
    } cases[] = {{0, 3, 0x81, 7}, {0, 4, 15, 5}, {0, 1, 0x81, 1}, {0, 5, 15, 1}, {2, 0, 5, 5}, {0, 0, 0, 0}};
    CCart* c = AddCart(10, 10);
    for (const Case& k : cases) {
        c->m_uDirection = static_cast<uint8_t>(k.from);
        // The old picture is 0 in every row, yet 2->0 must give 5: the turn starts from the
        // picture of m_uDirection, not from what was last drawn.
        c->m_uDrawDirection = 0;
        c->InitTurn(k.to);
        EXPECT_EQ(c->m_uDrawDirection, k.picture) << k.from << "->" << k.to;
        EXPECT_EQ(c->m_uTurnSteps, k.steps) << k.from << "->" << k.to;
    }
    // The turn then runs to the new direction's picture.
    c->m_uDirection = 0;
    c->m_uDrawDirection = 0;
    c->InitTurn(3);
    // TurnVehicle gives back the ticks it did not need: of 10 the turn uses 7, and 3 are left.
    EXPECT_EQ(c->TurnVehicle(10), 3u);
    EXPECT_EQ(c->m_uDrawDirection & 15, g_sVehicleDirInfos[3]);
}

// A cart writes its id on its own tile and d + 1 on the neighbour in direction d, so the
// neighbours hold 1 to 6.
TEST_F(VehicleBaseTest, FootprintMarksTheSixNeighboursAndMovesWithAStep)
{
    CCart* c = AddCart(10, 10);
    ASSERT_NE(c, nullptr);
    const int id = c->m_uId;
    EXPECT_EQ(At(10, 10), id);
    const int want[6][2] = {{11, 10}, {11, 11}, {10, 11}, {9, 10}, {9, 9}, {10, 9}};
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(At(want[d][0], want[d][1]), d + 1) << d;
    Script(*c);
    c->m_uDirection = 0;
    c->WalkDir(0);
    EXPECT_EQ(c->m_iPosition, Y16X16::Pack(11, 10));
    EXPECT_EQ(At(11, 10), id);
    // Shifts the expected neighbours by the step: d = 1 gives (11 + 11 - 10, 10 + 11 - 10) = (12,
    // 11). The old centre (10, 10) is now the neighbour in direction 3 and must hold 4.
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(At(11 + want[d][0] - 10, 10 + want[d][1] - 10), d + 1) << d;
    // Uncovered now.
    EXPECT_EQ(At(9, 10), 0);
    EXPECT_EQ(At(9, 9), 0);
    EXPECT_EQ(At(10, 11), 0);
    EXPECT_EQ(c->m_uStepRemaining, 255);
}

TEST_F(VehicleBaseTest, ARefusedStepWaitsOneTickATakenOneTurnStepsPlusEight)
{
    CCart* c = AddCart(20, 20);
    CScriptedWalking* w = Script(*c);
    c->m_iJobKind = CVehicle::JOB_WALK;
    w->m_sOccupied.insert(g_cWorld.WorldIdx(21, 20));
    const int slot = mgr->CurrentSlot();
    c->UnRegisterFromLogicUpdate();
    c->WalkDirAndRegister(0, true);
    EXPECT_EQ(c->m_uLastWalkResult, 0x88);
    EXPECT_EQ(c->m_iPosition, Y16X16::Pack(20, 20));
    // Slots form a ring of 32, and the tick does not advance in this test, so both bookings count
    // from the same slot.
    EXPECT_EQ(c->m_iBookedSlot, (slot + 1) % 32);
    c->UnRegisterFromLogicUpdate();
    w->m_sOccupied.clear();
    c->m_uDirection = 0;
    c->WalkDirAndRegister(3, true);  // a turn of 7 steps
    EXPECT_EQ(c->m_iPosition, Y16X16::Pack(19, 20));
    EXPECT_EQ(c->m_uTurnSteps, 7);
    // 7 turn steps and 8 more: from slot 30 this wraps to 45 % 32 = 13.
    EXPECT_EQ(c->m_iBookedSlot, (slot + 7 + 8) % 32);
}

TEST_F(VehicleBaseTest, PatrolsAppendAndReplace)
{
    CCart* c = AddCart(10, 10);
    c->m_vToDo.clear();
    c->m_iTaskIndex = c->m_iLoopStart = 0;
    EXPECT_EQ(c->NewDestination(30, 31, CVehicle::ORDER_PATROL), 1);
    ASSERT_EQ(c->m_vToDo.size(), 2u);
    EXPECT_EQ(c->m_vToDo[0].m_uKind, 8);
    EXPECT_EQ(c->m_vToDo[0].m_uParam1, 0xFFFF);
    EXPECT_EQ(c->m_vToDo[0].m_uParam2, 0xFFFF);
    EXPECT_EQ(c->m_vToDo[1].m_uParam1, 30);
    EXPECT_EQ(c->m_vToDo[1].m_uParam2, 31);
    // The task index counts from one, so a loop start of 1 leads back to entry 0, and 0 is left
    // for lists that do not loop.
    EXPECT_EQ(c->m_iLoopStart, 1);
    EXPECT_EQ(c->m_vToDo[1].m_uGfxJob, 37);
    // Append without the patrol flag: ignored; with it: one more point.
    EXPECT_EQ(c->NewDestination(5, 5, CVehicle::ORDER_APPEND), 0);
    EXPECT_EQ(c->m_vToDo.size(), 2u);
    c->NewDestination(40, 41, CVehicle::ORDER_PATROL);
    EXPECT_EQ(c->m_vToDo.size(), 3u);
    // A replacing order ends the patrol.
    c->m_iTaskIndex = 0;
    EXPECT_EQ(c->NewDestination(7, 8, 0), 1);
    ASSERT_EQ(c->m_vToDo.size(), 1u);
    EXPECT_EQ(c->m_vToDo[0].m_uKind, 7);
    EXPECT_EQ(c->m_iLoopStart, 0);
    c->NewDestination(9, 9, CVehicle::ORDER_FIGHT | CVehicle::ORDER_APPEND);
    EXPECT_EQ(c->m_vToDo.back().m_uKind, 6);
    c->NewDestination(9, 9, CVehicle::ORDER_VANISH | CVehicle::ORDER_APPEND);
    EXPECT_EQ(c->m_vToDo.back().m_uKind, 36);
}

// A vehicle that logs the task index of every job it takes.
TEST_F(VehicleBaseTest, GetNextJobLoopsAPatrolAndEndsAPlainList)
{
    CCart* c = AddCart(10, 10);
    c->NewDestination(30, 30, CVehicle::ORDER_PATROL);
    c->NewDestination(40, 40, CVehicle::ORDER_PATROL);
    ASSERT_EQ(c->m_vToDo.size(), 3u);
    c->m_iTaskIndex = 1;
    std::vector<int> seen{c->m_iTaskIndex};
    for (int i = 0; i < 4; ++i) {
        // Index 3 is the last of three entries, so the next call goes back to m_iLoopStart, 1.
        c->GetNextJob();
        seen.push_back(c->m_iTaskIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2}));
    // The cart idles on patrol entries.
    EXPECT_EQ(c->m_iJobKind, CVehicle::JOB_IDLE);

    c->m_iTaskIndex = 0;
    c->NewDestination(30, 30, 0);
    c->NewDestination(31, 30, CVehicle::ORDER_APPEND);
    // Index 2 is the last entry and the loop start is 0, so the next job ends and empties the
    // list.
    c->m_iTaskIndex = 2;
    c->GetNextJob();
    EXPECT_EQ(c->m_iTaskIndex, 0);
    EXPECT_TRUE(c->m_vToDo.empty());
}

TEST_F(VehicleBaseTest, ConstructionDeliveriesAndTheDonkey)
{
    int donkey = 0;
    VehicleServices().GetNearestEntity = [](int kind, int type, int player, int, int) {
        Call("nearest " + std::to_string(kind) + " " + std::to_string(type) + " " + std::to_string(player));
        return s_pSelf->stock[63];
    };
    VehicleServices().ComeToBuildUpCart = [](int d, int p, int cart) {
        Call("donkey " + std::to_string(d) + " " + std::to_string(p) + " " + std::to_string(cart));
    };
    VehicleServices().DeleteHomling = [](int id) { Call("delete " + std::to_string(id)); };
    CCart* c = AddCart(30, 30, 1, 3, true);
    ASSERT_NE(c, nullptr);
    // The cart needs six goods, five of 7 and one of 20, and 65536 / 6 is 10922 when cut to a
    // whole number.
    EXPECT_EQ(c->m_iProgressStep, 10922);
    EXPECT_EQ(g_cVehicleMgr.Count(1, VEHICLE_CART, 1), 1);
    EXPECT_TRUE(c->NeedForBuildingMaterial(7));
    EXPECT_TRUE(c->NeedForBuildingMaterial(20));
    EXPECT_FALSE(c->NeedForBuildingMaterial(32));
    for (int i = 0; i < 3; ++i)
        c->AddBuildingMaterial(7);
    // Three of six goods must be exactly half; adding up the cut step would give 3 * 10922 =
    // 32766.
    EXPECT_EQ(c->ConstructionValue(), 0x8000);
    EXPECT_EQ(c->GetGfxInfos()->m_uConstruction, 0x8000);
    c->AddBuildingMaterial(7);
    c->AddBuildingMaterial(7);
    EXPECT_LT(c->BuildingProgress(), 100);
    EXPECT_FALSE(c->NeedForBuildingMaterial(7));
    c->AddBuildingMaterial(20);
    EXPECT_EQ(c->BuildingProgress(), 100);
    // No donkey: asked again every 16 ticks.
    Tick(17);
    EXPECT_EQ(CallsStarting("nearest"), (std::vector<std::string>{"nearest 1 60 1"}));
    Tick(16);
    EXPECT_EQ(CallsStarting("nearest").size(), 2u);
    // A donkey comes to the front meeting point; the cart waits for it.
    CGroupTestEntity* d = new CGroupTestEntity(CMapObjectMgr::GetFreeSlot(), 1);
    d->m_iPosition = Y16X16::Pack(5, 5);
    donkey = d->m_uId;
    stock[63] = donkey;
    Tick(16);
    EXPECT_FALSE(c->m_bWaitingForDonkey);
    const int front = c->GetFrontMeetingPointXY(1, donkey);
    EXPECT_EQ(CallsStarting("donkey"), (std::vector<std::string>{"donkey " + std::to_string(donkey) + " " +
                                                                  std::to_string(front) + " " +
                                                                  std::to_string(c->m_uId)}));
    Tick(40);
    EXPECT_EQ(CallsStarting("nearest").size(), 3u);  // no further update
    EXPECT_TRUE(c->m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION);
    c->DonkeyArrived(donkey);
    EXPECT_EQ(CallsStarting("delete"), (std::vector<std::string>{"delete " + std::to_string(donkey)}));
    EXPECT_TRUE(d->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
    EXPECT_FALSE(c->m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION);
    EXPECT_TRUE(c->m_uFlags & ENTITY_FLAG_READY);
    EXPECT_EQ(g_cVehicleMgr.Count(1, VEHICLE_CART, 1), 0);
    EXPECT_EQ(g_cVehicleMgr.Count(1, VEHICLE_CART, 2), 1);
}

TEST_F(VehicleBaseTest, FrameCountZeroCountsAsOne)
{
    VehicleServices().GetVehicleFrameCount = [](int, int) { return 0; };
    CCart* c = AddCart(10, 10);
    c->TakeJobPart(37);
    EXPECT_EQ(c->m_uFrameCount, 1);
    c->m_iJobKind = CVehicle::JOB_WALK;
    c->m_uLastWalkResult = 0;
    gameData->m_uLogicTick += 5;
    c->Update();  // no division by zero
    EXPECT_EQ(c->m_uFrame, 0);
}

TEST_F(VehicleBaseTest, PicturesAdvanceFromElapsedTicksOnly)
{
    VehicleServices().GetVehicleFrameCount = [](int, int) { return 4; };
    CCart* c = AddCart(10, 10);
    c->TakeJobPart(37);
    c->m_iJobKind = CVehicle::JOB_WALK;
    c->m_uLastWalkResult = 0;
    c->m_uTurnSteps = 2;
    c->m_uDrawDirection = 0x80;
    c->m_iLastAnimationTick = static_cast<int32_t>(gameData->m_uLogicTick);
    c->InitDistance();
    gameData->m_uLogicTick += 5;
    c->Update();
    EXPECT_EQ(c->m_uTurnSteps, 0);
    EXPECT_EQ(c->m_uDrawDirection, 0x82);
    // The turn uses 2 of the 5 ticks and the walk gets the other 3: frame 3, and 3 * 256 / 8 = 96
    // off the 256, leaving 160.
    EXPECT_EQ(c->m_uFrame, 3);
    EXPECT_EQ(c->m_uStepRemaining, 256 - 3 * 256 / 8);
    c->Update();  // the same tick again: nothing
    EXPECT_EQ(c->m_uFrame, 3);
}

} // namespace

namespace {

class VehicleRepairTest : public VehicleTest {};

// In these rows 10 costs 4 and 3 costs 1, but 2 and 1 still cost a whole point, so armour does not
// swallow a small hit; damage 0 costs nothing.
TEST_F(VehicleRepairTest, ArmourTakesHalfTheExcess)
{
    struct Case {
        int damage, hit;
    } cases[] = {{3, 1}, {10, 4}, {2, 1}, {1, 1}, {0, 0}};
    for (const Case& k : cases) {
        CCart* c = AddCart(10, 10);
        c->m_uAmount = 50;
        // The qualified call skips the cart's own Decrease, which takes no health and would hide
        // the result.
        c->CVehicle::Decrease(k.damage);
        EXPECT_EQ(50 - c->Amount(), k.hit) << k.damage;
        g_cVehicleMgr.DeleteVehicle(c->m_uId);
        // Longer than the ring of 32 slots, so each slot has come round before the next cart is
        // placed on the same tile.
        Tick(40);
    }
    // A cart itself loses no health.
    CCart* c = AddCart(10, 10);
    c->Decrease(30);
    EXPECT_EQ(c->Amount(), 75);
}

TEST_F(VehicleRepairTest, RepairStopsAtTheMaximumWithinTheByte)
{
    CCart* c = AddCart(10, 10);
    EXPECT_EQ(c->RepairBuildingInRange(), 0);
    c->m_uAmount = 74;
    c->RepairAt(0);
    EXPECT_EQ(c->Amount(), 75);
    c->RepairAt(0);
    EXPECT_EQ(c->Amount(), 75);
    // A maximum above the byte stops at 255, a large rate at the maximum.
    IVehicleInfoMgr::m_sVehicleProperties[0][VEHICLE_CART].m_aWords[SVehicleProperties::kHitPoints] = 400;
    // 200 + 100 would be 300 and wrap to 44 in a byte, so the limit must be applied before the
    // value is stored.
    CWheeler::s_iWheelerRepairRate.m_iValue = 100;
    c->m_uAmount = 200;
    c->RepairAt(0);
    EXPECT_EQ(c->Amount(), 255);
    // The rate is static and outlives the test; the changed property is reset by the next SetUp.
    CWheeler::s_iWheelerRepairRate.m_iValue = 1;
}

// The search goes by the object ids on the tiles, so writing the hall's id is enough: from (20,
// 20), tile (35, 20) lies in ring 15 and still counts.
TEST_F(VehicleRepairTest, AVehicleHallWithinFifteenRingsIsFound)
{
    CCart* c = AddCart(20, 20);
    auto* hall = new CGroupTestEntity(CMapObjectMgr::GetFreeSlot(), 2, ENTITY_KIND_BUILDING, CWheeler::kVehicleHall);
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(35, 20), hall->m_uId);
    EXPECT_EQ(c->RepairBuildingInRange(), hall->m_uId);
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(35, 20), 0);
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(36, 20), hall->m_uId);  // ring 16
    EXPECT_EQ(c->RepairBuildingInRange(), 0);
}

} // namespace
