// The donkey's cargo, its hit and its cart walk, the tower door's
// regeneration and the tower soldier's searches in the running world.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "baselib/IEventEngine.h"
#include "buildinginfo/PlainBuildingRole.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/BuildingRoles/CTradingBuildingRole.h"
#include "mapobjects/BuildingRoles/MilitaryRolesInstall.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/Catapult.h"
#include "mapobjects/Homling/roles/DonkeyRole.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/SoldierRole.h"
#include "mapobjects/Homling/roles/TowerSoldierRole.h"
#include "world/Grid.h"
#include "world/Y16X16.h"
#include "HomlingTestSupport.h"

namespace {

// A tower as the units see it: a soldier checking in gets its tower role.
class CTakeInRole : public CPlainBuildingRole {
public:
    uint32_t ClassID() const override { return 0; }
    // Runs inside the update of the soldier that has just arrived. It swaps that soldier's role
    // while the old role's code is still on the call stack, so the old role must touch nothing of
    // its own afterwards. An id that is no homling changes nothing and is still answered with 1.
    int HomlingEnter(CBuilding* b, int id) override
    {
        if (IHomling* h = HomlingOf(CMapObjectMgr::GetEntity(id))) {
            h->NewRole(g_cHomlingMgr.CreateTowerSoldier());
            // Role() is asked again here because NewRole has just replaced the object. The
            // building id has to go to the new role.
            h->Role()->SetBuilding(b->m_uId);
            h->TakeWaitList();
        }
        return 1;
    }
};

// The donkey type is entered for each race, while the task lists are registered once and shared by
// list id. Some tests advance a single unit with Run or LogicUpdate, others the whole world with
// WorldTick. The latter is needed where booked updates or several units matter.
class TowerAndDonkeyTest : public FighterWorldTest {
protected:
    void SetUp() override
    {
        FighterWorldTest::SetUp();
        for (int race = 0; race < CHomlingMgr::kRaces; ++race) {
            Type(race, kDonkey, IHomlingRole::DONKEY_ROLE, 30, 0);
            // The come-to-cart list is registered below but is not part of this vector.
            CHomlingMgr::m_vHomlingInfos[race][kDonkey].m_vJobLists = {kCheckInList, CDonkeyRole::kTransportList,
                                                                       CDonkeyRole::kVehicleList,
                                                                       CDonkeyRole::kAttackReactionList};
        }
        CEntityTask reaction = Task(CEntityTask::ATTACK_REACTION, 8);
        // The reaction ends in the same pair of tasks as a delivery, so a hit donkey gets rid of
        // its cargo through PUT_GOOD.
        List(CDonkeyRole::kAttackReactionList,
             {reaction, Task(CEntityTask::GO_TO_DESTINATION_PILE), Task(CEntityTask::PUT_GOOD)});
        List(CDonkeyRole::kTransportList, {Task(CEntityTask::GO_TO_SOURCE_PILE), Task(CEntityTask::GET_GOOD),
                                           Task(CEntityTask::GO_TO_DESTINATION_PILE), Task(CEntityTask::PUT_GOOD)});
        // Same start as the transport list. After GET_GOOD it heads for the target and loads the
        // goods into it, where the transport list puts them on a pile.
        List(CDonkeyRole::kVehicleList, {Task(CEntityTask::GO_TO_SOURCE_PILE), Task(CEntityTask::GET_GOOD),
                                         Task(CEntityTask::GO_TO_TARGET), Task(CEntityTask::LOAD_GOOD)});
        List(CDonkeyRole::kComeToCartList, {Task(CEntityTask::WAIT)});
    }
    static constexpr int kStoneList = 59;
    static constexpr int kGuardTower = BUILDING_GUARDTOWERSMALL;

