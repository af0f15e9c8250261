// The build-place search on generated maps against a one-shot loop of its
// rules over every square of the eco-sector, its bounded steps, and the
// trees it leaves.
#include "EcoAITestSupport.h"

#include <map>
#include <set>

#include "ai/EcoSpecialBuildingInfos.h"
#include "ai/EcoSquareTiles.h"
#include "ai/ReserveDatabase.h"
#include "ai/resourcemap/AIResourceMap.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"

namespace {

using Place = std::pair<int, int>;  // packed position, grade

// Relies on the mines standing next to each other in the enumeration, from stone to sulfur.
bool IsMine(int type)
{
    return type >= BUILDING_STONEMINE && type <= BUILDING_SULFURMINE;
}

// The passes over a square: n = the buildings its land holds, at least 1.
int Passes(CEcoManager& m, BUILDING_TYPES type, int sx, int sy)
{
    // Mines are measured by land of kind 4, other buildings by kind 0 for the dark race and kind 1
    // for the rest.
    const int kind = IsMine(type) ? 4 : m.GetRace() == RACE_DARK ? 0 : 1;
    const int blocking = CAIEcoSpecialBuildingInfos::Instance()->GetBlockingBitAmount(m.GetRace(), type);
    // A building that blocks nothing counts as one pass, which also keeps the division from a zero
    // divisor.
    const int n = blocking > 0 ? m.GetLandscapeAmount(kind, sx, sy) / blocking : 0;
    return n < 1 ? 1 : n;
}

struct SBrute {
    std::set<Place> places;
    int squares = 0;          // squares the rules look at
    int examinationCalls = 0; // n + 1 per square worth examining
};

// Every square of the map with land of the eco-sector, each element by
// the placement test, in one go.
SBrute BruteForce(CEcoManager& m, BUILDING_TYPES type)
{
    SBrute b;
    // One count serves both axes, so the map is taken to be as high as it is wide.
    const int squares = static_cast<int>(g_cWorld.Width() / 16);
    for (int sy = 0; sy < squares; ++sy)
        for (int sx = 0; sx < squares; ++sx) {
            if (!EcoSquareTiles::IsSearchable(sx, sy, m.GetEcoSectorID()))
                continue;
            // Counted before WorkOnTile has its say, so squares that are looked at and then turned
            // down are included, as they are in the search's own count.
            ++b.squares;
            if (!m.WorkOnTile(type, sx, sy))
                continue;
            const int passes = Passes(m, type, sx, sy);
            // The passes have equal lengths, so a remainder is left out: three passes take 85
            // elements each, 255 together, and the last element of the square is not tested.
            const int tested = passes == 1 ? 256 : 256 / passes * passes;
            // After its passes a square takes one more call, which tests no element and closes it.
            b.examinationCalls += passes + 1;
            for (int j = 0; j < tested; ++j) {
                // Elements run row by row: j = 17 is the second element of the second row, at
                // offset (1, 1).
                const int x = sx * 16 + j % 16, y = sy * 16 + j / 16;
                const int pos = x + y * 65536;
                if (m.GetResourceAmountXY(0x70, x, y) > 0 || m.GetResourceAmountXY(0x60, x, y) > 0)
                    continue;
                if (m.CheckBuildingOverlappingWithinGrid(type, pos))
                    continue;
                const int g = g_cBuildingMgr.CheckForBuild(x, y, m.GetPlayerId(), type, 0);
                // A grade of 0 or less is no place. The grade is kept with the position so that
                // the comparison covers both.
                if (g > 0)
                    b.places.insert({pos, g});
            }
        }
    return b;
}

std::set<Place> TreePlaces(CEcoManager& m, BUILDING_TYPES type)
{
    std::vector<SBUILDINFODATA> nodes;
    m.GetBuildPlace(ECO_GRID_16, type, nodes);
    std::set<Place> s;
    for (const SBUILDINFODATA& n : nodes) {
        EXPECT_EQ(n.m_iResolution, ECO_GRID_16);
        EXPECT_EQ(n.m_iBuildingType, type);
        for (const SPOSS_BUILD_PLACE& p : n.m_vPlaces) {
            // The low half of a position is x and the high half y. Divided by 16 they must give
            // the square of the node that lists the place.
            EXPECT_EQ((p.m_iPosition & 0xFFFF) / 16, n.x);
            EXPECT_EQ((p.m_iPosition >> 16) / 16, n.y);
            // A set would swallow a repeated place silently, so the result of the insertion is
            // checked.
            EXPECT_TRUE(s.insert({p.m_iPosition, p.m_uGrade}).second) << "a place twice";
        }
    }
    return s;
}

struct SSearchRun {
    int result = 0;
    int calls = 0;
    int squares = 0;
    std::map<int, int> callsPerCandidate;       // candidate index -> calls
    std::map<int, std::vector<int>> elements;  // candidate index -> elements per call
};

SSearchRun RunSearch(CEcoManager& m, BUILDING_TYPES type)
{
    SSearchRun r;
    // Result 2 means that the search wants another call; 0 is success and 1 failure.
    do {
        // Taken before the call, because the call may move on to the next candidate and the work
        // has to be booked on the one it began with.
        const SEcoSearchProgress before = m.SearchProgress(type);
        r.result = m.Invoke(type);
        ++r.calls;
        const SEcoSearchProgress after = m.SearchProgress(type);
        // Each call may do only a bounded piece of work, since the search is spread over many of
        // them. The limits are checked on every call and not on the sum.
        EXPECT_LE(after.m_iLastSquares, CEcoManager::kSquaresPerScanCall);
        EXPECT_LE(after.m_iLastElements, 256);
        EXPECT_LE(after.m_iLastPlacementTests, 256);
        r.squares += after.m_iLastSquares;
        // Leaves out the calls of the scan and the closing call, which finds the index already at
        // the number of candidates.
        if (before.m_bScanFinished && before.m_iCandidateIndex < before.m_iCandidates) {
            ++r.callsPerCandidate[before.m_iCandidateIndex];
            r.elements[before.m_iCandidateIndex].push_back(after.m_iLastElements);
        }
    } while (r.result == 2 && r.calls < 100000);
    return r;
}

struct SSearchCase {
    const char* name;
    BUILDING_TYPES type;
    int race;
    bool dark;
};

class PlaceSearchCaseTest : public EcoAITest, public ::testing::WithParamInterface<SSearchCase> {};

TEST_P(PlaceSearchCaseTest, TheTreesHoldExactlyThePlacesOfTheOneShotLoop)
{
    const SSearchCase& c = GetParam();
    worldgen::SEconomyOptions o = ecoaitest::DefaultOptions();
    o.dark = c.dark;
    Start(ecoaitest::EconomyWorld(o), c.race);
    CEcoManager& m = Manager();
    // Worked out before the search runs, on the same untouched map.
    const SBrute brute = BruteForce(m, c.type);
    // Two empty sets would be equal too and prove nothing.
    ASSERT_FALSE(brute.places.empty());
    const SSearchRun run = RunSearch(m, c.type);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(TreePlaces(m, c.type), brute.places);
    EXPECT_EQ(run.squares, brute.squares);
    // The scan: its start, a call per two squares, the call that meets the
    // end; then n + 1 calls per candidate and the closing call.
    EXPECT_EQ(run.calls, 2 + brute.squares / 2 + brute.examinationCalls + 1);
    // Searched again from the start after it finished.
    EXPECT_EQ(RunSearch(m, c.type).result, 0);
    EXPECT_EQ(TreePlaces(m, c.type), brute.places);
}

// The case names become part of the test names, so they must differ and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, PlaceSearchCaseTest,
    ::testing::Values(SSearchCase{"Woodcutter", BUILDING_WOODCUTTERHUT, RACE_ROMAN, false},
                      SSearchCase{"Stonecutter", BUILDING_STONECUTTERHUT, RACE_ROMAN, false},
                      SSearchCase{"Fisher", BUILDING_FISHERHUT, RACE_ROMAN, false},
                      SSearchCase{"CoalMine", BUILDING_COALMINE, RACE_ROMAN, false},
                      SSearchCase{"Vineyard", BUILDING_VINYARD, RACE_ROMAN, false},
                      SSearchCase{"VikingWoodcutter", BUILDING_WOODCUTTERHUT, RACE_VIKING, false},
                      SSearchCase{"ZoviVurudMushroomFarm", BUILDING_MUSHROOMFARM, RACE_DARK, true}),
    [](const ::testing::TestParamInfo<SSearchCase>& i) { return std::string(i.param.name); });

