/*
 * Calls the warrior's searches directly, without the update loop, and compares the entity id or
 * place they give. Check functions look for a target from where the warrior stands; scan functions
 * also write a place to walk to through a pointer. WarriorInit comes first because it chooses the
 * warrior's property record. A result below 1 means that nothing was found.
 */
#include "WarriorTestSupport.h"

#include "mapobjects/IBuildingInfoTable.h"
#include "world/HexPoints.h"

namespace {

using B = CWarriorBehavior;

// Neighbour n (1 to 6) and ring entries of the hex table around (x, y).
int NX(int x, int i) { return x + g_sSurroundingHexPoints8[static_cast<size_t>(i)].dx; }
int NY(int y, int i) { return y + g_sSurroundingHexPoints8[static_cast<size_t>(i)].dy; }

class WarriorSearchesTest : public WarriorTest {
protected:
    CTestSoldier* Init(CTestSoldier* s)
    {
        s->WarriorInit(*s, -1, 0);
        return s;
    }
};

TEST_F(WarriorSearchesTest, SwordsmanKeepsTheEarlierOfEqualNeighbours)
{
    CTestSoldier* s = Init(Soldier(29, 2, 1, 50, 50));
    // Entry 1 comes before entry 3 in the hex table, which decides between equals.
    CTestSoldier* first = Soldier(32, 3, 2, NX(50, 1), NY(50, 1));
    Soldier(29, 2, 2, NX(50, 3), NY(50, 3));
    EXPECT_EQ(s->WarriorAttackCheck1(*s), first->m_uId);
}

TEST_F(WarriorSearchesTest, SecondRingOnlyBesideExactlyOneVehicle)
{
    const struct {
        std::vector<int> marks;   // neighbours holding a vehicle mark
        bool found;
    } cases[] = {{{1}, true}, {{4}, true}, {{6}, true}, {{2, 5}, false}, {{}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marks.size());
        CTestSoldier* s = Init(Soldier(29, 2, 1, 50, 50));
        // Entries 1 to 18 are the first two rings. They are emptied because the marks and the
        // enemy of the case before stay in the layer.
        for (int i = 1; i <= 18; ++i)
            Mark(NX(50, i), NY(50, i), 0);
        // Each mark carries the number of its own neighbour. One vehicle opens the second ring;
        // two, or none, leave the enemy on entry 9 unseen.
        for (int n : c.marks)
            Mark(NX(50, n), NY(50, n), n);
        CTestSoldier* far = Soldier(29, 2, 2, NX(50, 9), NY(50, 9));
        const int r = s->WarriorAttackCheck1(*s);
        if (c.found)
            EXPECT_EQ(r, far->m_uId);
        else
            EXPECT_LT(r, 1);
    }
}

TEST_F(WarriorSearchesTest, MedicHealsAWoundedAllyBesideAnEnemy)
{
    CTestSoldier* medic = Init(Soldier(36, 4, 1, 50, 50));
    Soldier(29, 2, 2, NX(50, 1), NY(50, 1));
    // Player 3 is allied with player 1. With 4 of 10 hit points this unit in the second ring is
    // preferred to the enemy right beside the medic.
    CTestSoldier* friendOf = Soldier(29, 2, 3, NX(50, 10), NY(50, 10));
    friendOf->m_uAmount = 4;
    EXPECT_EQ(medic->WarriorAttackCheckMedic(*medic), friendOf->m_uId);
    EXPECT_TRUE(medic->WarriorValidLastTargetMedic(*medic, friendOf->m_uId));
    friendOf->m_uAmount = 10;
    EXPECT_NE(medic->WarriorAttackCheckMedic(*medic), friendOf->m_uId);
}

TEST_F(WarriorSearchesTest, BowmanStepsBackSixIntoItsSector)
{
    for (int run = 0; run < 6; ++run) {
        CTestSoldier* s = Init(Soldier(32, 3, 1, 100, 100));
        Soldier(29, 2, 2, 102, 100);
        int p = -1;
        // Read before both searches: the place computed below fits only if the attack scan leaves
        // the random state alone.
        const uint32_t before = gameData->m_uRandomState;
        EXPECT_EQ(s->WarriorAttackScan15(*s, &p), 0);
        const int enemy = s->WarriorEvadeScan15a(*s, &p);
        EXPECT_EQ(enemy, CMapObjectMgr::GetEntity(g_cWorld.MapObjectId(g_cWorld.WorldIdx(102, 100)))->m_uId);
        // Repeats one step of the random generator, wrapping at 32 bits, and keeps the upper half.
        // State 1 gives 1812433254 >> 16 = 27655, and 27655 % 3 = 1 picks neighbour point 3 out of
        // 2 to 4.
        const uint32_t r = (before * 1812433253u + 1u) >> 16;
        const SNeighborPoint& d = g_sNeighborPoints[2 + r % 3];
        EXPECT_EQ(p, Y16X16::Pack(100 + 6 * d.dx, 100 + 6 * d.dy));
    }
    // A place in another sector is not taken: the first one in the sector is.
    CTestSoldier* s = Init(Soldier(32, 3, 1, 100, 100));
    layer.assign(256 * 256, 101);
    // Tile 101 is in sector 6 and only the warrior's own field keeps sector 5, so no place to step
    // back to qualifies, although the last enemy still stands nearby.
    CTiles::m_cTiles[101] = STile{0, 6, 3, 0, 0, 0, 0};
    layer[static_cast<size_t>(g_cWorld.WorldIdx(100, 100))] = 100;
    int p = -1;
    EXPECT_EQ(s->WarriorEvadeScan15a(*s, &p), 0);
    // TearDown restores tile 100 only, so the shared entry for tile 101 is emptied here.
    CTiles::m_cTiles[101] = STile{};
}

TEST_F(WarriorSearchesTest, NoEnemyNoEvasionAndNoRandomDraw)
{
    CTestSoldier* s = Init(Soldier(32, 3, 1, 100, 100));
    // The random state is shared through the game record; a draw without an enemy would shift the
    // numbers that later callers get.
    const uint32_t before = gameData->m_uRandomState;
    int p = -1;
    EXPECT_EQ(s->WarriorEvadeScan15a(*s, &p), 0);
    EXPECT_EQ(gameData->m_uRandomState, before);
}

TEST_F(WarriorSearchesTest, MinimumRangeZeroAndPlayerZeroGiveNothing)
{
    CTestSoldier* priest = Init(Soldier(45, 6, 1, 50, 50));
    Soldier(29, 2, 2, 51, 50);
    EXPECT_LT(priest->WarriorAttackCheck15(*priest), 1);
    CTestSoldier* bow = Init(Soldier(32, 3, 1, 80, 80));
    // Player 0 is passed by even at distance 5, where a bowman does find a unit of player 2. A
    // full player mask does not admit it either.
    CTestSoldier* neutral = Soldier(29, 2, 0, 85, 80);
    EXPECT_LT(bow->WarriorAttackCheck15(*bow), 1);
    EXPECT_FALSE(B::WarriorCheckTarget(*neutral, 0xFF, 0));
}

TEST_F(WarriorSearchesTest, TargetTestMasks)
{
    CTestSoldier* t = Soldier(29, 2, 2, 10, 10);
    // Player 2 answers to bit 0x02 of the player mask. In the last argument 0x04 is 1 << 2 and
    // refuses kind 2, while the bits from 0x100 up used here refuse a target that lacks the same
    // flag.
    const struct {
        uint32_t flags;
        int playerMask, exclusion;
        bool ok;
    } cases[] = {
        {0x2030102, 0x02, 0, true},          {0x2030102, 0x01, 0, false},       {0x2030102, 0x02, 0x04, false},
        {0x2020102, 0x02, 0x10000, false},   {0x2010102, 0x02, 0x20000, false}, {0x0030102, 0x02, 0x2000000, false},
        {0x2030002, 0x02, 0x100, false},     {0x2030102, 0x02, 0x100, true},
    };
    for (const auto& c : cases) {
        t->m_uFlags = c.flags;
        EXPECT_EQ(B::WarriorCheckTarget(*t, c.playerMask, c.exclusion), c.ok) << std::hex << c.flags << " " << c.exclusion;
    }
    // Selection kind 0 counts only for people units.
    t->m_uFlags = 0x2030100;
    EXPECT_TRUE(B::WarriorCheckTarget(*t, 0x02, 0));
    t->m_uKind = ENTITY_KIND_BUILDING;
    EXPECT_FALSE(B::WarriorCheckTarget(*t, 0x02, 0));
}

TEST_F(WarriorSearchesTest, RangeTestWidensForWheeledVehicles)
{
    CTestSoldier* bow = Init(Soldier(32, 3, 1, 50, 50));
    CTestSoldier* t = Soldier(29, 2, 2, 64, 50);
    // Distance 14 is too far for a people unit but within the widened range for a wheeler. The
    // range has a lower end as well: the same wheeler at 3 is too close.
    EXPECT_FALSE(bow->IsTargetInAtackRange(*bow, *t));
    t->m_uKind = ENTITY_KIND_WHEELER;
    EXPECT_TRUE(bow->IsTargetInAtackRange(*bow, *t));
    t->m_iPosition = Y16X16::Pack(53, 50);
    EXPECT_FALSE(bow->IsTargetInAtackRange(*bow, *t));
}

TEST_F(WarriorSearchesTest, RangedCheckKeepsTheFirstOfEqualPriorities)
{
    CTestSoldier* bow = Init(Soldier(32, 3, 1, 50, 50));
    CTestSoldier* low = Soldier(29, 2, 2, 55, 50);    // priority 6
    EXPECT_EQ(bow->WarriorAttackCheck15(*bow), low->m_uId);
    CTestSoldier* tower = Soldier(1, 12, 2, 50, 58);  // priority 6 too, later
    EXPECT_EQ(bow->WarriorAttackCheck15(*bow), low->m_uId);
    (void)tower;
}

TEST_F(WarriorSearchesTest, InfluenceAndOwnerChecks)
{
    CTestSoldier* s = Init(Soldier(29, 2, 1, 40, 40));
    EXPECT_FALSE(s->WarriorCheckInflu1(*s));
    // Squares are 16 fields wide, so 40 falls in column 2; rows are shifted by one, giving row 3.
    // Equal values of 5 fail the check, 6 against 5 passes.
    CInfluMap::m_uValues[(40 >> 4) + 1][40 >> 4][0] = 5;
    CInfluMap::m_uValues[(40 >> 4) + 1][40 >> 4][1] = 5;
    EXPECT_FALSE(s->WarriorCheckInflu1(*s));
    CInfluMap::m_uValues[(40 >> 4) + 1][40 >> 4][0] = 6;
    EXPECT_TRUE(s->WarriorCheckInflu1(*s));
    EXPECT_FALSE(s->WarriorCheckOwner9(*s));
    COwnerMap::Square(40 >> 4, 40 >> 4)[1] = 0x04;   // player 3: an ally
    EXPECT_FALSE(s->WarriorCheckOwner9(*s));
    COwnerMap::Square(40 >> 4, 40 >> 4)[1] = 0x02;
    EXPECT_TRUE(s->WarriorCheckOwner9(*s));
}

// Two builder places beside the building position.
class CTestBuildingTable : public IBuildingInfoTable {
public:
    CTestBuildingTable()
    {
        m_sInfos.m_iBuilderPlaceCount = 2;
        // Offsets from the building's position: one at (60, 60) has its places at (62, 60) and
        // (60, 62).
        m_sInfos.m_aBuilderPlaces[0] = {2, 0, 0};
        m_sInfos.m_aBuilderPlaces[1] = {0, 2, 0};
    }
    const SBuildingInfos* GetBuildingInfo(int race, int type) const override
    {
        return race >= 0 && race < kRaces && type == 10 ? &m_sInfos : nullptr;
    }
    const STriggerInfo* GetTriggerInfo(int, int) const override { return nullptr; }
    SBuildingInfos m_sInfos;
};

class WarriorBuildingSearchTest : public WarriorSearchesTest {
protected:
    void SetUp() override
    {
        WarriorSearchesTest::SetUp();
        // Kept so that TearDown can put it back: the table is a member of the fixture, and the
        // global pointer must not outlive it.
        saved = g_pBuildingInfoTable;
        g_pBuildingInfoTable = &table;
    }
    void TearDown() override
    {
        g_pBuildingInfoTable = saved;
        WarriorSearchesTest::TearDown();
    }
    // An enemy tower (selection kind 12) of building type 10 at (x, y).
    IEntity* Building(int x, int y, int race = 0, int kind = 12)
    {
        CTestEntity* b = Place(ENTITY_KIND_BUILDING, 10, kind, 2, x, y);
        b->m_uOwner = static_cast<uint8_t>(2 << 4 | race);
        return b;
    }
    CTestBuildingTable table;
    IBuildingInfoTable* saved = nullptr;
};

TEST_F(WarriorBuildingSearchTest, SaboteurFindsABuildingOnlyOnABuilderPlace)
{
    // WarriorCheckTarget refuses a building of selection kind 0, yet the saboteur's own search
    // takes it.
    IEntity* b = Building(60, 60, 0, 0);
    const struct {
        int x, y;
        int found;
    } cases[] = {{62, 60, 1}, {60, 62, 1}, {61, 60, 0}, {60, 60, 0}, {63, 60, 0}};
    for (const auto& c : cases) {
        CTestSoldier* s = Init(Soldier(46, 7, 1, c.x, c.y));
        EXPECT_EQ(s->WarriorAttackCheckSaboteur(*s), c.found ? b->m_uId : -1) << c.x << "," << c.y;
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(c.x, c.y), 0);
    }
    // Buildings of the race without builder places are passed by.
    b->m_uOwner = static_cast<uint8_t>(2 << 4 | 3);
    CTestSoldier* s = Init(Soldier(46, 7, 1, 62, 60));
    EXPECT_EQ(s->WarriorAttackCheckSaboteur(*s), -1);
}