    // A guard tower of player 1 with the game's tower role: melee places 0
    // to 2, ranged places 3 (above the door) to 5, the door 2 below. Bowmen
    // throw stones with a list of their own.
    CBuilding* RealTower(int x, int y)
    {
        // The role kinds and the table entries must be in place before Add makes the building,
        // because Mil() later relies on it having a CMilitaryBuildingRole.
        InstallMilitaryRoleKinds();
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
            SBuildingInfos& r = m_cTable.m_aInfos[race][kGuardTower];
            r.m_uRoleKind = static_cast<uint8_t>(CMilitaryBuildingRole::kKind);
            r.m_uHitPoints = 100;
            r.m_iDoorDX = 0;
            r.m_iDoorDY = 2;
            r.m_iEnsignDX = 1;
            r.m_iEnsignDY = 3;
            // The counts must agree with the loop below: 3 + 3 = 6 places, the second group
            // starting at index 3. Place 4, for instance, becomes 40, -20, 4 and 1, the last value
            // marking the second group.
            r.m_uPlaceCount = 6;
            r.m_uPlaceCountA = 3;
            r.m_uPlaceCountB = 3;
            r.m_iFirstPlaceB = 3;
            for (int i = 0; i < 6; ++i)
                r.m_aPlaces[i] = {10 * i, -5 * i, static_cast<uint8_t>(i % 6), static_cast<uint8_t>(i >= 3 ? 1 : 0)};
        }
        // Replaces the bowman's lists for each race. The stone list has an id of its own, so a
        // test can tell from m_iJobListId whether a stone or an ordinary shot is under way.
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            CHomlingMgr::m_vHomlingInfos[race][kBowman].m_vJobLists = {kCheckInList, kAttackList, kStoneList};
        List(kStoneList, {Task(CEntityTask::WORK, kFrames)});
        return Add(x, y, 1, kGuardTower);
    }
    // The cast is to a reference, so a building with a different role throws std::bad_cast here
    // and does not hand a null pointer on to the test.
    static CMilitaryBuildingRole& Mil(CBuilding* b) { return dynamic_cast<CMilitaryBuildingRole&>(*b->Role()); }
    // A soldier of the type made beside the tower and taken in at once.
    static CHomling* CheckIn(CBuilding* b, int type)
    {
        // A copy, not a reference: the call below changes the vector, and the newcomer is found by
        // comparing the two states.
        const std::vector<uint16_t> before = Mil(b).m_vPlaces;
        // The second argument counts from the swordsman, so kSwordsman itself is passed as 0.
        AddSoldierToStartTower(b->m_uId, type - kSwordsman);
        const std::vector<uint16_t>& after = Mil(b).m_vPlaces;
        // The first place whose id changed holds the new soldier. With no change, as when nobody
        // was taken in, the answer is null. The old copy is read with the new vector's indices, so
        // the number of places must not grow during the call.
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                return Unit(after[i]);
        return nullptr;
    }
    // World ticks until the test holds (at most n); the ticks it took.
    template <class F>
    int Until(F&& done, int n)
    {
        // The condition is tested before each tick, so 0 means it held already. An answer of n is
        // ambiguous: it may have come true in the last tick or not at all. Callers therefore check
        // the state again afterwards.
        int t = 0;
        for (; t < n && !done(); ++t)
            WorldTick();
        return t;
    }
    static CDonkeyRole& Donkey(CHomling& u) { return As<CDonkeyRole>(u); }
    static bool IsBooked(const CHomling& u) { return (u.m_uFlags & ENTITY_FLAG_BOOKED) != 0; }
    // World ticks until the unit's booked update has run.
    void RunUpdate(const CHomling& u)
    {
        if (!IsBooked(u))
            return;
        // Runs one tick more than Booked says: 15 gives 16 ticks, and 0 still gives one. The count
        // is read once at the start, so a new booking made by the update itself does not prolong
        // the loop.
        for (int t = Booked(u); t >= 0; --t)
            WorldTick();
    }
    CHomling* MakeDonkey(int x, int y)
    {
        CHomling* u = Make(kDonkey, x, y);
        // Puts the unit on scripted walking. Tests cast Walking() to CScriptedWalking without a
        // check, which holds only after this call.
        if (u)
            Script(*u);
        return u;
    }
    // A unit of the type made a tower soldier at the place of the kind.
    CHomling* InTower(int type, int x, int y, int kind)
    {
        // No tower is built: the unit stands on the map at x, y and only its role believes in a
        // place. SetTowerInfo must follow NewRole, since it writes to the tower role, and comes
        // before the wait list is taken.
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
    // The answer is the part of n that could not be moved. 20 onto two empty slots of 8 leaves 4.
    // 3 onto a slot of 6 fits 2 and leaves 1. Taking 10 from 6 and 8 empties the first slot, takes
    // 4 from the second and answers 0. A slot that reaches 0 also forgets its good.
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
        // Good and amount are compared; the slot's third value is left out.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(d.m_aSlots[i].m_iGood, c.after[i].m_iGood) << c.what << " slot " << i;
            EXPECT_EQ(d.m_aSlots[i].m_iAmount, c.after[i].m_iAmount) << c.what << " slot " << i;
        }
    }
    d.m_aSlots[0] = d.m_aSlots[1] = S{};
    // Asked for a good, the space counts room in slots that already hold it, so an empty donkey
    // answers 0. Asked without one, it answers 2 * 8 = 16. IsSpaceAvailable(g) is still true,
    // since an empty slot can take the good.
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
    // Static because a lambda without captures can reach it. It keeps its contents between runs of
    // the test, hence the clear.
    static std::vector<int> s_vSent;
    s_vSent.clear();
    auto saved = VehicleServices().SendGuiEvent;
    VehicleServices().SendGuiEvent = [](int type, const CInfoExchange*) { s_vSent.push_back(type); };
    CHomling* u = MakeDonkey(20, 20);
    ASSERT_NE(u, nullptr);
    Donkey(*u).AddGood(GOOD_BOARD, 10);
    EXPECT_TRUE(s_vSent.empty()) << "not selected";
    // Writes the slots into the shared g_cVehicleLoadInfo: 10 boards show as 8 and 2.
    u->Role()->FillDialog(false);
    EXPECT_EQ(g_cVehicleLoadInfo.m_iInfoKind, CDonkeyRole::kDialogKind);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[0].m_iGood, GOOD_BOARD);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[0].m_iAmount, 8);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[1].m_iAmount, 2);
    u->m_uFlags |= ENTITY_FLAG_SELECTED;
    Donkey(*u).RemoveGood(GOOD_BOARD, 3);
    // The comparison covers number and order: one cargo change of a selected donkey sends these
    // two events and nothing else. The record is refreshed as well, 8 - 3 = 5 in the first slot.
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
    // The empty donkey is the counter-example: with no cargo to drop, a hit starts no reaction.
    empty->Decrease(5);
    EXPECT_NE(Donkey(*empty).m_uTaskKind, CEntityTask::ATTACK_REACTION);
    loaded->Decrease(5);
    EXPECT_EQ(loaded->m_uAmount, health);
    EXPECT_EQ(Donkey(*loaded).m_uTaskKind, CEntityTask::ATTACK_REACTION);
    // Enough updates for the reaction task and the two tasks after it. The 8 boards must then lie
    // on the ground around the donkey, so the cargo is moved, not destroyed.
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
    // The last two arguments are the source pile and the vehicle. The swordsman's id stands in
    // both, an entity that exists but is no pile, so the refusal has to come from the kind of
    // entity and not from a failed lookup.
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
    // Trading code reaches a donkey by unit id through this hook, which must give the very role
    // object of that unit.
    EXPECT_EQ(TradeDonkeyOf()(u->m_uId), &Donkey(*u));
    CScriptedWalking& w = *static_cast<CScriptedWalking*>(u->Walking());
    // The walk answers 1 twice and then reports arrival. The cart is looked up at the end of the
    // walk, so the id 999 is accepted at first and dropped on arrival.
    w.m_dResults = {1, 1, WalkResult::kArrived};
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
    // The first script was for the first walk, so the second call gets its own.
    w.m_dResults = {1, WalkResult::kArrived};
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
    // A hit on the whole door books the first repair 15 ticks ahead.
    EXPECT_EQ(Booked(*door), 15);
    int ticks = 0;
    // One point comes back with each update: from 10 to 50 takes 40 updates, 40 * 15 = 600 ticks,
    // and one more for the tick of the hit. The limit of 1000 ends the loop if the door does not
    // heal.
    for (; ticks < 1000 && door->m_uAmount < 50; ++ticks)
        WorldTick();
    EXPECT_EQ(ticks, 40 * 15 + 1) << "40 updates 15 ticks apart after the tick of the hit";
    // Two more intervals of 15 ticks, in which a repair that ran on would lift the door above 50
    // or leave it booked.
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
    // Longer than the wait of about 31 ticks between a window bowman's searches, so a repeated
    // search would show up as a booking.
    for (int t = 0; t < 40; ++t)
        WorldTick();
    EXPECT_FALSE(IsBooked(*u));
}

