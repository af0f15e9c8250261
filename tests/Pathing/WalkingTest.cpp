/*
 * Drives single walkers over a map with a wall and a lake and checks their answers, their planning
 * and their stored records. A walker is made for a type and an owner, given a goal with Init, and
 * then asked by Walk for one step at a time; the caller moves the position itself. Routes live in
 * a ring of waypoints and a cache of step directions, and the record tests follow both through
 * storing, loading and damage. Owner land, rock and water come from the fixture's map, while the
 * tests of creation and of most records do without one.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Pathing/AStar64.h"
#include "Pathing/WalkingTestSupport.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/SavedBytes.h"
#include "world/SpiralOffsets.h"
#include "world/WaterFlags.h"
#include "world/WorldFlags.h"

namespace {

constexpr int kWater = 2;
constexpr int kRock = 80;

// 256 x 256: a rock wall at x = 60 open only below y = 200, a lake from
// 100 to 180 with an island of 3 x 3 in its middle.
class WalkingMapTest : public WalkingTest {
protected:
    // The last list gives the land from (1, 1) to (50, 50) to owner 1, which the worker test
    // relies on.
    void SetUp() override
    {
        MakeWorld(256, {{60, 0, 60, 200, kRock}, {100, 100, 180, 180, kWater}, {139, 139, 141, 141, 16}},
                  {{1, 1, 50, 50, 1}});
    }
};

TEST_F(WalkingMapTest, WalksFromAToBAndArrivesThere)
{
    struct SCase {
        int32_t from, to;
    } cases[] = {
        {P(10, 10), P(12, 11)},     // inside one tile
        {P(10, 10), P(40, 30)},     // a few tiles
        {P(10, 10), P(90, 20)},     // round the wall
        {P(250, 5), P(90, 250)},    // round the lake
    };
    for (const SCase& c : cases) {
        // The 4000 calls below are a bound: a walker that never arrives fails the case instead of
        // hanging the test.
        auto w = Make(WALKING_TYPE_NORMAL);
        w->Init(c.to, 0);
        const SWalkEnd end = WalkToEnd(*w, c.from, 4000);
        EXPECT_EQ(end.result, WalkResult::kArrived | WalkResult::kNoStep) << Y16X16::X(c.to) << "," << Y16X16::Y(c.to);
        EXPECT_EQ(end.position, c.to) << Y16X16::X(c.to) << "," << Y16X16::Y(c.to);
    }
}

TEST_F(WalkingMapTest, ARouteOfMoreThanSixteenWaypointsIsPlannedAgain)
{
    auto w = Make(WALKING_TYPE_NORMAL);
    w->Init(P(90, 250), 0);
    int32_t position = P(250, 5);
    w->Walk(position);
    // The first Walk plans the route. m_iTotal counts all its waypoints, the ring holds sixteen,
    // so the walker can arrive only by planning again on the way.
    EXPECT_GT(w->m_cWaypoints.m_iTotal, CWaypoints::kSize);
    const SWalkEnd end = WalkToEnd(*w, position, 4000);
    EXPECT_EQ(end.position, P(90, 250));
    EXPECT_EQ(end.result, 0x28);
}

TEST_F(WalkingMapTest, StoppedAndFailedWalksGiveIdleCodes)
{
    auto stopped = Make(WALKING_TYPE_NORMAL);
    // Goals below zero are orders, not places: -1 stops the walker, -2 makes it fail.
    stopped->Init(-1, 0);
    for (int i = 0; i < 10; ++i) {
        const int r = stopped->Walk(P(20, 20));
        EXPECT_TRUE(r & WalkResult::kIdle);
        EXPECT_FALSE(r & WalkResult::kArrived);
    }
    auto failed = Make(WALKING_TYPE_NORMAL);
    failed->Init(-2, 0);
    // The failure is told once as 0x48; later calls answer with 0x50 in the upper four bits. The
    // lower four are masked out and left open.
    EXPECT_EQ(failed->Walk(P(20, 20)), 0x48);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(failed->Walk(P(20, 20)) & 0xF0, 0x50);
}

TEST_F(WalkingMapTest, AnUnreachableGoalFailsOrEndsAtTheNearestPoint)
{
    auto plain = Make(WALKING_TYPE_NORMAL);
    // (140, 140) is the middle of the island, with water on all sides.
    plain->Init(P(140, 140), 0);
    EXPECT_EQ(WalkToEnd(*plain, P(90, 140), 10).result, 0x48);

    auto nearest = Make(WALKING_TYPE_NORMAL);
    nearest->Init(P(140, 140), WalkFlag::kNearest);
    const SWalkEnd end = WalkToEnd(*nearest, P(90, 140), 4000);
    EXPECT_EQ(end.result, 0x28);
    // With kNearest the walker exchanges its destination for the point it can reach, so the end is
    // compared with the destination it now has.
    EXPECT_EQ(end.position, nearest->DestinationXY());
    // The start is 50 elements from the goal, so a walker that merely stayed there would not pass.
    // The shore at x = 99 is 41 away.
    EXPECT_LT(Y16X16::DistanceFast(end.position, P(140, 140)), 50);
    EXPECT_FALSE(g_cWorld.Flags(Idx(end.position)) & WORLD_FLAG_BLOCKED);
}

TEST_F(WalkingMapTest, BesideTheGoalCountsAsArrivalWithoutAStep)
{
    auto w = Make(WALKING_TYPE_NORMAL);
    w->Init(P(30, 30), WalkFlag::kBesideGoal);
    EXPECT_EQ(w->Walk(P(31, 30)), 0x28);
    auto plain = Make(WALKING_TYPE_NORMAL);
    plain->Init(P(30, 30), 0);
    // Without the flag the same place needs one more step, in direction 3, the opposite of
    // direction 0.
    EXPECT_EQ(plain->Walk(P(31, 30)), 3);
}

TEST_F(WalkingMapTest, UnitsHeadOnPlanAgainUntilTheStallCounterRunsOut)
{
    struct SCase {
        int32_t otherGoal;
        bool headOn;
    } cases[] = {{P(2, 10), true}, {P(11, 40), false}};
    for (const SCase& c : cases) {
        auto a = Make(WALKING_TYPE_NORMAL);
        auto b = Make(WALKING_TYPE_NORMAL);
        // Place gets the bare pointer of a walker that lives only for this round, which is why the
        // units are cleared at its end.
        Place(100, P(10, 10), a.get());
        Place(101, P(11, 10), b.get());
        a->Init(P(30, 10), 0);
        b->Init(c.otherGoal, 0);
        // a steps onto b's element; b, facing a, meets it head on.
        EXPECT_EQ(a->Walk(P(10, 10)), 0);
        EXPECT_EQ(a->m_iNextStep, P(11, 10));
        const int first = b->Walk(P(11, 10));
        if (c.headOn) {
            // b goes back to checking its goal, with an answer that is not idle. In the other case
            // its way leads off across a's, so it just steps.
            EXPECT_EQ(b->m_iState, CWalkingBase::STATE_EX_GOAL_CHECK) << first;
            EXPECT_FALSE(first & WalkResult::kIdle);
        } else {
            EXPECT_LT(first, 6);
            EXPECT_EQ(b->m_iState, CWalkingBase::STATE_EX_STEP);
        }
        g_cWorld.SetMapObjectId(Idx(10, 10), 0);
        g_cWorld.SetMapObjectId(Idx(11, 10), 0);
        s_mUnits.clear();
    }
}

TEST_F(WalkingMapTest, StateCodesForTheGroupLeader)
{
    auto w = Make(WALKING_TYPE_NORMAL);
    const struct {
        int state, code;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {7, 0x1000}, {8, 0x2000}, {9, 0x4000}, {10, 0}};
    for (const auto& c : cases) {
        w->m_iState = c.state;
        EXPECT_EQ(w->State(), c.code) << c.state;
    }
    // On the last stretch, where the waypoint is the destination, the distance of the next step
    // counts: from 17 to 20 is 3 and gives 0x40. A distance of 20 is held at 0xF0.
    w->m_iState = 6;
    w->m_iDestination = w->m_iRouteGoal = P(20, 20);
    w->m_iCurrentWaypoint = P(20, 20);
    w->m_iNextStep = P(17, 20);
    EXPECT_EQ(w->State(), 0x40);
    w->m_iNextStep = P(0, 20);
    EXPECT_EQ(w->State(), 0xF0);
    // With another waypoint its own distance counts, one hex digit higher: 5 elements give 0x600,
    // and 40 are held at 0xF00. The next step, still 20 away, no longer matters.
    w->m_iCurrentWaypoint = P(25, 20);
    EXPECT_EQ(w->State(), 0x600);
    w->m_iCurrentWaypoint = P(60, 20);
    EXPECT_EQ(w->State(), 0xF00);
}

TEST_F(WalkingMapTest, WorkersKeepToTheirOwnersLand)
{
    auto own = Make(WALKING_TYPE_WORKER, 1);
    auto other = Make(WALKING_TYPE_WORKER, 3);
    EXPECT_TRUE(own->IsNotBlocked(Idx(20, 20)));
    EXPECT_FALSE(other->IsNotBlocked(Idx(20, 20)));
    // This element is in the rock wall and outside the owner's land.
    EXPECT_FALSE(own->IsNotBlocked(Idx(60, 20)));
    EXPECT_NE(own->SectorId(Idx(20, 20)), 0);
    // The owner is in the low bits and 0x10 marks the worker: 0x10 + 1.
    EXPECT_EQ(own->m_uFixedBits, 0x11u);
    EXPECT_EQ(other->OwnerId(), 3);
}

TEST_F(WalkingMapTest, ACatapultLiftsOnlyItsOwnMarksForItsSearch)
{
    auto w = Make(WALKING_TYPE_CATAPULT);
    const int32_t at = P(20, 120);
    ASSERT_TRUE(w->IsNotBlocked(Idx(at)));
    EXPECT_TRUE(w->IsNotOccupied(Idx(at)));
    g_cWorld.SetMapObjectId(Idx(at), 900);
    int marks[6];
    for (int d = 0; d < 6; ++d) {
        // The vehicle's own mark in direction d is d + 1, so 1 would be its own in direction 0 and
        // the 4 there is not.
        marks[d] = d == 0 ? 4 : d + 1;  // direction 0 holds another vehicle's mark
        g_cWorld.SetMapObjectId(Idx(at + Y16X16::g_iNeighborY16X16Modifiers[d]), marks[d]);
    }
    EXPECT_FALSE(w->IsNotOccupied(Idx(at)));
    CDirCache cache;
    // The search succeeds although the vehicle's own id and marks stand around its start.
    EXPECT_EQ(w->FindPathAStar64(at, P(30, 120), cache), 1);
    EXPECT_GT(cache.m_uCount, 0);
    // Lifted marks must be put back, and the foreign one must still be there.
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(g_cWorld.MapObjectId(Idx(at + Y16X16::g_iNeighborY16X16Modifiers[d])), marks[d]) << d;
    EXPECT_EQ(w->TileId(Idx(at)) & 0x8000, 0);
    EXPECT_NE(w->SectorId(Idx(at)), 0);
}

// A catapult asking the search of its last call again gets it from its
// record while nothing the search read has changed, written into the cache
// as the search writes it (the rest of the ring left as it was); a change
// where the search looked, or the reuse switched off, searches anew. The
// costs read marks only around the elements of the first seven steps: a
// mark farther out changes nothing the search reads, the tiling there does.
TEST_F(WalkingMapTest, ACatapultReusesItsLastSearchOverUnchangedElements)
{
    auto w = Make(WALKING_TYPE_CATAPULT);
    const int32_t from = P(20, 120), to = P(34, 120);
    // Another vehicle's mark on the straight way: the route goes round it.
    const int mark = Idx(P(27, 120));
    g_cWorld.SetMapObjectId(mark, 3);
    // Runs one search into a cache filled beforehand with a known byte, and returns the cache with
    // the number of replays it took. Entries the search does not write keep that byte, so
    // comparing whole caches also shows a replay that writes too much.
    auto search = [&](bool reuse, uint8_t dirt) {
        CWalkingBase::s_bReuseSearches = reuse;
        CDirCache cache;
        std::fill(std::begin(cache.m_uDirections), std::end(cache.m_uDirections), dirt);
        const AStar64::STally before = AStar64::s_sTally;
        const int found = w->FindPathAStar64(from, to, cache);
        // The switch is static and shared, so it goes back on for whoever searches next.
        CWalkingBase::s_bReuseSearches = true;
        EXPECT_EQ(found, 1);
        return std::make_pair(cache, AStar64::s_sTally.replays - before.replays);
    };
    const CDirCache first = search(true, 0).first;
    ASSERT_GT(first.m_uCount, 0);
    // With a full ring no filler byte would be left to compare.
    ASSERT_LT(first.m_uCount, CDirCache::kSize);  // room left in the ring
    // The changes add up: each one stays for the cases after it. So the mark coming back is a
    // change again, measured against the search made while it was gone.
    const struct {
        const char* change;
        int index, id;
        bool replayed;
    } cases[] = {
        {"nothing", -1, 0, true},
        {"a unit's id far away", Idx(P(80, 10)), 900, true},
        {"a mark far away", Idx(P(80, 12)), 2, true},
        {"a unit's id on the way", Idx(P(30, 121)), 900, true},  // ids above 7 cost nothing
        {"the mark on the way gone", mark, 0, false},
        {"the mark back", mark, 3, false},
        {"a mark past the seventh step", Idx(P(31, 121)), 5, true},
        {"a mark past the seventh step on the way", Idx(P(32, 120)), 6, true},
        {"the marks past the seventh step gone", Idx(P(31, 121)), 0, true},
        {"the mark past the seventh step on the way gone", Idx(P(32, 120)), 0, true},
    };
    // A reference into the live tile layer: assigning to it changes the map the search reads.
    uint16_t& tiling = g_cWorld.m_pCatapultTileIds->m_pData[Idx(P(31, 120))];
    const uint16_t open = tiling;
    const struct {
        const char* change;
        uint16_t tile;
        bool replayed;
    } tilings[] = {{"the tiling closed past the seventh step", 0, false}, {"the tiling open again", open, false}};
    auto check = [&](const char* change, bool replayed) {
        // The reused search runs first, on the record left by the case before. The fresh one then
        // shows what a search of the map as it is now gives.
        const auto [reused, replays] = search(true, 5);
        const CDirCache fresh = search(false, 5).first;
        EXPECT_EQ(replays, replayed ? 1u : 0u) << change;
        EXPECT_EQ(std::memcmp(&reused, &fresh, sizeof fresh), 0) << change;
    };
    for (const auto& c : cases) {
        if (c.index >= 0)
            g_cWorld.SetMapObjectId(c.index, c.id);
        check(c.change, c.replayed);
    }
    for (const auto& t : tilings) {
        tiling = t.tile;
        check(t.change, t.replayed);
    }
    // The mark back where it was: the route of the first search again.
    const CDirCache again = search(true, 0).first;
    // Both caches were filled with 0 beforehand, so their unused entries match as well.
    EXPECT_EQ(std::memcmp(&again, &first, sizeof first), 0);
}

TEST(WalkingCreate, KindsAndUnknownTypes)
{
    // Owner 5 shows in the bits of types 0 and 1, as 5 and 0x10 + 5. Types 3 and 4 have a bit of
    // their own and no owner. The other types yield no walker.
    const struct {
        int type;
        bool made;
        uint32_t fixed;
    } cases[] = {{0, true, 5}, {1, true, 0x15}, {2, false, 0}, {3, true, 0x200}, {4, true, 0x100}, {5, false, 0},
                 {-1, false, 0}};
    for (const auto& c : cases) {
        std::unique_ptr<CWalking> w(CWalking::Create(static_cast<T_WALKING_TYPE>(c.type), 5));
        ASSERT_EQ(w != nullptr, c.made) << c.type;
        if (!w)
            continue;
        auto* base = static_cast<CWalkingBase*>(w.get());
        EXPECT_EQ(w->GetWalkingType(), c.type);
        EXPECT_EQ(base->m_uFixedBits, c.fixed);
        // A new walker counts as failed until Init gives it a goal.
        EXPECT_EQ(base->m_iState, CWalkingBase::STATE_EX_FAILED);
    }
}

std::vector<uint8_t> StoredWalking(CWalkingBase& w)
{
    return Stored(w);
}

// The caller owns the walker returned. A bad record throws out of Create, and then there is
// nothing to delete.
CWalkingBase* LoadWalking(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return static_cast<CWalkingBase*>(CWalking::Create(chunk));
}

// Offsets in a record: the version, the end of the version-1 fields, and
// the parts version 2 adds.
constexpr size_t kVersionAt = 4;
constexpr size_t kKindAt = 74;
constexpr size_t kRingFirstAt = 78, kRingCostAt = 82, kRingTotalAt = 86, kRingCountAt = 90, kRingReadAt = 94;
// Sixteen waypoints of four bytes: 98 + 64 = 162, where the flag byte follows.
constexpr size_t kRingEntriesAt = 98, kRingCompleteAt = 162, kCacheCountAt = 163, kCacheReadAt = 164;
// Sixteen directions of one byte: 165 + 16 = 181.
constexpr size_t kCacheDirectionsAt = 165, kEndSignatureAt = 181;

// The version-1 record of the same walker: without the kind, the ring and
// the cache.
std::vector<uint8_t> VersionOne(const std::vector<uint8_t>& v2)
{
    // Cuts out bytes 74 to 180, 107 in all, and keeps the end signature. The version byte must
    // change with them, or the loader would look for the missing parts.
    std::vector<uint8_t> v1(v2.begin(), v2.begin() + kKindAt);
    v1.insert(v1.end(), v2.begin() + kEndSignatureAt, v2.end());
    v1[kVersionAt] = 1;
    return v1;
}

TEST(WalkingRecord, RoundTripsWithTheRingAndTheCache)
{
    for (int type : {0, 1, 3, 4}) {
        std::unique_ptr<CWalking> w(CWalking::Create(static_cast<T_WALKING_TYPE>(type), 2));
        auto* base = static_cast<CWalkingBase*>(w.get());
        base->m_iState = 6;
        base->m_uWalkFlags = 0x1042;
        // Counting up from 100 gives each field its own value, so two fields mixed up in the
        // record cannot pass for each other.
        int32_t v = 100;
        for (int32_t* f : {&base->m_iLastIdleDirection, &base->m_iDestination, &base->m_iRouteGoal,
                           &base->m_iRequestedDestination, &base->m_iIdleTarget, &base->m_iDestinationIndex,
                           &base->m_iStallCounter, &base->m_iNextStep, &base->m_iCurrentWaypoint, &base->m_iShipHoldCounter,
                           &base->m_iReserved1, &base->m_iReserved2, &base->m_iGroupLookAhead})
            *f = v++;
        // A member of a worker's group has the worker's kind.
        base->m_iKind = WALKING_TYPE_WORKER;
        // Eighteen writes into sixteen places: the last two replace the oldest, the total says 18,
        // the count stays at 16 and the route is incomplete.
        for (int i = 0; i < 18; ++i)
            base->m_cWaypoints.Write(Y16X16::Pack(10 + i, 20 + i));
        base->m_cWaypoints.m_iFirst = Y16X16::Pack(9, 9);
        base->m_cWaypoints.m_iCost = 77;
        base->m_cDirCache.Reset();
        for (int d : {5, 0, 3})
            base->m_cDirCache.PushFront(d);
        const std::vector<uint8_t> bytes = StoredWalking(*base);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(CWalking::kRecordBytes));
        std::unique_ptr<CWalkingBase> back(LoadWalking(bytes));
        EXPECT_EQ(back->GetWalkingType(), type);
        EXPECT_EQ(back->m_iKind, WALKING_TYPE_WORKER);
        EXPECT_EQ(back->m_uWalkFlags, 0x1042u);
        EXPECT_EQ(back->m_cWaypoints.m_iTotal, 18);
        EXPECT_EQ(back->m_cWaypoints.m_iCount, CWaypoints::kSize);
        EXPECT_EQ(back->m_cWaypoints.m_bComplete, 0);
        int32_t next = 0;
        ASSERT_TRUE(back->m_cWaypoints.Read(next));
        // Reading begins with the waypoint written last, number 17: (10 + 17, 20 + 17).
        EXPECT_EQ(next, Y16X16::Pack(27, 37));
        int d = -1;
        ASSERT_TRUE(back->m_cDirCache.Next(d));
        // The step pushed last comes out first, leaving two of the three.
        EXPECT_EQ(d, 3);
        EXPECT_EQ(back->m_cDirCache.m_uCount, 2);
        // Loaded a second time because the reads above took a waypoint and a step out of the first
        // copy, which would no longer store the same bytes.
        std::unique_ptr<CWalkingBase> again(LoadWalking(bytes));
        EXPECT_EQ(StoredWalking(*again), bytes);
    }
}

// What older saves hold: the walker comes back with an empty ring and cache
// and its own kind, everything else as stored.
TEST(WalkingRecord, AVersionOneRecordLoadsWithoutRingAndCache)
{
    std::unique_ptr<CWalking> w(CWalking::Create(WALKING_TYPE_SHIP, 0));
    auto* base = static_cast<CWalkingBase*>(w.get());
    base->m_iState = 6;
    base->m_iDestination = Y16X16::Pack(30, 31);
    // The ring and the cache are filled on purpose, so that finding them empty after the load
    // means something.
    base->m_cWaypoints.Write(Y16X16::Pack(30, 31));
    base->m_cDirCache.PushFront(2);
    const std::vector<uint8_t> v1 = VersionOne(StoredWalking(*base));
    ASSERT_EQ(v1.size(), static_cast<size_t>(CWalking::kRecordBytes1));
    std::unique_ptr<CWalkingBase> back(LoadWalking(v1));
    EXPECT_EQ(back->m_iState, 6);
    EXPECT_EQ(back->m_iDestination, Y16X16::Pack(30, 31));
    EXPECT_EQ(back->m_iKind, WALKING_TYPE_SHIP);
    EXPECT_EQ(back->m_cWaypoints.m_iCount, 0);
    EXPECT_EQ(back->m_cDirCache.m_uCount, 0);
}

TEST(WalkingRecord, DamagedRecordsAreInvalidMapData)
{
    std::unique_ptr<CWalking> w(CWalking::Create(WALKING_TYPE_NORMAL, 1));
    const std::vector<uint8_t> good = StoredWalking(*static_cast<CWalkingBase*>(w.get()));
    const std::vector<uint8_t> old = VersionOne(good);
    // A copy of the good record with one place changed, as a four-byte little-endian word or as a
    // single byte.
    const auto with = [&good](size_t at, uint32_t v, bool word) {
        std::vector<uint8_t> b = good;
        if (word)
            PutLE32(b, at, v);
        else
            b[at] = static_cast<uint8_t>(v);
        return b;
    };
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each record has a single fault, most of them just past a limit: 17 where sixteen fit, index
    // 16 where 15 is the last, direction 6 where 5 is. The bad direction sits in the last of the
    // sixteen places.
    const SCase cases[] = {
        {"version 3", with(kVersionAt, 3, false)},
        {"type 2", with(6, 2, true)},
        {"type 9", with(6, 9, true)},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"version-1 record cut short", std::vector<uint8_t>(old.begin(), old.end() - 5)},
        {"kind 2", with(kKindAt, 2, true)},
        {"kind -1", with(kKindAt, 0xFFFFFFFFu, true)},
        {"route end -2", with(kRingFirstAt, 0xFFFFFFFEu, true)},
        {"negative route cost", with(kRingCostAt, 0x80000000u, true)},
        {"negative waypoint total", with(kRingTotalAt, 0xFFFFFFFFu, true)},
        {"17 waypoints", with(kRingCountAt, 17, true)},
        {"waypoint index 16", with(kRingReadAt, 16, true)},
        {"complete flag 2", with(kRingCompleteAt, 2, false)},
        {"17 steps", with(kCacheCountAt, 17, false)},
        {"step index 16", with(kCacheReadAt, 16, false)},
        {"step direction 6", with(kCacheDirectionsAt + 15, 6, false)},
    };
    // The delete frees the walker should a damaged record load after all.
    for (const SCase& c : cases)
        EXPECT_THROW(delete LoadWalking(c.bytes), CJ6InvalidMapException) << c.what;
    // Signatures are no ground for refusal: with both set to 0 the record still loads.
    std::vector<uint8_t> otherSignatures = good;
    PutLE32(otherSignatures, 0, 0);
    PutLE32(otherSignatures, kEndSignatureAt, 0);
    std::unique_ptr<CWalkingBase> kept(LoadWalking(otherSignatures));
    EXPECT_NE(kept, nullptr);
    // The whole version-1 record loads, so the shortened one above was refused for its length.
    std::unique_ptr<CWalkingBase> first(LoadWalking(old));
    EXPECT_NE(first, nullptr);
}

// Waypoints of a world's record lie on its map.
TEST_F(WalkingMapTest, AStoredWaypointOffTheMapIsInvalidMapData)
{
    auto w = Make(WALKING_TYPE_NORMAL);
    const std::vector<uint8_t> good = StoredWalking(*w);
    // The route end and the first and last places of the ring, the last at 98 + 60 = 158.
    for (size_t at : {kRingFirstAt, kRingEntriesAt, kRingEntriesAt + 4 * 15}) {
        // The map is 256 wide, so 255 is the last coordinate and 256 the first one off it, tried
        // in x and in y.
        for (int32_t p : {Y16X16::Pack(256, 0), Y16X16::Pack(0, 256)}) {
            std::vector<uint8_t> bad = good;
            PutLE32(bad, at, static_cast<uint32_t>(p));
            EXPECT_THROW(delete LoadWalking(bad), CJ6InvalidMapException) << at;
        }
        std::vector<uint8_t> edge = good;
        PutLE32(edge, at, static_cast<uint32_t>(Y16X16::Pack(255, 255)));
        std::unique_ptr<CWalkingBase> kept(LoadWalking(edge));
        EXPECT_NE(kept, nullptr);
    }
}

// A walker saved in the middle of a long route and loaded walks on step for
// step as the one that was saved. A version-1 record (no ring, no cache)
// plans afresh: its answers part from the saved walker's.
TEST_F(WalkingMapTest, ALoadedWalkerWalksOnAsTheSavedOne)
{
    struct SCase {
        T_WALKING_TYPE type;
        int32_t from, to;
        int before;  // calls before the save
    };
    const SCase cases[] = {
        {WALKING_TYPE_NORMAL, P(250, 5), P(90, 250), 37},
        {WALKING_TYPE_NORMAL, P(250, 5), P(90, 250), 140},
        {WALKING_TYPE_CATAPULT, P(20, 120), P(90, 250), 61},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.before);
        auto w = Make(c.type);
        w->Init(c.to, 0);
        int32_t position = c.from;
        // Plays the caller's part: asks for a step and moves the position, but only for a real
        // direction onto an element that is on the map and open. The walkers compared below all go
        // through it, so they are moved by the same rule.
        const auto step = [](CWalkingBase& walker, int32_t& at) {
            const int result = walker.Walk(at);
            const int d = result & WalkResult::kDirectionMask;
            if (d < 6) {
                const int32_t next = at + Y16X16::g_iNeighborY16X16Modifiers[d];
                if (Idx(next) >= 0 && walker.IsNotBlocked(Idx(next)))
                    at = next;
            }
            return result;
        };
        for (int i = 0; i < c.before; ++i)
            step(*w, position);
        // A walker with nothing in its ring and cache would make the comparison empty.
        ASSERT_GT(w->m_cWaypoints.m_iCount + w->m_cDirCache.m_uCount, 0) << "mid-route";
        const std::vector<uint8_t> bytes = StoredWalking(*w);
        std::unique_ptr<CWalkingBase> loaded(LoadWalking(bytes));
        std::unique_ptr<CWalkingBase> old(LoadWalking(VersionOne(bytes)));
        // One position for each walker, all starting where the save was made.
        int32_t a = position, b = position, o = position;
        bool oldParted = false;
        for (int i = 0; i < 600; ++i) {
            const int expected = step(*w, a);
            ASSERT_EQ(step(*loaded, b), expected) << "call " << i;
            ASSERT_EQ(b, a);
            // The step is made in every round, also once the old walker has parted, because |=
            // does not skip its right side. The positions are compared after it, when o has moved.
            oldParted |= step(*old, o) != expected || o != a;
            // Comparing the records after each call finds a difference in the inner state before
            // it shows in a step.
            ASSERT_EQ(StoredWalking(*loaded), StoredWalking(*w));
        }
        EXPECT_EQ(a, c.to);
        EXPECT_TRUE(oldParted) << "a walker without its ring and cache walks on the same";
    }
}

} // namespace
