// Ambient life on the 256 x 256 grass world: butterflies over flowers,
// birds over plain land, seagulls along the coast, water animals and fish
// near the view, in the logic's pools but outside its state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/Effects.h"
#include "logic/FutureEvents.h"
#include "logic/Logic.h"
#include "logic/IAnimalMgr.h"
#include "mapobjects/MapObjectsTestSupport.h"
#include "mapobjects/nature/AnimalTestSupport.h"
#include "mapobjects/nature/animals/AmbientPools.h"
#include "mapobjects/nature/animals/AnimalSubsystem.h"
#include "mapobjects/nature/animals/CAnimalEffect.h"
#include "support/RecordingSounds.h"
#include "world/ITiling.h"
#include "world/WaterFlags.h"

namespace {

using animalconfig::SGroup;

constexpr int kSea = 7;
constexpr int kFlower = 186;

// Adds to AnimalTest a real CLogic with its effect pool and event wheel, a camera the test places,
// a water layer and flowers. Several tests call TearDown() and SetUp() themselves to get a fresh
// world midway, so the pair has to be repeatable.
class AmbientLifeTest : public AnimalTest {
protected:
    void SetUp() override
    {
        AnimalTest::SetUp();
        savedEngine = g_pGfxEngine;
        g_pGfxEngine = &camera;
        // The logic is installed before the animals, whose effects and bookings go into its pools.
        logic = std::make_unique<CLogic>();
        g_pLogic = logic.get();
        InstallAnimals();
        // The layer starts without water and is not hooked up to CWaterFlags until Sea() runs.
        water.assign(static_cast<size_t>(kSide) * kSide, 0);
    }
    void TearDown() override
    {
        logic.reset();
        g_pLogic = nullptr;
        g_pAnimalMgr = nullptr;
        g_pGfxEngine = savedEngine;
        g_pSoundManager = nullptr;
        // The pointer leads into this fixture's own vector, so it must not outlive the test.
        CWaterFlags::m_pWaterFlagsLayer = nullptr;
        std::fill(std::begin(ITiling::m_uSquareNumberOfWaterElementsDiv2),
                  std::end(ITiling::m_uSquareNumberOfWaterElementsDiv2), uint8_t{0});
        // The flowers go while the manager still exists, before the base class takes its world
        // down.
        for (int id : decorations)
            mgr->Destroy(id);
        decorations.clear();
        AnimalTest::TearDown();
    }
    // The interface is cast to the concrete class because the tests count records and hash them,
    // here and in Wheel().
    CEffects& Pool() { return *static_cast<CEffects*>(g_pLogic->Effects()); }
    CFutureEvents& Wheel() { return *static_cast<CFutureEvents*>(g_pLogic->FutureEvents()); }
    // One tick as the game runs it: the objects, the wheel, then the manager.
    void AmbientTick()
    {
        mgr->LogicUpdate();
        g_pLogic->FutureEvents()->Execute();
        g_cAnimalMgr.Update();
        // The clock moves last, so all three steps above see the same tick.
        ++gameData->m_uLogicTick;
    }
    // The flower is both an entity and an entry in the pile layer, which holds its id in 16 bits.
    // The position keeps x in the low half and y in the high half: (40, 40) is 40 + 40 * 65536 =
    // 2621480.
    void Flower(int x, int y)
    {
        CTestEntity* f = new CTestEntity(CMapObjectMgr::GetFreeSlot(), "flower");
        f->m_uKind = ENTITY_KIND_DECORATION;
        f->m_uType = kFlower;
        f->m_iPosition = x | y << 16;
        g_cWorld.m_pPileIds->m_pData[Index(x, y)] = static_cast<uint16_t>(f->m_uId);
        decorations.push_back(f->m_uId);
    }
    // Squares sx0..sx1 x sy0..sy1 of open sea: water flags, counts and the
    // resource byte (fish amount) of every element.
    void Sea(int sx0, int sy0, int sx1, int sy1, uint8_t fish)
    {
        // A square is 16 elements wide and the last square is included: squares 8 to 9 cover
        // elements 128 to 159.
        for (int y = sy0 * 16; y < (sy1 + 1) * 16; ++y)
            for (int x = sx0 * 16; x < (sx1 + 1) * 16; ++x) {
                g_cWorld.m_pLandscape->m_pData[Index(x, y)].m_uLandscapeType = kSea;
                water[static_cast<size_t>(Index(x, y))] = WATER_FLAG_WATER;
                (*g_cWorld.m_pResources)[static_cast<size_t>(Index(x, y))] = fish;
            }
        for (int sy = sy0; sy <= sy1; ++sy)
            for (int sx = sx0; sx <= sx1; ++sx)
                ITiling::m_uSquareNumberOfWaterElementsDiv2[(sy + 1) * 64 + sx] = 128;
        CWaterFlags::m_pWaterFlagsLayer = water.data();
    }
    // Adds up several effect types because one kind of flyer can use more than one of them.
    int Moving(std::initializer_list<EFFECT_TYPES> types)
    {
        int n = 0;
        for (EFFECT_TYPES t : types)
            n += Pool().NumberOfMovingEffects(t);
        return n;
    }
    int Butterflies() { return Moving({EFFECT_BUTTERFLY1, EFFECT_BUTTERFLY2, EFFECT_BUTTERFLY3}); }
    // Records of a visualiser (7 standing animals, 8 moving effects, 9 top).
    int Records(int visualizer)
    {
        int n = 0;
        for (int i = CEffects::kFirstEffect; i < CEffects::kRecords; ++i)
            n += Pool().Record(i).m_uVisualizer == visualizer;
        return n;
    }
    // The factor 31 keeps two equal hashes from cancelling each other in the XOR.
    uint64_t LogicHash() { return Pool().StateHash() ^ (Wheel().StateHash() * 31); }