TEST_F(TowerAndDonkeyTest, AWindowBowmanShootsAnEnemyOnItsLandAndIgnoresOneOnOtherLand)
{
    // Player 1 owns rows up to 40, player 2 the rows below.
    CHomling* bowman = InTower(kBowman, 20, 36, CTowerSoldier::POSITION_WINDOW);
    // Eight rows from the bowman but on player 2's own land, so it is the land that rules it out
    // as a target.
    CHomling* away = Fighter(kSwordsman, 20, 44, 2);
    ASSERT_TRUE(bowman && away);
    RunUpdate(*bowman);
    CTowerSoldier& t = As<CTowerSoldier>(*bowman);
    EXPECT_EQ(t.m_iTargetEntity, 0);
    ASSERT_TRUE(IsBooked(*bowman));
    // The smallest value is 31 - 3 = 28, less the tick already spent, which gives 27.
    EXPECT_GE(Booked(*bowman), 27) << "31 less a draw of 0 to 3, from the tick it ran";
    CHomling* near = Fighter(kSwordsman, 20, 30, 2);
    ASSERT_NE(near, nullptr);
    RunUpdate(*bowman);
    EXPECT_EQ(t.m_iTargetEntity, near->m_uId);
    EXPECT_EQ(t.m_uNextDamage, 4 + 2) << "the type's damage and the window's extra";
    const int health = near->m_uAmount;
    // Choosing the target and dealing the damage are separate updates: the one before set
    // m_iTargetEntity and m_uNextDamage, this one takes the 6 points off.
    RunUpdate(*bowman);
    EXPECT_EQ(near->m_uAmount, health - 6);
    EXPECT_EQ(away->m_uAmount, 20);
}

