// The schedule's questions about its eco-sector: wanted numbers, lists that
// grow as far as needed, positions of buildings and border squares, and the
// tearing down of a spare residence.
#include "EcoAITestSupport.h"

#include <vector>

#include "ai/BuildingEvent.h"
#include "ai/BuildingManagerTask.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/ProductivityControll.h"
#include "ai/ReserveEntry.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"
#include "logic/EconomyTypes.h"
#include "logic/Statistic.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/Y16X16.h"

namespace {

// Most tests here describe an economy by entering controls and events directly, so ids and
// positions can be invented. Real buildings are set up just where the answer needs the eco
// manager, such as for positions, progress or beds.
class ScheduleQueriesTest : public EcoAITest {
protected:
    // Starts a whole game for the race. A test that calls it in a loop has to call TearDown at the
    // end of each round, and must not use the old schedule after that.
    CSchedule& MakeSchedule(int race = RACE_ROMAN)
    {
        Start(race);
        return Frame(Manager()).Schedule();
    }
    // Enters a standing building as far as the schedule is concerned; nothing is placed in the
    // world. x and y are world coordinates, not squares.
    static void AddControl(CSchedule& s, BUILDING_TYPES type, int id, int x, int y)
    {
        s.NewSchedEntry(new CProductivityControll(id, BUILD_LEVEL_STANDING, type, Y16X16::Pack(x, y), 0));
    }
    // Up to n standing buildings of the type in the main eco-sector, apart
    // so that none stands on another's flag.
    std::vector<int> StandingInMainSector(int type, size_t n) { return StandingInMainSector(std::vector<int>(n, type)); }
    // Scans the main eco-sector row by row, 8 apart, and sets up the types in the given order, so
    // ids[i] belongs to types[i]. The list comes back shorter when room runs out, so callers must
    // check its size before indexing.
    std::vector<int> StandingInMainSector(const std::vector<int>& types)
    {
        std::vector<int> ids;
        const size_t n = types.size();
        for (int y = 0; y < static_cast<int>(g_cWorld.Height()) && ids.size() < n; y += 8)
            for (int x = 0; x < static_cast<int>(g_cWorld.Width()) && ids.size() < n; ++x)
                if (Sector(x, y) == MainSector() &&
                    g_cBuildingMgr.CheckForBuild(x, y, ecoaitest::kComputer, types[ids.size()], 0) > 0) {
                    if (const int id = Standing(x, y, types[ids.size()]))
                        ids.push_back(id);
                    // Together with the loop's own step the next try is 9 to the right, whether or
                    // not the building could be set up.
                    x += 8;
                }
        return ids;
    }
    static CExpandationManagerTask& Expansion(CSchedule& s)
    {
        return *static_cast<CExpandationManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER));
    }
};

// One economy and the question put to it: have lists the standing buildings, wanted is the number
// aimed at for type, and enough is 1 when the buildings of that type already reach it. Nothing
// wanted counts as enough.
struct SWantedCase {
    const char* name;
    int race;
    std::vector<BUILDING_TYPES> have;
    BUILDING_TYPES type;
    int wanted;
    int enough;
};

