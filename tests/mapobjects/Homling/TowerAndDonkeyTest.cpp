// The donkey's cargo, its hit and its cart walk, the tower door's
// regeneration and the tower soldier's searches in the running world.
#include <gtest/gtest.h>

#include <vector>

#include "buildinginfo/PlainBuildingRole.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/Homling/roles/DonkeyRole.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/SoldierRole.h"
#include "mapobjects/Homling/roles/TowerSoldierRole.h"
#include "world/Y16X16.h"
#include "HomlingTestSupport.h"

namespace {

// A tower as the units see it: a soldier checking in gets its tower role.
class CTakeInRole : public CPlainBuildingRole {
public:
    uint32_t ClassID() const override { return 0; }
    int HomlingEnter(CBuilding* b, int id) override
    {
        if (IHomling* h = HomlingOf(CMapObjectMgr::GetEntity(id))) {
            h->NewRole(g_cHomlingMgr.CreateTowerSoldier());
            h->Role()->SetBuilding(b->m_uId);
            h->TakeWaitList();
        }
        return 1;
    }
};

class TowerAndDonkeyTest : public FighterWorldTest {
protected:
    void SetUp() override
    {
        FighterWorldTest::SetUp();
        for (int race = 0; race < CHomlingMgr::kRaces; ++race) {
            Type(race, kDonkey, IHomlingRole::DONKEY_ROLE, 30, 0);
            CHomlingMgr::m_vHomlingInfos[race][kDonkey].m_vJobLists = {kCheckInList, CDonkeyRole::kTransportList,
                                                                       CDonkeyRole::kVehicleList,
                                                                       CDonkeyRole::kAttackReactionList};
        }
        CEntityTask reaction = Task(CEntityTask::ATTACK_REACTION, 8);
        List(CDonkeyRole::kAttackReactionList,
             {reaction, Task(CEntityTask::GO_TO_DESTINATION_PILE), Task(CEntityTask::PUT_GOOD)});
        List(CDonkeyRole::kTransportList, {Task(CEntityTask::GO_TO_SOURCE_PILE), Task(CEntityTask::GET_GOOD),
                                           Task(CEntityTask::GO_TO_DESTINATION_PILE), Task(CEntityTask::PUT_GOOD)});
        List(CDonkeyRole::kVehicleList, {Task(CEntityTask::GO_TO_SOURCE_PILE), Task(CEntityTask::GET_GOOD),
                                         Task(CEntityTask::GO_TO_TARGET), Task(CEntityTask::LOAD_GOOD)});
        List(CDonkeyRole::kComeToCartList, {Task(CEntityTask::WAIT)});
    }
    static CDonkeyRole& Donkey(CHomling& u) { return As<CDonkeyRole>(u); }
    static bool IsBooked(const CHomling& u) { return (u.m_uFlags & ENTITY_FLAG_BOOKED) != 0; }
    // World ticks until the unit's booked update has run.
    void RunUpdate(const CHomling& u)
    {
        if (!IsBooked(u))
            return;
        for (int t = Booked(u); t >= 0; --t)
            WorldTick();
    }
    CHomling* MakeDonkey(int x, int y)
    {
        CHomling* u = Make(kDonkey, x, y);
        if (u)
            Script(*u);
        return u;
    }
    // A unit of the type made a tower soldier at the place of the kind.
    CHomling* InTower(int type, int x, int y, int kind)
    {
        CHomling* u = Make(type, x, y);
        if (!u)
            return nullptr;
        Script(*u);
        u->NewRole(g_cHomlingMgr.CreateTowerSoldier());
        As<CTowerSoldier>(*u).SetTowerInfo(0, kind, 2);
        u->TakeWaitList();
        return u;
    }
};

// The cargo table: start slots, the call, what it answers, the slots after.
TEST_F(TowerAndDonkeyTest, TheCargoFillsTopsUpAndEmptiesOnlySlotsOfItsGood)
{
    using S = CDonkeyRole::SSlot;
    constexpr int g = GOOD_BOARD, other = GOOD_STONE;
    struct SCase {
        const char* what;
        S before[2];
        bool add;
        int n;
        int answer;
        S after[2];
    } const cases[] = {
        {"20 onto an empty donkey", {{}, {}}, true, 20, 4, {{g, 8, 0}, {g, 8, 0}}},
        {"3 onto 6 beside another good", {{g, 6, 0}, {other, 2, 0}}, true, 3, 1, {{g, 8, 0}, {other, 2, 0}}},
        {"a slot filled by this call is no empty one", {{}, {other, 8, 0}}, true, 10, 2, {{g, 8, 0}, {other, 8, 0}}},
        {"10 from 6 and 8", {{g, 6, 0}, {g, 8, 0}}, false, 10, 0, {{}, {g, 4, 0}}},
        {"another good is never taken", {{other, 6, 0}, {g, 2, 0}}, false, 5, 3, {{other, 6, 0}, {}}},
    };
    CHomling* u = MakeDonkey(20, 20);
    ASSERT_NE(u, nullptr);
    CDonkeyRole& d = Donkey(*u);
    for (const SCase& c : cases) {
        d.m_aSlots[0] = c.before[0];
        d.m_aSlots[1] = c.before[1];
        EXPECT_EQ(c.add ? d.AddGood(g, c.n) : d.RemoveGood(g, c.n), c.answer) << c.what;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(d.m_aSlots[i].m_iGood, c.after[i].m_iGood) << c.what << " slot " << i;
            EXPECT_EQ(d.m_aSlots[i].m_iAmount, c.after[i].m_iAmount) << c.what << " slot " << i;
        }
    }
    d.m_aSlots[0] = d.m_aSlots[1] = S{};
    EXPECT_EQ(d.GetAvailableSpace(g), 0);
    EXPECT_EQ(d.GetAvailableSpace(), 16);
    EXPECT_TRUE(d.IsSpaceAvailable(g));
    EXPECT_FALSE(d.IsFull());
    d.AddGood(g, 16);
    EXPECT_TRUE(d.IsFull());
    EXPECT_FALSE(d.IsSpaceAvailable(g));
}