TEST_F(TowerAndDonkeyTest, AWindowBowmanIgnoresEnemiesOnAThirdUnalliedPlayersLand)
{
    // Player 4, a team of its own, owns player 1's rows from column 23 on.
    CAlliances::Init();
    // The second argument is the team: players 1 and 3 share team 1, while 2 and 4 stand alone.
    // The entries go between Init and Lock.
    CAlliances::AddPlayer(1, 1);
    CAlliances::AddPlayer(2, 2);
    CAlliances::AddPlayer(3, 1);
    CAlliances::AddPlayer(4, 3);
    CAlliances::Lock();
    Own(23, 0, 63, 40, 4);
    Build();
    CHomling* bowman = InTower(kBowman, 20, 36, CTowerSoldier::POSITION_WINDOW);
    // Both other teams' units on player 4's land, nearer than the one of
    // player 4 on player 1's land.
    CHomling* second = Fighter(kSwordsman, 23, 36, 2);
    CHomling* fourth = Fighter(kSwordsman, 24, 33, 4);
    // Column 20 lies west of column 23, so this one is on player 1's land. It is 5 rows from the
    // bowman while the second player's unit is only 3 columns away, so a choice by distance alone
    // would pick the wrong one.
    CHomling* home = Fighter(kSwordsman, 20, 31, 4);
    ASSERT_TRUE(bowman && second && fourth && home);
    CTowerSoldier& t = As<CTowerSoldier>(*bowman);
    RunUpdate(*bowman);
    EXPECT_EQ(t.m_iTargetEntity, home->m_uId) << "the nearer ones stand on a third player's land";
    RunUpdate(*bowman);
    EXPECT_LT(home->m_uAmount, 20);
    EXPECT_EQ(second->m_uAmount, 20);
    EXPECT_EQ(fourth->m_uAmount, 20);
}

