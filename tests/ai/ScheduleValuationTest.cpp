// What the schedule makes of a candidate place: the score by building
// type, the penalty of the land it takes, the resource in reach, the best
// of a square's places and the squares worth a look.
#include "EcoAITestSupport.h"

#include <memory>
#include <vector>

#include "ai/EcoManagerTypes.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/ProductionDataTab.h"
#include "ai/ReserveEntry.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "world/Grid.h"
#include "world/Y16X16.h"

namespace {

// sx and sy count squares of 16 by 16 elements, not elements.
struct SCandidate {
    int sx, sy, amount;
};

class ScheduleValuationTest : public EcoAITest {
protected:
    CSchedule& MakeSchedule(int race = RACE_ROMAN)
    {
        // Start has to come first, because Manager() and the map that the tests search belong to
        // the running game.
        Start(race);
        return Frame(Manager()).Schedule();
    }
    // The first square of the map (row by row) that passes the test.
    template <class Fn>
    static bool FindSquare(Fn fn, int& sx, int& sy)
    {
        const int n = static_cast<int>(g_cWorld.Width()) / 16;
        for (sy = 0; sy < n; ++sy)
            for (sx = 0; sx < n; ++sx)
                if (fn(sx, sy))
                    return true;
        // On failure sx and sy have run past the last square and name no place, so callers must
        // assert the result before using them.
        return false;
    }
    // A square neither on nor near river, water or land of kind 2.
    bool PlainSquare(int& sx, int& sy)
    {
        IAIEcoManager& m = Manager();
        // Each condition excluded here, bar the eco-sector test, would change the area penalty, so
        // scores on such a square show only the terms under test. The eco-sector is tested at the
        // square's centre element.
        return FindSquare([&m](int x, int y) {
            return m.IsMyEcoSector(x * 16 + 8, y * 16 + 8) && !m.HasRiverAround(x, y) && !m.HasWaterAround(x, y) &&
                   !m.HasRiver(x, y) && m.GetLandscapeAmount(2, x, y) == 0;
        }, sx, sy);
    }
    static void SetCandidates(CSchedule& s, int code, const std::vector<SCandidate>& entries)
    {
        // This replaces the task's whole filter, so candidates of an earlier call do not linger.
        CResourceManagerTask* task = s.GetResourceManager(code);
        // The assertion leaves only this helper, not the calling test, which goes on without
        // candidates.
        ASSERT_NE(task, nullptr);
        task->m_pFilter = std::make_unique<CFilter>(CResourceManagerTask::kFilterSize);
        for (const SCandidate& e : entries)
            task->m_pFilter->AddFilterEntry(new CResourceFilter(e.sx, e.sy, e.amount));
    }
    // Square (5, 5) gives element (88, 88).
    static int Centre(int sx, int sy) { return Y16X16::Pack(sx * 16 + 8, sy * 16 + 8); }
};

TEST_F(ScheduleValuationTest, ResidencesScoreTheGradeAloneAndOthersNothing)
{
    CSchedule& s = MakeSchedule();
    struct SCase {
        BUILDING_TYPES type;
        int grade, expected;
    };
    // The score is 1000 less 80 a grade: 920 for grade 1, 840 for grade 2 and 360 for grade 8. The
    // types expected at 0 include one outside the enum, which must not be scored either.
    const SCase cases[] = {
        {BUILDING_RESIDENCEMEDIUM, 1, 920}, {BUILDING_RESIDENCEMEDIUM, 8, 360}, {BUILDING_BARRACKS, 2, 840},
        {BUILDING_BIGTEMPLE, 8, 360},       {BUILDING_MARKETPLACE, 1, 0},       {BUILDING_STORAGEAREA, 1, 0},
        {BUILDING_CASTLE, 1, 0},            {BUILDING_NO_BUILDING, 1, 0},       {static_cast<BUILDING_TYPES>(99), 1, 0},
    };
    // Two distant places with the same expected score show that neither the position nor the way
    // to reference and target counts here.
    for (const SCase& c : cases)
        for (int place : {Y16X16::Pack(60, 60), Y16X16::Pack(3, 100)})
            EXPECT_EQ(s.GeneralValuation(c.type, 1, place, Y16X16::Pack(20, 20), Y16X16::Pack(90, 30), true, c.grade),
                      c.expected)
                << c.type << " grade " << c.grade;
}

TEST_F(ScheduleValuationTest, ATowerLosesAThousandPerTowerWithin19AndFiveAStepToTheTarget)
{
    CSchedule& s = MakeSchedule();
    int x = 0, y = 0;
    ASSERT_TRUE(FindPlace(BUILDING_GUARDTOWERSMALL, ecoaitest::kComputer, 60, 50, x, y));
    const int place = Y16X16::Pack(x, y);
    // Seven steps to the target at five each give the 35 taken off below.
    const int target = Y16X16::Pack(x + 7, y);
    EXPECT_EQ(s.GeneralValuation(BUILDING_GUARDTOWERSMALL, 1, place, 0, target, true, 4), 1000 - 12 - 35);
    // Towers at distances 10 and 19 count, one at 20 does not; a big
    // tower is another type.
    int tx = 0, ty = 0;
    std::vector<int> distances;
    // Apart, so that no tower stands by another's flag.
    for (auto [dx, dy] : {std::pair{10, 0}, std::pair{0, 19}, std::pair{-20, 0}}) {
        // FindPlace may settle on another place than the one asked for, so the distances are
        // measured from the place it returns.
        ASSERT_TRUE(FindPlace(BUILDING_GUARDTOWERSMALL, ecoaitest::kComputer, x + dx, y + dy, tx, ty));
        ASSERT_NE(Standing(tx, ty, BUILDING_GUARDTOWERSMALL), 0);
        distances.push_back(Grid::Distance(tx - x, ty - y));
    }
    int near = 0;
    for (int d : distances)
        near += d < 20 ? 1 : 0;
    // At least one tower must count and at least one must not, or the test would not show where
    // the limit lies.
    ASSERT_GE(near, 1);
    ASSERT_LT(near, 3) << "one tower should stand 20 or more away";
    std::vector<int> ids;
    s.EcoManager()->GetBuildingIDs(BUILDING_GUARDTOWERSMALL, ids);
    // The valuation is expected to count towers of the eco-sector, so one standing outside it
    // would make near too high.
    ASSERT_EQ(ids.size(), 3u) << "every tower in the eco-sector";
    // The score has no floor at 0: with two towers near it is 953 - 2000 = -1047.
    EXPECT_EQ(s.GeneralValuation(BUILDING_GUARDTOWERSMALL, 1, place, 0, target, true, 4), 1000 - 12 - 35 - 1000 * near);
    EXPECT_EQ(s.GeneralValuation(BUILDING_GUARDTOWERBIG, 1, place, 0, target, true, 4), 1000 - 12 - 35);
}

TEST_F(ScheduleValuationTest, AWaterworksWantsTheRiverInOrAroundItsSquare)
{
    CSchedule& s = MakeSchedule();
    IAIEcoManager& m = *s.EcoManager();
    int sx = 0, sy = 0;
    // In the square: 25 a step to the square's first river element (its
    // window is shifted by one element, so it may lie in the next square
    // or be missing) and one a step to the reference.
    ASSERT_TRUE(FindSquare([&m](int x, int y) { return m.HasRiver(x, y); }, sx, sy));
    // The cost is measured from the river element that the manager reports, not from the nearest
    // one.
    const int river = m.GetFirstRiverPos(sx, sy);
    const int centre = Centre(sx, sy);
    const int steps = Grid::Distance(Y16X16::X(centre) - Y16X16::X(river), Y16X16::Y(centre) - Y16X16::Y(river));
    EXPECT_EQ(s.GeneralValuation(BUILDING_WATERWORKHUT, 1, centre, centre, 0, false, 3), 2000 - 25 * steps);
    // The reference lies at row 2 of the square and the place at row 8, so six steps cost six
    // points.
    EXPECT_EQ(s.GeneralValuation(BUILDING_WATERWORKHUT, 1, centre, Y16X16::Pack(sx * 16 + 8, sy * 16 + 2), 0, false, 3),
              2000 - 25 * steps - 6);
    ASSERT_TRUE(FindSquare([&m](int x, int y) { return !m.HasRiver(x, y) && m.HasRiverAround(x, y); }, sx, sy));
    // With a river only in the neighbouring squares the score starts at 1500 and takes a fixed 25
    // steps instead of a measured distance, which gives 875.
    EXPECT_EQ(s.GeneralValuation(BUILDING_WATERWORKHUT, 1, Centre(sx, sy), Centre(sx, sy), 0, false, 3), 1500 - 25 * 25);
    ASSERT_TRUE(FindSquare([&m](int x, int y) { return !m.HasRiver(x, y) && !m.HasRiverAround(x, y); }, sx, sy));
    EXPECT_EQ(s.GeneralValuation(BUILDING_WATERWORKHUT, 1, Centre(sx, sy), Centre(sx, sy), 0, false, 3), 0);
}

TEST_F(ScheduleValuationTest, TargetTermsPunishAPlaceFartherThanItsReferenceAndRewardTheLastStep)
{
    CSchedule& s = MakeSchedule();
    int sx = 0, sy = 0;
    ASSERT_TRUE(PlainSquare(sx, sy));
    const int px = sx * 16 + 8, py = sy * 16 + 8;
    const int place = Y16X16::Pack(px, py);
    const int reference = Y16X16::Pack(px + 3, py);
    // Three steps to the reference and grade 2, at ten each, leave 2950. A plain square is needed,
    // as an area penalty would lower this too.
    const int base = 3000 - 10 * 3 - 10 * 2;
    // A target of 0 means none, so the last-step flag has no effect even though it is set.
    ASSERT_EQ(s.GeneralValuation(BUILDING_SAWMILL, 1, place, reference, 0, true, 2), base) << "no target: no terms";
    struct SCase {
        const char* name;
        int target;
        bool flag;
        int expected;
    };
    // A place farther from the target than its reference loses 200 for each step of difference:
    // 2950 - 600 = 2350. Being nearer earns nothing by itself. The last step adds 1000 less ten a
    // step to the target, which gives 2350 + 870 = 3220 and 2950 + 930 = 3880.
    const SCase cases[] = {
        // dt = 13 from the place, dr = 10 from the reference.
        {"farther than the reference", Y16X16::Pack(px + 13, py), false, base - 200 * 3},
        {"farther, last step", Y16X16::Pack(px + 13, py), true, base - 200 * 3 + 1000 - 130},
        // dt = 7, dr = 10.
        {"nearer than the reference", Y16X16::Pack(px - 7, py), false, base},
        {"nearer, last step", Y16X16::Pack(px - 7, py), true, base + 1000 - 70},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(s.GeneralValuation(BUILDING_SAWMILL, 1, place, reference, c.target, c.flag, 2), c.expected) << c.name;
}

TEST_F(ScheduleValuationTest, PenaltiesAddUpByBorderWaterLandAndResourceTasks)
{
    CSchedule& s = MakeSchedule();
    IAIEcoManager& m = *s.EcoManager();
    int sx = 0, sy = 0;
    ASSERT_TRUE(PlainSquare(sx, sy));
    // The square must start at 0, since every number below is read as the effect of one cause.
    EXPECT_EQ(s.AreaHasOtherResource(BUILDING_SAWMILL, sx, sy), 0);
    auto* expansion = static_cast<CExpandationManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER));
    // The border list is written directly and holds packed squares, not elements.
    expansion->m_vBorder = {Y16X16::Pack(sx, sy)};
    EXPECT_EQ(s.AreaHasOtherResource(BUILDING_SAWMILL, sx, sy), 10) << "on the border";
    EXPECT_EQ(s.AreaHasOtherResource(BUILDING_WATERWORKHUT, sx, sy), 0) << "the waterworks has no base";
    // Left in place, the border would add its 10 to the cases that follow.
    expansion->m_vBorder.clear();
    // Per resource task whose candidates lie at or beyond the square.
    struct SCase {
        int code;
        BUILDING_TYPES type;
        int expected;
    };
    // The same resource weighs differently by building type: trees cost a forester's hut 2 but a
    // mill 1, and fish cost a fisher's hut 1 but a sawmill 2.
    const SCase cases[] = {
        {ECO_RESOURCE_FISH, BUILDING_FISHERHUT, 1},      {ECO_RESOURCE_FISH, BUILDING_SAWMILL, 2},
        {ECO_RESOURCE_COAL, BUILDING_SMELTIRON, 1},      {ECO_RESOURCE_IRONORE, BUILDING_SAWMILL, 3},
        {ECO_RESOURCE_GOLDORE, BUILDING_COALMINE, 2},    {ECO_RESOURCE_SULFUR, BUILDING_SAWMILL, 1},
        {ECO_RESOURCE_STONES, BUILDING_STONECUTTERHUT, 1}, {ECO_RESOURCE_STONES, BUILDING_MILL, 2},
        {ECO_RESOURCE_TREES, BUILDING_FORESTERHUT, 2},   {ECO_RESOURCE_TREES, BUILDING_MILL, 1},
        {ECO_RESOURCE_GRAIN_LAND, BUILDING_MILL, 1},
    };
    for (const SCase& c : cases) {
        // The candidate lies one square to the right, so it counts for sx, but from sx + 2 it
        // falls short and the penalty is 0.
        SetCandidates(s, c.code, {SCandidate{sx + 1, sy, 5}});
        EXPECT_EQ(s.AreaHasOtherResource(c.type, sx, sy), c.expected) << c.code << " for " << c.type;
        EXPECT_EQ(s.AreaHasOtherResource(c.type, sx + 2, sy), 0) << "candidates short of the square";
        // Without the reset this task would go on adding its penalty to the next cases.
        s.GetResourceManager(c.code)->m_pFilter.reset();
    }
    SetCandidates(s, ECO_RESOURCE_COAL, {SCandidate{sx, sy, 5}});
    SetCandidates(s, ECO_RESOURCE_TREES, {SCandidate{sx, sy, 5}});
    // Coal brings 3 and trees 2 for a sawmill; the sum is taken, not the larger.
    EXPECT_EQ(s.AreaHasOtherResource(BUILDING_SAWMILL, sx, sy), 3 + 2) << "tasks add up";
    s.GetResourceManager(ECO_RESOURCE_COAL)->m_pFilter.reset();
    s.GetResourceManager(ECO_RESOURCE_TREES)->m_pFilter.reset();

