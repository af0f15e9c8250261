// The cursors over the managers' lists: buildings of a set of players and a
// range of types, units of one player and type.
#include <gtest/gtest.h>

#include <vector>

#include "AITestSupport.h"
#include "ai/GenericBuildingIterator.h"
#include "ai/IAIEnvironment.h"
#include "ai/OneHomlingTypeIterator.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

// Puts six buildings on a map and checks two cursor classes against the order of the managers' own
// lists. List walks such a list through IAIEnvironment's first and next calls and gives the ids a
// cursor should hand out; Flags gives write access to an entity's state bits, so a test can make
// it dying or not alive without running the game. The expected order is read from the lists at run
// time, so no test depends on which of two equal buildings comes first.
constexpr int kHut = BUILDING_WOODCUTTERHUT, kForester = BUILDING_FORESTERHUT;
constexpr int kSwordsman = 29;

// Id 0 ends the walk, so a player without such buildings gives an empty vector. An entity whose
// state bits were cleared stays in the list: the dying test below still finds the second hut at
// index 1.
std::vector<int> List(int player, int type)
{
    std::vector<int> ids;
    for (int id = IAIEnvironment::BuildingGetFirstBuildingId(player, type); id != 0;
         id = IAIEnvironment::BuildingGetNextBuildingOfSameType(id))
        ids.push_back(id);
    return ids;
}

// The id must name an existing entity, since the pointer is used at once.
uint32_t& Flags(int id)
{
    return CMapObjectMgr::GetEntity(id)->m_uFlags;
}

} // namespace

class AIIteratorsTest : public AIWorldTest {
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        // An ASSERT in the base SetUp returns from that function only; without this check the
        // buildings would be placed in a world that failed to start.
        if (HasFatalFailure())
            return;
        ASSERT_NE(Building(56, 10, kHut, 2), 0);
        ASSERT_NE(Building(64, 10, kHut, 2), 0);
        ASSERT_NE(Building(60, 18, kForester, 2), 0);
        ASSERT_NE(Building(22, 34, kHut, 5), 0);
        ASSERT_NE(Building(30, 34, kForester, 5), 0);
        // Player 1 is in none of the masks below, so this hut must not turn up.
        ASSERT_NE(Building(10, 16, kHut, 1), 0);
    }
};

TEST_F(AIIteratorsTest, TheGenericIteratorGoesPlayerByPlayerAndTypeByType)
{
    CGenericBuildingIterator it;
    // Bit n of the mask stands for player n + 1: bits 1 and 4 pick players 2 and 5.
    ASSERT_EQ(it.Init(1 << 1 | 1 << 4, kHut, kForester), 1);
    std::vector<int> seen;
    for (int id = it.FirstBuilding(); id != 0; id = it.NextBuilding())
        seen.push_back(id);
    std::vector<int> expect;
    // The player is the outer loop: 2 + 1 buildings of player 2, then 1 + 1 of player 5, five in
    // all.
    for (int player : {2, 5})
        for (int type : {kHut, kForester})
            for (int id : List(player, type))
                expect.push_back(id);
    EXPECT_EQ(expect.size(), 5u);
    EXPECT_EQ(seen, expect);
    EXPECT_EQ(it.CurrentPlayer(), 0);
    EXPECT_EQ(it.NextBuilding(), 0);
    // At the end NextOrFirst starts again.
    EXPECT_EQ(it.NextBuildingOrFirstIfCurrentIsEndOfList(), expect[0]);
    EXPECT_EQ(it.NextBuildingOrFirstIfCurrentIsEndOfList(), expect[1]);
    // The current building is valid, so the cursor stays on it.
    EXPECT_EQ(it.NextBuildingIfCurrentIsNotValid(), expect[1]);
}

TEST_F(AIIteratorsTest, ALastTypeOfZeroMeansTheFirstAndAnEmptyMaskNothing)
{
    CGenericBuildingIterator it;
    ASSERT_EQ(it.Init(1 << 4, kForester, 0), 1);
    EXPECT_EQ(it.FirstBuilding(), List(5, kForester)[0]);
    EXPECT_EQ(it.NextBuilding(), 0);
    EXPECT_EQ(it.Init(0, kHut, kForester), 0);
    EXPECT_EQ(it.FirstBuilding(), 0);
    EXPECT_EQ(it.Init(1 << 8, kHut, kForester), 0);  // no player 9
    EXPECT_EQ(it.NextBuilding(), 0);
}

TEST_F(AIIteratorsTest, ADyingHeadIsHandedOutByFirstButSkippedByNext)
{
    const int head = List(2, kForester)[0];
    Flags(head) |= IAIEnvironment::kFlagDying;
    CGenericBuildingIterator it;
    ASSERT_EQ(it.Init(1 << 1, kForester, 0), 1);
    EXPECT_EQ(it.FirstBuilding(), head);
    // Walking into that list from the one before steps over it.
    ASSERT_EQ(it.Init(1 << 1 | 1 << 4, kHut, kForester), 1);
    std::vector<int> seen;
    for (int id = it.FirstBuilding(); id != 0; id = it.NextBuilding())
        seen.push_back(id);
    EXPECT_EQ(seen.size(), 4u);
    for (int id : seen)
        EXPECT_NE(id, head);
    // A current one that is no longer alive moves on.
    ASSERT_EQ(it.Init(1 << 1, kHut, 0), 1);
    const int first = it.FirstBuilding();
    Flags(first) &= ~(IAIEnvironment::kFlagSite | IAIEnvironment::kFlagReady);
    EXPECT_EQ(it.NextBuildingIfCurrentIsNotValid(), List(2, kHut)[1]);
}

TEST_F(AIIteratorsTest, TheUnitIteratorHandsOutLivingUnitsOnly)
{
    for (int x : {12, 13, 14})
        ASSERT_NE(Unit(x, 12, kSwordsman, 1), 0);
    std::vector<int> order;
    for (int id = IAIEnvironment::HomlingGetFirstHomlingId(1, kSwordsman); id != 0;
         id = IAIEnvironment::HomlingGetNextHomlingId(id))
        order.push_back(id);
    ASSERT_EQ(order.size(), 3u);
    // The middle unit drops out, so the walk must step from the first straight to the third.
    Flags(order[1]) &= ~(IAIEnvironment::kFlagSite | IAIEnvironment::kFlagReady);
    COneHomlingTypeIterator it;
    it.Init(1, kSwordsman);
    EXPECT_EQ(it.CurrentId(), 0);
    EXPECT_EQ(it.FirstHomling(), order[0]);
    EXPECT_EQ(it.NextHomling(), order[2]);
    EXPECT_EQ(it.NextHomling(), 0);
    EXPECT_EQ(it.NextHomling(), 0);
    // A head that is not alive is passed over; none alive gives 0.
    Flags(order[0]) &= ~(IAIEnvironment::kFlagSite | IAIEnvironment::kFlagReady);
    EXPECT_EQ(it.FirstHomling(), order[2]);
    // The current unit still lives, so the cursor keeps it; once its bits are cleared too, the
    // same call finds nothing further and gives 0.
    EXPECT_EQ(it.NextHomlingIfCurrentIsNotValid(), order[2]);
    Flags(order[2]) &= ~(IAIEnvironment::kFlagSite | IAIEnvironment::kFlagReady);
    EXPECT_EQ(it.NextHomlingIfCurrentIsNotValid(), 0);
    EXPECT_EQ(it.FirstHomling(), 0);
}