TEST_F(ScheduleQueriesTest, WantedNumbersFollowTheTable)
{
    // The grain row has 1 mill + 1 ranch + 1 = 3 wanted against one farm, so it is not enough. The
    // waterworks row has 2 bakeries and 1 ranch as drinkers, 3 / 2 = 1 rounded down, + 1 = 2,
    // which the two waterworks meet.
    const SWantedCase cases[] = {
        {"three woodcutters want two foresters", RACE_ROMAN,
         {BUILDING_WOODCUTTERHUT, BUILDING_WOODCUTTERHUT, BUILDING_WOODCUTTERHUT}, BUILDING_FORESTERHUT, 2, 0},
        {"Vikings have enough stone mines", RACE_VIKING, {}, BUILDING_STONEMINE, 0, 1},
        {"Maya want two stone mines", RACE_MAYA, {BUILDING_STONEMINE}, BUILDING_STONEMINE, 2, 0},
        {"grain farms: mills + ranches + 1", RACE_ROMAN, {BUILDING_MILL, BUILDING_ANIMALRANCH, BUILDING_GRAINFARM},
         BUILDING_GRAINFARM, 3, 0},
        {"waterworks: half the drinkers + 1", RACE_ROMAN,
         {BUILDING_BAKERY, BUILDING_BAKERY, BUILDING_ANIMALRANCH, BUILDING_WATERWORKHUT, BUILDING_WATERWORKHUT},
         BUILDING_WATERWORKHUT, 2, 1},
        {"charcoal makers only for Vikings", RACE_ROMAN, {}, BUILDING_CHARCOALMAKER, 0, 1},
        {"Viking charcoal makers", RACE_VIKING, {BUILDING_CHARCOALMAKER}, BUILDING_CHARCOALMAKER, 2, 0},
        {"other types want none", RACE_ROMAN, {}, BUILDING_SAWMILL, 0, 1},
    };
    for (const SWantedCase& c : cases) {
        CSchedule& s = MakeSchedule(c.race);
        // Only the numbers matter here: all controls share one place, but each gets its own id
        // from 1001 on.
        int id = 1000;
        for (BUILDING_TYPES t : c.have)
            AddControl(s, t, ++id, 60, 60);
        EXPECT_EQ(s.GetTmpMaxNumberOfBuildingType(c.type), c.wanted) << c.name;
        EXPECT_EQ(s.EnoughNumberOfBuildingType(c.type), c.enough) << c.name;
        TearDown();
    }
}

TEST_F(ScheduleQueriesTest, ListsGrowPastSixty)
{
    CSchedule& s = MakeSchedule();
    constexpr int kMany = 70;
    for (int i = 0; i < kMany; ++i) {
        auto* e = new CBuildingEvent(BUILDING_SAWMILL, 0, 60 + i, 60, Y16X16::Pack(60 + i, 60), 500 + i,
                                     BUILD_LEVEL_PLANNED);
        // Even entries are planned and odd ones are active sites. That leaves 35 planned ones with
        // the ids 500, 502 and so on up to 568.
        e->m_iPhase = i % 2 == 0 ? CBuildingEvent::kPhasePlanned : CBuildingEvent::kPhaseSiteActive;
        s.NewSchedEntry(e);
    }
    std::vector<SBuildId> all;
    EXPECT_EQ(s.GetAllBuildingOfType(BUILDING_SAWMILL, all), kMany / 2) << "only planned events";
    ASSERT_EQ(all.size(), static_cast<size_t>(kMany / 2));
    EXPECT_EQ(all.back().m_iId, 500 + kMany - 2);
    EXPECT_EQ(all.back().m_eLevel, BUILD_LEVEL_PLANNED);

    std::vector<SReservedPlace> occupied(1);
    // The result is a flag, not a count. Unlike the query above, this one takes planned and active
    // events alike, hence 1 + 70 places, the last at x = 60 + 69 = 129.
    EXPECT_EQ(s.GetBuildingInPlannedStatus(occupied), 1);
    ASSERT_EQ(occupied.size(), static_cast<size_t>(kMany + 1)) << "appended behind what was there";
    EXPECT_EQ(occupied.back().m_eType, BUILDING_SAWMILL);
    EXPECT_EQ(occupied.back().m_iPlace, Y16X16::Pack(60 + kMany - 1, 60));
}

TEST_F(ScheduleQueriesTest, WithoutAControlNoSuppliersAreNamed)
{
    CSchedule& s = MakeSchedule();
    std::vector<SBuildId> out = {SBuildId{77, BUILD_LEVEL_STANDING}};
    // Building 4242 has no control, and the list is left as it was. A known building without a
    // supplier in range gets its list emptied instead, so a caller cannot rely on either without
    // looking at the case.
    EXPECT_EQ(s.GetNearestInputBuildings(SBuildId{4242, BUILD_LEVEL_STANDING}, 0, out), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].m_iId, 77);
}

TEST_F(ScheduleQueriesTest, TheNextSquareInsideIsTheNearestBorderSquareBelow100)
{
    CSchedule& s = MakeSchedule();
    // The border holds packed squares. From 11 both 10 and 12 are one away, and the one listed
    // first wins, so the order of this list matters. From 119 the nearest is 20, 99 away; from 120
    // it is 100 away, and 0 says that there is none.
    Expansion(s).m_vBorder = {Y16X16::Pack(10, 10), Y16X16::Pack(20, 10), Y16X16::Pack(12, 10)};
    struct SCase {
        int sx, sy, expected;
    };
    const SCase cases[] = {
        {11, 10, Y16X16::Pack(10, 10)},  // a tie: the first in list order
        {19, 10, Y16X16::Pack(20, 10)},
        {119, 10, Y16X16::Pack(20, 10)},
        {120, 10, 0},  // 100 away: too far
    };
    for (const SCase& c : cases)
        EXPECT_EQ(s.GetNextPositionInside(c.sx, c.sy), c.expected) << c.sx;
    EXPECT_EQ(s.IsBorderElement(12, 10), 1);
    EXPECT_EQ(s.IsBorderElement(13, 10), 0);
}