TEST_F(TowerAndDonkeyTest, ASoldierCheckingInAtTheEndOfItsWalkLeavesItsReplacedRoleAlone)
{
    CBuilding* tower = Add(30, 20);
    ASSERT_NE(tower, nullptr);
    tower->SetRole(new CTakeInRole());
    CHomling* u = Fighter(kSwordsman, 26, 20);
    ASSERT_NE(u, nullptr);
    static_cast<CScriptedWalking*>(u->Walking())->m_dResults = {1, WalkResult::kArrived};
    u->AttachToBuilding(tower->m_uId);
    As<CSoldierRole>(*u).ComeToWork(u, tower->m_uId);
    // Stops as soon as the role has changed, which happens within the walk's last update. If the
    // replaced soldier role went on and booked an update after that, the unit would still be
    // booked at the end of the test.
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
    // An event the role does not know still books an update for the next tick.
    EXPECT_EQ(Booked(*u), 1);
    // Moves the clock on, so that the tick recorded by the hit differs from one stored earlier.
    for (int i = 0; i < 7; ++i)
        Tick();
    u->Decrease(1);
    EXPECT_EQ(As<CTowerSoldier>(*u).m_iLastFight, RoleSupport::LogicTick());
}

// A tower of the game: the first bowman takes the place above the door.
// It shoots at an enemy 10 elements off with the window's extra damage, and
// once an enemy stands next to the door it throws stones at that one.
TEST_F(TowerAndDonkeyTest, TheBowmanAboveTheDoorStonesAnEnemyNextToTheDoorBeforeFartherOnes)
{
    CBuilding* tower = RealTower(20, 20);
    ASSERT_NE(tower, nullptr);
    CHomling* bowman = CheckIn(tower, kBowman);
    ASSERT_NE(bowman, nullptr);
    ASSERT_EQ(bowman->Role()->GetHomlingRole(), IHomlingRole::TOWER_SOLDIER_ROLE);
    CTowerSoldier& t = As<CTowerSoldier>(*bowman);
    EXPECT_EQ(t.m_uPositionKind, CTowerSoldier::POSITION_ABOVE_DOOR);
    // Places 0 to 2 are for melee, so a bowman in an empty tower gets index 3, the first ranged
    // one.
    EXPECT_EQ(t.m_uPlace, 3);
    CHomling* far = Fighter(kSwordsman, 20, 10, 2);
    ASSERT_NE(far, nullptr);
    Until([&] { return t.m_iTargetEntity != 0; }, 80);
    EXPECT_EQ(t.m_iTargetEntity, far->m_uId);
    EXPECT_EQ(t.m_uNextDamage, 4 + 2) << "nobody at the door: a window's shot";
    const int doorX = Y16X16::X(tower->m_iDoorPos), doorY = Y16X16::Y(tower->m_iDoorPos);
    CHomling* near = Fighter(kSwordsman, doorX + 1, doorY, 2);
    ASSERT_NE(near, nullptr);
    const int health = near->m_uAmount;
    // Waits for this particular id, because the bowman may still be aiming at the far enemy and a
    // test for a non-zero target would end at once.
    Until([&] { return t.m_iTargetEntity == near->m_uId; }, 80);
    ASSERT_EQ(t.m_iTargetEntity, near->m_uId);
    EXPECT_EQ(t.m_uNextDamage, 4 + 4) << "the type's damage and the stone thrower's extra";
    EXPECT_EQ(bowman->m_iJobListId, kStoneList);
    EXPECT_EQ(bowman->m_uDirection, tower->Info()->m_aPlaces[3].m_uDirection) << "it keeps its place's facing";
    // Stops at the first loss of health, so the difference is a single stone: 4 + 4 = 8.
    Until([&] { return near->m_uAmount != health; }, 40);
    EXPECT_EQ(near->m_uAmount, health - 8);
}