    // Land of kind 2 is kept out because its 30 would hide the 2 expected for river or water.
    ASSERT_TRUE(FindSquare([&m](int x, int y) {
        return m.HasRiverAround(x, y) && m.GetLandscapeAmount(2, x, y) == 0;
    }, sx, sy));
    EXPECT_EQ(s.AreaHasOtherResource(BUILDING_SAWMILL, sx, sy), 2) << "river or water around";
    EXPECT_EQ(s.AreaHasOtherResource(BUILDING_FISHERHUT, sx, sy), 0);
    EXPECT_EQ(s.AreaHasOtherResource(BUILDING_GUARDTOWERSMALL, sx, sy), 0);
    // Here river and water are kept out in turn, so that the 30 stands alone.
    ASSERT_TRUE(FindSquare([&m](int x, int y) {
        return m.GetLandscapeAmount(2, x, y) > 0 && !m.HasRiverAround(x, y) && !m.HasWaterAround(x, y);
    }, sx, sy));
    EXPECT_EQ(s.AreaHasOtherResource(BUILDING_SAWMILL, sx, sy), 30) << "land of kind 2";
    EXPECT_EQ(s.AreaHasOtherResource(BUILDING_WATERWORKHUT, sx, sy), 30) << "kind 2 counts for every type";
}

