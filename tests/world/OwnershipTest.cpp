// Ownership from manned military buildings, the alliance table and the
// influence sums per square.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "WorldTestSupport.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"

namespace {

struct STower {
    int type, owner, x, y;
};

// Gives the world a table of manned military buildings in place of real ones and records the
// buildings that are destroyed. A test places towers or sets owners by hand, calls SetOwner around
// a square and then reads back owners and flags.
class OwnershipTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The tables are static so that the hooks, which capture nothing, can reach them. They
        // therefore outlive a test and have to be emptied here.
        s_mTowers.clear();
        s_vDestroyed.clear();
        WorldServices().MannedMilitaryBuilding = [](unsigned int id, int& type, int& owner, int& x, int& y) {
            auto it = s_mTowers.find(id);
            // An id missing from the table counts as not manned, and the caller ignores the
            // building.
            if (it == s_mTowers.end())
                return false;
            type = it->second.type;
            owner = it->second.owner;
            x = it->second.x;
            y = it->second.y;
            return true;
        };
        WorldServices().DestroyBuilding = [](int x, int y, int flags) { s_vDestroyed.push_back({x, y, flags}); };
        MakeWorld(128);
    }

    // Enters the tower in the manned table, the entity kinds and the map. Ownership does not
    // change until the test calls SetOwner.
    void PlaceTower(unsigned int id, int type, int owner, int x, int y)
    {
        s_mTowers[id] = {type, owner, x, y};
        s_mKinds[id] = ENTITY_KIND_BUILDING;
        g_cWorld.SetMapObjectId(Idx(x, y), static_cast<int>(id));
    }
    // Writes the owner straight into the tile data, without touching the tower flag or recomputing
    // anything around it.
    void SetOwnerOf(int x, int y, int owner) { g_cWorld.m_pTileIds->m_pData[Idx(x, y)] = static_cast<uint16_t>(owner); }
    int Owner(int x, int y) const { return g_cWorld.OwnerId(Idx(x, y)); }
    bool TowerFlag(int x, int y) const { return g_cWorld.Flags(Idx(x, y)) & WORLD_FLAG_TOWER_AREA; }

    static inline std::map<unsigned int, STower> s_mTowers;
    static inline std::vector<std::tuple<int, int, int>> s_vDestroyed;
};

TEST_F(OwnershipTest, LoneSmallTowerTakesItsAreaAndNothingElse)
{
    PlaceTower(100, 46, 2, 64, 64);
    g_cWorld.SetOwner(64, 64);
    std::vector<uint8_t> inArea(128 * 128, 0);
    // The reach of type 46 is the first 3500 spiral offsets, 0 to 3499. From the middle of a 128
    // map they all stay on the map, so no bounds check is needed here.
    for (int k = 0; k <= 3499; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        inArea[static_cast<size_t>(Idx(64 + o.dx, 64 + o.dy))] = 1;
    }
    int owned = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool area = inArea[static_cast<size_t>(Idx(x, y))];
            EXPECT_EQ(Owner(x, y), area ? 2 : 0) << x << "," << y;
            EXPECT_EQ(TowerFlag(x, y), area) << x << "," << y;
            owned += area;
        }
    // Would be lower if two offsets named the same square.
    EXPECT_EQ(owned, 3500);
    EXPECT_TRUE(s_vDestroyed.empty());
}

TEST_F(OwnershipTest, UnmannedOrOtherBuildingsCountForNothing)
{
    // Object 101 is a building on the map, but the hook returns false for it. Tower 102 is manned,
    // yet its type has no reach.
    s_mKinds[101] = ENTITY_KIND_BUILDING;  // not in the manned table
    g_cWorld.SetMapObjectId(Idx(64, 64), 101);
    PlaceTower(102, 40, 1, 70, 64);         // not a military type
    g_cWorld.SetOwner(64, 64);
    EXPECT_EQ(Owner(64, 64), 0);
    EXPECT_EQ(Owner(70, 64), 0);
    EXPECT_FALSE(TowerFlag(64, 64));
}

