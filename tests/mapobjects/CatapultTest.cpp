/*
 * Tests the catapults of three races: ammunition, displays, orders, choice of target, shots and
 * saved records. The fixture gives players 1 to 3 different races and replaces the services around
 * the vehicles with small lambdas that log their calls or read the numbers a test has set. Targets
 * and piles are plain entities that the helpers enter into the world layers and the war map, where
 * the catapult's own searches find them. Many tests call the warrior methods directly with a
 * chosen tick and firing state, which avoids waiting for the game to bring them about. The record
 * tests save a catapult, alter the bytes if needed, and load them again.
 */
#include <gtest/gtest.h>

#include "VehicleTestSupport.h"
#include "support/SavedBytes.h"

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MayaCatapult.h"
#include "mapobjects/RomanCatapult.h"
#include "mapobjects/VikingCatapult.h"
#include "mapobjects/WarMap.h"
#include "world/Alliances.h"

namespace {

using B = CWarriorBehavior;

// A pile of one good; the amount is its size.
class CTestPile : public IEntity {
public:
    CTestPile(int id, int good, int amount) : IEntity(id), m_iGood(good)
    {
        m_uKind = ENTITY_KIND_PILE;
        m_uAmount = static_cast<uint8_t>(amount);
    }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    int GetGoodType() const override { return m_iGood; }
    int m_iGood;
    SGfxObjectInfo m_sGfx;
};

// A fighting or civil target of any kind, type, selection kind and owner.
class CTarget : public IAnimatedEntity {
public:
    explicit CTarget(int id) : IAnimatedEntity(id) {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    void ConvertEventIntoGoal(CEntityEvent* e) override { m_vEvents.push_back(*e); }
    std::vector<CEntityEvent> m_vEvents;
    SGfxObjectInfo m_sGfx;
};

class CatapultTest : public VehicleTest {
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        // The service lambdas have no captures, so they reach the numbers of the running test
        // through this pointer. It must be set before a service is called.
        s_pThis = this;
        CWarMap::Init();
        MapObjectServices().WarMapAddEntity = [](IEntity& e) { CWarMap::AddEntity(e); };
        MapObjectServices().WarMapRemoveEntity = [](IEntity& e) { CWarMap::RemoveEntity(e); };
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::AddPlayer(3, 3);
        CAlliances::Lock();
        // The manager picks the catapult class by the owner's race, so the races have to stand
        // before a catapult is added. Player 1 keeps race 0 and gets the Roman one.
        CPlayerManager::m_cPlayerInfos[2].m_iRace = 1;   // Vikings
        CPlayerManager::m_cPlayerInfos[3].m_iRace = 2;   // Maya
        SVehicleServices& s = VehicleServices();
        s.PileAmountLeaving = [](int) { return s_pThis->leaving; };
        // Really takes the units from the pile as well as logging the call, so a test can read the
        // pile's amount afterwards.
        s.PileDecreaseUnforeseen = [](int pile, int n) {
            Call("take " + std::to_string(n));
            if (IEntity* p = CMapObjectMgr::GetEntity(pile))
                p->m_uAmount = static_cast<uint8_t>(p->m_uAmount - n);
        };
        s.VikingShotCost = [] { return 2; };
        s.Mana = [](int) { return s_pThis->mana; };
        // Takes the same 2 mana that VikingShotCost names; change both together.
        s.DecreaseManaAfterWarmachineShot = [](int) { s_pThis->mana -= 2; };
        s.AddFutureEvent = [](int kind, int due, int a, int b, int c) {
            Call("future " + std::to_string(kind) + " " + std::to_string(due) + " " + std::to_string(a) + " " +
                 std::to_string(b) + " " + std::to_string(c));
        };
        // Only effect, sound and delay reach the log; position, owner and the last flag are not
        // seen by the tests.
        s.AddEffect = [](int effect, int sound, int, int delay, int, bool) {
            Call("effect " + std::to_string(effect) + " " + std::to_string(sound) + " " + std::to_string(delay));
            return 0;
        };
        s.AddMissile = [](int kind, int, int, int) {
            Call("missile " + std::to_string(kind));
            return 3;
        };
    }
    void TearDown() override
    {
        // The player table is static and outlives the fixture, so the races go back to 0 for the
        // tests that follow.
        CPlayerManager::m_cPlayerInfos[2].m_iRace = 0;
        CPlayerManager::m_cPlayerInfos[3].m_iRace = 0;
        CAlliances::Done();
        CWarMap::Done();
        VehicleTest::TearDown();
    }
    // Gives null when the vehicle made is not a T, for example when another race's catapult is
    // asked for.
    template <class T = CCatapult>
    T* AddCatapult(int x, int y, int player = 1, bool underConstruction = false)
    {
        const int id = g_cVehicleMgr.AddVehicle(x, y, player, VEHICLE_WARMACHINE, 0, underConstruction);
        return dynamic_cast<T*>(CMapObjectMgr::GetEntity(id));
    }
    CTestPile* AddPile(int x, int y, int good, int amount)
    {
        auto* p = new CTestPile(CMapObjectMgr::GetFreeSlot(), good, amount);
        p->m_iPosition = Y16X16::Pack(x, y);
        // The ammunition search finds piles through this layer. A pile already on the tile is no
        // longer found there afterwards.
        g_cWorld.SetPileId(g_cWorld.WorldIdx(x, y), p->m_uId);
        return p;
    }
    // A ready target in the map-object layer and the war map.
    CTarget* AddTarget(int kind, int selectionKind, int player, int x, int y, uint32_t flags = 0x2030100u)
    {
        auto* t = new CTarget(CMapObjectMgr::GetFreeSlot());
        t->m_uKind = static_cast<uint8_t>(kind);
        t->m_uType = 30;
        // The owner sits in the upper four bits: player 2 becomes 0x20. The lower bits of the
        // flags take the selection kind, so kind 9 with the default flags makes 0x2030109. The
        // default contains 0x20000, the cargo flag, so a cart made here counts as loaded.
        t->m_uOwner = static_cast<uint8_t>(player << 4);
        t->m_uFlags = flags | static_cast<uint32_t>(selectionKind);
        t->m_iPosition = Y16X16::Pack(x, y);
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), t->m_uId);
        CWarMap::AddEntity(*t);
        return t;
    }

    int leaving = 0;
    int mana = 0;
    static inline CatapultTest* s_pThis = nullptr;
};