TEST_F(ScheduleValuationTest, ResourceInReachByTheTasksCandidates)
{
    CSchedule& s = MakeSchedule();
    IAIEcoManager& m = *s.EcoManager();
    const int point = Centre(5, 5);
    // Centre distances 0, 16 and 32 from the point.
    SetCandidates(s, ECO_RESOURCE_TREES, {SCandidate{5, 5, 3}, SCandidate{6, 5, 2}, SCandidate{7, 5, 9}});
    // Each candidate in reach gives 20 times its amount less its distance: 3 * 20 - 0 plus 2 * 20
    // - 16 is 84. The third, 32 away, is out of reach; it would otherwise add 148.
    EXPECT_EQ(s.GetSumResourceAmount(BUILDING_WOODCUTTERHUT, point, 0, 1), 60 + 40 - 16);
    EXPECT_EQ(s.GetSumResourceAmount(BUILDING_WOODCUTTERHUT, Y16X16::Pack(5, 5), 0, 16), 60 + 40 - 16)
        << "a square at scale 16";
    // The area penalty is asked for rather than written as a number, since it depends on the land
    // at (5, 5) and on the candidates just set.
    EXPECT_EQ(s.GeneralValuation(BUILDING_WOODCUTTERHUT, 1, point, 0, 0, false, 1),
              10 * (60 + 40 - 16) - 10 * s.AreaHasOtherResource(BUILDING_WOODCUTTERHUT, 5, 5));
    s.GetResourceManager(ECO_RESOURCE_TREES)->m_pFilter.reset();
    EXPECT_EQ(s.GetSumResourceAmount(BUILDING_WOODCUTTERHUT, point, 0, 1),
              m.GetSingleResourceConcentrationAt(ECO_RESOURCE_TREES, 5, 5))
        << "without candidates the square's own concentration";

    // Farms: the last candidate, less its distance beyond the range.
    const int range = CProductionDataTab::EntryOf(RACE_ROMAN, BUILDING_GRAINFARM).m_iRange;
    EXPECT_EQ(s.GetSumResourceAmount(BUILDING_GRAINFARM, point, 0, 1), 0) << "no candidates";
    // Order decides, not amount or distance: the entry of 7 comes last and gives 7 * 10 = 70,
    // while the 40 before it is ignored.
    SetCandidates(s, ECO_RESOURCE_GRAIN_LAND, {SCandidate{9, 5, 40}, SCandidate{5, 5, 7}});
    EXPECT_EQ(s.GetSumResourceAmount(BUILDING_GRAINFARM, point, 0, 1), 70) << "the last in filter order, in range";
    const int far = Y16X16::Pack(5 * 16 + 8 + range + 5, 5 * 16 + 8);
    // Five steps past the range the whole distance comes off, not just the five steps.
    EXPECT_EQ(s.GetSumResourceAmount(BUILDING_GRAINFARM, far, 0, 1), 70 - (range + 5));

    // The waterworks works no resource (code -1): it has a rule of its own.
    int sx = 0, sy = 0;
    ASSERT_TRUE(FindSquare([&m](int x, int y) { return m.HasRiver(x, y); }, sx, sy));
    // The square does have a river, so the 0 comes from the building type and not from a lack of
    // water.
    EXPECT_EQ(s.GetSumResourceAmount(BUILDING_WATERWORKHUT, Centre(sx, sy), 0, 1), 0);
    EXPECT_EQ(s.GetSumResourceAmount(BUILDING_SAWMILL, point, 0, 1), 0) << "no resource";
}