TEST_F(OwnershipTest, EqualValuesGoToThePlayerScannedFirst)
{
    // Both towers have the same type, and x = 64 lies 14 squares from each, so the values tie
    // there and player 1 gets the square. At 65 it is 15 against 13, and player 2 wins.
    PlaceTower(100, 46, 1, 50, 64);
    PlaceTower(101, 46, 2, 78, 64);
    g_cWorld.SetOwner(64, 64);
    struct SCase {
        int x, owner;
    } cases[] = {{63, 1}, {64, 1}, {65, 2}, {50, 1}, {78, 2}};
    for (const SCase& c : cases)
        EXPECT_EQ(Owner(c.x, 64), c.owner) << c.x;
}

TEST_F(OwnershipTest, LandInItsOwnersReachStaysAndLostLandChangesHands)
{
    // Player 1 keeps a tower at (40, 64); its land at (60, 64) is in reach of
    // it. The land at (90, 64) is out of player 1's every reach.
    PlaceTower(100, 46, 1, 40, 64);
    PlaceTower(101, 48, 2, 75, 64);
    // This square is 15 from player 2's tower and 20 from its owner's. It still stays with player
    // 1, because being nearer does not take land that its owner can reach.
    SetOwnerOf(60, 64, 1);
    SetOwnerOf(90, 64, 1);
    // Marks the square so that its change of owner calls DestroyBuilding. The other squares that
    // change hands lack this bit and must not show up in the list.
    g_cWorld.m_pFlags->m_pData[Idx(90, 64)] |= 0x08;
    g_cWorld.SetOwner(75, 64);
    EXPECT_EQ(Owner(60, 64), 1);
    EXPECT_TRUE(TowerFlag(60, 64));
    EXPECT_EQ(Owner(90, 64), 2);
    ASSERT_EQ(s_vDestroyed.size(), 1u);
    EXPECT_EQ(s_vDestroyed[0], std::make_tuple(90, 64, 0));
}

// A building on the land a tower takes is destroyed, and a destroyed tower
// recomputes the land around itself (its crush) while the first
// recomputation is still under way. Near the map's corner, that first one's
// rest lies off the map if it reads the nested one's cells.
TEST_F(OwnershipTest, ABuildingDestroyedOnTheWayRecomputesItsLandWithoutDisturbingTheFirst)
{
    // The offset between the two points is (25, 15), a distance of 25, which is within the reach
    // of the tower at (20, 20).
    constexpr int kAx = 20, kAy = 20, kBx = 45, kBy = 35;
    PlaceTower(100, 46, 1, kAx, kAy);
    std::vector<uint8_t> inArea(128 * 128, 0);
    for (int k = 0; k <= 3499; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int x = kAx + o.dx, y = kAy + o.dy;
        // This tower's reach runs past the edge of the map. The outermost row and column on each
        // side are left out of the expected area, as they take no owner.
        if (x >= 1 && x <= 126 && y >= 1 && y <= 126)
            inArea[static_cast<size_t>(Idx(x, y))] = 1;
    }
    ASSERT_TRUE(inArea[static_cast<size_t>(Idx(kBx, kBy))]);
    // Player 2 has no tower here, so nothing defends this block: the part inside the area goes to
    // player 1 and the rest keeps owner 2.
    for (int y = 30; y < 60; ++y)
        for (int x = 40; x < 70; ++x)
            SetOwnerOf(x, y, 2);
    g_cWorld.m_pFlags->m_pData[Idx(kBx, kBy)] |= 0x08;
    WorldServices().DestroyBuilding = [](int x, int y, int flags) {
        s_vDestroyed.push_back({x, y, flags});
        // The bit is cleared before the nested SetOwner, which would otherwise meet the same
        // building again and destroy it once more.
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] &= static_cast<uint8_t>(~0x08);
        g_cWorld.SetOwner(x, y);
    };
    g_cWorld.SetOwner(kAx, kAy);
    ASSERT_EQ(s_vDestroyed.size(), 1u);
    EXPECT_EQ(s_vDestroyed[0], std::make_tuple(kBx, kBy, 0));
    int wrong = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool area = inArea[static_cast<size_t>(Idx(x, y))];
            // The owner a square had before the call, which it must keep when the tower does not
            // reach it.
            const int before = x >= 40 && x < 70 && y >= 30 && y < 60 ? 2 : 0;
            wrong += Owner(x, y) != (area ? 1 : before) || TowerFlag(x, y) != area;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(OwnershipTest, LandOutOfEveryReachKeepsItsOwnerAndLosesTheFlag)
{
    SetOwnerOf(64, 64, 3);
    // The flag is set by hand with no tower on the map, as if one had stood here. The
    // recomputation has to clear it but leave the owner alone.
    g_cWorld.m_pFlags->m_pData[Idx(64, 64)] |= WORLD_FLAG_TOWER_AREA;
    g_cWorld.SetOwner(64, 64);
    EXPECT_EQ(Owner(64, 64), 3);
    EXPECT_FALSE(TowerFlag(64, 64));
}