// The door of a tower of the game is killed: the melee soldier comes down
// as door guard, and with nobody to fight it goes back in 45 ticks after
// it came out, and the tower has a door again.
TEST_F(TowerAndDonkeyTest, AfterTheDoorIsKilledTheGuardGoesBackInAfterFortyFiveQuietTicks)
{
    CBuilding* tower = RealTower(20, 20);
    ASSERT_NE(tower, nullptr);
    CHomling* sword = CheckIn(tower, kSwordsman);
    ASSERT_NE(sword, nullptr);
    CMilitaryBuildingRole& m = Mil(tower);
    CHomling* door = Unit(m.m_uDoorUnit);
    ASSERT_NE(door, nullptr);
    // More than the door has left, so it is surely killed; the second argument names player 2 as
    // the one who struck.
    door->Decrease(door->m_uAmount + 10, 2);
    Until([&] { return m.m_uTowerGuard != 0; }, 5);
    ASSERT_EQ(m.m_uTowerGuard, sword->m_uId);
    CTowerSoldier& t = As<CTowerSoldier>(*sword);
    EXPECT_EQ(t.m_uPositionKind, CTowerSoldier::POSITION_DOOR_GUARD);
    EXPECT_TRUE(sword->m_cWarMapNode.IsLinked()) << "outside, enemies find it";
    // A loaded game puts the guard on the war map again (the saved war map
    // lists it).
    CWarMap::RemoveEntity(*sword);
    t.PostLoadInit(sword);
    EXPECT_TRUE(sword->m_cWarMapNode.IsLinked());
    // The quiet time counts from the last fight, and for a guard that has just come out this is
    // the tick of coming out.
    const int out = t.m_iLastFight;
    const int ticks = Until([&] { return m.m_uTowerGuard == 0; }, 100);
    EXPECT_EQ(m.m_uTowerGuard, 0);
    EXPECT_GE(RoleSupport::LogicTick() - out, CTowerSoldier::kQuietTicks);
    // The guard looks at the clock only when its wait runs out, so it may go in up to one
    // kGuardWait late; 2 ticks are allowed on top.
    EXPECT_LE(ticks, CTowerSoldier::kQuietTicks + CTowerSoldier::kGuardWait + 2);
    EXPECT_EQ(t.m_uPositionKind, CTowerSoldier::POSITION_INSIDE);
    EXPECT_FALSE(sword->m_cWarMapNode.IsLinked()) << "inside";
    // The same call as above must now leave the node unlinked: what it does depends on the
    // position kind, and a soldier inside must not be found by enemies.
    t.PostLoadInit(sword);
    EXPECT_FALSE(sword->m_cWarMapNode.IsLinked());
    EXPECT_NE(m.m_uDoorUnit, 0) << "a new door";
    // Coming out and going in change the position within one role object, which is why the
    // reference t has stayed valid throughout.
    EXPECT_EQ(sword->Role(), &t);
}

// Hit while its door is guarded, the tower calls the guard out (event 15
// at the door): it takes on the enemy fighter three elements from the door,
// which it would not have reached from its place, with its fighting list.
TEST_F(TowerAndDonkeyTest, AHitTowerSendsItsDoorGuardAgainstTheEnemyNearTheDoor)
{
    CBuilding* tower = RealTower(20, 20);
    ASSERT_NE(tower, nullptr);
    CHomling* sword = CheckIn(tower, kSwordsman);
    ASSERT_NE(sword, nullptr);
    CMilitaryBuildingRole& m = Mil(tower);
    CHomling* door = Unit(m.m_uDoorUnit);
    ASSERT_NE(door, nullptr);
    door->Decrease(door->m_uAmount + 10, 2);
    Until([&] { return m.m_uTowerGuard != 0; }, 5);
    ASSERT_EQ(m.m_uTowerGuard, sword->m_uId);
    const int doorX = Y16X16::X(tower->m_iDoorPos), doorY = Y16X16::Y(tower->m_iDoorPos);
    CHomling* enemy = Fighter(kSwordsman, doorX + 3, doorY, 2);
    ASSERT_NE(enemy, nullptr);
    CTowerSoldier& t = As<CTowerSoldier>(*sword);
    // Time for the guard to look around by itself. It finds nobody at three elements, so the
    // target that appears later is owed to the hit on the tower.
    for (int i = 0; i < 8; ++i)
        WorldTick();
    EXPECT_EQ(t.m_iTargetEntity, 0) << "out of the guard's reach";
    // The tower is struck, not the guard, by player 2.
    static_cast<IEntity*>(tower)->Decrease(5, 2);
    Until([&] { return t.m_iTargetEntity != 0; }, 10);
    EXPECT_EQ(t.m_iTargetEntity, enemy->m_uId);
    EXPECT_EQ(sword->SelectionKind(), 13);
    EXPECT_EQ(sword->m_iJobListId, kAttackList);
    EXPECT_EQ(sword->m_uDirection, Grid::DirectionFast(enemy->X() - sword->X(), enemy->Y() - sword->Y()));
}