TEST_F(ScheduleValuationTest, AMineSumsTheOreOfThreeRings)
{
    CSchedule& s = MakeSchedule();
    IAIEcoManager& m = *s.EcoManager();
    int best = 0, bestPlace = 0;
    // Every third element in both directions is enough to find a rich spot. It need not be the
    // richest, because the sum is compared with the amount at that same element.
    for (int y = 0; y < static_cast<int>(g_cWorld.Height()); y += 3)
        for (int x = 0; x < static_cast<int>(g_cWorld.Width()); x += 3)
            if (const int a = m.GetResourceAmountXY(ECO_RESOURCE_COAL, x, y); a > best) {
                best = a;
                bestPlace = Y16X16::Pack(x, y);
            }
    ASSERT_GT(best, 0) << "the world has coal";
    // Only a lower bound is checked, since the rings around the element may add ore of their own.
    EXPECT_GE(s.GetSumResourceAmount(BUILDING_COALMINE, bestPlace, 0, 1), best) << "the element itself counts";
    EXPECT_EQ(s.GetSumResourceAmount(BUILDING_COALMINE, Y16X16::Pack(2, 2), 0, 1), 0) << "no coal at the map's corner";
}

// 45 places of a residence square: only every third is scored.
SBUILDINFODATA ResidenceSquare(const std::vector<std::pair<int, int>>& grades)
{
    SBUILDINFODATA d;
    d.x = 3;
    d.y = 3;
    d.m_iBuildingType = BUILDING_RESIDENCEMEDIUM;
    d.m_iResolution = ECO_GRID_16;
    // The places run 16 to a row from (48, 48), the first element of square (3, 3), so index 17
    // lies at (49, 49). Grade 12 scores 1000 - 960 = 40, just enough to be accepted.
    for (int i = 0; i < 45; ++i)
        d.m_vPlaces.push_back({Y16X16::Pack(48 + i % 16, 48 + i / 16), 12});
    // The given grades overwrite the 12 at their index; a lower grade means a better place.
    for (auto [index, grade] : grades)
        d.m_vPlaces[static_cast<size_t>(index)].m_uGrade = static_cast<uint8_t>(grade);
    return d;
}