class PlaceSearchTest : public EcoAITest {
protected:
    void SetUp() override { Start(); }
};

TEST_F(PlaceSearchTest, ASquareOfThreeBuildingsIsTestedInThreePassesOf85)
{
    CEcoManager& m = Manager();
    // A square with trees around: its land made room for three woodcutters.
    int sx = -1, sy = -1;
    // Both loops also test sx, so the walk stops at the first square that the search would take as
    // a candidate.
    for (int y = 0; y < 8 && sx < 0; ++y)
        for (int x = 0; x < 8 && sx < 0; ++x)
            if (EcoSquareTiles::IsSearchable(x, y, m.GetEcoSectorID()) && m.WorkOnTile(BUILDING_WOODCUTTERHUT, x, y))
                sx = x, sy = y;
    ASSERT_GE(sx, 0);
    const int blocking = CAIEcoSpecialBuildingInfos::Instance()->GetBlockingBitAmount(RACE_ROMAN, BUILDING_WOODCUTTERHUT);
    ASSERT_GT(blocking, 0);
    // The land amount is stored in one byte, so three times the blocking amount has to fit into
    // it.
    ASSERT_LE(3 * blocking, 255);
    // Sets the count of land kind 1, the one Passes reads for a Roman hut. The assertion below
    // confirms that it is the right byte.
    CAIResourceMap::Record(sx, sy)[CAIResourceMap::kDarkCount + 1] = static_cast<uint8_t>(3 * blocking);
    ASSERT_EQ(Passes(m, BUILDING_WOODCUTTERHUT, sx, sy), 3);
    const SSearchRun run = RunSearch(m, BUILDING_WOODCUTTERHUT);
    ASSERT_EQ(run.result, 0);
    // The square is the first candidate the walk met in that position.
    bool seen = false;
    for (const auto& [index, calls] : run.callsPerCandidate) {
        const std::vector<int>& e = run.elements.at(index);
        // 256 / 3 rounds down to 85. Three calls test 85 elements each and the fourth tests none,
        // so a list of four that begins with 85 marks a square of three passes.
        if (e.size() == 4 && e[0] == 85) {
            EXPECT_EQ(calls, 4);
            EXPECT_EQ(e, (std::vector<int>{85, 85, 85, 0}));
            seen = true;
        } else {
            EXPECT_EQ(calls, static_cast<int>(e.size()));
        }
    }
    // Without this the loop could meet no such square and still succeed.
    EXPECT_TRUE(seen);
    // Element 255 is offset (15, 15), the corner that 3 * 85 = 255 elements, numbered 0 to 254, do
    // not reach.
    for (const Place& p : TreePlaces(m, BUILDING_WOODCUTTERHUT))
        EXPECT_FALSE((p.first & 0xFFFF) == sx * 16 + 15 && (p.first >> 16) == sy * 16 + 15) << "element 255 is never tested";
}

