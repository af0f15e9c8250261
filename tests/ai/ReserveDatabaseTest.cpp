/*
 * Exercises the reservation database through its public calls: a lock held by key, reservations
 * filed in a tree of group numbers, lookups by reservation number and by group, and the release of
 * everything grouped at the unlock. Reserve makes an entry and hands back its number, which the
 * lookups then take; ParentGroup walks the tree to tell where the entry ended up. The digits of a
 * group number are its path, so 321 lies below 32, which lies below 3. Group 0 makes a single,
 * which is kept apart from the tree.
 */
#include "ai/ReserveDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The returned number, not the group, identifies the reservation in later lookups. The place is
// packed with y in the upper half: the default 20, 30 becomes 20 + 30 * 65536 = 1966100.
int Reserve(CReserveDatabase& db, int group, BUILDING_TYPES type = BUILDING_WOODCUTTERHUT, int x = 20, int y = 30)
{
    return db.ReserveBuilding(type, x, y, x + y * 65536, 0, 10, group);
}

// Looks at two levels of the tree: 0 means the entry is itself at the top, otherwise the result is
// the group of the top entry directly above it. An unknown number or an entry lying deeper gives
// -1, which is why the test with group 321 asks GetSubReserveEntry instead.
int ParentGroup(const CReserveDatabase& db, int number)
{
    const CGrpReserveEntry* e = db.GetGrpResBuilding(number);
    for (CDynListEntry* t = db.Groups().Head(); t; t = t->m_pNext) {
        const auto* top = static_cast<const CGrpReserveEntry*>(t);
        if (top == e)
            return 0;
        for (CDynListEntry* c = top->m_cChildren.Head(); c; c = c->m_pNext)
            if (c == e)
                return top->m_iGroup;
    }
    return -1;
}

} // namespace

TEST(ReserveDatabaseTest, ALockIsHeldByOneKeyAndOnlyItsHolderUnlocks)
{
    CReserveDatabase db;
    EXPECT_EQ(db.LockReserveDatabase(7), 1);
    EXPECT_EQ(db.LockReserveDatabase(8), 0);
    EXPECT_EQ(db.GetLockedSchedNr(), 7);
    EXPECT_EQ(db.UnLockReserveDatabase(8), 0);
    EXPECT_EQ(db.GetLockedSchedNr(), 7);
    EXPECT_EQ(db.UnLockReserveDatabase(7), 1);
    // 0 reads as "nobody holds the lock", so 0 cannot serve as a schedule's key.
    EXPECT_EQ(db.GetLockedSchedNr(), 0);
    // A claim lets only its key take the lock, once.
    EXPECT_EQ(db.ReserveLock(5), 1);
    EXPECT_EQ(db.ReserveLock(6), 0);
    EXPECT_EQ(db.LockReserveDatabase(6), 0);
    EXPECT_EQ(db.LockReserveDatabase(5), 1);
    EXPECT_EQ(db.UnLockReserveDatabase(5), 1);
    // The claim of 5 was used up when 5 took the lock, so 6, refused a moment ago, now gets it.
    EXPECT_EQ(db.LockReserveDatabase(6), 1);
}

TEST(ReserveDatabaseTest, NumbersRestartAtOneAfterTheUnlockWhichKeepsTheSingles)
{
    CReserveDatabase db;
    ASSERT_EQ(db.LockReserveDatabase(3), 1);
    EXPECT_EQ(Reserve(db, 0), 1);
    EXPECT_EQ(Reserve(db, 1), 2);
    EXPECT_EQ(Reserve(db, 12), 3);
    ASSERT_EQ(db.UnLockReserveDatabase(3), 1);
    EXPECT_EQ(db.Groups().Count(), 0);
    EXPECT_EQ(db.Index().Count(), 0);
    EXPECT_EQ(db.Singles().Count(), 1);
    // The single of group 0 also had number 1 and is still listed. A number therefore identifies a
    // reservation only until the next unlock.
    EXPECT_EQ(Reserve(db, 2), 1);
}

TEST(ReserveDatabaseTest, AGroupGoesUnderItsDeepestRelatedGroupElseToTheTop)
{
    CReserveDatabase db;
    const int three = Reserve(db, 3);
    const int thirtyTwo = Reserve(db, 32);
    const int fortyOne = Reserve(db, 41);
    const int threeTwentyOne = Reserve(db, 321);
    EXPECT_EQ(ParentGroup(db, three), 0);
    EXPECT_EQ(ParentGroup(db, thirtyTwo), 3);
    EXPECT_EQ(ParentGroup(db, fortyOne), 0);
    EXPECT_EQ(db.GetResGrpNr(threeTwentyOne), 321);
    CGrpReserveEntry* parent = nullptr;
    ASSERT_EQ(db.GetSubReserveEntry(321, parent, BUILDING_NO_BUILDING), 1);
    EXPECT_EQ(parent, db.GetGrpResBuilding(threeTwentyOne));

    // Without a 3 in the database, 32 has nothing to go under and becomes a top entry.
    CReserveDatabase alone;
    const int lone = Reserve(alone, 32);
    EXPECT_EQ(ParentGroup(alone, lone), 0);
}