TEST_F(CatapultTest, TheManagerBuildsTheCatapultOfTheRace)
{
    CCatapult* roman = AddCatapult(10, 10, 1);
    CCatapult* viking = AddCatapult(20, 10, 2);
    CCatapult* maya = AddCatapult(30, 10, 3);
    ASSERT_NE(dynamic_cast<CRomanCatapult*>(roman), nullptr);
    ASSERT_NE(dynamic_cast<CVikingCatapult*>(viking), nullptr);
    ASSERT_NE(dynamic_cast<CMayaCatapult*>(maya), nullptr);
    EXPECT_EQ(roman->ClassID(), 58u);
    EXPECT_EQ(maya->ClassID(), 59u);
    EXPECT_EQ(viking->ClassID(), 60u);
    // A new catapult starts with its automatic reloading switched on and in guard; the record
    // tests change these on purpose.
    EXPECT_EQ(roman->m_uWarriorOwnerByte, 1);
    EXPECT_EQ(&roman->WarriorProperties(), &B::s_cWarriorProperties[8]);
    EXPECT_EQ(roman->m_uWarriorState, B::STATE_GUARD);
    EXPECT_EQ(roman->AmmoPerPile(), 4);
    EXPECT_EQ(maya->AmmoPerPile(), 8);
    // No catapult for the fourth race.
    CPlayerManager::m_cPlayerInfos[4].m_iRace = 3;
    // The manager answers with id 0 instead of a vehicle. The race is put back right away, because
    // TearDown resets players 2 and 3 alone.
    EXPECT_EQ(g_cVehicleMgr.AddVehicle(40, 40, 4, VEHICLE_WARMACHINE, 0, false), 0);
    CPlayerManager::m_cPlayerInfos[4].m_iRace = 0;
}