TEST_F(WarriorBuildingSearchTest, SaboteurScanPrefersAFreePlace)
{
    IEntity* b = Building(60, 60, 0, 0);
    // Standing on no builder place, it has to walk: the result names the building and p the place,
    // four fields away.
    CTestSoldier* s = Init(Soldier(46, 7, 1, 66, 60));
    int p = -1;
    EXPECT_EQ(s->WarriorAttackScanSaboteur(*s, &p), b->m_uId);
    EXPECT_EQ(p, Y16X16::Pack(62, 60));
    // Something standing on the nearer place sends it to the other one.
    Mark(62, 60, 5);
    EXPECT_EQ(s->WarriorAttackScanSaboteur(*s, &p), b->m_uId);
    EXPECT_EQ(p, Y16X16::Pack(60, 62));
}

TEST_F(WarriorBuildingSearchTest, AxeWarriorAttacksTowersFromNearPlaces)
{
    IEntity* tower = Building(60, 60);
    // The distance that counts runs to the builder place (62, 60), not to the tower: 2 fields from
    // here, but 4 from (66, 60), which is too far.
    CTestSoldier* s = Init(Soldier(39, 4, 1, 64, 60));
    EXPECT_EQ(s->WarriorAttackCheckAxeWarrior(*s), tower->m_uId);
    int p = -1;
    EXPECT_EQ(s->WarriorAttackScanAxeWarrior(*s, &p), tower->m_uId);
    EXPECT_EQ(p, Y16X16::Pack(62, 60));
    // Too far from any place: neither a tower nor a unit.
    CTestSoldier* far = Init(Soldier(39, 4, 1, 66, 60));
    EXPECT_LT(far->WarriorAttackCheckAxeWarrior(*far), 1);
}

} // namespace