TEST_F(ScheduleQueriesTest, AWorkingAreaIs16SquaresAroundEachBuildingRepeatsKept)
{
    CSchedule& s = MakeSchedule();
    AddControl(s, BUILDING_WOODCUTTERHUT, 901, 40, 50);
    AddControl(s, BUILDING_SAWMILL, 902, 90, 90);
    AddControl(s, BUILDING_WOODCUTTERHUT, 903, 41, 51);
    // The 5 is there to show that the list is cleared: two woodcutters with 16 squares each give
    // exactly 32. The returned 2 counts buildings, not squares.
    std::vector<int> out = {5};
    EXPECT_EQ(s.CollectWorkingArea(BUILDING_WOODCUTTERHUT, out), 2);
    ASSERT_EQ(out.size(), 32u);
    // The hut at 40, 50 is in square 2, 3, and its area runs from two squares before to one after:
    // 0 to 3 in x, 1 to 4 in y. The hut at 41, 51 falls in the same square, so the second block of
    // 16 repeats the first.
    EXPECT_EQ(out.front(), Y16X16::Pack(40 / 16 - 2, 50 / 16 - 2));
    EXPECT_EQ(out[15], Y16X16::Pack(40 / 16 + 1, 50 / 16 + 1));
    EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 16), std::vector<int>(out.begin() + 16, out.end()));
}

TEST_F(ScheduleQueriesTest, GoodsGoToTheFirstTwoOfTheirConsumersTheUnknownLeftOut)
{
    // Real buildings give the positions; the controls say what they are.
    MakeSchedule();
    const std::vector<int> id = StandingInMainSector(BUILDING_STORAGEAREA, 3);
    ASSERT_EQ(id.size(), 3u);
    CSchedule& empty = Frame(Manager()).Schedule();
    EXPECT_EQ(empty.GetTargetPosition(GOOD_BREAD), 0) << "no coal mine in the schedule";
    int px[3], py[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Manager().GetBuildingPosition(id[i], px[i], py[i]));
    // Halfway between the first two, each coordinate rounded down. The third building is there to
    // show that it has no influence.
    const int both = Y16X16::Pack((px[0] + px[1]) / 2, (py[0] + py[1]) / 2);
    struct SCase {
        PILE_TYPES good;
        BUILDING_TYPES consumer;
        int expected;
    };
    // The sword row has weaponsmiths entered and still expects 0: the good has no target rule, so
    // the buildings present make no difference.
    const SCase cases[] = {
        {GOOD_BREAD, BUILDING_COALMINE, both},   {GOOD_FISH, BUILDING_GOLDMINE, both},
        {GOOD_MEAT, BUILDING_IRONMINE, both},    {GOOD_BOARD, BUILDING_SAWMILL, both},
        {GOOD_LOG, BUILDING_WOODCUTTERHUT, both}, {GOOD_SWORD, BUILDING_WEAPONSMITH, 0},
    };
    for (const SCase& c : cases) {
        CSchedule& s = Frame(Manager()).Schedule();
        for (int i = 0; i < 3; ++i)
            AddControl(s, c.consumer, id[i], px[i], py[i]);
        EXPECT_EQ(s.GetTargetPosition(c.good), c.expected) << c.good;
    }
    // A fresh frame carries none of the controls entered above; coal mines left from the first
    // case would move the result.
    CSchedule& s = Frame(Manager()).Schedule();
    AddControl(s, BUILDING_COALMINE, 60000, 0, 0);  // gone from the eco manager's sight
    AddControl(s, BUILDING_COALMINE, id[1], px[1], py[1]);
    AddControl(s, BUILDING_COALMINE, id[2], px[2], py[2]);
    // The unknown mine still uses up one of the two places: the answer is the position of the
    // second mine alone, not the middle of the second and third.
    EXPECT_EQ(s.GetTargetPosition(GOOD_BREAD), Y16X16::Pack(px[1], py[1])) << "the unknown one is left out";
}