TEST_F(TowerAndDonkeyTest, TheDialogShowsTheTwoSlotsAndASelectedDonkeyRefreshesIt)
{
    static std::vector<int> s_vSent;
    s_vSent.clear();
    auto saved = VehicleServices().SendGuiEvent;
    VehicleServices().SendGuiEvent = [](int type, const CInfoExchange*) { s_vSent.push_back(type); };
    CHomling* u = MakeDonkey(20, 20);
    ASSERT_NE(u, nullptr);
    Donkey(*u).AddGood(GOOD_BOARD, 10);
    EXPECT_TRUE(s_vSent.empty()) << "not selected";
    u->Role()->FillDialog(false);
    EXPECT_EQ(g_cVehicleLoadInfo.m_iInfoKind, CDonkeyRole::kDialogKind);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[0].m_iGood, GOOD_BOARD);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[0].m_iAmount, 8);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[1].m_iAmount, 2);
    u->m_uFlags |= ENTITY_FLAG_SELECTED;
    Donkey(*u).RemoveGood(GOOD_BOARD, 3);
    EXPECT_EQ(s_vSent, (std::vector<int>{602, 604}));
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[0].m_iAmount, 5);
    VehicleServices().SendGuiEvent = saved;
}

TEST_F(TowerAndDonkeyTest, AHitDropsALoadedDonkeysCargoAndNeverItsHealth)
{
    CHomling* empty = MakeDonkey(20, 20);
    CHomling* loaded = MakeDonkey(30, 20);
    ASSERT_TRUE(empty && loaded);
    Donkey(*loaded).AddGood(GOOD_BOARD, 8);
    const int health = loaded->m_uAmount;
    empty->Decrease(5);
    EXPECT_NE(Donkey(*empty).m_uTaskKind, CEntityTask::ATTACK_REACTION);
    loaded->Decrease(5);
    EXPECT_EQ(loaded->m_uAmount, health);
    EXPECT_EQ(Donkey(*loaded).m_uTaskKind, CEntityTask::ATTACK_REACTION);
    Run(*loaded, 10);
    EXPECT_FALSE(Donkey(*loaded).HasLoadedSomething());
    EXPECT_EQ(GoodsAround(30, 20, GOOD_BOARD), 8);
    EXPECT_EQ(Donkey(*loaded).m_iUnloaded, 8);
}