TEST_F(PlaceSearchTest, ASectorThatVanishesEndsTheSearchWithoutATree)
{
    CEcoManager& m = Manager();
    // Leaves the search in the middle of its work, so that the sector disappears under a running
    // search.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m.Invoke(BUILDING_WOODCUTTERHUT), 2);
    const int id = m.GetEcoSectorID();
    // The pointer is kept because the id finds nothing once the sector is unregistered, and the
    // sector has to go back in at the end.
    CEcoSector* sector = g_cESMgr.GetEcoSector(id);
    g_cESMgr.UnregisterEcoSector(id, sector);
    EXPECT_EQ(m.Invoke(BUILDING_WOODCUTTERHUT), 1);
    EXPECT_EQ(m.Tree(BUILDING_WOODCUTTERHUT), nullptr);
    EXPECT_EQ(m.SearchProgress(BUILDING_WOODCUTTERHUT).m_iCandidates, 0);
    // Puts the sector back for the teardown. The checks before it are of the kind that carries on
    // after a failure, so this line is reached even then.
    g_cESMgr.RegisterEcoSector(id, sector, false);
}

TEST_F(PlaceSearchTest, ASeedOutsideTheSquaresChangesNothing)
{
    CEcoManager& m = Manager();
    // A seed off the map is answered with 2, like a running search, but neither a candidate nor a
    // tree comes of it, and the scan does not count as finished.
    EXPECT_EQ(m.Invoke(BUILDING_WOODCUTTERHUT, 70, 3), 2);
    EXPECT_EQ(m.Invoke(BUILDING_WOODCUTTERHUT, 3, -1), 2);
    EXPECT_EQ(m.Tree(BUILDING_WOODCUTTERHUT), nullptr);
    EXPECT_EQ(m.SearchProgress(BUILDING_WOODCUTTERHUT).m_iCandidates, 0);
    EXPECT_FALSE(m.SearchProgress(BUILDING_WOODCUTTERHUT).m_bScanFinished);
    EXPECT_EQ(m.Invoke(BUILDING_NO_BUILDING), 1);
}