// Event 11 as the catapult's order gives it: the donkey fetches 4 goods
// from the pile, walks towards the catapult, follows it when it moves on
// (UpdateCatapultPosition) and hands the goods over there.
TEST_F(TowerAndDonkeyTest, ADonkeyFeedsACatapultAndFollowsItWhenItMoves)
{
    CVehicleInfoMgr::SetDefaults();
    auto* k = dynamic_cast<CCatapult*>(
        CMapObjectMgr::GetEntity(g_cVehicleMgr.AddVehicle(30, 20, 1, VEHICLE_WARMACHINE, 0, false)));
    ASSERT_NE(k, nullptr);
    // Emptied so that the ammunition at the end comes from this delivery alone.
    k->m_uAmmo = 0;
    CPile* pile = CPileMgr::PileAt(g_cPileMgr.AddPile(20, 24, k->AmmoGood(), 6, 3));
    ASSERT_NE(pile, nullptr);
    CHomling* u = MakeDonkey(20, 20);
    ASSERT_NE(u, nullptr);
    CDonkeyRole& d = Donkey(*u);
    CScriptedWalking& w = *static_cast<CScriptedWalking*>(u->Walking());
    // The first answer ends the walk to the pile. The ten steps after it keep the donkey on the
    // road, so the catapult can be moved before it arrives.
    w.m_dResults = {WalkResult::kArrived, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The catapult knows its donkey by this id. Without it the move order below would not reach
    // the donkey.
    k->m_iSupplier = u->m_uId;
    Send(*u, EntityEventType::kFetchGoods, 0, 4, pile->m_uId, k->m_uId);
    EXPECT_EQ(d.GetJobType(), CDonkeyRole::JOB_TRAVEL);
    ASSERT_EQ(d.m_bVehicleRun, 1);
    // Only the donkey is updated here, so the catapult stays where it is until it gets its order.
    for (int i = 0; i < 20 && !d.m_bGoToTarget; ++i)
        u->LogicUpdate();
    ASSERT_EQ(d.m_bGoToTarget, 1) << "on its way to the catapult";
    EXPECT_EQ(pile->Amount(), 2) << "the pile gave the four up";
    // The catapult is ordered elsewhere: its supplier follows.
    const int goal = Y16X16::Pack(40, 30);
    CEntityEvent move(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, goal);
    k->ConvertEventIntoGoal(&move);
    // The donkey heads for the catapult's goal, not for the place where the catapult stands now.
    EXPECT_EQ(d.m_iDestination, goal);
    EXPECT_EQ(d.m_uTaskKind, CEntityTask::GO);
    w.m_dResults = {1, WalkResult::kArrived};
    for (int i = 0; i < 20 && d.m_bVehicleRun; ++i)
        u->LogicUpdate();
    EXPECT_EQ(d.m_bVehicleRun, 0);
    // Each of the four goods is worth AmmoPerPile shots. The catapult then lets go of its
    // supplier, which leaves the donkey idle and empty.
    EXPECT_EQ(k->m_uAmmo, 4 * k->AmmoPerPile());
    EXPECT_EQ(k->m_iSupplier, 0);
    EXPECT_EQ(d.GetJobType(), CDonkeyRole::JOB_IDLE);
    EXPECT_FALSE(d.HasLoadedSomething());
}

// The input processor opens a selected donkey's own dialog: the shared
// load record of kind 24 with its two slots reaches the menus as its handle.
TEST_F(TowerAndDonkeyTest, TheInputProcessorOpensTheDonkeysDialogWithTheLoadRecordsHandle)
{
    static std::vector<std::pair<uint32_t, uint32_t>> s_vGui;
    s_vGui.clear();
    IEventEngine* saved = g_pEvnEngine;
    {
        // The block ends the engine's life before the saved pointer is put back, so the global
        // does not keep pointing at an engine that is gone.
        IEventEngine engine;
        engine.SetGuiEventProc([](SEventStruct& e) {
            s_vGui.emplace_back(e.m_uiType, e.m_uiLParam);
            return true;
        });
        CHomling* u = MakeDonkey(20, 20);
        ASSERT_NE(u, nullptr);
        Donkey(*u).AddGood(GOOD_STONE, 11);
        // The selection is set directly, without a click. It is static and outlives the test, so
        // it is cleared right after the request.
        CInputProcessor::m_vSelection = {u->m_uId};
        g_cInputProcessor.RequestDialog();
        CInputProcessor::m_vSelection.clear();
    }
    g_pEvnEngine = saved;
    const auto opened = std::find_if(s_vGui.begin(), s_vGui.end(), [](const auto& e) { return e.first == 602; });
    ASSERT_NE(opened, s_vGui.end());
    // The event carries a number, not a pointer. Looked up again, it must lead to the shared
    // record itself. The 11 stones appear there as 8 and 3.
    EXPECT_EQ(InfoRecords::ByHandle(static_cast<int>(opened->second)), &g_cVehicleLoadInfo);
    EXPECT_EQ(g_cVehicleLoadInfo.m_iInfoKind, CDonkeyRole::kDialogKind);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[0].m_iGood, GOOD_STONE);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[0].m_iAmount, 8);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[1].m_iAmount, 3);
}