TEST(ReserveDatabaseTest, RelatedGroupsAreOneDigitPath)
{
    EXPECT_TRUE(CReserveDatabase::InSameGroup(3, 32));
    EXPECT_TRUE(CReserveDatabase::InSameGroup(321, 3));
    EXPECT_TRUE(CReserveDatabase::InSameGroup(5, 5));
    EXPECT_FALSE(CReserveDatabase::InSameGroup(3, 41));
    EXPECT_FALSE(CReserveDatabase::InSameGroup(32, 31));
    EXPECT_EQ(CReserveDatabase::CreateGrpNumber(3, 2), 32);
}

TEST(ReserveDatabaseTest, TheSearchDoesNotClimbBack)
{
    CReserveDatabase db;
    Reserve(db, 53);
    EXPECT_EQ(db.GetReserveBuilding(5, BUILDING_NO_BUILDING), 0);
    // 5 is filed under 53, the related entry the search reached.
    const int five = Reserve(db, 5, BUILDING_SAWMILL);
    EXPECT_EQ(db.GetReserveBuilding(5, BUILDING_NO_BUILDING), five);
    EXPECT_EQ(ParentGroup(db, five), 53);
    // The type filter applies to the entry of group 5 alone: 53 above it is a woodcutter, yet it
    // is not given as an answer. BUILDING_NO_BUILDING matches whatever type is there.
    EXPECT_EQ(db.GetReserveBuilding(5, BUILDING_WOODCUTTERHUT), 0);
}

TEST(ReserveDatabaseTest, LookupsByNumberAnswerOnlyGroupReservations)
{
    CReserveDatabase db;
    const int single = Reserve(db, 0, BUILDING_SAWMILL, 5, 6);
    const int grouped = Reserve(db, 2, BUILDING_STONECUTTERHUT, 40, 41);
    // Starting at -1 shows that a failed lookup overwrites both coordinates with 0 instead of
    // leaving them.
    int x = -1, y = -1;
    EXPECT_EQ(db.GetResPosition(single, x, y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_EQ(db.GetResPosition(grouped, x, y), 1);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 41);
    EXPECT_EQ(db.GetPackWorldPosition(grouped), 40 + 41 * 65536);
    EXPECT_EQ(db.GetResBuildingType(grouped), BUILDING_STONECUTTERHUT);
    EXPECT_EQ(db.GetResGrpNr(grouped), 2);
    EXPECT_EQ(db.GetGrpResBuilding(0), nullptr);
    EXPECT_EQ(db.GetGrpResBuilding(99), nullptr);
}

TEST(ReserveDatabaseTest, TheGroupPathIsCopiedForEveryRelatedTopLevelEntry)
{
    CReserveDatabase db;
    Reserve(db, 3, BUILDING_WOODCUTTERHUT, 1, 1);
    Reserve(db, 31, BUILDING_SAWMILL, 2, 2);
    Reserve(db, 32, BUILDING_STONECUTTERHUT, 3, 3);
    Reserve(db, 321, BUILDING_FISHERHUT, 4, 4);
    std::vector<SReservedPlace> out;
    EXPECT_EQ(db.GetResBuildingInGroup(321, out), 1);
    std::vector<int> xs;
    for (const SReservedPlace& p : out) {
        xs.push_back(p.m_iX);
        EXPECT_EQ(p.m_iScoring, 0);
    }
    // The x values mark the groups: 1 is group 3, 3 is 32 and 4 is 321. The sibling 31, with x 2,
    // is off the path and left out.
    EXPECT_EQ(xs, (std::vector<int>{1, 3, 4}));
    out.clear();
    EXPECT_EQ(db.GetResBuildingInGroup(3, out), 1);
    // The path ends at the group asked for, so the entries below 3 are not copied.
    ASSERT_EQ(out.size(), 1u);
    out.clear();
    EXPECT_EQ(db.GetResBuildingInGroup(4, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(ReserveDatabaseTest, AnEmptyRecordListLeavesThePlaceAvailable)
{
    EXPECT_EQ(CReserveDatabase::IsBuildingPlaceAvailable(nullptr, BUILDING_SAWMILL, 40 + 40 * 65536, {}), 1);
    std::vector<SReservedPlace> ended(1);
    EXPECT_EQ(CReserveDatabase::IsBuildingPlaceAvailable(nullptr, BUILDING_SAWMILL, 40 + 40 * 65536, ended), 1);
}

// Run under the leak checker: the second entry of a group number is in no
// group and must still be freed at the unlock, or with the database.
TEST(ReserveDatabaseTest, DuplicateGroupEntriesLeakNothing)
{
    auto db = std::make_unique<CReserveDatabase>();
    ASSERT_EQ(db->LockReserveDatabase(1), 1);
    Reserve(*db, 4);
    // The second entry gets a number of its own and can be looked up by it, although the tree
    // still counts one group.
    const int duplicate = Reserve(*db, 4, BUILDING_SAWMILL);
    EXPECT_EQ(db->GetResBuildingType(duplicate), BUILDING_SAWMILL);
    EXPECT_EQ(db->Groups().Count(), 1);
    ASSERT_EQ(db->UnLockReserveDatabase(1), 1);
    Reserve(*db, 4);
    Reserve(*db, 4);
    db.reset();
}