TEST_F(CatapultTest, RoundsFromTheFirstPileUpToTheMaximum)
{
    // The units taken are the smaller of what fits, (40 - rounds) / rounds per unit rounded down,
    // and what the pile has beyond its reserved amount. Start 32 gives 8 / 4 = 2 units although 5
    // lie there. With 6 in the pile and 4 reserved, 2 units make 8 rounds. The division never
    // overfills: at 37 rounds a unit of 4 no longer fits, so nothing is taken.
    const struct {
        int player, good, start, pile, leaving, ammo, taken;
    } cases[] = {
        {1, 2, 37, 5, 0, 37, 0},   // (40 - 37) / 4 = 0
        {1, 2, 32, 5, 0, 40, 2},
        {3, 17, 0, 3, 0, 24, 3},   // gunpowder: eight rounds each
        {1, 2, 0, 2, 5, 0, 0},     // more reserved than there is takes nothing
        {1, 2, 0, 6, 4, 8, 2},
        {1, 7, 0, 6, 0, 0, 0},     // not the ammunition good
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        CCatapult* k = AddCatapult(20, 20, c.player);
        CTestPile* p = AddPile(23, 20, c.good, c.pile);
        k->m_uAmmo = static_cast<uint8_t>(c.start);
        leaving = c.leaving;
        k->TakeAmmo();
        EXPECT_EQ(k->m_uAmmo, c.ammo);
        EXPECT_EQ(p->m_uAmount, c.pile - c.taken);
        // Clears the tile so that the next row's search does not meet the old pile.
        g_cWorld.SetPileId(g_cWorld.WorldIdx(23, 20), 0);
        g_cVehicleMgr.DeleteVehicle(k->m_uId);
        k->Delete();
    }
}

TEST_F(CatapultTest, OnlyTheFirstPileWithinFiveRingsCounts)
{
    CCatapult* k = AddCatapult(20, 20);
    AddPile(26, 20, 2, 9);
    // The pile is 6 tiles away, one beyond the reach of the search.
    EXPECT_EQ(k->SearchForAmmo(), 0);
    CTestPile* near = AddPile(24, 20, 2, 1);
    AddPile(25, 20, 2, 9);
    // The nearer pile wins although it has one unit and the next has nine. TakeAmmo then stays
    // with that pile: one unit gives 4 rounds, and the larger pile is not used to fill up.
    EXPECT_EQ(k->SearchForAmmo(), near->m_uId);
    k->TakeAmmo();
    EXPECT_EQ(k->m_uAmmo, 4);
    // The automatic switch off: nothing.
    k->m_uWarriorOwnerByte = 0;
    AddPile(21, 20, 2, 9);
    k->TakeAmmo();
    EXPECT_EQ(k->m_uAmmo, 4);
}

TEST_F(CatapultTest, VikingCatapultsPayWithMana)
{
    CCatapult* k = AddCatapult(20, 20, 2);
    AddPile(22, 20, 2, 9);
    mana = 5;
    EXPECT_TRUE(k->EnoughAmmo());
    // Rounds are mana divided by the cost of a shot, 5 / 2 = 2. The pile two tiles away is ignored
    // and m_uAmmo stays 0, since the mana is the store.
    EXPECT_EQ(k->AmmoAmount(), 2);
    EXPECT_EQ(k->SearchForAmmo(), 0);
    k->TakeAmmo();
    EXPECT_EQ(k->m_uAmmo, 0);
    // A shot is paid through the mana service, 5 - 2 = 3, while adding rounds has no effect on the
    // mana.
    k->DecreaseAmmo();
    EXPECT_EQ(mana, 3);
    k->IncreaseAmmo(10);
    EXPECT_EQ(mana, 3);
    mana = 1;
    EXPECT_FALSE(k->EnoughAmmo());
    // Mana is turned into rounds first, so 80 mana is 40 rounds and a full display, and 40 mana is
    // 20 rounds, half way. Larger stores stay at the full display and negative mana shows as
    // empty.
    const struct {
        int mana, display;
    } displays[] = {{80, 61}, {200, 61}, {40, 63}, {0, 65}, {-8, 65}};
    for (const auto& d : displays) {
        mana = d.mana;
        EXPECT_EQ(k->GetAmmoDisplayID(), d.display) << d.mana;
    }
}