TEST_F(TowerAndDonkeyTest, GoodsToAVehicleFromAnIdThatIsNoPileAreRefused)
{
    CHomling* u = MakeDonkey(20, 20);
    CHomling* other = Fighter(kSwordsman, 22, 20);
    ASSERT_TRUE(u && other);
    Send(*u, EntityEventType::kFetchGoods, 0, 4, other->m_uId, other->m_uId);
    EXPECT_EQ(Donkey(*u).GetJobType(), CDonkeyRole::JOB_IDLE);
    EXPECT_EQ(Donkey(*u).m_bVehicleRun, 0);
}

TEST_F(TowerAndDonkeyTest, ABuiltCartCallsTheDonkeyWhichWalksThereAndForgetsACartThatIsGone)
{
    CHomling* u = MakeDonkey(20, 20);
    ASSERT_NE(u, nullptr);
    ASSERT_NE(VehicleServices().ComeToBuildUpCart, nullptr);
    ASSERT_TRUE(TradeDonkeyOf());
    EXPECT_EQ(TradeDonkeyOf()(u->m_uId), &Donkey(*u));
    CScriptedWalking& w = *static_cast<CScriptedWalking*>(u->Walking());
    w.m_dCodes = {1, 1, WalkResult::kArrived};
    VehicleServices().ComeToBuildUpCart(u->m_uId, Y16X16::Pack(23, 20), 999);
    EXPECT_EQ(Donkey(*u).GetJobType(), CDonkeyRole::JOB_TO_CART);
    EXPECT_EQ(Donkey(*u).m_iCart, 999);
    EXPECT_EQ(Donkey(*u).m_uTaskKind, CEntityTask::GO);
    Run(*u, 10);
    EXPECT_EQ(Donkey(*u).m_iCart, 0) << "no cart of that id";
    EXPECT_FALSE(u->IsDying());
    // A cart that is there takes the donkey off the map.
    CVehicleInfoMgr::SetDefaults();
    const int cart = g_cVehicleMgr.AddVehicle(26, 20, 1, VEHICLE_CART, 0, false);
    ASSERT_GT(cart, 0);
    w.m_dCodes = {1, WalkResult::kArrived};
    VehicleServices().ComeToBuildUpCart(u->m_uId, Y16X16::Pack(25, 20), cart);
    Run(*u, 10);
    EXPECT_TRUE(u->IsDying());
    EXPECT_FALSE(u->m_uFlags & ENTITY_FLAG_VISIBLE);
}

TEST_F(TowerAndDonkeyTest, ADoorHitDownToTenIsWholeAgainSixHundredTicksLater)
{
    const int id = g_cHomlingMgr.AddGuardHomling(20, 20, 1);
    CHomling* door = Unit(id);
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->Role()->GetHomlingRole(), IHomlingRole::DOOR_ROLE);
    EXPECT_EQ(door->m_uAmount, 50);
    EXPECT_EQ(Booked(*door), 0);
    door->Decrease(40);
    EXPECT_EQ(door->m_uAmount, 10);
    EXPECT_EQ(Booked(*door), 15);
    int ticks = 0;
    for (; ticks < 1000 && door->m_uAmount < 50; ++ticks)
        WorldTick();
    EXPECT_EQ(ticks, 40 * 15 + 1) << "40 updates 15 ticks apart after the tick of the hit";
    for (int t = 0; t < 30; ++t)
        WorldTick();
    EXPECT_EQ(door->m_uAmount, 50);
    EXPECT_FALSE(IsBooked(*door)) << "whole: no more updates until the next hit";
}