TEST_F(ScheduleQueriesTest, ASpareResidenceIsTornDownAbove15TheBigOneFirstAbove40)
{
    // A row gives the number of beds to spare, whether anything is torn down, and the type that
    // goes.
    struct SCase {
        int spare;
        int result;
        BUILDING_TYPES torn;  // of the first listed; none: no order
    };
    const SCase cases[] = {
        {41, 1, BUILDING_RESIDENCEBIG},
        {40, 1, BUILDING_RESIDENCEMEDIUM},
        {16, 1, BUILDING_RESIDENCEMEDIUM},
        {15, 0, BUILDING_NO_BUILDING},
    };
    for (const SCase& c : cases) {
        CSchedule& s = MakeSchedule();
        IAIEcoManager& m = *s.EcoManager();
        ASSERT_EQ(StandingInMainSector({BUILDING_RESIDENCEBIG, BUILDING_RESIDENCEMEDIUM}).size(), 2u);
        // Adding homlings can only use up beds, so the start must offer at least the largest spare
        // number of the table.
        ASSERT_GE(m.GetResidenceSpace() - m.GetResidenceNeed(), 41) << "too few beds";
        // Carriers fill the beds until the wanted number is spare. The check after the loop makes
        // sure that it was hit exactly, since the limits 15 and 40 are tested to the single bed.
        while (m.GetResidenceSpace() - m.GetResidenceNeed() > c.spare)
            g_cStatistic.AddHomling(ecoaitest::kComputer, EconomyTypes::kHomlingCarrier);
        ASSERT_EQ(m.GetResidenceSpace() - m.GetResidenceNeed(), c.spare);
        std::vector<int> ids;
        if (c.torn != BUILDING_NO_BUILDING)
            m.GetBuildingIDs(c.torn, ids);
        EXPECT_EQ(s.DestroySeveralBuildings(), c.result) << c.spare;
        std::vector<int> torn;
        for (const SDelivered& d : Delivered())
            if (d.type == EventType::kCmdCrushBuilding)
                torn.push_back(static_cast<int>(d.wparam));
        // One order at most, for the first building the eco manager lists of that type. With 15
        // spare ids stays empty and no order may appear.
        EXPECT_EQ(torn, ids.empty() ? std::vector<int>{} : std::vector<int>{ids.front()}) << c.spare;
        TearDown();
    }
}

TEST(ScheduleSharedGoodsTest, SharedGoodsAndConsumptionByCode)
{
    for (PILE_TYPES g : {GOOD_BOARD, GOOD_BREAD, GOOD_COAL, GOOD_FISH, GOOD_GRAIN, GOOD_IRONBAR, GOOD_MEAT, GOOD_WATER})
        EXPECT_EQ(CSchedule::SharedPileType(g), 1) << g;
    EXPECT_EQ(CSchedule::SharedPileType(GOOD_LOG), 0);
    // Square 7 is listed three times, once for each working area that covers it, and each adds its
    // share: 3 * 20 = 60 for code 96, 3 * 5 = 15 for 112 and 3 * 1 = 3 for 16. This is why
    // CollectWorkingArea must keep repeats. Square 5 is in no area and costs nothing.
    const std::vector<int> squares = {7, 3, 7, 7};
    struct SCase {
        int code, expected;
    };
    for (const SCase& c : {SCase{96, 60}, SCase{112, 15}, SCase{16, 3}})
        EXPECT_EQ(CSchedule::GetResourceConsumption(c.code, 7, squares), c.expected) << c.code;
    EXPECT_EQ(CSchedule::GetResourceConsumption(96, 5, squares), 0);
}

TEST_F(ScheduleQueriesTest, ABigResidenceComesWithTwoSawmillsAndTwoStonecutters)
{
    CSchedule& s = MakeSchedule();
    EXPECT_EQ(s.GetResidenceBuildingLevel(), BUILDING_RESIDENCEMEDIUM);
    AddControl(s, BUILDING_SAWMILL, 801, 60, 60);
    AddControl(s, BUILDING_SAWMILL, 802, 60, 60);
    AddControl(s, BUILDING_STONECUTTERHUT, 803, 60, 60);
    // Two sawmills with one stonecutter are not enough; both types have to reach two.
    EXPECT_EQ(s.GetResidenceBuildingLevel(), BUILDING_RESIDENCEMEDIUM);
    AddControl(s, BUILDING_STONECUTTERHUT, 804, 60, 60);
    EXPECT_EQ(s.GetResidenceBuildingLevel(), BUILDING_RESIDENCEBIG);
}

