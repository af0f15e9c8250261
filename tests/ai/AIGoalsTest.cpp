// The military goal containers: the sorted goal cache with its record,
// the defence goals of one run and the distance bands.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "AITestSupport.h"
#include "Utils/ByteOrder.h"
#include "ai/AIChambers.h"
#include "ai/AIDefenceGoals.h"
#include "ai/AIGoalCache.h"
#include "ai/IAIEnvironment.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/Y16X16.h"

namespace {

constexpr int kSwordsman = 29, kBowman = 32;

// Goals sit at entries 1 to Count(). Entry 0 is the sentinel, so it is left out of the list.
std::vector<int> Ids(const CAIGoalCache& c)
{
    std::vector<int> ids;
    for (int i = 1; i <= c.Count(); ++i)
        ids.push_back(c.Entry(i).m_iId);
    return ids;
}

// Rewinds the cursor first, so the result does not depend on earlier Next() calls. Next() marks
// the end with -1, so an id of -1 could not be told from it.
std::vector<int> Drain(CAIChambers& c)
{
    std::vector<int> ids;
    c.ResetCursor();
    for (int id = c.Next(); id != -1; id = c.Next())
        ids.push_back(id);
    return ids;
}

// An exception from the cache's Load passes straight through, which the tests of damaged records
// rely on.
void Load(CAIGoalCache& c, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    c.Load(in);
}

} // namespace

// Goal entities are units of the world: any entity with a unique id.
class AIGoalsTest : public AIWorldTest {
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // units would be placed in a world that was not set up.
        if (HasFatalFailure())
            return;
        // Four rows of ten units: U(0) stands at (8, 8) and U(39) at (17, 11). Forty are more than
        // the 31 goals a cache holds, which leaves spare ids for the overflow test.
        for (int i = 0; i < 40; ++i) {
            const int id = Unit(8 + i % 10, 8 + i / 10, kSwordsman, 1);
            ASSERT_NE(id, 0);
            m_vUnits.push_back(id);
        }
    }
    int U(int i) const { return m_vUnits[static_cast<size_t>(i)]; }

    std::vector<int> m_vUnits;
};

TEST_F(AIGoalsTest, EntriesAreSortedByValueAndAReinsertedIdMoves)
{
    CAIGoalCache c;
    c.Insert(U(0), 50);
    c.Insert(U(1), 80);
    c.Insert(U(2), 10);
    EXPECT_EQ(Ids(c), (std::vector<int>{U(1), U(0), U(2)}));
    EXPECT_EQ(c.Entry(1).m_iUniqueId, static_cast<int32_t>(IAIEnvironment::EntityUniqueId(U(1))));
    // U(2) held value 10 at place 3. Its old entry goes before it enters at place 1, so the count
    // stays 3.
    c.Insert(U(2), 90);
    EXPECT_EQ(Ids(c), (std::vector<int>{U(2), U(1), U(0)}));
    EXPECT_EQ(c.Count(), 3);
    // Search gives the place counted from 1, so 0 is free to mean not found.
    EXPECT_EQ(c.Search(U(0)), 3);
    EXPECT_EQ(c.Search(U(5)), 0);
    // Equal values keep their order: the newest last.
    c.Insert(U(3), 80);
    c.Insert(U(4), 80);
    EXPECT_EQ(Ids(c), (std::vector<int>{U(2), U(1), U(3), U(4), U(0)}));
    c.Delete(U(3));
    EXPECT_EQ(Ids(c), (std::vector<int>{U(2), U(1), U(4), U(0)}));
}