TEST_F(PlaceSearchTest, ASeededSearchExaminesOnlyTheSquaresAroundTheSeed)
{
    CEcoManager& m = Manager();
    const int sx = ecoaitest::kCentreX / 16, sy = ecoaitest::kCentreY / 16;
    EXPECT_EQ(m.Invoke(BUILDING_SAWMILL, sx, sy), 2);
    // The seed's square and its eight neighbours, without a scan of the sector.
    EXPECT_EQ(m.SearchProgress(BUILDING_SAWMILL).m_iCandidates, 9);
    // Goes on with the seeded search; calls without a seed do not start it afresh.
    SSearchRun run = RunSearch(m, BUILDING_SAWMILL);
    ASSERT_EQ(run.result, 0);
    std::set<Place> expected;
    // The loop binds to a member of the returned temporary, which keeps the whole result alive
    // until the loop ends.
    for (const Place& p : BruteForce(m, BUILDING_SAWMILL).places)
        if (std::abs((p.first & 0xFFFF) / 16 - sx) <= 1 && std::abs((p.first >> 16) / 16 - sy) <= 1)
            expected.insert(p);
    EXPECT_EQ(TreePlaces(m, BUILDING_SAWMILL), expected);
}

TEST_F(PlaceSearchTest, TheTreeIsReadAtEveryLevel)
{
    CEcoManager& m = Manager();
    ASSERT_EQ(RunSearch(m, BUILDING_SAWMILL).result, 0);
    std::vector<SBUILDINFODATA> bases(1), middles, fine;
    EXPECT_EQ(m.GetBuildPlace(ECO_GRID_64, BUILDING_SAWMILL, bases), static_cast<int>(bases.size()));
    // The list was begun with one blank record to show that results are added behind what is
    // there; the blank is taken out before the bases are used.
    bases.erase(bases.begin());
    ASSERT_FALSE(bases.empty());
    m.GetBuildPlace(ECO_GRID_32, BUILDING_SAWMILL, middles);
    m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, fine);
    const CEcoManagerTree* tree = m.Tree(BUILDING_SAWMILL);
    EXPECT_EQ(tree->GetNrValidOfAllBaseLeafes(ECO_GRID_16), static_cast<int>(fine.size()));
    EXPECT_EQ(tree->GetNrValidOfAllBaseLeafes(ECO_GRID_32), static_cast<int>(middles.size()));
    // 64 down to 16: the finest nodes of each base in slot order, the
    // order GetBuildPlace lists them in.
    std::vector<SBUILDINFODATA> all, part;
    for (SBUILDINFODATA& b : bases) {
        // The output list is refilled on each conversion, not extended, so the parts can be joined
        // base by base.
        EXPECT_EQ(m.ConvertTo(BUILDING_SAWMILL, ECO_GRID_16, &b, part), tree->FindLeaf(64, b.x, b.y)->GetNrValidOfAllSubChilds());
        all.insert(all.end(), part.begin(), part.end());
    }
    ASSERT_EQ(all.size(), fine.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].x, fine[i].x);
        EXPECT_EQ(all[i].y, fine[i].y);
    }
    // 16 up to 64: the base that holds it; sums of the children.
    std::vector<SBUILDINFODATA> up;
    ASSERT_EQ(m.ConvertTo(BUILDING_SAWMILL, ECO_GRID_64, &fine.front(), up), 1);
    // A base of 64 spans four squares of 16 along each axis, so the square index is shifted by
    // two: square 13 lies in base 3.
    EXPECT_EQ(up[0].x, fine.front().x >> 2);
    EXPECT_EQ(up[0].m_iResolution, ECO_GRID_64);
    int trees = 0;
    for (const SBUILDINFODATA& f : fine)
        if (f.x >> 2 == up[0].x && f.y >> 2 == up[0].y)
            trees += f.m_aResources[7];
    // The base holds the sum over its children, so the fine nodes that share its x and y must add
    // up to the same figure.
    EXPECT_EQ(up[0].m_aResources[7], trees);
    SBUILDINFODATA nowhere;
    nowhere.m_iResolution = ECO_GRID_16;
    nowhere.x = 60;
    nowhere.y = 60;
    // A record that names no node gives 0 and also empties the list, which still held the base
    // found above.
    EXPECT_EQ(m.ConvertTo(BUILDING_SAWMILL, ECO_GRID_64, &nowhere, up), 0);
    EXPECT_TRUE(up.empty());
    // No conversion takes place to the same resolution, from a null record, or for a type that has
    // no tree.
    EXPECT_EQ(m.ConvertTo(BUILDING_SAWMILL, ECO_GRID_16, &fine.front(), up), 0);
    EXPECT_EQ(m.ConvertTo(BUILDING_SAWMILL, ECO_GRID_16, nullptr, up), 0);
    EXPECT_EQ(m.ConvertTo(BUILDING_WOODCUTTERHUT, ECO_GRID_64, &fine.front(), up), 0);
    // Around a finest node, its neighbours within the radius.
    std::vector<SBUILDINFODATA> around;
    SBUILDINFODATA centre = fine.front();
    m.GetBuildPlace(BUILDING_SAWMILL, &centre, around, 1);
    for (const SBUILDINFODATA& a : around) {
        EXPECT_LE(std::abs(a.x - centre.x), 1);
        // The centre itself is left out of its neighbourhood.
        EXPECT_FALSE(a.x == centre.x && a.y == centre.y);
    }
    // A place taken is dropped; a record naming no node drops nothing.
    const size_t before = fine.size();
    EXPECT_EQ(m.DiscardPosition(BUILDING_SAWMILL, &fine.front()), 1);
    fine.clear();
    m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, fine);
    EXPECT_EQ(fine.size(), before - 1);
    EXPECT_EQ(m.DiscardPosition(BUILDING_SAWMILL, &nowhere), 0);
    // A type without a tree answers 1, while a tree without such a node answers 0, so a 1 does not
    // prove that something was dropped.
    EXPECT_EQ(m.DiscardPosition(BUILDING_WOODCUTTERHUT, &nowhere), 1);
    EXPECT_TRUE(m.Discard(BUILDING_SAWMILL));
    EXPECT_FALSE(m.Discard(BUILDING_SAWMILL));
    // With the tree gone the call returns 0, whatever the list still holds from before.
    EXPECT_EQ(m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, fine), 0);
}