TEST_F(ScheduleQueriesTest, BuildingsPastAProgressCountSitesOfTheirEvents)
{
    CSchedule& s = MakeSchedule();
    const std::vector<int> standing = StandingInMainSector(BUILDING_SAWMILL, 1);
    ASSERT_EQ(standing.size(), 1u);
    int x = 0, y = 0;
    ASSERT_TRUE(FindPlace(BUILDING_SAWMILL, ecoaitest::kComputer, ecoaitest::kCentreX, ecoaitest::kCentreY + 10, x, y));
    const int site = Site(x, y, BUILDING_SAWMILL);
    ASSERT_NE(site, 0);
    // The cases below rest on these two values: events naming the standing sawmill are at 100, the
    // one naming the site is at 0.
    ASSERT_EQ(s.EcoManager()->BuildingProgress(site), 0);
    ASSERT_EQ(s.EcoManager()->BuildingProgress(standing[0]), 100);
    AddControl(s, BUILDING_SAWMILL, 701, 60, 60);
    AddControl(s, BUILDING_SAWMILL, 702, 60, 60);
    AddControl(s, BUILDING_MILL, 703, 60, 60);
    // Enters an event with the phase set by hand, and returns it so that the last one can be
    // marked as removed after it has been entered.
    const auto event = [&s](BUILDING_TYPES type, int id, T_BUILD_LEVEL level, int phase) {
        auto* e = new CBuildingEvent(type, 0, 3, 3, Y16X16::Pack(50, 50), id, level);
        e->m_iPhase = phase;
        s.NewSchedEntry(e);
        return e;
    };
    event(BUILDING_SAWMILL, standing[0], BUILD_LEVEL_SITE, CBuildingEvent::kPhaseSiteActive);  // at 100
    event(BUILDING_SAWMILL, site, BUILD_LEVEL_SITE, CBuildingEvent::kPhaseSiteStopped);        // at 0
    event(BUILDING_SAWMILL, standing[0], BUILD_LEVEL_SITE, CBuildingEvent::kPhasePlanned);     // not past phase 1
    event(BUILDING_SAWMILL, standing[0], BUILD_LEVEL_PLANNED, CBuildingEvent::kPhaseOrdered);  // planned
    event(BUILDING_MILL, standing[0], BUILD_LEVEL_SITE, CBuildingEvent::kPhaseSiteActive);     // another type
    event(BUILDING_SAWMILL, standing[0], BUILD_LEVEL_SITE, CBuildingEvent::kPhaseSiteActive)->m_iState =
        IScheduleEntry::STATE_REMOVED;
    // standing decides whether the two sawmill controls are added. Of the six events only the
    // first can count: the others fail by progress, phase, level, type or removal.
    struct SCase {
        int progress, standing, expected;
    };
    // With progress 0 the events are not looked at: the one at 100 would be past 0, yet the result
    // is just the two controls. Above 0 the comparison is strict, so 99 counts the event and 100
    // does not.
    const SCase cases[] = {
        {0, 1, 2},   // the standing ones alone
        {0, 0, 0},
        {50, 1, 3},  // and the site at 100
        {99, 0, 1},
        {100, 1, 2}, // nothing is past 100
    };
    for (const SCase& c : cases)
        EXPECT_EQ(s.GetNumberOfBuildingTypeAtBuilding(BUILDING_SAWMILL, c.progress, c.standing), c.expected)
            << c.progress << " " << c.standing;
}