TEST_F(CatapultTest, DisplaysOfHealthAndRounds)
{
    CCatapult* k = AddCatapult(20, 20);
    // The rows agree with 73 - 7 * health / 125 in whole numbers: 62 gives 434 / 125 = 3, so 70. A
    // single point of health already rounds down to the lowest display.
    const struct {
        int health, display;
    } health[] = {{125, 66}, {62, 70}, {0, 73}, {1, 73}};
    for (const auto& h : health) {
        k->m_uAmount = static_cast<uint8_t>(h.health);
        EXPECT_EQ(k->GetHealthDisplayID(), h.display) << h.health;
    }
    // Here the rows agree with 65 - 4 * rounds / 40: 30 rounds give 62, and 9 rounds give 36 / 40
    // = 0 and so the empty display. More than 40 rounds, possible after a delivery, still shows as
    // full.
    const struct {
        int ammo, display;
    } rounds[] = {{40, 61}, {48, 61}, {30, 62}, {10, 64}, {9, 65}, {0, 65}};
    for (const auto& r : rounds) {
        k->m_uAmmo = static_cast<uint8_t>(r.ammo);
        EXPECT_EQ(k->GetAmmoDisplayID(), r.display) << r.ammo;
    }
    // A record without a maximum shows the empty display.
    SVehicleProperties props = k->Props();
    props.m_aWords[SVehicleProperties::kMaxAmmo] = 0;
    props.m_aWords[SVehicleProperties::kHitPoints] = 0;
    // The catapult now points at a local copy, so the shared record stays unchanged. The pointer
    // is put back before the copy goes out of scope.
    k->m_pProperties = &props;
    EXPECT_EQ(k->GetAmmoDisplayID(), 65);
    EXPECT_EQ(k->GetHealthDisplayID(), 0);
    k->m_pProperties = &IVehicleInfoMgr::Properties(0, VEHICLE_WARMACHINE);
}

TEST_F(CatapultTest, RequestDonkeyOrdersWhatFitsTheLoader)
{
    const struct {
        int loaderType, capacity, units;
    } cases[] = {{60, 8, 8}, {1, 1, 1}};
    for (const auto& c : cases) {
        CCatapult* k = AddCatapult(20, 20);
        CTestPile* pile = AddPile(40, 40, 2, 20);
        CTarget* loader = AddTarget(ENTITY_KIND_HOMLING, 0, 1, 50, 50);
        loader->m_uType = static_cast<uint8_t>(c.loaderType);
        // Static, since the lambdas below have no captures; they are set again for each row.
        static int s_iLoader, s_iPile, s_iCapacity;
        s_iLoader = loader->m_uId;
        s_iPile = pile->m_uId;
        s_iCapacity = c.capacity;
        VehicleServices().GetNearestPileIDOfferGood = [](int, int, int, int good) { return good == 2 ? s_iPile : 0; };
        VehicleServices().GetVehicleCargoLoader = [](int kind, int, int, int, int, int, int* capacity) {
            *capacity = s_iCapacity;
            return kind == 4 ? s_iLoader : 0;
        };
        VehicleServices().PileAttachAndIncAmountLeaving = [](int, int loader, int n, int kind) {
            Call("reserve " + std::to_string(loader) + " " + std::to_string(n) + " " + std::to_string(kind));
        };
        s_vCalls.clear();
        k->RequestAmmoDonkey();
        EXPECT_EQ(k->m_iSupplier, loader->m_uId);
        // Runs the loader's waiting events into ConvertEventIntoGoal, which stores them; before
        // this call m_vEvents would still be empty.
        loader->ProcessAllEvents();
        ASSERT_EQ(loader->m_vEvents.size(), 1u);
        const CEntityEvent& e = loader->m_vEvents[0];
        EXPECT_EQ(e.m_iType, EntityEventType::kFetchGoods);
        EXPECT_EQ(e.m_iParam2, c.units);
        EXPECT_EQ(e.m_iParam3, pile->m_uId);
        EXPECT_EQ(e.m_iParam4, k->m_uId);
        // The amount ordered follows the loader's capacity, as the pile's 20 units are enough for
        // either row. The catapult reserves units at the pile itself for a loader of type 1, not
        // for one of type 60.
        EXPECT_EQ(CallsStarting("reserve").size(), c.loaderType == 1 ? 1u : 0u);
        // One order at a time.
        k->RequestAmmoDonkey();
        // m_iSupplier is still set, so the second request sends nothing and the count stays at 1.
        loader->ProcessAllEvents();
        EXPECT_EQ(loader->m_vEvents.size(), 1u);
        // Delivered: rounds for every unit, no cap; the supplier is free.
        k->m_uAmmo = 38;
        // Unlike TakeAmmo, a delivery is not cut at 40: eight units on top of 38 rounds make 38 +
        // 32 = 70. Clearing the supplier opens the way for the next order.
        k->GoodArrived(2, c.units);
        EXPECT_EQ(k->m_uAmmo, 38 + 4 * c.units);
        EXPECT_EQ(k->m_iSupplier, 0);
    }
}