TEST_F(OwnershipTest, TowerBitsOnlyOnTheOwnersLandOfMilitaryTypes)
{
    SetOwnerOf(64, 64, 2);
    SetOwnerOf(65, 64, 1);
    // SetTowerBits gets the tower's type and owner, and marks land already held by that player.
    // The neighbour at 65 is in reach but belongs to player 1; type 45, further down, is not
    // military and marks nothing.
    g_cWorld.SetTowerBits(64, 64, 46, 2);
    EXPECT_TRUE(TowerFlag(64, 64));
    EXPECT_FALSE(TowerFlag(65, 64));
    SetOwnerOf(10, 10, 2);
    g_cWorld.SetTowerBits(10, 10, 45, 2);
    EXPECT_FALSE(TowerFlag(10, 10));
}

TEST(AlliancesTest, FreeTeamsAndMasks)
{
    CAlliances::Init();
    EXPECT_EQ(CAlliances::AddPlayer(1, 1), 1);
    // Team 9 asks for a free team, so players 2 and 3 do not become allies although they pass the
    // same number. Locking gives them teams 2 and 3.
    EXPECT_EQ(CAlliances::AddPlayer(2, 9), 1);
    EXPECT_EQ(CAlliances::AddPlayer(3, 9), 1);
    EXPECT_EQ(CAlliances::AddPlayer(3, 9), 0);
    EXPECT_EQ(CAlliances::Lock(), 1);
    EXPECT_EQ(CAlliances::Lock(), 0);
    EXPECT_EQ(CAlliances::AddPlayer(4, 1), 0);
    struct SCase {
        int player, team;
        uint32_t allies, enemies;
    } cases[] = {{1, 1, 0x1, 0x6}, {2, 2, 0x2, 0x5}, {3, 3, 0x4, 0x3}};
    // Player p has bit p - 1, and a player's own bit is part of the ally mask. Player 2 has allies
    // 0x2 and, with players 1 and 3 against it, enemies 0x5.
    for (const SCase& c : cases) {
        EXPECT_EQ(CAlliances::TeamOf(c.player), c.team);
        EXPECT_EQ(CAlliances::AllyMaskOf(c.player), c.allies);
        EXPECT_EQ(CAlliances::EnemyMaskOf(c.player), c.enemies);
    }
    EXPECT_EQ(CAlliances::m_sData[CAlliances::kTeams], 3);
    EXPECT_EQ(CAlliances::m_sData[CAlliances::kHighestTeam], 3);
    EXPECT_EQ(CAlliances::m_sData[CAlliances::kAllPlayersMask], 7);
    // Team 1 has two players outside it; the entries that follow list them from index 0 as players
    // 2 and 3.
    EXPECT_EQ(CAlliances::m_sData[CAlliances::NonMembers(1)], 2);
    EXPECT_EQ(CAlliances::m_sData[CAlliances::NonMember(1, 0)], 2);
    EXPECT_EQ(CAlliances::m_sData[CAlliances::NonMember(1, 1)], 3);
    CAlliances::Done();
    EXPECT_EQ(CAlliances::AddPlayer(1, 1), 0);
}