TEST_F(ScheduleQueriesTest, ANewToolsmithOrResidenceGoesBetweenTheFirstTwoOfItsSuppliers)
{
    CSchedule& s = MakeSchedule();
    EXPECT_EQ(s.GetGoodPositionForBuilding(BUILDING_TOOLSMITH), 0) << "no iron smelter";
    EXPECT_EQ(s.GetGoodPositionForBuilding(BUILDING_RESIDENCEMEDIUM), 0) << "no sawmill and no tower";
    EXPECT_EQ(s.GetGoodPositionForBuilding(BUILDING_MILL), 0) << "not a type with a rule";
    // Planned smelters: the positions of their events.
    const auto planned = [](CSchedule& in, BUILDING_TYPES type, int x, int y) {
        auto* e = new CBuildingEvent(type, 0, x / 16, y / 16, Y16X16::Pack(x, y), 0, BUILD_LEVEL_PLANNED);
        e->m_iPhase = CBuildingEvent::kPhasePlanned;
        // A planned building has no id yet, so the event's own key is used, as the schedule's
        // position lookup needs an id to find the event by.
        e->m_iBuildingId = in.NewSchedEntry(e);
    };
    planned(s, BUILDING_SMELTIRON, 40, 50);
    EXPECT_EQ(s.GetGoodPositionForBuilding(BUILDING_TOOLSMITH), Y16X16::Pack(40, 50)) << "one: its own";
    planned(s, BUILDING_SMELTIRON, 61, 71);
    planned(s, BUILDING_SMELTIRON, 90, 90);
    // Halfway between the first two, rounded down: (40 + 61) / 2 = 50 and (50 + 71) / 2 = 60. The
    // third smelter at 90, 90 is not used.
    EXPECT_EQ(s.GetGoodPositionForBuilding(BUILDING_TOOLSMITH), Y16X16::Pack(50, 60)) << "the first two";

    // Residences: by a small tower while no sawmill is there, then between
    // the sawmills.
    const std::vector<int> tower = StandingInMainSector(BUILDING_GUARDTOWERSMALL, 1);
    ASSERT_EQ(tower.size(), 1u);
    int tx = 0, ty = 0;
    ASSERT_TRUE(s.EcoManager()->GetBuildingPosition(tower[0], tx, ty));
    EXPECT_EQ(s.GetGoodPositionForBuilding(BUILDING_RESIDENCEBIG), Y16X16::Pack(tx, ty));
    planned(s, BUILDING_SAWMILL, 30, 40);
    planned(s, BUILDING_SAWMILL, 34, 44);
    // The sawmills replace the tower entirely: (30 + 34) / 2 = 32 and (40 + 44) / 2 = 42, with no
    // share of the tower's position.
    EXPECT_EQ(s.GetGoodPositionForBuilding(BUILDING_RESIDENCESMALL), Y16X16::Pack(32, 42));
    TearDown();

    CSchedule& dark = MakeSchedule(RACE_DARK);
    planned(dark, BUILDING_SAWMILL, 30, 40);
    EXPECT_EQ(dark.GetGoodPositionForBuilding(BUILDING_RESIDENCEMEDIUM), 0) << "not for the Zovi Vurud";
}

TEST_F(ScheduleQueriesTest, ExpansionPlacesAreSquaresOutsideAroundTheBorder)
{
    CSchedule& s = MakeSchedule();
    IAIEcoManager& m = *s.EcoManager();
    // The real border: up to five squares, each outside, appended.
    std::vector<int> out = {77};
    Expansion(s).RefreshBorder();
    ASSERT_FALSE(Expansion(s).m_vBorder.empty());
    // The result is the size of the whole list, the 77 already in it plus five new squares, not
    // the number added.
    EXPECT_EQ(s.GetNearExpandationPositionOutside(0, 0, out), 6);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out.front(), 77) << "out is not cleared";
    for (size_t i = 1; i < out.size(); ++i) {
        const int sx = Y16X16::X(out[i]), sy = Y16X16::Y(out[i]);
        // The squares are turned back into world coordinates; the + 8 asks about the middle of the
        // square rather than its corner.
        EXPECT_FALSE(m.IsMyEcoSector(sx * 16 + 8, sy * 16 + 8)) << sx << "," << sy;
        bool nearBorder = false;
        for (int b : Expansion(s).m_vBorder) {
            const int dx = sx - Y16X16::X(b), dy = sy - Y16X16::Y(b);
            // A place may lie from two squares before a border square to one after it in each
            // direction, the same 4 by 4 window as a working area.
            nearBorder = nearBorder || (dx >= -2 && dx <= 1 && dy >= -2 && dy <= 1);
        }
        EXPECT_TRUE(nearBorder) << sx << "," << sy;
    }
    Expansion(s).m_vBorder.clear();
    std::vector<int> none;
    EXPECT_EQ(s.GetNearExpandationPositionOutside(0, 0, none), 0);
}