TEST_F(AIGoalsTest, AFullCacheDropsItsLastEvenForASmallerNewcomer)
{
    CAIGoalCache c;
    // Values run from 1000 down to 970, so U(30) ends up last in a full cache.
    for (int i = 0; i < 31; ++i)
        c.Insert(U(i), 1000 - i);
    ASSERT_EQ(c.Count(), 31);
    // Although 5 is below the 970 of U(30), the last entry is given up first, and the newcomer
    // takes place 31.
    c.Insert(U(35), 5);
    EXPECT_EQ(c.Count(), 31);
    EXPECT_EQ(c.Entry(31).m_iId, U(35));
    EXPECT_EQ(c.Search(U(30)), 0);  // the smallest of the old ones
    EXPECT_EQ(c.Entry(30).m_iId, U(29));
    c.Insert(U(36), 2000);
    EXPECT_EQ(c.Entry(1).m_iId, U(36));
    EXPECT_EQ(c.Search(U(35)), 0);
    EXPECT_EQ(c.Count(), 31);
}

TEST_F(AIGoalsTest, AnEntityWithoutUniqueIdIsNotTakenAndLeavesNoOldEntry)
{
    CAIGoalCache c;
    c.Insert(U(0), 10);
    c.Insert(0, 20);
    c.Insert(65000, 20);
    EXPECT_EQ(Ids(c), (std::vector<int>{U(0)}));
    // An entry for a slot that is empty now (as a save can hold one):
    // inserting that id again removes it and adds nothing.
    std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& ch) { c.Save(ch); });
    // The header is 16 bytes and an entry 12: id, unique id, value. Entry 0 is the sentinel, so
    // the second goal starts at 16 + 2 * 12 = 40.
    ByteOrder::PutLE32(bytes.data() + 12, 2);            // count
    ByteOrder::PutLE32(bytes.data() + 16 + 24, 65000);   // entry 2: id
    ByteOrder::PutLE32(bytes.data() + 16 + 28, 4321);    // its unique id
    ByteOrder::PutLE32(bytes.data() + 16 + 32, 1);       // its value
    Load(c, bytes);
    // Loading keeps the entry though no entity stands behind it; stale goals are not sorted out
    // here.
    ASSERT_EQ(Ids(c), (std::vector<int>{U(0), 65000}));
    c.Insert(65000, 99);
    EXPECT_EQ(Ids(c), (std::vector<int>{U(0)}));
}

TEST_F(AIGoalsTest, StaleEntriesGoAtMostOncePerTick)
{
    CAIGoalCache c;
    for (int i = 0; i < 4; ++i)
        c.Insert(U(i), 40 - i);
    IAIEnvironment::m_uTickCounter = 500;
    // The entry still stores the old unique id, and the mismatch is what marks it as stale.
    CMapObjectMgr::AssignNewUniqueId(U(1));  // the slot reused
    c.DeleteInvalidGoalsIfNecessary();
    EXPECT_EQ(Ids(c), (std::vector<int>{U(0), U(2), U(3)}));
    EXPECT_EQ(c.CleanupTick(), 500u);
    CMapObjectMgr::AssignNewUniqueId(U(2));
    c.DeleteInvalidGoalsIfNecessary();  // the same tick: nothing
    EXPECT_EQ(Ids(c), (std::vector<int>{U(0), U(2), U(3)}));
    IAIEnvironment::m_uTickCounter = 505;
    c.DeleteInvalidGoalsIfNecessary();
    EXPECT_EQ(Ids(c), (std::vector<int>{U(0), U(3)}));
    // The counter is static and would carry its value into later tests.
    IAIEnvironment::m_uTickCounter = 0;
}