TEST_F(PlaceSearchTest, TheNearPlaceOfBuildingsIsTheirMeanSquare)
{
    CEcoManager& m = Manager();
    ASSERT_EQ(RunSearch(m, BUILDING_SAWMILL).result, 0);
    std::vector<SBUILDINFODATA> fine;
    m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, fine);
    // The site goes on a place the search itself offered, so its square is known and can be
    // compared with the answer.
    const SPOSS_BUILD_PLACE p = fine.front().m_vPlaces.front();
    const int site = Site(p.m_iPosition & 0xFFFF, p.m_iPosition >> 16, BUILDING_SAWMILL);
    ASSERT_NE(site, 0);
    const SBUILDINFODATA near = m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, site, -1, -1);
    EXPECT_EQ(near.m_iResolution, ECO_GRID_16);
    EXPECT_LE(std::abs(near.x - fine.front().x), 1);
    const SBUILDINFODATA coarse = m.GetBuildPlace(ECO_GRID_64, BUILDING_SAWMILL, site, -1, -1);
    EXPECT_EQ(coarse.m_iResolution, ECO_GRID_64);
    // Resolution 0 marks an answer without a place, here because no building was named.
    EXPECT_EQ(m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, -1, -1, -1).m_iResolution, 0);
    // One id that belongs to no building spoils the whole answer, although the first one is valid.
    EXPECT_EQ(m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, site, 60000, -1).m_iResolution, 0);
}