TEST_F(CatapultTest, MoveOntoAnAcceptableTargetAttacksIt)
{
    CCatapult* k = AddCatapult(20, 20);
    CScriptedWalking* w = Script(*k);
    w->m_dResults = {0, 0, 0};
    k->m_uAmmo = 10;
    CTarget* enemyCart = AddTarget(ENTITY_KIND_WHEELER, 9, 2, 41, 21);
    // The order goes to a free tile next to the enemy cart at (41, 21), so a target near the
    // destination is enough to turn the move into an attack. The empty to-do list shows that no
    // move is left waiting behind it.
    k->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(40, 20)));
    k->LogicUpdate();
    EXPECT_EQ(k->m_uWarriorState, B::STATE_ATTACK_ENTITY);
    EXPECT_EQ(k->m_uWarriorTarget, enemyCart->m_uId);
    EXPECT_TRUE(k->m_vToDo.empty());
    // Without a target nearby the order is a move.
    k->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(10, 50)));
    // LogicUpdate is called directly here and not through Tick, so the test moves the clock on
    // itself.
    ++gameData->m_uLogicTick;
    k->LogicUpdate();
    EXPECT_EQ(k->m_uWarriorState, B::STATE_ATTACK_MOVE);
    EXPECT_EQ(k->m_iWarriorDestination, Y16X16::Pack(10, 50));
}

TEST_F(CatapultTest, PatrolPointsLoopFromTheStart)
{
    CCatapult* k = AddCatapult(20, 20);
    CScriptedWalking* w = Script(*k);
    k->NewDestination(30, 20, CVehicle::ORDER_PATROL);
    // ORDER_APPEND adds this point behind the first one; the order before it has no such flag and
    // begins the route.
    k->NewDestination(30, 30, CVehicle::ORDER_PATROL | CVehicle::ORDER_APPEND);
    k->TakeJob();
    for (int i = 0; i < 12; ++i)
        Tick();
    std::vector<int> goals;
    // Drops starts with -1 and repeats of the same goal, leaving the order in which the points
    // were visited.
    for (int d : w->m_vInits)
        if (d != -1 && (goals.empty() || goals.back() != d))
            goals.push_back(d);
    ASSERT_GE(goals.size(), 5u);
    const int P = Y16X16::Pack(20, 20), p1 = Y16X16::Pack(30, 20), p2 = Y16X16::Pack(30, 30);
    // The place where the patrol was ordered belongs to the route: after the last point the
    // catapult goes back there and begins again.
    EXPECT_EQ(std::vector<int>(goals.begin(), goals.begin() + 5), (std::vector<int>{P, p1, p2, P, p1}));
}

TEST_F(CatapultTest, ShotsByRace)
{
    CCatapult* roman = AddCatapult(20, 20, 1);
    CCatapult* viking = AddCatapult(30, 20, 2);
    CTarget* t = AddTarget(ENTITY_KIND_WHEELER, 9, 3, 40, 40);
    s_vCalls.clear();
    roman->FireMissile(t->m_uId, t->m_iPosition);
    EXPECT_EQ(CallsStarting("missile"), (std::vector<std::string>{"missile 2"}));
    EXPECT_EQ(CallsStarting("effect"), (std::vector<std::string>{"effect 85 92 4"}));
    // The Roman shot is a missile with a future event that carries the target's id and is due at
    // 4, the same number as the delay of its effect. The Viking shot below has no missile, just an
    // effect.
    EXPECT_EQ(CallsStarting("future"),
              (std::vector<std::string>{"future 2 4 " + std::to_string(t->m_uId) + " 50 1"}));
    s_vCalls.clear();
    viking->FireMissile(t->m_uId, t->m_iPosition);
    EXPECT_TRUE(CallsStarting("missile").empty());
    EXPECT_EQ(CallsStarting("effect"), (std::vector<std::string>{"effect 23 0 1"}));
}

TEST_F(CatapultTest, ArmourSoftensHits)
{
    // Decrease returns the health that is left: a hit of 10 costs 4, so 121 remain of 125. Even
    // the weakest hit in the table costs one point.
    const struct {
        int hit, loss;
    } cases[] = {{3, 1}, {10, 4}, {2, 1}};
    for (const auto& c : cases) {
        CCatapult* k = AddCatapult(20, 20);
        EXPECT_EQ(k->Decrease(c.hit), 125 - c.loss) << c.hit;
        k->Delete();
    }
}