TEST(AlliancesTest, RefusalsOutsideTheWindowOrRange)
{
    CAlliances::Done();
    // Locking needs an Init first, and after Done the window is closed again.
    EXPECT_EQ(CAlliances::Lock(), 0);
    CAlliances::Init();
    struct SCase {
        int player, team;
    } cases[] = {{0, 1}, {9, 1}, {1, 0}, {1, 10}};
    for (const SCase& c : cases)
        EXPECT_EQ(CAlliances::AddPlayer(c.player, c.team), 0) << c.player << "," << c.team;
    EXPECT_EQ(CAlliances::AddPlayer(5, 2), 1);
    EXPECT_EQ(CAlliances::AddPlayer(6, 2), 1);
    EXPECT_EQ(CAlliances::Lock(), 1);
    // Players 5 and 6 have bits 4 and 5, together 0x30. With no other player in the game the enemy
    // mask is empty.
    EXPECT_EQ(CAlliances::AllyMaskOf(5), 0x30u);
    EXPECT_EQ(CAlliances::EnemyMaskOf(5), 0u);
    EXPECT_EQ(CAlliances::m_sData[CAlliances::Member(2, 1)], 6);
    CAlliances::Done();
}

// Counts the squares whose first value is no longer zero. This gives the size of a change only if
// the map was cleared beforehand.
int ChangedSquares()
{
    int n = 0;
    for (auto& row : CInfluMap::m_uValues)
        for (auto& sq : row)
            n += sq[0] != 0;
    return n;
}

TEST(InfluMapTest, CentreAndNeighbours)
{
    CAlliances::Init();
    CAlliances::AddPlayer(1, 3);
    CAlliances::Lock();
    // The centre gets eight times the amount and the neighbours the amount itself: 16 gives 128
    // and 16. Amounts of 1 and -1 are not weighted, and -1 reads as 0xFFFF in the unsigned values.
    // At sx 0 and 63 one column of the 3 by 3 block falls off the map, leaving 6 squares.
    struct SCase {
        int sx, sy, amount, centre, neighbour, squares;
    } cases[] = {
        {5, 5, 1, 1, 1, 9}, {5, 5, 16, 128, 16, 9}, {5, 5, -1, 0xFFFF, 0xFFFF, 9},
        {0, 4, 2, 16, 2, 6}, {63, 4, 2, 16, 2, 6}, {10, 0, 3, 24, 3, 9},
    };
    for (const SCase& c : cases) {
        // Clears the sums of the previous case, which would otherwise add to this one.
        CInfluMap::Init();
        CInfluMap::ModifyInfluenceMapVW(c.sx, c.sy, 1, c.amount);
        EXPECT_EQ(CInfluMap::Square(c.sx, c.sy)[0], c.centre) << c.sx << "," << c.amount;
        EXPECT_EQ(CInfluMap::Square(c.sx, c.sy)[3], c.centre);
        EXPECT_EQ(CInfluMap::Square(c.sx, c.sy + 1)[0], c.neighbour);
        EXPECT_EQ(CInfluMap::Square(c.sx, c.sy)[1], 0);
        EXPECT_EQ(ChangedSquares(), c.squares) << c.sx << "," << c.sy;
    }
    CInfluMap::Init();
    CInfluMap::ModifyInfluenceMapVW(5, 5, 1, 4);
    // The player is on team 3, so its influence is no enemy's to that team. Team 2 sees the full
    // centre value, 4 * 8 = 32.
    EXPECT_EQ(CInfluMap::EnemyInfluence(5, 5, 3), 0);
    EXPECT_EQ(CInfluMap::EnemyInfluence(5, 5, 2), 32);
    CInfluMap::Done();
    CAlliances::Done();
}

} // namespace