    CCameraEngine camera;
    IGfxEngine* savedEngine = nullptr;
    std::unique_ptr<CLogic> logic;
    std::vector<uint16_t> water;
    std::vector<int> decorations;
};

// The configured amount is an upper limit and the flowers are another: with amount 8 and four
// flowers, four butterflies appear.
TEST_F(AmbientLifeTest, NoButterflyWithoutAnAmountOrAFlower)
{
    struct SCase {
        const char* name;
        int amount;
        bool flowers;
        int butterflies;
    };
    const SCase cases[] = {
        {"amount 0", 0, true, 0},
        {"no flower on the map", 8, false, 0},
        {"four flower elements", 8, true, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp() once, so each case first takes that world down and
        // builds its own.
        TearDown();
        SetUp();
        Config({{"ANIMAL_DATA", {{"AMOUNT_BUTTERFLY", c.amount}}}});
        if (c.flowers)
            for (int i = 0; i < 4; ++i)
                Flower(40 + 3 * i, 40);
        Start();
        for (int t = 0; t < 60; ++t)
            AmbientTick();
        EXPECT_EQ(c.butterflies, Butterflies());
    }
}

// With an amount of 2, a third flyer makes current 3 and excess 1. Updating all three with the
// camera on them changes nothing; the same updates with the camera far away remove exactly one.
TEST_F(AmbientLifeTest, SurplusFlyersVanishOnlyOffScreen)
{
    Config({{"ANIMAL_DATA", {{"AMOUNT_BUTTERFLY", 2}, {"AMOUNT_BIRDS", 2}, {"AMOUNT_SEAGULL", 2}}}});
    // Covers elements 128 to 159, so the seagulls added at x = 140 to 142, y = 140 are over water.
    Sea(8, 8, 9, 9, 0);
    Start();
    CAnimalEffect& a = *g_cAnimalMgr.Animator();
    struct SCase {
        const char* name;
        CAnimalEffect::EKind kind;
        int x, y;
        std::function<unsigned int(int, int)> add;
    };
    const SCase cases[] = {
        {"butterflies", CAnimalEffect::kButterfly, 40, 40, [&](int x, int y) { return a.AddButterfly(x, y); }},
        {"birds", CAnimalEffect::kBird, 60, 40, [&](int x, int y) { return a.AddBird(x, y); }},
        {"seagulls", CAnimalEffect::kSeagull, 140, 140, [&](int x, int y) { return a.AddSeagull(x, y); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Three where the maximum is three: one of them is surplus.
        std::vector<unsigned int> handles;
        for (int i = 0; i < 3; ++i)
            handles.push_back(c.add(c.x + i, c.y));
        ASSERT_EQ(3, a.Count(c.kind).current);
        ASSERT_EQ(1, a.Count(c.kind).excess);
        camera.cx = c.x, camera.cy = c.y;
        for (unsigned int h : handles)
            a.Update(h, c.x, c.y, 0);
        EXPECT_EQ(3, a.Count(c.kind).current) << "on screen: all stay";
        // Far from all three starting places, so the same flyers now count as out of view.
        camera.cx = camera.cy = 250;
        for (unsigned int h : handles)
            a.Update(h, c.x, c.y, 0);
        EXPECT_EQ(2, a.Count(c.kind).current) << "off screen: the surplus goes";
        EXPECT_EQ(0, a.Count(c.kind).excess);
    }
    // The pool agrees with the animator's counts: the removed flyers also gave up their effect
    // records.
    EXPECT_EQ(2, Butterflies());
    EXPECT_EQ(2, Moving({EFFECT_BIRD}));
    EXPECT_EQ(2, Moving({EFFECT_SEAGULL1, EFFECT_SEAGULL2}));
}

TEST_F(AmbientLifeTest, AButterflyOverLandTurnedDarkVanishesInSmokeOutsideTheState)
{
    // Room for five (no flower tops them up): the magic's one is no surplus.
    Config({{"ANIMAL_DATA", {{"AMOUNT_BUTTERFLY", 5}}}});
    Start();
    // Taken after Start() and before the butterfly, so any trace it or its smoke leaves in the
    // hash shows at the end.
    const uint64_t before = LogicHash();
    g_pAnimalMgr->AddButterfly(40, 40);
    ASSERT_EQ(1, Butterflies());
    // Darkens a 20 x 20 block around the butterfly, so it is still over dark land if it moves a
    // little in the two ticks.
    for (int y = 30; y < 50; ++y)
        for (int x = 30; x < 50; ++x)
            Dark(x, y);
    AmbientTick();
    AmbientTick();
    EXPECT_EQ(0, Butterflies());
    EXPECT_EQ(0, g_cAnimalMgr.Animator()->Count(CAnimalEffect::kButterfly).current);
    int smoke = 0;
    for (int i = CEffects::kFirstEffect; i < CEffects::kRecords; ++i) {
        const CEffect& e = Pool().Record(i);
        // A visualiser of 0 marks a record not in use, whose type must not be counted.
        if (e.m_uVisualizer && e.m_uType == EFFECT_ANIM_SMOKE) {
            ++smoke;
            EXPECT_EQ(69, e.m_uSound);
            EXPECT_EQ(40, e.m_iMapX);
            EXPECT_TRUE(CEffects::IsAmbientLife(e));
        }
    }
    EXPECT_EQ(1, smoke);
    // The smoke is still in the pool here, yet the hash is the one from before the butterfly.
    EXPECT_EQ(before, LogicHash());
}

// The squares qualify as bird squares but no element in them does. The search for a place must
// give up, or the tick would never return.
TEST_F(AmbientLifeTest, BirdSquaresWithoutASuitableElementStillEndTheTick)
{
    Config({{"ANIMAL_DATA", {{"AMOUNT_BIRDS", 50}, {"AMOUNT_SEAGULL", 50}}}});
    PlainEverywhere();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            Dark(x, y);
    Start();
    // 16 x 16 squares of 16 elements make up the 256 x 256 map, so all of them are listed although
    // all are dark.
    ASSERT_EQ(256u, g_cAnimalMgr.BirdSquares().size());
    for (int t = 0; t < 3; ++t)
        AmbientTick();
    EXPECT_EQ(0, Moving({EFFECT_BIRD}));
    // Plain land that birds may fly over gets them.
    TearDown();
    SetUp();
    Config({{"ANIMAL_DATA", {{"AMOUNT_BIRDS", 50}}}});
    PlainEverywhere();
    Start();
    AmbientTick();
    // The whole amount appears within a single tick, so the zero above comes from the dark land
    // and not from a slow start.
    EXPECT_EQ(50, Moving({EFFECT_BIRD}));
}

// Compares the number of standing animals before and after single calls. No tick runs in this
// test, so a difference comes from the call itself.
TEST_F(AmbientLifeTest, OneWaterAnimalPerCallAtMostAndFishOnlyAboveFishMin)
{
    Config({{"ANIMAL_DATA", {{"FISH_MIN", 2}}}, {"ANIMAL_DOLPHIN", {{"LAND_TYPE", 7}}}});
    // Squares 4 to 11 are elements 64 to 191, which puts the camera at 128 in the middle of the
    // sea.
    Sea(4, 4, 11, 11, 2);
    camera.cx = camera.cy = 128;
    Start();
    int shown = 0;
    for (int i = 0; i < 60; ++i) {
        const int before = Records(7);
        g_cAnimalMgr.ShowEffect();
        ASSERT_LE(Records(7) - before, 1) << i;
        shown += Records(7) - before;
    }
    EXPECT_GT(shown, 0);
    // The limit is exclusive: an amount of 2 with FISH_MIN 2 shows nothing, while 3 does further
    // down.
    for (int i = 0; i < 30; ++i) {
        const int before = Records(7);
        g_cAnimalMgr.ShowFishResources();
        ASSERT_EQ(before, Records(7)) << "2 fish are not above FISH_MIN";
    }
    Sea(4, 4, 11, 11, 3);
    // Sea() wrote the new fish amounts straight into the layer, so the resource map is initialised
    // again before it is asked.
    CAIResourceMap::Init();
    int fish = 0;
    for (int i = 0; i < 30; ++i) {
        const int before = Records(7);
        g_cAnimalMgr.ShowFishResources();
        ASSERT_LE(Records(7) - before, 1) << i;
        fish += Records(7) - before;
    }
    EXPECT_GT(fish, 0);
    // A camera x of -1 stands for no view at all.
    camera.cx = -1;
    const int before = Records(7);
    for (int i = 0; i < 30; ++i) {
        g_cAnimalMgr.ShowEffect();
        g_cAnimalMgr.ShowFishResources();
    }
    EXPECT_EQ(before, Records(7)) << "without a view nothing is shown";
}

TEST_F(AmbientLifeTest, AmbientLifeLeavesTheReserveOfBothPoolsToTheLogic)
{
    Config({{"ANIMAL_DATA", {{"AMOUNT_BUTTERFLY", 8}, {"FISH_MIN", 0}}}});
    for (int i = 0; i < 8; ++i)
        Flower(40 + 3 * i, 40);
    Sea(10, 10, 11, 11, 5);
    camera.cx = camera.cy = 170;
    Start();
    // The effect pool at its reserve: nothing of ambient life enters.
    for (int i = 0; Pool().FreeRecords() > AmbientPools::kEffectReserve; ++i)
        ASSERT_GT(Pool().AddEffect(EFFECT_SMOKE01, 0, i % 200, i / 200, 0, 100000, false), 0);
    // Flowers, water and camera are all there, so only the lack of free records keeps ambient life
    // away.
    for (int t = 0; t < 30; ++t)
        AmbientTick();
    EXPECT_EQ(0, Butterflies());
    EXPECT_EQ(0, Records(7));
    // Exactly the reserve: ambient life has neither taken a record nor released one.
    EXPECT_EQ(AmbientPools::kEffectReserve, Pool().FreeRecords());
    EXPECT_GT(Pool().AddEffect(EFFECT_SMOKE01, 0, 5, 5, 0, 100000, false), 0) << "the logic still finds room";

    // The wheel at its reserve: a butterfly whose step cannot be booked goes.
    TearDown();
    SetUp();
    Config({{"ANIMAL_DATA", {}}});
    Start();
    // Due 5000 ticks ahead, and this part runs no tick, so the events hold their records until the
    // end.
    while (Wheel().FreeRecords() > AmbientPools::kEventReserve)
        ASSERT_EQ(1, Wheel().AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 5000, 0, 1, 0));
    // The effect pool has room in this half. The butterfly goes because its next step finds no
    // event record, and both the effect and the animator's count have to be undone.
    g_pAnimalMgr->AddButterfly(40, 40);
    EXPECT_EQ(0, Butterflies());
    EXPECT_EQ(0, g_cAnimalMgr.Animator()->Count(CAnimalEffect::kButterfly).current);
    EXPECT_EQ(AmbientPools::kEventReserve, Wheel().FreeRecords());
}

// Makes the same logic bookings in two equal worlds, the second time after ambient life has taken
// records. The hashes must agree although the bookings then lie in other records.
TEST_F(AmbientLifeTest, TheStateHashLeavesAmbientLifeOutWhereverTheLogicsRecordsLie)
{
    auto start = [&] {
        Config({{"ANIMAL_DATA", {{"AMOUNT_BUTTERFLY", 6}, {"AMOUNT_BIRDS", 6}, {"FISH_MIN", 0}}}});
        for (int i = 0; i < 8; ++i)
            Flower(40 + 3 * i, 40);
        PlainEverywhere();
        Sea(10, 10, 11, 11, 5);
        camera.cx = camera.cy = 170;
        Start();
    };
    start();
    // One effect, one missile and one event, so both pools hold something of the logic. The
    // missile flies from (30, 30) to (40, 35).
    auto logicBookings = [&] {
        Pool().AddEffect(EFFECT_SMOKE01, 0, 20, 20, 0, 500, false);
        Pool().AddMissile(EFFECT_MISSILE_ARROW, 30 | 30 << 16, 40 | 35 << 16, 2, 0, 0);
        Wheel().AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 50, 0, 3, 1);
    };
    logicBookings();
    const uint64_t alone = LogicHash();
    TearDown();
    SetUp();
    start();
    // Ambient life first, in the records the logic's would have taken.
    for (int t = 0; t < 12; ++t) {
        // The manager is called directly and not through AmbientTick(), because the clock must
        // stand where it stood in the first run; otherwise the bookings would fall due at other
        // ticks.
        g_cAnimalMgr.Update();
        g_cAnimalMgr.ShowFishResources();
    }
    // These three make sure ambient life really occupies both pools; without that, equal hashes
    // would prove nothing.
    ASSERT_GT(Butterflies(), 0);
    ASSERT_GT(Records(7), 0);
    ASSERT_LT(Wheel().FreeRecords(), CFutureEvents::kEventRecords);
    logicBookings();
    EXPECT_EQ(alone, LogicHash());
    // The counter-check: an event like the earlier one, with 4 in place of 3, must change the
    // hash.
    Wheel().AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 50, 0, 4, 1);
    EXPECT_NE(alone, LogicHash()) << "a logic event counts";
}

// Ambient life depends on the local camera, so a draw from the shared random state would make the
// game differ with the view.
TEST_F(AmbientLifeTest, AmbientLifeNeverDrawsFromTheLogicRandom)
{
    // LAND_POP 0 keeps land animals out, since their spawning does draw from the logic's random
    // state.
    Config({{"ANIMAL_DATA", {{"LAND_POP", 0}, {"AMOUNT_BUTTERFLY", 6}, {"AMOUNT_BIRDS", 6},
                             {"AMOUNT_SEAGULL", 6}, {"FISH_MIN", 0}}},
            {"ANIMAL_DOLPHIN", {{"LAND_TYPE", 7}}}});
    for (int i = 0; i < 8; ++i)
        Flower(40 + 3 * i, 40);
    PlainEverywhere();
    Sea(7, 7, 9, 9, 5);
    camera.cx = camera.cy = 130;
    Start();
    // Read after Start(), so draws made during start-up do not count.
    const uint32_t random = gameData->m_uRandomState;
    for (int t = 0; t < 200; ++t)
        AmbientTick();
    // Flyers and water animals must both have appeared, or an unchanged random state would say
    // nothing.
    EXPECT_GT(Butterflies() + Moving({EFFECT_BIRD}) + Moving({EFFECT_SEAGULL1, EFFECT_SEAGULL2}), 0);
    EXPECT_GT(Records(7), 0);
    EXPECT_EQ(random, gameData->m_uRandomState);
}

TEST_F(AmbientLifeTest, TheWheelMovesAButterflyTheMagicAdded)
{
    Config({{"ANIMAL_DATA", {{"AMOUNT_BUTTERFLY", 5}}}});
    Start();
    g_pAnimalMgr->AddButterfly(100, 100);
    ASSERT_EQ(1, Butterflies());
    // AddButterfly() of the manager returns no handle here, so the record is looked up by its
    // visualiser; 0 means not found yet.
    unsigned int handle = 0;
    for (int i = CEffects::kFirstEffect; i < CEffects::kRecords && !handle; ++i)
        if (Pool().Record(i).m_uVisualizer == 8)
            handle = static_cast<unsigned int>(i);
    std::vector<int> places;
    for (int t = 0; t < 200; ++t) {
        AmbientTick();
        EFFECT_TYPES type;
        int x, y, direction;
        Pool().GetMovingEffectInfo(handle, type, x, y, direction);
        // Compares the kind rather than the type, because three effect types belong to
        // butterflies.
        ASSERT_EQ(CAnimalEffect::kButterfly, CAnimalEffect::KindOf(type)) << t;
        // Notes a place only when it differs from the last one, so the list length counts moves
        // and not ticks.
        if (places.empty() || places.back() != (x | y << 16))
            places.push_back(x | y << 16);
    }
    EXPECT_GT(places.size(), 3u) << "it flew";
    EXPECT_EQ(1, Butterflies());
    // After 200 ticks a single event record is in use: each step books the next one and the old
    // record is released.
    EXPECT_EQ(CFutureEvents::kEventRecords - 1, Wheel().FreeRecords()) << "one step booked at a time";
}

// Chances of 100 and 0 take the luck out of the draw: the first must play sound 7, the second
// nothing.
TEST_F(AmbientLifeTest, AFlyerNearTheViewSoundsByItsChance)
{
    for (int chance : {100, 0}) {
        SCOPED_TRACE(chance);
        TearDown();
        SetUp();
        CRecordingSounds sounds;
        g_pSoundManager = &sounds;
        // Five birds allowed: this one is no surplus.
        Config({{"ANIMAL_DATA", {{"AMOUNT_BIRDS", 5}}}, {"EFFECT_BIRD", {{"SOUND", 7}, {"SOUND_INTERVAL", chance}}}});
        PlainEverywhere();
        camera.cx = camera.cy = 60;
        Start();
        const unsigned int bird = g_cAnimalMgr.Animator()->AddBird(60, 60);
        ASSERT_NE(0u, bird);
        g_cAnimalMgr.Animator()->Update(bird, 60, 60, 0);
        EXPECT_EQ(chance == 100 ? std::vector<int>{7} : std::vector<int>{}, sounds.played);
        // Same bird and same chance as before, only the view is elsewhere, so the silence comes
        // from the distance.
        camera.cx = camera.cy = 200;
        sounds.played.clear();
        g_cAnimalMgr.Animator()->Update(bird, 60, 60, 0);
        EXPECT_TRUE(sounds.played.empty()) << "too far from the view";
        // The recorder is local to the loop body, so the global pointer is cleared before it goes
        // out of scope.
        g_pSoundManager = nullptr;
    }
}

} // namespace