TEST_F(CatapultTest, ScanPrefersTowersToFerriesAndCartsToBuildings)
{
    // 100 % 64 is 36, so the catapult stands at (36, 30) with the ferry 26 tiles away, the tower
    // 14 and the later cart 9.
    CCatapult* k = AddCatapult(100 % 64, 30);
    // Enemy ferry (kind 11: 2 + 10) and tower (kind 12: 3 + 10) in range.
    AddTarget(ENTITY_KIND_SHIP, 11, 2, 10, 30);
    CTarget* tower = AddTarget(ENTITY_KIND_BUILDING, 12, 2, 50, 30);
    B::SWarriorScanResult r = k->WarriorVehicleAttackScan31(*k);
    // The tower wins by score, 13 against 12.
    EXPECT_EQ(r.m_iTarget, tower->m_uId);
    EXPECT_EQ(r.m_iScore, 13);
    // A loaded enemy cart scores 18: buildings are not looked at.
    CTarget* cart = AddTarget(ENTITY_KIND_WHEELER, 9, 2, 45, 30);
    r = k->WarriorVehicleAttackScan31(*k);
    EXPECT_EQ(r.m_iTarget, cart->m_uId);
    EXPECT_EQ(r.m_iScore, 18);
    EXPECT_EQ(r.m_iNearest, 9);
    // Emptied (no cargo flag), or a neutral trader: no targets.
    cart->m_uFlags &= ~0x20000u;
    r = k->WarriorVehicleAttackScan31(*k);
    EXPECT_EQ(r.m_iTarget, tower->m_uId);
    // The cargo flag comes back before the owner is set to 0, so this step tests the neutral owner
    // alone and not the empty cart again.
    cart->m_uFlags |= 0x20000u;
    cart->m_uOwner = 0;
    r = k->WarriorVehicleAttackScan31(*k);
    EXPECT_EQ(r.m_iTarget, tower->m_uId);
}

TEST_F(CatapultTest, KeptTargetAgainstAFreshFind)
{
    // Kept: an enemy war ship (6 + 10 = 16) 10 away; found: 16 or 18 at 5.
    const struct {
        // The find is nearer in both rows, yet a score equal to the kept target's 16 is not enough
        // to change over; 18 is.
        int foundKind;
        bool keep;
    } cases[] = {{10, true}, {9, false}};
    for (const auto& c : cases) {
        CCatapult* k = AddCatapult(30, 30);
        CTarget* kept = AddTarget(ENTITY_KIND_SHIP, 10, 2, 40, 30);
        kept->m_uFlags |= 0x20000u;
        k->m_uAmmo = 10;
        k->m_iReadyTick = 0;
        k->m_uWarriorTarget = kept->m_uId;
        // A scan tick of 0 makes the scan due at once. The update at tick 100 then sets the next
        // one 20 ticks later, to 120.
        k->m_uNextScanTick = 0;
        CTarget* found = AddTarget(ENTITY_KIND_SHIP, c.foundKind, 2, 25, 30);
        // The fresh one is the only one the scan sees first.
        CWarMap::RemoveEntity(*kept);
        // The kept ship has left the war map but still exists as an entity, so it stays a valid
        // target that the scan itself cannot find.
        k->WarriorVehicleLogicUpdate(*k, 100, 0);
        EXPECT_EQ(k->m_uWarriorTarget, c.keep ? kept->m_uId : found->m_uId) << c.foundKind;
        EXPECT_EQ(k->m_uNextScanTick, 120u);
        for (CTarget* t : {kept, found})
            g_pMapObjectMgr->Kill(t->m_uId, 0);
        // The kept ship was taken off the war map earlier, so the found one is the one left to
        // remove. The next row uses the same tiles and needs them empty.
        CWarMap::RemoveEntity(*found);
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(40, 30), 0);
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(25, 30), 0);
        k->Delete();
    }
}