TEST_F(AIGoalsTest, TheRecordRoundTripsAndRefusesCountsBeyondTheEntries)
{
    CAIGoalCache c;
    for (int i = 0; i < 5; ++i)
        c.Insert(U(i), i * 7);
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& ch) { c.Save(ch); });
    // The whole table is written whatever the count: 32 entries of 12 bytes, the sentinel and 31
    // goals, make 384.
    ASSERT_EQ(bytes.size(), 16u + 384u);
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data()), 1u);
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data() + 4), 32u);
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data() + 8), 12u);
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data() + 12), 5u);
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data() + 16 + 8), static_cast<uint32_t>(INT_MAX));  // the sentinel
    CAIGoalCache loaded;
    Load(loaded, bytes);
    EXPECT_EQ(Ids(loaded), Ids(c));
    EXPECT_EQ(SavedBytes([&](IJ6Chunk& ch) { loaded.Save(ch); }), bytes);

    // A damaged sentinel is rewritten: a large newcomer still stops at it.
    std::vector<uint8_t> bad = bytes;
    // Read as a signed value this is INT_MIN, below any goal's value, so it could not stop the
    // search for a place at entry 0.
    ByteOrder::PutLE32(bad.data() + 16 + 8, 0x80000000u);
    Load(loaded, bad);
    loaded.Insert(U(9), INT_MAX - 1);
    EXPECT_EQ(loaded.Entry(1).m_iId, U(9));
    EXPECT_EQ(loaded.Entry(0).m_iValue, INT_MAX);

    const struct {
        int offset;
        // Each row spoils one header word: the leading 1, the number of entries, the entry size,
        // then the count. A count of 32 is one more than the goals that fit, and 0xFFFFFFFF is -1
        // when signed.
        uint32_t value;
    } damaged[] = {{0, 2}, {4, 31}, {8, 16}, {12, 32}, {12, 0xFFFFFFFFu}};
    for (const auto& d : damaged) {
        bad = bytes;
        ByteOrder::PutLE32(bad.data() + d.offset, d.value);
        CAIGoalCache refused;
        EXPECT_THROW(Load(refused, bad), CJ6InvalidMapException) << d.offset;
        EXPECT_EQ(refused.Count(), 0);
    }
    bad = bytes;
    // The full record has 400 bytes, so this one breaks off among the entries.
    bad.resize(200);
    EXPECT_THROW(Load(loaded, bad), CJ6InvalidMapException);
}

TEST(AIDefenceGoalsTest, ARepeatedGoalKeepsTheLargestValues)
{
    CAIDefenceGoals g;
    // INT_MIN loses against any other value, so a caller can pass it for a value it does not know.
    // The defence becomes max(INT_MIN, 7) = 7.
    g.Insert(12, 5, INT_MIN, 0);
    g.Insert(12, INT_MIN, 7, 3);
    ASSERT_EQ(g.Count(), 1);
    EXPECT_EQ(g.Goal(0).m_iStrength, 5);
    EXPECT_EQ(g.Goal(0).m_iDefence, 7);
    EXPECT_EQ(g.Goal(0).m_iThreat, 3);
    EXPECT_EQ(g.Goal(0).m_uFlags, 0);
    EXPECT_EQ(g.Goal(0).m_pSquad, nullptr);
}

TEST(AIDefenceGoalsTest, FlagsFindTheUnprotectedAndAFullListIgnoresMore)
{
    CAIDefenceGoals g;
    // The list has room for 48, so ids 49 and 50 are dropped. Id n lies at index n - 1.
    for (int id = 1; id <= 50; ++id)
        g.Insert(id, id, id, id);
    EXPECT_EQ(g.Count(), 48);
    EXPECT_EQ(g.Search(49), -1);
    EXPECT_EQ(g.Search(48), 47);
    // The return value is the goal's index, or -1 for an id that is not in the list.
    EXPECT_EQ(g.SetFlagBitsId(1, CAIDefenceGoals::kProtected), 0);
    EXPECT_EQ(g.SetFlagBitsId(2, CAIDefenceGoals::kProtected | CAIDefenceGoals::kNewSquad), 1);
    EXPECT_EQ(g.SetFlagBitsId(4, CAIDefenceGoals::kNewSquad), 3);
    EXPECT_EQ(g.SetFlagBitsId(77, CAIDefenceGoals::kProtected), -1);
    EXPECT_EQ(g.NextUnprotectedGoalIdx(0), 2);
    // The search includes its start index. Id 4 there carries kNewSquad alone, which does not
    // count as protection.
    EXPECT_EQ(g.NextUnprotectedGoalIdx(3), 3);
    for (int id = 3; id <= 48; ++id)
        g.SetFlagBitsId(id, CAIDefenceGoals::kProtected);
    EXPECT_EQ(g.NextUnprotectedGoalIdx(0), -1);
}