TEST_F(PlaceSearchTest, PlacesOverlapWithinDistanceFourOrWhereTheBoxesMeet)
{
    CEcoManager& m = Manager();
    const int p = 60 + 60 * 65536;
    // Hunter's huts: boxes of one element to each side.
    EXPECT_TRUE(m.AreBuildingsOverlapped(BUILDING_HUNTERHUT, p, BUILDING_HUNTERHUT, p + 4));
    // (4, 4) still counts as distance 4, because a step along this diagonal moves both axes at
    // once. At (4, -1) the signs are opposed and the parts add up to 5.
    EXPECT_TRUE(m.AreBuildingsOverlapped(BUILDING_HUNTERHUT, p, BUILDING_HUNTERHUT, p + 4 * 65536 + 4));
    // At distance 5 the boxes cover x 59 to 61 and 64 to 66, so neither rule applies.
    EXPECT_FALSE(m.AreBuildingsOverlapped(BUILDING_HUNTERHUT, p, BUILDING_HUNTERHUT, p + 5));
    // Castle boxes reach 2 to each side: at (4, -1), five apart, they meet.
    EXPECT_TRUE(m.AreBuildingsOverlapped(BUILDING_CASTLE, p, BUILDING_CASTLE, p + 4 - 65536));
    // The castle boxes end at x 62 and begin again at 67, and 9 is beyond the distance rule.
    EXPECT_FALSE(m.AreBuildingsOverlapped(BUILDING_CASTLE, p, BUILDING_CASTLE, p + 9));

    int x, y;
    ASSERT_TRUE(FindPlace(BUILDING_SAWMILL, ecoaitest::kComputer, 40, 45, x, y));
    const int building = Standing(x, y, BUILDING_SAWMILL);
    ASSERT_NE(building, 0);
    // Overlap is measured from the ensign's position, so the offsets below are taken from there.
    // The answer is the id of the building in the way, or 0.
    const int ensign = CBuildingMgr::GetBuilding(building)->m_iEnsignPos;
    EXPECT_EQ(m.CheckBuildingOverlappingWithinGrid(BUILDING_SAWMILL, ensign + 1), building);
    EXPECT_EQ(m.CheckBuildingOverlappingWithinGrid(BUILDING_SAWMILL, ensign + 40), 0);

    // The second record stays blank and must not block anything.
    std::vector<SReservedPlace> records(2);
    records[0].m_eType = BUILDING_SAWMILL;
    records[0].m_iPlace = p;
    EXPECT_EQ(CReserveDatabase::IsBuildingPlaceAvailable(&m, BUILDING_SAWMILL, p + 2, records), 0);
    EXPECT_EQ(CReserveDatabase::IsBuildingPlaceAvailable(&m, BUILDING_SAWMILL, p + 20, records), 1);
    // Both places of a record count: p + 21 is now one element from the second, while p + 30 is
    // eight away from it and free.
    records[0].m_iSecondPlace = p + 22;
    EXPECT_EQ(CReserveDatabase::IsBuildingPlaceAvailable(&m, BUILDING_SAWMILL, p + 21, records), 0);
    EXPECT_EQ(CReserveDatabase::IsBuildingPlaceAvailable(&m, BUILDING_SAWMILL, p + 30, records), 1);
}