TEST_F(CatapultTest, WithoutRoundsItDropsTheTargetAndWalksReloadingItIdles)
{
    CCatapult* k = AddCatapult(30, 30);
    CScriptedWalking* w = Script(*k);
    CTarget* t = AddTarget(ENTITY_KIND_WHEELER, 9, 2, 40, 30);
    k->WarriorInit(*k, Y16X16::Pack(50, 50), B::ORDER_ATTACK_MOVE);
    k->m_uWarriorTarget = t->m_uId;
    w->m_dResults = {0x00, 0x00};
    k->WarriorVehicleLogicUpdate(*k, 10, B::FIRE_NO_AMMO);
    EXPECT_EQ(k->m_uWarriorTarget, 0);
    // The scripted results count the steps: one of two is used up here. While reloading none is
    // used, so the count stays at 1 and the target is kept.
    EXPECT_EQ(w->m_dResults.size(), 1u);   // one step walked
    k->m_uWarriorTarget = t->m_uId;
    k->WarriorVehicleLogicUpdate(*k, 11, B::FIRE_RELOADING);
    EXPECT_EQ(k->m_uWarriorTarget, t->m_uId);
    EXPECT_EQ(w->m_dResults.size(), 1u);   // idled
    // Loaded and ready: it fires.
    k->m_uAmmo = 5;
    s_vCalls.clear();
    // Firing takes one round at once, 5 to 4, and enters a future event of kind 6 for the shot.
    k->WarriorVehicleLogicUpdate(*k, 12, 0);
    EXPECT_EQ(k->m_iJobKind, CVehicle::JOB_FIRE);
    EXPECT_EQ(k->m_uAmmo, 4);
    EXPECT_EQ(CallsStarting("future 6").size(), 1u);
}

// The catapult part of a record, from its version to the race version at
// the end: 13 bytes in version 1, 16 more (the warrior order and state) in
// version 2.
constexpr size_t kCatapultPartBytes = 29;
// Destination 4, walk flags 4, state 1, flags 1, target 2 and scan tick 4 bytes.
constexpr size_t kWarriorBytes = 16;

// The version-1 form of a chunk whose last record is a catapult's.
std::vector<uint8_t> CatapultVersionOne(std::vector<uint8_t> bytes)
{
    const size_t race = bytes.size() - 4;
    // Cuts the warrior bytes out just before the race version. With 100 bytes, race is 96, bytes
    // 80 to 95 go and 84 remain. The version of the catapult part then lies at 84 - 4 - 13 = 67,
    // where it also was before the cut, since 100 - 4 - 29 = 67.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(race - kWarriorBytes), bytes.begin() + static_cast<std::ptrdiff_t>(race));
    PutLE32(bytes, bytes.size() - 4 - (kCatapultPartBytes - kWarriorBytes), 1);
    return bytes;
}

class CatapultRecordTest : public CatapultTest {
protected:
    void Reload(const std::vector<uint8_t>& bytes)
    {
        CWarMap::Init();
        ReloadVehicles(bytes);
    }
    static std::vector<uint8_t> Chunk() { return VehicleChunk(); }
    // Gives the stored fields values that a new catapult does not have, so a field missing from
    // the record shows up after the load. The flags, target and scan tick are set after
    // WarriorInit so that it cannot overwrite them. Supplier 4321 and target 1234 are mere
    // numbers; no entity is made for them.
    CCatapult* Ordered()
    {
        CCatapult* k = AddCatapult(20, 20, 3);
        k->m_uAmmo = 16;
        k->m_iSupplier = 4321;
        k->m_uLastFullUpdate = 77;
        k->m_uWarriorOwnerByte = 0;
        k->WarriorInit(*k, Y16X16::Pack(40, 40), B::ORDER_ATTACK_MOVE);
        k->m_uWarriorFlags = B::FLAG_CHASING;
        k->m_uWarriorTarget = 1234;
        k->m_uNextScanTick = 999;
        return k;
    }
    // The loaded catapult of Ordered with its fields besides the warrior's
    // checked, or null.
    static CMayaCatapult* LoadedOrdered(int id)
    {
        auto* l = dynamic_cast<CMayaCatapult*>(CMapObjectMgr::GetEntity(id));
        if (!l)
            return nullptr;
        EXPECT_EQ(l->m_uAmmo, 16);
        EXPECT_EQ(l->m_iSupplier, 4321);
        EXPECT_EQ(l->m_uLastFullUpdate, 77u);
        EXPECT_EQ(l->m_uWarriorOwnerByte, 0);
        return l;
    }
};

// A catapult fights on after a load as it did before the save: order,
// target, flags, scan timer and walk are its record's.
TEST_F(CatapultRecordTest, RecordsRoundTripWithTheWarriorOrder)
{
    // Only the id is kept, as the reload replaces the entity.
    const int id = Ordered()->m_uId;
    const std::vector<uint8_t> saved = Chunk();
    Reload(saved);
    CMayaCatapult* l = LoadedOrdered(id);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->m_uWarriorState, B::STATE_ATTACK_MOVE);
    EXPECT_EQ(l->m_iWarriorDestination, Y16X16::Pack(40, 40));
    EXPECT_EQ(l->m_uWarriorFlags, B::FLAG_CHASING);
    EXPECT_EQ(l->m_uWarriorTarget, 1234);
    EXPECT_EQ(l->m_uNextScanTick, 999u);
    ASSERT_NE(l->Walking(), nullptr);
    EXPECT_EQ(l->Walking()->DestinationXY(), Y16X16::Pack(40, 40));
    EXPECT_EQ(&l->WarriorProperties(), &B::s_cWarriorProperties[8]);
    EXPECT_EQ(Chunk(), saved);
}