TEST_F(ScheduleValuationTest, TheBestPlaceOfASquareIsSampledInStepsOfAboutATwentieth)
{
    CSchedule& s = MakeSchedule();
    const std::vector<SReservedPlace> none;
    struct SCase {
        const char* name;
        std::vector<std::pair<int, int>> grades;  // all others 12: 1000 - 960
        bool found;
        int score, index;
    };
    // Indexes 0, 3, 6 and so on up to 42 are scored. The better grade 1 at index 4 or 44 is
    // therefore missed, and grade 2 at index 6 wins with 1000 - 160 = 840. Only a strictly higher
    // score replaces the best so far.
    const SCase cases[] = {
        {"index 4 is not sampled, 6 is", {{4, 1}, {6, 2}}, true, 840, 6},
        {"the last sample is 42", {{42, 3}, {44, 1}}, true, 760, 42},
        {"an equal later score keeps the first", {{3, 5}, {9, 5}}, true, 600, 3},
        {"nothing above 12: the first sampled", {}, true, 40, 0},
        {"every place at 0 or less", {{0, 13}, {3, 13}}, false, 0, 0},
    };
    for (const SCase& c : cases) {
        SBUILDINFODATA d = ResidenceSquare(c.grades);
        // Every place has to fail, as a single sampled grade of 12 would still score 40 and be
        // found.
        if (!c.found)
            for (SPOSS_BUILD_PLACE& p : d.m_vPlaces)
                p.m_uGrade = 13;  // 1000 - 1040
        // Starting at -1 shows that both results are written even when no place is found, where
        // they must be 0.
        int score = -1, index = -1;
        EXPECT_EQ(s.BestAndPossiblePlaceOf8Grid(BUILDING_RESIDENCEMEDIUM, &d, none, score, index, 0, 0, false), c.found)
            << c.name;
        EXPECT_EQ(score, c.score) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST_F(ScheduleValuationTest, PreselectionKeepsTheFirstSquaresWithResourceForResourceWorkers)
{
    CSchedule& s = MakeSchedule();
    IAIEcoManager& m = *s.EcoManager();
    // Squares without trees of their own; the candidates give two of them
    // wood in reach.
    std::vector<SBUILDINFODATA> squares;
    // Two squares apart: out of each other's reach.
    for (int sx = 0; sx < 8 && squares.size() < 4; sx += 2)
        for (int sy = 0; sy < 8 && squares.size() < 4; sy += 2)
            if (m.GetSingleResourceConcentrationAt(ECO_RESOURCE_TREES, sx, sy) == 0) {
                // A square with trees of its own could pass without a candidate, so only squares
                // with a concentration of 0 are collected.
                SBUILDINFODATA d;
                d.x = sx;
                d.y = sy;
                d.m_iResolution = ECO_GRID_16;
                d.m_vPlaces = {{Y16X16::Pack(sx * 16 + 8, sy * 16 + 8), 1}};
                squares.push_back(d);
            }
    ASSERT_EQ(squares.size(), 4u);
    // Candidates lie in the second and fourth square only. The others are at least two squares
    // away, 32 elements, and get nothing from them.
    SetCandidates(s, ECO_RESOURCE_TREES, {SCandidate{squares[1].x, squares[1].y, 2},
                                          SCandidate{squares[3].x, squares[3].y, 4}});
    // The two blank entries would show up in the size or at the front if out were not cleared.
    std::vector<SBUILDINFODATA> out(2);
    EXPECT_EQ(s.PreSelect16Grid(BUILDING_WOODCUTTERHUT, squares.data(), {}, out, 4), 2);
    ASSERT_EQ(out.size(), 2u) << "out is cleared first";
    EXPECT_EQ(out[0].x, squares[1].x);
    EXPECT_EQ(out[0].y, squares[1].y);
    EXPECT_EQ(out[0].m_vPlaces.size(), 1u) << "with its own places";
    EXPECT_EQ(out[1].y, squares[3].y);
    // The last argument limits how many squares are read: with 3 the fourth one, which has wood,
    // is never looked at.
    EXPECT_EQ(s.PreSelect16Grid(BUILDING_WOODCUTTERHUT, squares.data(), {}, out, 3), 1) << "only the first count";
    EXPECT_EQ(s.PreSelect16Grid(BUILDING_SAWMILL, squares.data(), {}, out, 4), 0) << "not a resource worker";
    // An empty selection must clear out as well, or the square kept by the call before would
    // remain.
    EXPECT_TRUE(out.empty());
}

} // namespace
