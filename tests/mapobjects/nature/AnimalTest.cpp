/*
 * Checks how land animals spawn, walk, flee, die and pass through save and load under
 * g_cAnimalMgr. A test sets its configuration and shapes the land first, then calls Start(), and
 * drives the animals with Tick(), SpawnAnimal() or direct calls of LogicUpdateSpec(). The manager,
 * the layers and the players are global, so tests that loop over cases rebuild the world with
 * TearDown() and SetUp() or empty it with DestroyAnimals(). The load tests take bytes from
 * SavedAnimals() or the chunk writer, alter some of them, and feed them to LoadAnimals().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "animalchunk/AnimalChunkWriter.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectsTestSupport.h"
#include "mapobjects/nature/AnimalTestSupport.h"
#include "mapobjects/nature/animals/AnimalJobs.h"
#include "mapobjects/nature/animals/AnimalWorld.h"
#include "support/SavedBytes.h"
#include "support/TraceCapture.h"

namespace {

using animalconfig::SGroup;

std::vector<uint8_t> SavedAnimals()
{
    return SavedBytes([](IJ6Chunk& c) { g_cAnimalMgr.Save(c); });
}

// An exception from a damaged chunk passes through to the caller, which the refusal tests rely on.
void LoadAnimals(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    g_cAnimalMgr.Load(in);
}

// Offsets in a chunk of one animal: the record starts after the chunk's
// version and count; the land-animal part is the last 41 bytes, the animal
// part the 22 before it.
constexpr size_t kRecord = 8;
// The class id comes first in the record, then 4 and 2 more bytes, which puts the type at 8 + 10 =
// 18 and the position at 19. That is not a multiple of four, so the position is written byte by
// byte.
constexpr size_t kType = kRecord + 4 + 4 + 2;
constexpr size_t kPosition = kType + 1;
// Counted back from the end, so it holds only for a chunk with a single animal: in one of 100
// bytes the land part starts at 59 and the animal part at 37.
size_t LandPart(const std::vector<uint8_t>& b) { return b.size() - 41; }
size_t AnimalPart(const std::vector<uint8_t>& b) { return LandPart(b) - 22; }

class AnimalMgrTest : public AnimalTest {
protected:
    // Delete() comes first, while the entity still exists; Destroy() then frees the id at once
    // instead of after some ticks, so a following load can use the same id again.
    void DestroyAnimals()
    {
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (CAnimal* a = CAnimalMgr::AnimalAt(id)) {
                a->Delete();
                mgr->Destroy(id);
            }
    }
};

// Watches every tick and not just the end, so a moment with two births or a ninth animal cannot
// slip by.
TEST_F(AnimalMgrTest, FortyPercentLandKeepsEightAnimalsAndSpawnsOneATickAtMost)
{
    Config(kDeerOnPlain);
    PlainEverywhere();
    // The division rounds down: of 65536 elements it gives 26214, just under 40 percent. The added
    // one makes 26215, just over it.
    tiling.land = kSide * kSide * 40 / 100 + 1;
    Start();
    ASSERT_EQ(8, g_cAnimalMgr.Limit());
    int most = 0;
    for (int t = 0; t < 20000; ++t) {
        const int before = CountAnimals();
        Tick();
        const int now = CountAnimals();
        ASSERT_LE(now - before, 1) << "tick " << t;
        ASSERT_LE(now, 8) << "tick " << t;
        // The manager keeps its own count of the living; it must agree with the entities really
        // there.
        ASSERT_EQ(now, g_cAnimalMgr.Living());
        most = std::max(most, now);
    }
    // The limit has to be reached too, as a world that stays empty would pass the checks in the
    // loop.
    EXPECT_EQ(8, most);
}

// One row of the spawn table. The players' races are given in order from player 1, and animalThere
// puts a deer into the square before the attempts.
struct SSpawnCase {
    const char* name;
    std::vector<SGroup> config;
    std::vector<int> races;
    std::function<void()> square;  // shapes square (3, 3)
    bool animalThere;
    bool spawns;
};

TEST_F(AnimalMgrTest, SquaresSpawnByTheirLandTypeRaceAndPopulation)
{
    // Both trees lie inside square (3, 3), which spans elements 48 to 63: one at (52, 54), the
    // other at (59, 60).
    const auto trees = [] {
        AnimalTest::Tree(3 * 16 + 4, 3 * 16 + 6);
        AnimalTest::Tree(3 * 16 + 11, 3 * 16 + 12);
    };
    const auto dark = [] {
        for (int y = 48; y < 64; ++y)
            for (int x = 48; x < 64; ++x)
                AnimalTest::Dark(x, y);
    };
    const std::vector<SGroup> bugs = {{"ANIMAL_DARKBUG", {{"RACE", 3}, {"LAND_TYPE", 8}}}};
    const std::vector<SSpawnCase> cases = {
        {"plain", kDeerOnPlain, {0}, trees, false, true},
        {"grass without trees", kDeerOnPlain, {0}, [] {}, false, false},
        {"a square holding an animal", kDeerOnPlain, {0}, trees, true, false},
        {"no group for the type", {{"ANIMAL_DATA", {}}}, {0}, trees, false, false},
        {"a land type outside 0..16", {{"ANIMAL_DEERFE", {{"LAND_TYPE", 99}}}}, {0}, trees, false, false},
        {"dark bugs without a Zovi Vurud player", bugs, {0, 1}, dark, false, false},
        {"dark bugs with a Zovi Vurud player", bugs, {0, 3}, dark, false, true},
    };
    for (const SSpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Config(c.config);
        Players(c.races);
        c.square();
        Start();
        if (c.animalThere)
            ASSERT_NE(0, g_cAnimalMgr.AddAnimal(3 * 16 + 8, 3 * 16 + 1, 4));
        // Counted after the deer has been placed, so it is not taken for a spawned animal.
        const int before = CountAnimals();
        // Forty attempts leave room for unlucky draws. They still give one animal at most, because
        // the first one occupies the square.
        for (int i = 0; i < 40; ++i)
            g_cAnimalMgr.SpawnAnimal(3, 3);
        const int spawned = CountAnimals() - before;
        if (c.spawns)
            EXPECT_EQ(1, spawned);
        else
            EXPECT_EQ(0, spawned);
    }
}

// A type without a group is reported and skipped, while the types that have one keep working.
TEST_F(AnimalMgrTest, AMissingGroupIsLeftOutWithItsTrace)
{
    Config(kDeerOnPlain);
    TraceCapture trace;
    Start();
    EXPECT_TRUE(trace.Contains("No config data for animal ANIMAL_WOLF available"));
    EXPECT_FALSE(trace.Contains("ANIMAL_DEERFE available"));
    EXPECT_TRUE(g_cAnimalMgr.IsHuntable(4));
    EXPECT_FALSE(g_cAnimalMgr.IsHuntable(14));
    // Type 17 is past the last type; the question must be answered with no and not read beyond the
    // table.
    EXPECT_FALSE(g_cAnimalMgr.IsHuntable(17));
}

// Values out of range are pulled to the nearest limit: LAND_POP -5 to 0, SEARCH_RAD 100000 to 64
// and the sound chance 300 to 100. The text also holds a line without a value, one without a key
// and a group header that is never closed, and the groups before them must still load.
TEST_F(AnimalMgrTest, ADamagedFileIsTracedAndClamped)
{
    const std::string text =
        "[ANIMAL_DATA]\r\n{\r\nLAND_POP = -5\r\nHUNT_PERCENT = 900\r\nSEARCH_RAD = 100000\r\ngarbage\r\n}\r\n"
        "[ANIMAL_DEERFE]\r\n{\r\nLAND_TYPE = 2\r\nSOUND_INTERVAL = 300\r\n= 4\r\n}\r\n[ANIMAL_FOX\r\n";
    // Parsed as raw text, since such broken lines cannot be written as groups for Config().
    store->ParseData(text.data(), static_cast<int>(text.size()));
    TraceCapture trace;
    Start();
    EXPECT_TRUE(trace.Contains("LAND_POP = -5 outside"));
    EXPECT_TRUE(trace.Contains("HUNT_PERCENT = 900 outside"));
    EXPECT_EQ(0, g_cAnimalMgr.Limit());
    EXPECT_EQ(64, g_cAnimalMgr.Config().searchRadius);
    EXPECT_EQ(100, g_cAnimalMgr.GetAnimalDataPtr(4)->m_uSoundChance);
}

// Repeats the random generator's steps to foretell each rabbit, so the test checks the order and
// number of draws as well as the result.
TEST_F(AnimalMgrTest, ADrawnRabbitIsTheSecondRabbitInHalfTheCases)
{
    Config({{"ANIMAL_RABBIT", {{"LAND_TYPE", 2}, {"HUNTABLE", 1}}}, {"ANIMAL_RABBIT2", {{"HUNTABLE", 1}}}});
    PlainEverywhere();
    Start();
    int second = 0;
    for (int s = 0; s < 40; ++s) {
        // A new square for each rabbit, because an occupied one takes no second animal: s = 17
        // gives square (1, 1).
        const int sx = s % 16, sy = s / 16;
        uint32_t state = gameData->m_uRandomState;
        state = state * 1812433253u + 1u;  // the type from the one-entry list
        state = state * 1812433253u + 1u;
        // The second draw decides: remainders 0 to 4 of ten give type 16, and 5 to 9 give type 9.
        // The 32-bit overflow in the lines above is part of the generator.
        const int expected = (state >> 16) % 10 <= 4 ? 16 : 9;
        const int last = CMapObjectMgr::m_iLastUsedId;
        g_cAnimalMgr.SpawnAnimal(sx, sy);
        // A higher last id shows that an animal was made, and that id is then the new rabbit's.
        ASSERT_GT(CMapObjectMgr::m_iLastUsedId, last);
        EXPECT_EQ(expected, Animal(CMapObjectMgr::m_iLastUsedId)->m_uType);
        second += expected == 16;
    }
    // About 20 of 40 are expected; the wide bounds only rule out a draw that nearly always falls
    // one way.
    EXPECT_GT(second, 10);
    EXPECT_LT(second, 30);
}

TEST_F(AnimalMgrTest, ARefusedStepAddsTheMarkAndBooksOneTick)
{
    Config(kDeerOnPlain);
    Start();
    const int id = g_cAnimalMgr.AddAnimal(40, 40, 4);
    ASSERT_NE(0, id);
    CLandAnimal* a = Animal(id);
    // Blocks the element the animal would step on in direction 0.
    Block(41, 40);
    a->TakeWalkJobAndWalkDir(0);
    EXPECT_EQ(0x88, a->m_uWalkResult);
    EXPECT_EQ(40, a->X());
    // The wheel has 32 slots, so the mask wraps the number: one after slot 31 is slot 0. A refused
    // step is tried again a tick later, while a step taken books 10 ticks, for example from slot
    // 25 to slot 3.
    EXPECT_EQ((mgr->CurrentSlot() + 1) & 31, a->m_iBookedSlot);
    a->TakeWalkJobAndWalkDir(3);
    EXPECT_EQ(3, a->m_uWalkResult);
    EXPECT_EQ(39, a->X());
    // The id moves with the animal: the new element holds it and the old one is free.
    EXPECT_EQ(id, g_cWorld.MapObjectId(Index(39, 40)));
    EXPECT_EQ(0, g_cWorld.MapObjectId(Index(40, 40)));
    EXPECT_EQ((mgr->CurrentSlot() + 10) & 31, a->m_iBookedSlot);
}

TEST_F(AnimalMgrTest, AKilledAnimalLies450TicksAndATypeWithoutDieJobLiesAtOnce)
{
    Config({{"ANIMAL_DEERFE", {{"LAND_TYPE", 2}, {"HUNTABLE", 1}}}, {"ANIMAL_FOX", {{"LAND_TYPE", 2}}}});
    Start();
    const int deer = g_cAnimalMgr.AddAnimal(40, 40, 4);
    const int fox = g_cAnimalMgr.AddAnimal(80, 80, 6);
    // The huntable deer has a fifth job for dying, which the fox lacks. That is why the same blow
    // leaves the deer dying and the fox dead at once.
    ASSERT_EQ(5, Animal(deer)->JobCount());
    ASSERT_EQ(4, Animal(fox)->JobCount());
    Animal(deer)->Decrease(1);
    Animal(fox)->Decrease(1);
    EXPECT_EQ(CAnimal::kDying, Animal(deer)->m_iJobKind);
    EXPECT_EQ(CAnimal::kDead, Animal(fox)->m_iJobKind);
    EXPECT_FALSE(Animal(deer)->IsAlive());
    int deadAt = -1;
    // The dying job takes some ticks; the limit of 40 ends the loop if death never comes.
    for (int t = 0; t < 40 && deadAt < 0; ++t) {
        Tick();
        if (Animal(deer)->IsDead())
            deadAt = t;
    }
    ASSERT_GE(deadAt, 0);
    const int lying = static_cast<int>(gameData->m_uLogicTick);
    // The animal is looked up anew each time, because the entity may be gone; the tick limit keeps
    // a carcass that never goes from hanging the test.
    while (Animal(deer) && !(Animal(deer)->m_uFlags & ENTITY_FLAG_DYING) && gameData->m_uLogicTick < 2000u)
        Tick();
    const int lay = static_cast<int>(gameData->m_uLogicTick) - lying;
    // 30 updates of 15 ticks on the dead counter, the first a tick after death.
    EXPECT_EQ(1 + 29 * CAnimal::kDeadStep, lay);
}

TEST_F(AnimalMgrTest, AnAnimalThatCannotMoveFor151IdleDecisionsIsRemoved)
{
    Config(kDeerOnPlain);
    Start();
    const int id = g_cAnimalMgr.AddAnimal(40, 40, 4);
    // Closes all six neighbours of (40, 40), so no direction is left to walk.
    for (int d = 0; d < 6; ++d)
        Block(40 + AnimalWorld::kDx[d], 40 + AnimalWorld::kDy[d]);
    CLandAnimal* a = Animal(id);
    int decisions = 0;
    // Decisions are called directly and no tick runs, so the deletion wheel does not free the
    // animal while a is in use.
    while (Animal(id) && !(a->m_uFlags & ENTITY_FLAG_DYING) && decisions < 1000) {
        a->LogicUpdateSpec();
        ++decisions;
    }
    // The count includes the decision that marks the animal as dying.
    EXPECT_EQ(152, decisions);
    EXPECT_EQ(0, g_cAnimalMgr.Living());
}

TEST_F(AnimalMgrTest, AnAnimalOnTheWrongLandVanishesAtItsNextDecision)
{
    Config({{"ANIMAL_DEERFE", {{"LAND_TYPE", 2}}}, {"ANIMAL_DARKBUG", {{"LAND_TYPE", 8}}}});
    Dark(80, 80);
    Start();
    const int deer = g_cAnimalMgr.AddAnimal(40, 40, 4);
    const int bug = g_cAnimalMgr.AddAnimal(80, 80, 2);
    Animal(deer)->LogicUpdateSpec();
    Animal(bug)->LogicUpdateSpec();
    EXPECT_FALSE(Animal(deer)->m_uFlags & ENTITY_FLAG_DYING);
    EXPECT_FALSE(Animal(bug)->m_uFlags & ENTITY_FLAG_DYING);
    // The first decision may have moved them, so the land is changed under where they stand now
    // and not where they were placed.
    Dark(Animal(deer)->X(), Animal(deer)->Y());
    Light(Animal(bug)->X(), Animal(bug)->Y());
    Animal(deer)->LogicUpdateSpec();
    Animal(bug)->LogicUpdateSpec();
    EXPECT_TRUE(Animal(deer)->m_uFlags & ENTITY_FLAG_DYING);
    EXPECT_TRUE(Animal(bug)->m_uFlags & ENTITY_FLAG_DYING);
    // They count as gone at once, although their entities have not been freed yet.
    EXPECT_EQ(0, g_cAnimalMgr.Living());
}

// The killed entity waits in the deletion wheel for some ticks, but its
// element is free at once: another animal may take it meanwhile.
TEST_F(AnimalMgrTest, AnAnimalRemovedForItsLandLeavesItsElementAtOnce)
{
    Config({{"ANIMAL_DARKBUG", {{"LAND_TYPE", 3}}}, {"ANIMAL_DEERFE", {{"LAND_TYPE", 2}}}});
    Start();
    // The land here does not suit the configured LAND_TYPE 3, so the first decision already
    // removes the bug.
    const int bug = g_cAnimalMgr.AddAnimal(52, 35, 2);
    ASSERT_NE(0, bug);
    ASSERT_EQ(bug, g_cWorld.MapObjectId(Index(52, 35)));
    Animal(bug)->LogicUpdateSpec();
    // The entity must still exist here: the point is that its element is free before its memory
    // is.
    ASSERT_NE(nullptr, Animal(bug));
    EXPECT_TRUE(CMapObjectMgr::GetEntity(bug)->m_uUniqueId & UNIQUE_ID_KILLED);
    EXPECT_TRUE(Animal(bug)->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
    EXPECT_EQ(0, g_cWorld.MapObjectId(Index(52, 35)));
    const int deer = g_cAnimalMgr.AddAnimal(52, 35, 4);
    ASSERT_NE(0, deer);
    EXPECT_EQ(deer, g_cWorld.MapObjectId(Index(52, 35)));
    // Long enough for the wheel to free the bug. That late deletion must not wipe the deer's id
    // from the layer.
    for (int t = 0; t < 40; ++t)
        Tick();
    EXPECT_EQ(nullptr, CMapObjectMgr::GetEntity(bug));
    ASSERT_NE(nullptr, Animal(deer));
    // The deer may have walked in the meantime, so its present place is checked.
    EXPECT_EQ(deer, g_cWorld.MapObjectId(Index(Animal(deer)->X(), Animal(deer)->Y())));
}

TEST_F(AnimalMgrTest, ARunawayTypeOfARaceFleesOnlyFightersOfOtherRaces)
{
    for (int owner : {1, 2}) {
        SCOPED_TRACE(owner == 1 ? "Roman fighter" : "Viking fighter");
        TearDown();
        SetUp();
        Config({{"ANIMAL_DATA", {{"SEARCH_RAD", 10}}},
                {"ANIMAL_FOX", {{"LAND_TYPE", 2}, {"RUNAWAY", 1}, {"RACE", 1}}}});
        // Player 1 gets race 0 and player 2 race 1. The fox belongs to race 1, so it runs from
        // player 1's fighter and ignores player 2's.
        Players({0, 1});
        Start();
        const int id = g_cAnimalMgr.AddAnimal(100, 100, 6);
        ASSERT_NE(0, id);
        CTestEntity* f = new CTestEntity(CMapObjectMgr::GetFreeSlot());
        f->m_uKind = ENTITY_KIND_HOMLING;
        f->m_uFlags = ENTITY_FLAG_READY | ENTITY_FLAG_VISIBLE | 2u;  // a swordsman
        // The owner sits in the upper four bits: player 1 gives 16, player 2 gives 32.
        f->m_uOwner = static_cast<uint8_t>(owner << 4);
        // Four elements east of the fox and within the search radius of 10, so a flight has to
        // lead west.
        f->m_iPosition = 104 | 100 << 16;
        // The search goes through the war map, so the fighter is entered by hand; creating the
        // entity is not enough.
        CWarMap::AddEntity(*f);
        CLandAnimal* a = Animal(id);
        // The second decision searches; a flight direction then holds six.
        std::vector<int> dirs;
        for (int d = 0; d < 8; ++d) {
            a->LogicUpdateSpec();
            dirs.push_back(a->m_iLastFlightDir);
        }
        if (owner == 1) {
            EXPECT_EQ(CAnimal::kFleeing, a->m_iJobKind);
            EXPECT_LT(a->X(), 100);
            // No flight direction after the first decision; the second sets one, and entries 1 to
            // 6 must then be equal.
            EXPECT_EQ(-1, dirs[0]);
            for (int d = 2; d < 7; ++d)
                EXPECT_EQ(dirs[1], dirs[d]);
        } else {
            EXPECT_NE(CAnimal::kFleeing, a->m_iJobKind);
        }
        // Taken out of the war map before Destroy() frees the entity, so the map keeps no entry
        // for a dead one.
        CWarMap::RemoveEntity(*f);
        mgr->Destroy(f->m_uId);
    }
}

TEST_F(AnimalMgrTest, TheChunkRoundTripsAndSaveLoadSaveIsIdentical)
{
    Config(kDeerOnPlain);
    PlainEverywhere();
    Start();
    // Lets animals spawn and wander first, so the saved records hold more than starting values.
    for (int t = 0; t < 300; ++t)
        Tick();
    ASSERT_GT(CountAnimals(), 0);
    const std::vector<uint8_t> saved = SavedAnimals();
    const uint64_t hash = g_cAnimalMgr.StateHash();
    // The loaded animals come back under their old ids and on their old elements, so both must be
    // free.
    DestroyAnimals();
    LoadAnimals(saved);
    const std::vector<uint8_t> again = SavedAnimals();
    ASSERT_EQ(saved.size(), again.size());
    // Compares byte by byte so that a failure names the first offset that differs.
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(saved[i], again[i]) << "byte " << i << " of " << saved.size();
    EXPECT_EQ(hash, g_cAnimalMgr.StateHash());
    // Init() must arrive at the same number of living animals from the loaded entities.
    g_cAnimalMgr.Init();
    EXPECT_EQ(CountAnimals(), g_cAnimalMgr.Living());
}

// Records of the older versions, as the fixture writer lays them out: 2
// resumes its stored job, 1 (no job index, no previous position) job 0.
TEST_F(AnimalMgrTest, OlderRecordsLoadAndVersionOneResumesTheWaitJob)
{
    Config(kDeerOnPlain);
    Start();
    for (uint32_t version : {2u, 1u}) {
        SCOPED_TRACE(version);
        animalchunk::SLandAnimal r;
        r.version = version;
        r.id = 77;
        r.type = AnimalType::kDeerFe;
        r.x = r.y = 40;
        r.jobIndex = 1;
        r.previousPosition = 41 | 40 << 16;
        // The stored job index is 1 in both rounds, but version 1 has no field for it, so that
        // round comes back with 0 and with -1 as the previous position.
        LoadAnimals(animalchunk::AnimalChunk({r}, CLandAnimal::m_iClassID));
        CLandAnimal* a = Animal(77);
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(version == 2 ? 1 : 0, a->JobIndex());
        EXPECT_EQ(0, a->m_iStuck);
        EXPECT_EQ(version == 2 ? (41 | 40 << 16) : -1, a->m_iPreviousPosition);
        EXPECT_EQ(77, g_cWorld.MapObjectId(Index(40, 40)));
        const std::vector<uint8_t> again = SavedAnimals();
        EXPECT_EQ(CLandAnimal::kVersion, ByteOrder::GetLE32(&again[LandPart(again)])) << "saved as version 3";
        // Id 77 and element (40, 40) are used again in the next round.
        DestroyAnimals();
    }
}

TEST_F(AnimalMgrTest, DamagedChunksAreRefused)
{
    // The fox is not huntable and has four jobs, 0 to 3, which makes index 4 a damaged value for
    // it.
    Config({{"ANIMAL_FOX", {{"LAND_TYPE", 2}}}});
    Start();
    ASSERT_NE(0, g_cAnimalMgr.AddAnimal(40, 40, 6));
    const std::vector<uint8_t> good = SavedAnimals();
    struct SCase {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each case spoils one field of an otherwise good chunk. The job index is the ninth byte from
    // the end, and the off-map case sets x to 300 where 255 is the highest.
    const std::vector<SCase> cases = {
        {"chunk version 2", [](std::vector<uint8_t>& b) { PutLE32(b, 0, 2); }},
        {"a record of another class", [](std::vector<uint8_t>& b) { PutLE32(b, kRecord, PersistentClassId("CTree")); }},
        {"animal version 3", [](std::vector<uint8_t>& b) { PutLE32(b, AnimalPart(b), 3); }},
        {"land animal version 0", [](std::vector<uint8_t>& b) { PutLE32(b, LandPart(b), 0); }},
        {"land animal version 4", [](std::vector<uint8_t>& b) { PutLE32(b, LandPart(b), 4); }},
        {"job index 4 without a die job", [](std::vector<uint8_t>& b) { b[b.size() - 9] = 4; }},
        {"job index 7", [](std::vector<uint8_t>& b) { b[b.size() - 9] = 7; }},
        {"type 17", [](std::vector<uint8_t>& b) { b[kType] = 17; }},
        {"an off-map position", [](std::vector<uint8_t>& b) { PutLE32(b, kPosition, 300 | 5 << 16); }},
        {"a count beyond the bytes", [](std::vector<uint8_t>& b) { PutLE32(b, 4, 1000); }},
        {"a cut record", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DestroyAnimals();
        std::vector<uint8_t> b = good;
        c.damage(b);
        EXPECT_THROW(LoadAnimals(b), CJ6InvalidMapException);
        // A refused load must leave nothing behind, neither an animal nor its id in the layer.
        EXPECT_EQ(0, CountAnimals());
        EXPECT_EQ(0, g_cWorld.MapObjectId(Index(40, 40)));
    }
    // The undamaged bytes still load, so the refusals came from the changes and not from the
    // chunk.
    DestroyAnimals();
    LoadAnimals(good);
    EXPECT_EQ(1, CountAnimals());
}

// Only a kill takes an animal off its element, and at once: a saved animal
// is off the layer exactly when it is killed; any other record is damaged.
TEST_F(AnimalMgrTest, AnAnimalRecordIsOffTheLayerExactlyWhenKilled)
{
    Config(kDeerOnPlain);
    Start();
    struct SCase {
        bool killed, offLayer, loads;
    };
    // All four combinations of the two flags; the two where they agree load and the two where they
    // differ are refused.
    for (const SCase& c : {SCase{false, false, true}, SCase{true, true, true}, SCase{true, false, false},
                           SCase{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "killed " << c.killed << ", off the layer " << c.offLayer);
        animalchunk::SLandAnimal r;
        r.id = 77;
        r.type = AnimalType::kDeerFe;
        r.x = r.y = 40;
        // The kill mark is a bit in the unique id, set here on top of the id 5.
        r.uniqueId = 5 | (c.killed ? UNIQUE_ID_KILLED : 0);
        if (c.offLayer)
            r.flags |= ENTITY_FLAG_NOT_IN_LAYER;
        const std::vector<uint8_t> chunk = animalchunk::AnimalChunk({r}, CLandAnimal::m_iClassID);
        if (!c.loads) {
            EXPECT_THROW(LoadAnimals(chunk), CJ6InvalidMapException);
            EXPECT_EQ(0, CountAnimals());
        } else {
            LoadAnimals(chunk);
            EXPECT_NE(nullptr, Animal(77));
        }
        // The condition covers both flags, so 77 is expected in the first case alone; a killed
        // animal loads but stays off its element.
        EXPECT_EQ(c.loads && !c.offLayer ? 77 : 0, g_cWorld.MapObjectId(Index(40, 40)));
        DestroyAnimals();
    }
}

} // namespace
