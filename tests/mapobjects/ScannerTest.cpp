// Square lists, war-map searches, iterators, land tests and the fog's
// sight table.
#include <map>
#include <vector>

#include "WarMapTestSupport.h"
#include "mapobjects/FindBuildings.h"
#include "mapobjects/FindEnemyBuildings.h"
#include "mapobjects/FindEnemyFighters.h"
#include "mapobjects/FogSight.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/VWList.h"

namespace {

using ScannerTest = WarMapTest;

// Returns the squares of 16 x 16 elements in list order, so the tests can check the order too. The
// end mark (-1, -1) is looked up in the raw data at Count() + 1, not at Count().
std::vector<std::pair<int, int>> Squares(int x, int y, int radius)
{
    CVWList list;
    list.CalculateOverlappingSquares(x, y, radius);
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back({list.SquareX(i), list.SquareY(i)});
    EXPECT_EQ(list.m_iData[list.Count() + 1][0], -1);
    EXPECT_EQ(list.m_iData[list.Count() + 1][1], -1);
    return out;
}

TEST_F(ScannerTest, OverlappingSquares)
{
    using V = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Squares(5, 5, 0), (V{{0, 0}}));
    // The list ends two squares from the centre's own, even for a radius of 100 or 200. That gives
    // 5 x 5 = 25 squares in the open and 3 x 3 = 9 in a map corner, here (0, 0) to (2, 2).
    EXPECT_EQ(Squares(5, 5, 100).size(), 9u);
    EXPECT_EQ(Squares(5, 5, 100).back(), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(Squares(63, 40, 1), (V{{3, 2}, {4, 2}}));  // x & 15 = 15: the right one only
    EXPECT_EQ(Squares(128, 128, 200).size(), 25u);
    EXPECT_EQ(Squares(255, 255, 200).size(), 9u);
    // Rows in order, then columns.
    const V around = Squares(136, 136, 9);
    // The missing corners fit a hex grid, where offsets of equal sign count as the larger one and
    // offsets of opposite sign as their sum. From (136, 136) the nearest element of square (7, 7)
    // is (127, 127) at 9, but that of (9, 7) is (144, 127) at 8 + 9 = 17.
    EXPECT_EQ(around, (V{{7, 7}, {8, 7}, {7, 8}, {8, 8}, {9, 8}, {8, 9}, {9, 9}}));
}

TEST_F(ScannerTest, NearestEnemyFighterTiesGoToTheFirstSquare)
{
    // Both swordsmen of player 2 stand 10 from (40, 40). The one in square (1, 2) wins because its
    // square is listed first, although it was placed second.
    Place(ENTITY_KIND_HOMLING, 31, 2, 2, 50, 40);  // square (3, 2)
    CTestEntity* left = Place(ENTITY_KIND_HOMLING, 31, 2, 2, 30, 40);  // square (1, 2)
    Place(ENTITY_KIND_HOMLING, 31, 2, 3, 39, 40);   // an ally of player 1
    Place(ENTITY_KIND_HOMLING, 31, 0, 2, 41, 40);   // a worker
    EXPECT_EQ(CScanner::FindNearestEnemyFighter(40, 40, 20, 1), left->m_iPosition);
    EXPECT_EQ(CScanner::FindNearestEnemyFighter(40, 40, 9, 1), -1);  // listed squares, out of range
    EXPECT_EQ(CScanner::FindNearestOwnFighter(40, 40, 20, 3), Y16X16::Pack(39, 40));
    EXPECT_EQ(CScanner::FindNearestAllyFighter(40, 40, 20, 1), Y16X16::Pack(39, 40));
    EXPECT_EQ(CScanner::FindNearestEnemyBowman(40, 40, 20, 1), -1);
    EXPECT_EQ(CScanner::FindNearestEnemySwordsman(40, 40, 20, 1), left->m_iPosition);
    // The masks count bits from 0: kind mask 1 is selection 0, the workers, and player mask 0x2 is
    // player 2. So the worker that the fighter searches pass over is the match here.
    EXPECT_EQ(CScanner::FindNearestFighter(40, 40, 20, 1, 0x2), Y16X16::Pack(41, 40));
    EXPECT_EQ(CScanner::FindAnyEnemyFighter(40, 40, 10, CScanner::kFighterKinds, 1), 1);
    EXPECT_EQ(CScanner::FindAnyEnemyFighter(40, 40, 9, CScanner::kFighterKinds, 1), 0);
    EXPECT_TRUE(CScanner::CheckIfAEnemyUnitMayBeInRange(40, 40, 9, 1));
    EXPECT_FALSE(CScanner::CheckIfAEnemyUnitMayBeInRange(200, 200, 9, 1));
    // Radius 1 reaches the units on both sides of (40, 40); radius 0 covers that element alone,
    // where nobody stands.
    EXPECT_EQ(CScanner::FindAnyHomlingOrVehicle(40, 40, 1, 3), 1);
    EXPECT_EQ(CScanner::FindAnyHomlingOrVehicle(40, 40, 1, 2), 1);
    EXPECT_EQ(CScanner::FindAnyHomlingOrVehicle(40, 40, 0, 2), 0);
}

TEST_F(ScannerTest, AnyEnemySkipsSquaresOfLowInfluence)
{
    // A level-1 swordsman (value 2): 16 in its square, 2 around.
    Place(ENTITY_KIND_HOMLING, 29, 2, 2, 56, 40);  // square (3, 2)
    EXPECT_EQ(CScanner::FindAnyEnemyFighter(40, 40, 20, CScanner::kFighterKinds, 1), 1);
    // The swordsman himself stays in the war map, so the 0 that follows comes from the skipped
    // squares and not from a missing unit.
    CInfluMap::Init();  // the influence says nobody is there
    EXPECT_EQ(CScanner::FindAnyEnemyFighter(40, 40, 20, CScanner::kFighterKinds, 1), 0);
    // The iterator obeys the influence in the same way as the single search, so both must change
    // together.
    CFindEnemyFighters it(40, 40, 20, CScanner::kFighterKinds, 1);
    EXPECT_EQ(it.NextFighter(), 0);
}

TEST_F(ScannerTest, IteratorsStepThroughEveryMatch)
{
    CTestEntity* f1 = Place(ENTITY_KIND_HOMLING, 31, 2, 2, 40, 40);
    CTestEntity* f2 = Place(ENTITY_KIND_HOMLING, 31, 3, 2, 60, 40);
    Place(ENTITY_KIND_HOMLING, 31, 3, 2, 90, 40);  // too far
    std::vector<int> found;
    // From (45, 40) the fighters stand at 5, 15 and 45, so radius 20 takes the first two, in the
    // order of their squares (2, 2) and (3, 2).
    CFindEnemyFighters fighters(45, 40, 20, CScanner::kFighterKinds, 1);
    while (fighters.NextFighter())
        found.push_back(fighters.m_iId);
    EXPECT_EQ(found, (std::vector<int>{f1->m_uId, f2->m_uId}));
    // The end of the iteration clears the pointer, so the last match has to be kept by the caller
    // if it is needed after the loop.
    EXPECT_EQ(fighters.m_pFighter, nullptr);

    CTestEntity* tower = Place(ENTITY_KIND_BUILDING, 46, 12, 2, 44, 44);
    CTestEntity* hut = Place(ENTITY_KIND_BUILDING, 10, 0, 3, 46, 44);
    // It stands only 3 from the centre of the searches below, so its missing ready flag is what
    // keeps it out.
    Place(ENTITY_KIND_BUILDING, 10, 0, 2, 48, 44, true, 0);  // not ready
    found.clear();
    CFindBuildings all(45, 44, 10);
    while (all.NextBuilding())
        found.push_back(all.m_iId);
    // Both buildings lie in square (2, 2) and 1 from the centre in x. Within a square the one
    // placed later comes first, so the order is the reverse of the placing.
    EXPECT_EQ(found, (std::vector<int>{hut->m_uId, tower->m_uId}));
    found.clear();
    CFindEnemyBuildings enemy(45, 44, 10, 1, false);
    while (enemy.NextBuilding())
        found.push_back(enemy.m_iId);
    EXPECT_EQ(found, (std::vector<int>{tower->m_uId}));
    // With the last argument true only towers count: the hut is none, and the tower belongs to
    // player 2, who is asking.
    CFindEnemyBuildings towers(45, 44, 10, 2, true);
    EXPECT_EQ(towers.NextBuilding(), 0);
}

TEST_F(ScannerTest, EnemyCastleStrength)
{
    CTestEntity* castle = Place(ENTITY_KIND_BUILDING, 48, 12, 2, 50, 40);
    CTestEntity* sword = Place(ENTITY_KIND_HOMLING, 31, 2, 2, 50, 40, false);
    CTestEntity* bow = Place(ENTITY_KIND_HOMLING, 34, 3, 2, 50, 40, false);
    // Static, because the callback below captures nothing and could not reach a local. It is
    // assigned in a statement of its own, so each run replaces the ids of the run before.
    static std::map<int, std::vector<uint16_t>> soldiers;
    soldiers = {{castle->m_uId, {sword->m_uId, bow->m_uId}}};
    // Stands in for the tower's garrison: it writes at most max ids and returns how many it wrote.
    ScannerServices().TowerSoldiers = [](const IEntity& b, uint16_t* ids, int max) {
        int n = 0;
        for (uint16_t id : soldiers[b.m_uId])
            if (n < max)
                ids[n++] = id;
        return n;
    };
    // The castle stands at x = 50, so the cases lie 10, 20 and 20 away. At 10 the strength is not
    // divided: 64 for the swordsman, 64 * 2 for the bowman and 4 on top make 196. Radius 19 misses
    // the castle by one, and then its soldiers do not count either.
    struct SCase {
        int x, radius;
        SEvalTowersResult expected;
    } cases[] = {
        {40, 12, {1, 1, 1, 196}},
        // At distance 20: swordsman 64 / 20 = 3, bowman (64 / 20) * 2 = 6.
        {30, 20, {1, 1, 1, 3 + 6 + 4}},
        {30, 19, {0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        SEvalTowersResult r;
        CScanner::EvaluateTowers(r, c.x, 40, c.radius, 1);
        EXPECT_EQ(r.enemyTowers, c.expected.enemyTowers) << c.x;
        EXPECT_EQ(r.enemySwordsmen, c.expected.enemySwordsmen);
        EXPECT_EQ(r.enemyBowmen, c.expected.enemyBowmen);
        EXPECT_EQ(r.enemyStrength, c.expected.enemyStrength);
    }
    SFindNearestResult nearest;
    // The last argument is a mask of players, with player n at bit n - 1: 0x2 asks for player 2,
    // the castle's owner, and 0x1 for player 1, who has no tower.
    EXPECT_EQ(CScanner::FindNearestTowerInSector(nearest, 40, 40, 30, 0x2), 1);
    EXPECT_EQ(nearest.id, castle->m_uId);
    EXPECT_EQ(nearest.distance, 10);
    EXPECT_EQ(CScanner::FindNearestTowerInSector(nearest, 40, 40, 30, 0x1), 0);
    // A search without a match still writes the result: the 10 of the search before gives way to
    // 0x4000, which loses against a real distance in a comparison for the nearest.
    EXPECT_EQ(nearest.distance, 0x4000);
}

TEST_F(ScannerTest, FightersByside)
{
    Place(ENTITY_KIND_HOMLING, 31, 2, 1, 40, 40);   // own swordsman, value 4, distance 0
    Place(ENTITY_KIND_HOMLING, 34, 3, 3, 60, 40);   // allied bowman, distance 20
    Place(ENTITY_KIND_HOMLING, 29, 2, 2, 45, 40);   // enemy swordsman, value 2
    Place(ENTITY_KIND_HOMLING, 29, 0, 2, 44, 40);   // worker: not counted
    SEvalFightersResult e;
    CScanner::EvaluateFighters(e, 40, 40, 20, 1);
    EXPECT_EQ(e.ownCount, 1);
    // A fighter near the centre gives 16 times his value: 4 * 16 = 64 here, and 2 * 16 = 32 for
    // the enemy at distance 5. The ally at 20 is divided by his distance, and 64 / 20 is cut to 3.
    EXPECT_EQ(e.ownStrength, 64);
    EXPECT_EQ(e.allyCount, 1);
    EXPECT_EQ(e.allyStrength, 64 / 20);
    EXPECT_EQ(e.enemyCount, 1);
    EXPECT_EQ(e.enemyStrength, 32);
    SCountFightersResult c;
    CScanner::CountFighters(c, 40, 40, 20, 1);
    EXPECT_EQ(c.ownBowmen, 0);
    EXPECT_EQ(c.ownFighters, 1);
    EXPECT_EQ(c.alliedBowmen, 1);
    // The allied numbers of CountFighters include the player's own men: the own swordsman and the
    // allied bowman make 2. EvaluateFighters above keeps the two apart, with 1 each.
    EXPECT_EQ(c.alliedFighters, 2);
    EXPECT_EQ(c.enemyBowmen, 0);
    EXPECT_EQ(c.enemyFighters, 1);
}

TEST_F(ScannerTest, NearMyLandInStraightLinesOnly)
{
    // Gives one element to an owner and keeps the owner map in step. Byte 0 of a square holds the
    // bits of the owners inside it, byte 1 those of owners in it or in a square beside it. Setting
    // the tile id alone would leave the two in disagreement.
    auto own = [](int x, int y, int owner) {
        g_cWorld.m_pTileIds->m_pData[g_cWorld.WorldIdx(x, y)] = static_cast<uint16_t>(owner);
        COwnerMap::Square(x >> 4, y >> 4)[0] |= static_cast<uint8_t>(1 << (owner - 1));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((x >> 4) + dx >= 0)
                    COwnerMap::Square((x >> 4) + dx, (y >> 4) + dy)[1] |= static_cast<uint8_t>(1 << (owner - 1));
    };
    own(104, 100, 1);   // 4 steps in direction 0 from (100, 100)
    own(120, 125, 1);   // 5 steps in direction 0 from (115, 125)
    own(140, 141, 1);   // between two directions from (138, 140)
    // The answer is 0 on own land, 1 when a straight line meets it within 4 steps, and -1
    // otherwise. From (138, 140) the owned element lies at offset (2, 1), which is close but on no
    // straight line.
    struct SCase {
        int x, y, expected;
    } cases[] = {{104, 100, 0}, {100, 100, 1}, {115, 125, -1}, {138, 140, -1}, {200, 200, -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(CScanner::IsNearMyLand(1, c.x, c.y), c.expected) << c.x << "," << c.y;
    // Near the map edge every step is tested against the map.
    own(3, 0, 1);
    EXPECT_EQ(CScanner::IsNearMyLand(1, 0, 0), 1);
}

TEST_F(ScannerTest, AreaTests)
{
    g_cWorld.m_pTileIds->m_pData[g_cWorld.WorldIdx(50, 50)] = 2;
    EXPECT_EQ(CScanner::IsAreaCompletelyOwned(50, 50, 0, 2), 1);
    // Radius 1 takes in the neighbours, which player 2 does not own, and one such element is
    // enough for a 0.
    EXPECT_EQ(CScanner::IsAreaCompletelyOwned(50, 50, 1, 2), 0);
    EXPECT_EQ(CScanner::IsAreaCompletelyGreen(50, 50, 3), 1);
    g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(51, 50)] |= WORLD_FLAG_DARK_LAND;
    // One dark element at distance 1 spoils the whole area of radius 3.
    EXPECT_EQ(CScanner::IsAreaCompletelyGreen(50, 50, 3), 0);
    EXPECT_EQ(CScanner::IsAreaCompletelyDarkLand(51, 50, 0), 1);
    EXPECT_EQ(CScanner::IsAreaCompletelyDarkLand(51, 50, 1), 0);
    // Positions off the map are skipped.
    g_cWorld.m_pTileIds->m_pData[0] = 2;
    EXPECT_EQ(CScanner::IsAreaCompletelyOwned(0, 0, 0, 2), 1);
}

TEST_F(ScannerTest, CountHomlingsStopsAtTheLimit)
{
    // Static for the two callbacks below, which capture nothing. It is cleared first because the
    // ids of an earlier run would otherwise stay in it.
    static std::vector<int> ids;
    ids.clear();
    for (int i = 0; i < 5; ++i)
        ids.push_back(Place(ENTITY_KIND_HOMLING, 7, 0, 1, 40 + i, 40)->m_uId);
    ids.push_back(Place(ENTITY_KIND_HOMLING, 7, 0, 1, 90, 40)->m_uId);  // out of range
    // The two callbacks form a chain in the order of placing: the first id for type 7 of player 1,
    // then each following one, and 0 at the end or for any other type and player.
    ScannerServices().FirstHomlingId = [](int type, int player) { return type == 7 && player == 1 ? ids[0] : 0; };
    ScannerServices().NextHomlingId = [](int id) {
        for (size_t i = 0; i + 1 < ids.size(); ++i)
            if (ids[i] == id)
                return ids[i + 1];
        return 0;
    };
    // Both lists end with a 0. Player 2 has no such worker, so asking for him adds nothing to the
    // count.
    const int types[] = {7, 0}, players[] = {1, 2, 0};
    EXPECT_EQ(CScanner::CountHomlings(40, 40, 10, types, players, 0, 100), 5);
    // Five workers are in range, at distances 0 to 4, but the count stops at the limit of 3.
    EXPECT_EQ(CScanner::CountHomlings(40, 40, 10, types, players, 0, 3), 3);
    EXPECT_EQ(CScanner::CountHomlings(40, 40, 10, types, players, 4, 100), 0);
}

TEST_F(ScannerTest, FogSightTable)
{
    static bool manned = false;
    ScannerServices().TowerOccupied = [](const IEntity&) { return manned; };
    // A radius of 0 means that the entity clears no fog. The building of type 50 belongs to an
    // enemy and is not flagged ready, yet the flag for revealing fog gives it 25.
    struct SCase {
        int kind, type, selection, owner;
        uint32_t flags;
        int radius;
    } cases[] = {
        {ENTITY_KIND_HOMLING, 7, 0, 1, ENTITY_FLAG_READY, 0},        // worker
        {ENTITY_KIND_HOMLING, 48, 1, 1, ENTITY_FLAG_READY, 25},      // thief
        {ENTITY_KIND_HOMLING, 31, 2, 3, ENTITY_FLAG_READY, 15},      // ally's soldier
        {ENTITY_KIND_HOMLING, 31, 2, 2, ENTITY_FLAG_READY, 0},       // enemy
        {ENTITY_KIND_HOMLING, 31, 2, 1, 0, 0},                       // not ready
        {ENTITY_KIND_SHIP, 2, 6, 1, ENTITY_FLAG_READY, 25},
        {ENTITY_KIND_WHEELER, 5, 7, 1, ENTITY_FLAG_READY, 20},
        {ENTITY_KIND_BUILDING, 31, 0, 1, ENTITY_FLAG_READY, 20},
        {ENTITY_KIND_BUILDING, 45, 12, 1, ENTITY_FLAG_READY, 45},
        {ENTITY_KIND_BUILDING, 46, 12, 1, ENTITY_FLAG_READY, 0},     // unmanned
        {ENTITY_KIND_BUILDING, 50, 0, 2, ENTITY_FLAG_REVEALS_FOG, 25},
        {ENTITY_KIND_BUILDING, 51, 0, 1, ENTITY_FLAG_READY, 0},
        {ENTITY_KIND_ANIMAL, 3, 0, 1, ENTITY_FLAG_READY, 0},
    };
    const unsigned allies = CAlliances::AllyMaskOf(1);
    for (const SCase& c : cases) {
        CTestEntity* e = Place(c.kind, c.type, c.selection, c.owner, 70, 80, false, c.flags);
        int x = 0, y = 0;
        EXPECT_EQ(FogSightOf(e->m_uId, allies, x, y), c.radius) << c.kind << " " << c.type;
        // The position is compared only where there is sight. x * 1000 + y checks both coordinates
        // at once: 70 * 1000 + 80 = 70080.
        if (c.radius) {
            EXPECT_EQ(x * 1000 + y, 70080);
        }
    }
    // The same tower type gave 0 in the table while unmanned; with the callback answering true it
    // sees 35 far.
    CTestEntity* tower = Place(ENTITY_KIND_BUILDING, 46, 12, 1, 70, 80, false);
    int x = 0, y = 0;
    manned = true;
    EXPECT_EQ(FogSightOf(tower->m_uId, allies, x, y), 35);
}

} // namespace