// On its way to the partner the target marketplace burns: the donkey turns
// back with its load to the marketplace it came from, which now is its target.
TEST_F(TowerAndDonkeyTest, ADonkeyWhoseTargetBurnsTurnsBackToTheMarketplaceItCameFrom)
{
    for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
        SBuildingInfos& r = m_cTable.m_aInfos[race][BUILDING_MARKETPLACE];
        r.m_uRoleKind = static_cast<uint8_t>(CTradingBuildingRole::kKind);
        r.m_iWorkerType = 0;
        r.m_iEnsignDX = 1;
        r.m_iEnsignDY = 3;
    }
    CBuilding* from = Add(10, 10, 1, BUILDING_MARKETPLACE);
    CBuilding* to = Add(40, 10, 1, BUILDING_MARKETPLACE);
    ASSERT_TRUE(from && to);
    ASSERT_NE(dynamic_cast<CTradingBuildingRole*>(from->Role()), nullptr);
    CHomling* u = MakeDonkey(25, 20);
    ASSERT_NE(u, nullptr);
    CDonkeyRole& d = Donkey(*u);
    // Sets by hand the state of a donkey halfway through a trade: both ends known, loaded and on
    // the way to the target.
    d.SetDepartBuildingID(from->m_uId);
    d.SetTargetBuildingID(to->m_uId);
    d.SetJobType(CDonkeyRole::JOB_TRAVEL);
    d.SetGoToTarget(true);
    d.AddGood(GOOD_BOARD, 5);
    // Only the message that the target is gone is sent. The building itself still stands, so the
    // turn back rests on the event alone.
    Send(*u, EntityEventType::kGone, 0, to->m_uId);
    EXPECT_EQ(d.GetTargetBuildingID(), from->m_uId);
    // The departure has moved over to the target and is cleared, so the two ids do not name the
    // same marketplace.
    EXPECT_EQ(d.GetDepartBuildingID(), 0);
    EXPECT_EQ(d.m_bGoToTarget, 1);
    EXPECT_EQ(d.m_uTaskKind, CEntityTask::GO);
    // The way back leads to the marketplace's ensign position, not to its centre.
    EXPECT_EQ(static_cast<CScriptedWalking*>(u->Walking())->m_iDestination, from->m_iEnsignPos);
    EXPECT_EQ(d.GetGoodAmount(GOOD_BOARD), 5) << "it keeps its load";
}

} // namespace