TEST_F(ScheduleQueriesTest, TheNearestSuppliersWithinRangeUpToTheirCount)
{
    // Woodcutters supply a sawmill within 70, two of them, 22 each.
    CSchedule& s = MakeSchedule();
    // The huts are 69, 30, 71 and 5 away. 71 is out of range, and of the remaining three the
    // nearest two are taken, 5 and 30, which gives 2 * 22 = 44. The entry with id 9 shows that the
    // list is cleared first.
    AddControl(s, BUILDING_SAWMILL, 600, 40, 40);
    AddControl(s, BUILDING_WOODCUTTERHUT, 601, 40 + 69, 40);
    AddControl(s, BUILDING_WOODCUTTERHUT, 602, 40 + 30, 40);
    AddControl(s, BUILDING_WOODCUTTERHUT, 603, 40 + 71, 40);
    AddControl(s, BUILDING_WOODCUTTERHUT, 604, 40, 40 + 5);
    std::vector<SBuildId> out = {SBuildId{9, BUILD_LEVEL_SITE}};
    EXPECT_EQ(s.GetNearestInputBuildings(SBuildId{600, BUILD_LEVEL_STANDING}, 0, out), 44);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].m_iId, 604) << "the nearest first";
    EXPECT_EQ(out[1].m_iId, 602);
    EXPECT_EQ(out[1].m_eLevel, BUILD_LEVEL_STANDING);
    std::vector<SBuildId> second = {SBuildId{9, BUILD_LEVEL_SITE}};
    // A sawmill has no second input, so the call ends with 0 before touching the list.
    EXPECT_EQ(s.GetNearestInputBuildings(SBuildId{600, BUILD_LEVEL_STANDING}, 1, second), 0) << "no second input";
    EXPECT_EQ(second.size(), 1u);
    TearDown();

    CSchedule& far = MakeSchedule();
    AddControl(far, BUILDING_SAWMILL, 600, 40, 40);
    AddControl(far, BUILDING_WOODCUTTERHUT, 601, 40 + 71, 40);
    std::vector<SBuildId> none = {SBuildId{9, BUILD_LEVEL_SITE}};
    EXPECT_EQ(far.GetNearestInputBuildings(SBuildId{600, BUILD_LEVEL_STANDING}, 0, none), 0) << "out of range";
    // Here the input exists but its one supplier is too far, so the list has been cleared and
    // stays empty. Both cases return 0 and differ only in the list.
    EXPECT_TRUE(none.empty());
}

TEST_F(ScheduleQueriesTest, ABuildingOfAnotherTypeIsNearByItsSmallestDistanceOrWhilePlanned)
{
    CSchedule& s = MakeSchedule();
    AddControl(s, BUILDING_MILL, 801, 50, 50);  // at the point itself: distance 0 does not count
    AddControl(s, BUILDING_MILL, 802, 50 + 12, 50);
    auto* e = new CBuildingEvent(BUILDING_BAKERY, 0, 3, 3, Y16X16::Pack(50, 50 + 8), 0, BUILD_LEVEL_PLANNED);
    s.NewSchedEntry(e);
    struct SCase {
        BUILDING_TYPES other;
        int distance, expected;
    };
    // The distance is a strict limit: the mill 12 away is near within 13 but not within 12. The
    // bakery, 8 away, has just a planned event and no control, and counts all the same.
    const SCase cases[] = {
        {BUILDING_MILL, 13, 1}, {BUILDING_MILL, 12, 0}, {BUILDING_BAKERY, 9, 1},
        {BUILDING_BAKERY, 8, 0}, {BUILDING_SAWMILL, 100, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(s.ResourceNearAtWork(BUILDING_WATERWORKHUT, c.other, 50, 50, c.distance), c.expected)
            << c.other << " within " << c.distance;
    auto* tasks = static_cast<CBuildingManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_BUILDING_MANAGER));
    tasks->SetBuildingAtPlanning(BUILDING_SAWMILL);
    // No sawmill has a position yet, so distance plays no part: a type being planned counts as
    // near even within 1, where the table above found nothing within 100.
    EXPECT_EQ(s.ResourceNearAtWork(BUILDING_WATERWORKHUT, BUILDING_SAWMILL, 50, 50, 1), 1) << "being planned";
}

} // namespace
