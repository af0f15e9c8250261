#include <vector>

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
    EXPECT_GT(w->m_cWaypoints.m_iTotal, CWaypoints::kSize);
    const SWalkEnd end = WalkToEnd(*w, position, 4000);
    EXPECT_EQ(end.position, P(90, 250));
    EXPECT_EQ(end.result, 0x28);
}

TEST_F(WalkingMapTest, StoppedAndFailedWalksGiveIdleCodes)
{
    auto stopped = Make(WALKING_TYPE_NORMAL);
    stopped->Init(-1, 0);
    for (int i = 0; i < 10; ++i) {
        const int r = stopped->Walk(P(20, 20));
        EXPECT_TRUE(r & WalkResult::kIdle);
        EXPECT_FALSE(r & WalkResult::kArrived);
    }
    auto failed = Make(WALKING_TYPE_NORMAL);
    failed->Init(-2, 0);
    EXPECT_EQ(failed->Walk(P(20, 20)), 0x48);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(failed->Walk(P(20, 20)) & 0xF0, 0x50);
}

TEST_F(WalkingMapTest, AnUnreachableGoalFailsOrEndsAtTheNearestPoint)
{
    auto plain = Make(WALKING_TYPE_NORMAL);
    plain->Init(P(140, 140), 0);
    EXPECT_EQ(WalkToEnd(*plain, P(90, 140), 10).result, 0x48);

    auto nearest = Make(WALKING_TYPE_NORMAL);
    nearest->Init(P(140, 140), WalkFlag::kNearest);
    const SWalkEnd end = WalkToEnd(*nearest, P(90, 140), 4000);
    EXPECT_EQ(end.result, 0x28);
    EXPECT_EQ(end.position, nearest->DestinationXY());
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
        Place(100, P(10, 10), a.get());
        Place(101, P(11, 10), b.get());
        a->Init(P(30, 10), 0);
        b->Init(c.otherGoal, 0);
        // a steps onto b's element; b, facing a, meets it head on.
        EXPECT_EQ(a->Walk(P(10, 10)), 0);
        EXPECT_EQ(a->m_iNextStep, P(11, 10));
        const int first = b->Walk(P(11, 10));
        if (c.headOn) {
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
    w->m_iState = 6;
    w->m_iDestination = w->m_iRouteGoal = P(20, 20);
    w->m_iCurrentWaypoint = P(20, 20);
    w->m_iNextStep = P(17, 20);
    EXPECT_EQ(w->State(), 0x40);
    w->m_iNextStep = P(0, 20);
    EXPECT_EQ(w->State(), 0xF0);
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
    EXPECT_FALSE(own->IsNotBlocked(Idx(60, 20)));
    EXPECT_NE(own->SectorId(Idx(20, 20)), 0);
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
        marks[d] = d == 0 ? 4 : d + 1;  // direction 0 holds another vehicle's mark
        g_cWorld.SetMapObjectId(Idx(at + Y16X16::g_iNeighborY16X16Modifiers[d]), marks[d]);
    }
    EXPECT_FALSE(w->IsNotOccupied(Idx(at)));
    CDirCache cache;
    EXPECT_EQ(w->FindPathAStar64(at, P(30, 120), cache), 1);
    EXPECT_GT(cache.m_uCount, 0);
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(g_cWorld.MapObjectId(Idx(at + Y16X16::g_iNeighborY16X16Modifiers[d])), marks[d]) << d;
    EXPECT_EQ(w->TileId(Idx(at)) & 0x8000, 0);
    EXPECT_NE(w->SectorId(Idx(at)), 0);
}

TEST(WalkingCreate, KindsAndUnknownTypes)
{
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
        EXPECT_EQ(base->m_iState, CWalkingBase::STATE_EX_FAILED);
    }
}

std::vector<uint8_t> StoredWalking(CWalkingBase& w)
{
    return Stored(w);
}

CWalkingBase* LoadWalking(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return static_cast<CWalkingBase*>(CWalking::Create(chunk));
}

TEST(WalkingRecord, RoundTripsInSeventyEightBytes)
{
    for (int type : {0, 1, 3, 4}) {
        std::unique_ptr<CWalking> w(CWalking::Create(static_cast<T_WALKING_TYPE>(type), 2));
        auto* base = static_cast<CWalkingBase*>(w.get());
        base->m_iState = 6;
        base->m_uWalkFlags = 0x1042;
        int32_t v = 100;
        for (int32_t* f : {&base->m_iLastIdleDirection, &base->m_iDestination, &base->m_iRouteGoal,
                           &base->m_iRequestedDestination, &base->m_iIdleTarget, &base->m_iDestinationIndex,
                           &base->m_iStallCounter, &base->m_iNextStep, &base->m_iCurrentWaypoint, &base->m_iShipHoldCounter,
                           &base->m_iReserved1, &base->m_iReserved2, &base->m_iGroupLookAhead})
            *f = v++;
        const std::vector<uint8_t> bytes = StoredWalking(*base);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(CWalking::kRecordBytes));
        std::unique_ptr<CWalkingBase> back(LoadWalking(bytes));
        EXPECT_EQ(back->GetWalkingType(), type);
        EXPECT_EQ(back->m_uWalkFlags, 0x1042u);
        EXPECT_EQ(back->m_cDirCache.m_uCount, 0);
        EXPECT_EQ(StoredWalking(*back), bytes);
    }
}

TEST(WalkingRecord, DamagedRecordsAreInvalidMapData)
{
    std::unique_ptr<CWalking> w(CWalking::Create(WALKING_TYPE_NORMAL, 1));
    const std::vector<uint8_t> good = StoredWalking(*static_cast<CWalkingBase*>(w.get()));
    std::vector<uint8_t> version2 = good;
    version2[4] = 2;
    std::vector<uint8_t> type2 = good;
    PutLE32(type2, 6, 2);
    std::vector<uint8_t> type9 = good;
    PutLE32(type9, 6, 9);
    std::vector<uint8_t> shortRecord(good.begin(), good.end() - 5);
    std::vector<uint8_t> otherSignatures = good;
    PutLE32(otherSignatures, 0, 0);
    PutLE32(otherSignatures, 74, 0);
    for (const auto& bad : {version2, type2, type9, shortRecord})
        EXPECT_THROW(delete LoadWalking(bad), CJ6InvalidMapException);
    std::unique_ptr<CWalkingBase> kept(LoadWalking(otherSignatures));
    EXPECT_NE(kept, nullptr);
}

} // namespace