TEST_F(TowerAndDonkeyTest, ASoldierAtAPlaceWithoutFightingBooksNothingMore)
{
    CHomling* u = InTower(kSwordsman, 20, 20, CTowerSoldier::POSITION_INSIDE);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::TOWER_SOLDIER_ROLE);
    RunUpdate(*u);
    for (int t = 0; t < 40; ++t)
        WorldTick();
    EXPECT_FALSE(IsBooked(*u));
}

TEST_F(TowerAndDonkeyTest, AWindowBowmanShootsAnEnemyOnItsLandAndIgnoresOneOnOtherLand)
{
    // Player 1 owns rows up to 40, player 2 the rows below.
    CHomling* bowman = InTower(kBowman, 20, 36, CTowerSoldier::POSITION_WINDOW);
    CHomling* away = Fighter(kSwordsman, 20, 44, 2);
    ASSERT_TRUE(bowman && away);
    RunUpdate(*bowman);
    CTowerSoldier& t = As<CTowerSoldier>(*bowman);
    EXPECT_EQ(t.m_iTargetEntity, 0);
    ASSERT_TRUE(IsBooked(*bowman));
    EXPECT_GE(Booked(*bowman), 27) << "31 less a draw of 0 to 3, from the tick it ran";
    CHomling* near = Fighter(kSwordsman, 20, 30, 2);
    ASSERT_NE(near, nullptr);
    RunUpdate(*bowman);
    EXPECT_EQ(t.m_iTargetEntity, near->m_uId);
    EXPECT_EQ(t.m_uNextDamage, 4 + 2) << "the type's damage and the window's extra";
    const int health = near->m_uAmount;
    RunUpdate(*bowman);
    EXPECT_EQ(near->m_uAmount, health - 6);
    EXPECT_EQ(away->m_uAmount, 20);
}

TEST_F(TowerAndDonkeyTest, ASoldierCheckingInAtTheEndOfItsWalkLeavesItsReplacedRoleAlone)
{
    CBuilding* tower = Add(30, 20);
    ASSERT_NE(tower, nullptr);
    tower->SetRole(new CTakeInRole());
    CHomling* u = Fighter(kSwordsman, 26, 20);
    ASSERT_NE(u, nullptr);
    static_cast<CScriptedWalking*>(u->Walking())->m_dCodes = {1, WalkResult::kArrived};
    u->AttachToBuilding(tower->m_uId);
    As<CSoldierRole>(*u).ComeToWork(u, tower->m_uId);
    for (int t = 0; t < 60 && u->Role()->GetHomlingRole() == IHomlingRole::SOLDIER_ROLE; ++t)
        WorldTick();
    ASSERT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::TOWER_SOLDIER_ROLE);
    EXPECT_EQ(u->Role()->m_uBuilding, tower->m_uId);
    for (int t = 0; t < 40; ++t)
        WorldTick();
    EXPECT_FALSE(IsBooked(*u)) << "a place without fighting";
}

TEST_F(TowerAndDonkeyTest, ATowerSoldierTracesAnUnknownEventAndRecordsTheTickOfAHit)
{
    CHomling* u = InTower(kSwordsman, 20, 20, CTowerSoldier::POSITION_INSIDE);
    ASSERT_NE(u, nullptr);
    RunUpdate(*u);
    ASSERT_FALSE(IsBooked(*u));
    Send(*u, 99);
    EXPECT_EQ(Booked(*u), 1);
    for (int i = 0; i < 7; ++i)
        Tick();
    u->Decrease(1);
    EXPECT_EQ(As<CTowerSoldier>(*u).m_iLastFight, RoleSupport::LogicTick());
}

} // namespace