// What older saves hold: no warrior order, so the catapult loads in guard
// and stays there (later saves stay equal).
TEST_F(CatapultRecordTest, AVersionOneRecordLoadsInGuard)
{
    const int id = Ordered()->m_uId;
    Reload(CatapultVersionOne(Chunk()));
    CMayaCatapult* l = LoadedOrdered(id);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->m_uWarriorState, B::STATE_GUARD);
    // The fields of the older part are still read, as LoadedOrdered has checked; the warrior's
    // fall back to no destination and no target.
    EXPECT_EQ(l->m_iWarriorDestination, -1);
    EXPECT_EQ(l->m_uWarriorTarget, 0);
    EXPECT_EQ(&l->WarriorProperties(), &B::s_cWarriorProperties[8]);
    const std::vector<uint8_t> chunk = Chunk();
    Reload(chunk);
    EXPECT_EQ(Chunk(), chunk);
}

TEST_F(CatapultRecordTest, WarriorFieldsOutOfRangeAreInvalid)
{
    Ordered();
    const std::vector<uint8_t> good = Chunk();
    // From the end: race version 4, scan 4, target 2, flags 1, state 1, walk
    // flags 4, destination 4.
    const size_t state = good.size() - 4 - 4 - 2 - 1 - 1, flags = state + 1, target = state + 2;
    // The state byte lies 12 from the end, so the walk flags before it begin at 16 and the
    // destination at 20 from the end.
    const size_t walkFlags = state - 4, destination = state - 8;
    struct SCase {
        const char* what;
        size_t at;
        uint32_t value;
        bool word;
    };
    const SCase cases[] = {
        {"state 2", state, 2, false},
        {"state 9", state, 9, false},
        {"flags 4", flags, 4, false},
        {"target 0xFFFF", target, 0xFF, false},
        {"player 9", walkFlags, 0x100009, true},
        {"destination beyond the map", destination, static_cast<uint32_t>(Y16X16::Pack(64, 3)), true},
        {"destination -2", destination, 0xFFFFFFFEu, true},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.word)
            PutLE32(bad, c.at, c.value);
        else
            bad[c.at] = static_cast<uint8_t>(c.value);
        // The target is two bytes wide: the value filled the low one and this fills the high one,
        // which makes 0xFFFF.
        if (c.at == target)
            bad[c.at + 1] = 0xFF;
        EXPECT_THROW(Reload(bad), CJ6InvalidMapException) << c.what;
    }
    // The map is 64 tiles wide, so 63 is the last valid coordinate and 64, in the table above, the
    // first invalid one. This shows that the check does not refuse the edge itself.
    std::vector<uint8_t> edge = good;
    PutLE32(edge, destination, static_cast<uint32_t>(Y16X16::Pack(63, 63)));
    EXPECT_NO_THROW(Reload(edge));
}

TEST_F(CatapultTest, UnknownRecordVersionsAreInvalid)
{
    CCatapult* k = AddCatapult(20, 20);
    const std::vector<uint8_t> good = Stored(*k);
    // The record holds two version numbers, that of the catapult part and that of the race part at
    // the very end. Each is set to 3 in turn in an otherwise good record.
    for (size_t at : {good.size() - 4 - kCatapultPartBytes, good.size() - 4}) {
        std::vector<uint8_t> bad = good;
        bad[at] = 3;
        g_cVehicleMgr.DeleteVehicle(k->m_uId);
        // The entity manager and the world are built anew so that the record is read into an empty
        // game and nothing of the old catapult is in its way.
        delete mgr;
        mgr = new CMapObjectMgr();
        g_cWorld.Destruct();
        g_cWorld.Construct();
        CJ6MemChunk in;
        in.InitLoadData(bad.data(), static_cast<unsigned>(bad.size()));
        EXPECT_THROW(delete CPersistence::New(in), CJ6InvalidMapException) << at;
        // The next pass begins by deleting a vehicle through k, so a new one must stand here after
        // the failed load.
        k = AddCatapult(20, 20);
    }
}

} // namespace