TEST(EcoManagerTreeTest, TheNearWindowIsHalfOpen)
{
    const struct {
        int x, y;
        bool found;
    } cases[] = {{9, 9, true}, {9, 10, true}, {10, 9, true}, {10, 10, true}, {11, 10, false}, {10, 11, false}, {8, 9, false}};
    // With centre 10 and radius 1 the window takes 9 and 10 on each axis but not 11: the lower
    // edge belongs to it, the upper one does not. Each case has a tree of its own, so a hit can
    // come only from its one leaf.
    for (const auto& c : cases) {
        CEcoManagerTree tree;
        tree.CreateBaseLeaf(BUILDING_SAWMILL, c.x, c.y, {{c.x * 16 + c.y * 16 * 65536, 1}});
        const CEcoManagerLeaf* l = tree.FindNearLeaf(ECO_GRID_16, 10, 10, 1);
        EXPECT_EQ(l != nullptr, c.found) << c.x << "," << c.y;
    }
}

TEST(EcoManagerTreeTest, RemovingABaseNodeMovesTheLastIntoItsSlot)
{
    CEcoManagerTree tree;
    // Squares 0, 4, 8 and 12 lie in four different bases, with x 0 to 3. Square 1, added next,
    // falls into base 0 as its second child.
    for (int sx : {0, 4, 8, 12})
        tree.CreateBaseLeaf(BUILDING_SAWMILL, sx, 0, {{sx * 16, 1}});
    tree.CreateBaseLeaf(BUILDING_SAWMILL, 1, 0, {{16, 2}});
    ASSERT_EQ(tree.GetNrBaseLeaves(), 4);
    EXPECT_EQ(tree.GetBaseLeaf(0)->GetNrValidOfAllSubChilds(), 2);
    // Slot 1 is filled with the last base, x = 3, instead of moving the others down. A slot number
    // held from before may therefore name another base after a removal.
    EXPECT_EQ(tree.RemoveLeaf(1), 1);
    int x, y;
    tree.GetBaseLeaf(1)->GetPosition(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(tree.GetNrBaseLeaves(), 3);
    // Three bases are left in slots 0 to 2, so slot 3 is out of range and nothing is removed.
    EXPECT_EQ(tree.RemoveLeaf(3), 0);
    SBUILDINFODATA none;
    none.m_iResolution = ECO_GRID_16;
    // Square 5 would lie in base 1, which has just been removed.
    none.x = 5;
    EXPECT_EQ(tree.RemoveLeaf(&none), 0) << "an empty slot is no match";
    SBUILDINFODATA fine;
    fine.m_iResolution = ECO_GRID_16;
    fine.x = 1;
    // Removing one child leaves the base and its other child, square 0, in place.
    EXPECT_EQ(tree.RemoveLeaf(&fine), 1);
    EXPECT_EQ(tree.FindLeaf(ECO_GRID_16, 1, 0), nullptr);
    EXPECT_NE(tree.FindLeaf(ECO_GRID_16, 0, 0), nullptr);
}

} // namespace