TEST(AIChambersTest, IdsComeNearestBandFirstThenMinusOne)
{
    CAIChambers c(Y16X16::Pack(100, 100));
    c.Push(Y16X16::Pack(103, 100), 1);  // distance 3
    c.Push(Y16X16::Pack(100, 120), 2);  // 20
    c.Push(Y16X16::Pack(90, 100), 3);   // 10
    EXPECT_EQ(Drain(c), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(c.Next(), -1);
    // In push order within a band; far ones share band 38.
    CAIChambers d(Y16X16::Pack(0, 0));
    d.Push(Y16X16::Pack(5, 0), 10);
    d.Push(Y16X16::Pack(0, 7), 11);
    // The results fit bands 8 wide: 303 / 8 gives 37 and 304 / 8 gives 38. Distance 500 would give
    // 62 but is held at 38, and since it was pushed before 304 it also comes out before it.
    d.Push(Y16X16::Pack(500, 0), 12);
    d.Push(Y16X16::Pack(304, 0), 13);
    d.Push(Y16X16::Pack(303, 0), 14);
    EXPECT_EQ(d.BandCount(38), 2);
    EXPECT_EQ(d.BandCount(37), 1);
    EXPECT_EQ(Drain(d), (std::vector<int>{10, 11, 14, 12, 13}));
    // An empty one ends at once.
    CAIChambers e(Y16X16::Pack(3, 3));
    EXPECT_EQ(e.Next(), -1);
}

TEST(AIChambersTest, AFullBandLeavesFurtherIdsOut)
{
    auto c = std::make_unique<CAIChambers>(Y16X16::Pack(50, 50));
    for (int i = 0; i < 45; ++i)
        c->Push(Y16X16::Pack(52, 50), 100 + i);
    // Ids 100 to 139 fill the band; the last five, 140 to 144, are left out.
    EXPECT_EQ(c->BandCount(0), 40);
    const std::vector<int> ids = Drain(*c);
    ASSERT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.back(), 139);
}

TEST_F(AIGoalsTest, AMemberListIsSortedByDistanceAndFilteredByWarriorType)
{
    // A chain of records as a task force holds its members.
    const int bowman = Unit(9, 30, kBowman, 1);
    CAIEntityInfo* a = IAIEnvironment::EntityGetEntityInfo(U(39), true);  // (17, 11)
    CAIEntityInfo* b = IAIEnvironment::EntityGetEntityInfo(U(0), true);   // (8, 8)
    CAIEntityInfo* w = IAIEnvironment::EntityGetEntityInfo(bowman, true);
    // The chain runs U(39), U(0), bowman, which is not the order of distance, so the first check
    // below shows real sorting.
    a->m_pNext = b;
    b->m_pNext = w;
    CAIChambers all(Y16X16::Pack(8, 8));
    all.PushMembers(a, ~0u);
    EXPECT_EQ(Drain(all), (std::vector<int>{U(0), U(39), bowman}));
    CAIChambers swordsmen(Y16X16::Pack(8, 8));
    // The mask has one bit per warrior type: bit 2 lets the swordsmen through, bit 3 the bowmen.
    swordsmen.PushMembers(a, 1u << 2);
    EXPECT_EQ(Drain(swordsmen), (std::vector<int>{U(0), U(39)}));
    // The head of the member chain is all that PushTaskForceEx gets from a task force here.
    struct STaskForce {
        CAIEntityInfo* m_pFirstMember;
    } tf{a};
    CAIChambers bowmen(Y16X16::Pack(8, 8));
    bowmen.PushTaskForceEx(&tf, 1u << 3);
    EXPECT_EQ(Drain(bowmen), (std::vector<int>{bowman}));
    // The records come from the environment, so the links made by hand are taken out before the
    // world is torn down.
    a->m_pNext = b->m_pNext = nullptr;
}
