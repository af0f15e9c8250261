// The productivity control's upkeep of one building and the debit levels.
#include <gtest/gtest.h>

#include "EcoTaskTestSupport.h"
#include "ai/BuildingManagerTask.h"
#include "ai/DebitLevelManager.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductivityControll.h"
#include "ai/QuorrelAI.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"
#include "mapobjects/RaceTypes.h"

namespace {

// World units; a square is 16 wide, so 160 / 16 = 10. Buildings are placed in world units, while
// resource contents are keyed by square.
constexpr int kX = 160, kY = 160;  // square (10, 10)
constexpr int kSupply = static_cast<int>(EventType::kCmdSupplyShareChange);
constexpr int kCrush = static_cast<int>(EventType::kCmdCrushBuilding);
constexpr int kSwitch = static_cast<int>(EventType::kCmdSwitchBuilding);
constexpr int kRecruit = static_cast<int>(EventType::kCmdUnitProduction);

// Each test sets up the fake world first, then calls Start, then steps the control of one building
// by hand and reads the orders or events it left behind.
class ProductivityControllTest : public EcoTaskTest {
protected:
    CBuildingManagerTask& Manager() { return Task<CBuildingManagerTask>(IScheduleEntry::KIND_BUILDING_MANAGER); }
    // Null means either that the key has no entry or that the entry is of another kind; the kind
    // is tested before the cast because the cast itself checks nothing.
    CMainProblemSolveEvent* Posed(int key)
    {
        IScheduleEntry* e = Schedule().GetSchedEntry(key);
        return e && e->m_iKind == IScheduleEntry::KIND_MAIN_PROBLEM ? static_cast<CMainProblemSolveEvent*>(e) : nullptr;
    }
    // 112 is the resource code of the woodcutter's hut, and sx and sy are squares, so (10, 10) is
    // the one holding kX, kY.
    void Trees(int sx, int sy, int n) { m_cWorld.m_mConcentration[{112, sx, sy}] = n; }
};

// Both limits are tested from both sides: 20 trees still ask and 21 do not, and a forester 49
// units away stops the request while one at 50 is too far to count. Zero trees ask as well, so an
// empty square is not treated as unknown.
TEST_F(ProductivityControllTest, WoodcutterAsksForForesterByTreesAndDistance)
{
    struct Row {
        int trees;
        int foresterDx;  // 0: none
        bool asks;
    };
    for (const Row& r : {Row{20, 0, true}, Row{21, 0, false}, Row{0, 0, true}, Row{20, 49, false}, Row{20, 50, true}}) {
        SCOPED_TRACE(testing::Message() << r.trees << " trees, forester at " << r.foresterDx);
        // Every row gets a fresh world and closes it with its own TearDown. Since gtest calls
        // TearDown once more after the body, it has to bear being called twice.
        m_cWorld = CFakeEcoManager();
        const int hut = m_cWorld.AddBuilding(BUILDING_WOODCUTTERHUT, kX, kY);
        if (r.foresterDx)
            m_cWorld.AddBuilding(BUILDING_FORESTERHUT, kX + r.foresterDx, kY);
        Trees(10, 10, r.trees);
        Start(RACE_ROMAN);
        CProductivityControll& c = *ControlOf(hut);
        Step(c);
        // Control and event point at each other: the control's link key names the event, and the
        // event's link key names the control, which is how an answer finds its way back.
        CMainProblemSolveEvent* e = Posed(c.m_iLinkKey);
        EXPECT_EQ(e != nullptr, r.asks);
        EXPECT_EQ(c.m_iState == IScheduleEntry::STATE_WAITING, r.asks);
        if (e) {
            // The position is packed with y in the upper half: 160 + 160 * 65536 = 10485920.
            EXPECT_TRUE(e->Matches(CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_FORESTERHUT, kX + kY * 65536, 0, 0));
            EXPECT_EQ(e->m_iLinkKey, c.m_iKey);
            EXPECT_EQ(Manager().IsBuildingAtPlanning(BUILDING_FORESTERHUT), 1);
        }
        TearDown();
    }
}

TEST_F(ProductivityControllTest, AnsweredControlWakesOnTheFifthCallAndAsksAgain)
{
    const int hut = m_cWorld.AddBuilding(BUILDING_WOODCUTTERHUT, kX, kY);
    Trees(10, 10, 5);
    Start(RACE_ROMAN);
    CProductivityControll& c = *ControlOf(hut);
    Step(c);
    // Kept aside because the control's link key is cleared by the answer and later takes the key
    // of the next event.
    const int first = c.m_iLinkKey;
    ASSERT_NE(Posed(first), nullptr);
    Step(c);  // no answer yet
    EXPECT_EQ(c.m_iState, IScheduleEntry::STATE_WAITING);
    // The answer is addressed by the control's key, not the event's. It clears the link key but
    // leaves the control waiting, which the checks after the four steps show.
    Schedule().MarkSolvedProblem(c.m_iKey, false);
    // No planner runs here to withdraw the planned forester, so the test does it; otherwise the
    // manager would still report one when the control wakes.
    Manager().RemoveBuildingAtPlanning(BUILDING_FORESTERHUT);
    for (int i = 0; i < 4; ++i)
        Step(c);
    EXPECT_EQ(c.m_iState, IScheduleEntry::STATE_WAITING);
    EXPECT_EQ(c.m_iLinkKey, 0);
    // The fifth step after the answer poses a new event under a new key, instead of taking up the
    // old one.
    Step(c);
    EXPECT_NE(c.m_iLinkKey, 0);
    EXPECT_NE(c.m_iLinkKey, first);
    EXPECT_NE(Posed(c.m_iLinkKey), nullptr);
}

// The two limits lie apart so that a count moving between them causes no stream of orders. Traced:
// 10 does nothing, 11 pauses, 12 and 5 change nothing, 4 resumes, a second 4 is silent, and 11
// pauses again, which makes three orders.
TEST_F(ProductivityControllTest, ForesterPausesAboveTenAndResumesBelowFive)
{
    const int hut = m_cWorld.AddBuilding(BUILDING_FORESTERHUT, kX, kY);
    Start(RACE_ROMAN);
    CProductivityControll& c = *ControlOf(hut);
    struct Row {
        int trees;
        int switches;  // orders so far
    };
    for (const Row& r : {Row{10, 0}, Row{11, 1}, Row{12, 1}, Row{5, 1}, Row{4, 2}, Row{4, 2}, Row{11, 3}}) {
        Trees(10, 10, r.trees);
        Step(c);
        EXPECT_EQ(static_cast<int>(m_cWorld.OrdersOf(kSwitch).size()), r.switches) << r.trees << " trees";
    }
    for (const SFakeOrder& o : m_cWorld.OrdersOf(kSwitch))
        EXPECT_EQ(o.m_iP, hut);
}

// Huts are judged by concentration and mines by amount, with different limits: a stonecutter goes
// at 0 and stays at 1, an iron mine goes at 2 and stays at 3.
TEST_F(ProductivityControllTest, ExhaustedHutsAndMinesAreTornDown)
{
    struct Row {
        BUILDING_TYPES type;
        int code;
        bool concentration;  // else amount
        int content;
        bool torn;
    };
    const Row rows[] = {
        {BUILDING_STONECUTTERHUT, 96, true, 0, true}, {BUILDING_STONECUTTERHUT, 96, true, 1, false},
        {BUILDING_IRONMINE, 32, false, 2, true},      {BUILDING_IRONMINE, 32, false, 3, false},
        {BUILDING_COALMINE, 16, false, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " holding " << r.content);
        m_cWorld = CFakeEcoManager();
        const int id = m_cWorld.AddBuilding(r.type, kX, kY);
        // Nine of each food is well above the level at which a mine asks for supplies, so no
        // supply order mixes into this test.
        m_cWorld.m_mBuildings[id].m_mPiles[GOOD_MEAT] = 9;
        m_cWorld.m_mBuildings[id].m_mPiles[GOOD_BREAD] = 9;
        (r.concentration ? m_cWorld.m_mConcentration : m_cWorld.m_mAmount)[{r.code, 10, 10}] = r.content;
        Start(RACE_ROMAN);
        CProductivityControll& c = *ControlOf(id);
        Step(c);
        const auto crushed = m_cWorld.OrdersOf(kCrush);
        // A fatal check, because the next lines index the first order.
        ASSERT_EQ(crushed.size(), r.torn ? 1u : 0u);
        if (r.torn)
            EXPECT_EQ(crushed[0], (SFakeOrder{kCrush, id, 0, m_cWorld.m_iPlayer}));
        // The control removes itself in the same step that orders the demolition, so the order
        // cannot be sent twice.
        EXPECT_EQ(c.IsRemoved(), r.torn);
        TearDown();
    }
}

// A mine asks when its meat pile holds 2 or less, and then orders every food the eco-sector has,
// in the order fish, meat, bread. With nothing in stock it orders nothing, however empty the pile.
TEST_F(ProductivityControllTest, MineAsksForEveryFoodInStockWhenItsPileIsLow)
{
    struct Row {
        int meatInPile;
        bool fish, meat, bread;  // in the eco-sector
        std::vector<PILE_TYPES> orders;
    };
    const Row rows[] = {
        {2, true, true, true, {GOOD_FISH, GOOD_MEAT, GOOD_BREAD}},
        {3, true, true, true, {}},
        {0, false, true, false, {GOOD_MEAT}},
        {2, false, false, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.meatInPile << " meat in the pile");
        m_cWorld = CFakeEcoManager();
        const int mine = m_cWorld.AddBuilding(BUILDING_IRONMINE, kX, kY);
        m_cWorld.m_mBuildings[mine].m_mPiles[GOOD_MEAT] = r.meatInPile;
        // Plenty of ore, so that the mine is not torn down before its food is looked at.
        m_cWorld.m_mAmount[{32, 10, 10}] = 50;
        m_cWorld.m_mGoods[GOOD_FISH] = r.fish;
        m_cWorld.m_mGoods[GOOD_MEAT] = r.meat;
        m_cWorld.m_mGoods[GOOD_BREAD] = r.bread;
        Start(RACE_ROMAN);
        Step(*ControlOf(mine));
        std::vector<SFakeOrder> expected;
        // Both order parameters are packed: the good above the building type, and the sector above
        // the constant 5.
        for (PILE_TYPES g : r.orders)
            expected.push_back({kSupply, g * 65536 + BUILDING_IRONMINE, m_cWorld.m_iSector * 65536 + 5, m_cWorld.m_iPlayer});
        // Comparing whole vectors also fixes the sequence of the orders and rules out extra ones.
        EXPECT_EQ(m_cWorld.OrdersOf(kSupply), expected);
        TearDown();
    }
}

// Three steps must leave a single order. Its first parameter holds the building id in the upper
// half and the unit type in the lower, and its second the number of recruits.
TEST_F(ProductivityControllTest, BarracksRecruitsTwoSwordsmenOnce)
{
    const int barracks = m_cWorld.AddBuilding(BUILDING_BARRACKS, kX, kY);
    Start(RACE_ROMAN);
    for (int i = 0; i < 3; ++i)
        Step(*ControlOf(barracks));
    const std::vector<SFakeOrder> expected = {
        {kRecruit, barracks * 65536 + HOMLING_SWORDSMAN_01, 2, m_cWorld.m_iPlayer}};
    EXPECT_EQ(m_cWorld.OrdersOf(kRecruit), expected);
}

// A vineyard still under construction counts as little as none: progress 50 asks for nothing, and
// 100 poses the event for the big temple.
TEST_F(ProductivityControllTest, SmallTempleAsksForBigOnlyWhileTheDrinkBuildingWorks)
{
    struct Row {
        int vineyardProgress;  // 0: none
        bool asks;
    };
    for (const Row& r : {Row{0, false}, Row{50, false}, Row{100, true}}) {
        SCOPED_TRACE(r.vineyardProgress);
        m_cWorld = CFakeEcoManager();
        const int temple = m_cWorld.AddBuilding(BUILDING_SMALLTEMPLE, kX, kY);
        if (r.vineyardProgress)
            m_cWorld.AddBuilding(BUILDING_VINYARD, kX + 40, kY, r.vineyardProgress);
        Start(RACE_ROMAN);
        CProductivityControll& c = *ControlOf(temple);
        Step(c);
        CMainProblemSolveEvent* e = Posed(c.m_iLinkKey);
        ASSERT_EQ(e != nullptr, r.asks);
        if (e)
            EXPECT_EQ(e->m_aParam[0], BUILDING_BIGTEMPLE);
        TearDown();
    }
}

TEST_F(ProductivityControllTest, VanishedBuildingRemovesItsControl)
{
    const int hut = m_cWorld.AddBuilding(BUILDING_SAWMILL, kX, kY);
    Start(RACE_ROMAN);
    CProductivityControll& c = *ControlOf(hut);
    Step(c);
    EXPECT_FALSE(c.IsRemoved());
    // The control is told nothing; it notices at its next step that its building is gone. That
    // step only marks the entry as removed, so the reference stays readable afterwards.
    m_cWorld.m_mBuildings.erase(hut);
    Step(c);
    EXPECT_TRUE(c.IsRemoved());
}

TEST_F(ProductivityControllTest, ToolCountingIsCheckedAgainEverySixtyFirstCall)
{
    const int mill = m_cWorld.AddBuilding(BUILDING_SAWMILL, kX, kY);
    const int smith = m_cWorld.AddBuilding(BUILDING_TOOLSMITH, kX + 30, kY);
    // The sawmill stands without a worker, and the smith's piles hold just enough coal to make a
    // tool, as the second half of the test shows with one less.
    m_cWorld.m_mBuildings[mill].m_iInhabitant = 0;
    m_cWorld.m_mBuildings[smith].m_mPiles = {{GOOD_COAL, 4}, {GOOD_IRONBAR, 4}};
    Start(RACE_ROMAN);
    Manager().m_iToolsmith = smith;
    CProductivityControll& c = *ControlOf(mill);
    std::vector<int> cleared;
    // The flag is set again before every step, so each clearing is seen on the call that did it,
    // not just the first one.
    for (int call = 1; call <= 130; ++call) {
        c.m_bToolCounted = 1;
        Step(c);
        if (!c.m_bToolCounted)
            cleared.push_back(call);
    }
    // The first call checks at once and then every 61st: 1, 1 + 61 = 62, 62 + 61 = 123. The next
    // would be 184, past the end of the loop.
    EXPECT_EQ(cleared, (std::vector<int>{1, 62, 123}));
    // Three of coal is not enough to make a tool.
    m_cWorld.m_mBuildings[smith].m_mPiles[GOOD_COAL] = 3;
    // These are calls 131 to 200, so the check due at 184 falls inside and the loop does not pass
    // merely for want of a check.
    for (int call = 0; call < 70; ++call) {
        c.m_bToolCounted = 1;
        Step(c);
        EXPECT_EQ(c.m_bToolCounted, 1);
    }
}

// The time limit is exclusive: 4000 gives 0 and 4001 gives 25. Two sawmills and two stonecutters
// are both needed for the 25, and it still holds at 12001 without a barracks. A barracks alone
// gives 50 at that time, and a vineyard beside it raises this to 100.
TEST_F(ProductivityControllTest, DebitOfRomanSwordsByTimeAndPrecondition)
{
    struct Row {
        int sawmills, stonecutters, barracks, vineyards, time, debit;
    };
    const Row rows[] = {
        {2, 2, 0, 0, 4001, 25}, {1, 2, 0, 0, 4001, 0}, {2, 1, 0, 0, 4001, 0}, {2, 2, 0, 0, 4000, 0},
        {0, 0, 1, 0, 12001, 50}, {0, 0, 1, 1, 12001, 100}, {0, 0, 1, 0, 10000, 0}, {2, 2, 0, 0, 12001, 25},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.sawmills << r.stonecutters << r.barracks << r.vineyards << " at "
                                        << r.time);
        m_cWorld = CFakeEcoManager();
        int x = 16;
        // x is captured by reference and runs on across all the calls, so buildings of different
        // types also stand 40 units apart.
        const auto add = [&](BUILDING_TYPES t, int n) {
            for (int i = 0; i < n; ++i, x += 40)
                m_cWorld.AddBuilding(t, x, kY);
        };
        add(BUILDING_SAWMILL, r.sawmills);
        add(BUILDING_STONECUTTERHUT, r.stonecutters);
        add(BUILDING_BARRACKS, r.barracks);
        add(BUILDING_VINYARD, r.vineyards);
        Start(RACE_ROMAN);
        EXPECT_EQ(Schedule().DebitLevels().GetDebitValue(RACE_ROMAN, GOOD_SWORD, false, r.time), r.debit);
        // The same economy and time give 0 in every row once the third argument is true.
        EXPECT_EQ(Schedule().DebitLevels().GetDebitValue(RACE_ROMAN, GOOD_SWORD, true, r.time), 0);
        TearDown();
    }
}

// One mixed economy answers all the numbers at once. The coal mine is only at progress 30, so it
// is present but unfinished. Out of range input such as -1 gives 1.
TEST_F(ProductivityControllTest, DebitPreconditions)
{
    m_cWorld.AddBuilding(BUILDING_COALMINE, 40, kY, 30);
    m_cWorld.AddBuilding(BUILDING_SMALLTEMPLE, 80, kY);
    m_cWorld.m_mHomlings[HOMLING_PRIEST] = 1;
    m_cWorld.AddBuilding(BUILDING_MEADMAKERHUT, 120, kY);
    Start(RACE_VIKING);
    const CDebitLevelManager& d = Schedule().DebitLevels();
    struct Row {
        int precondition, result;
    };
    for (const Row& r : {Row{0, 0}, Row{1, 1}, Row{3, 1}, Row{5, 0}, Row{6, 1}, Row{8, 0}, Row{9, 0}, Row{10, 1},
                         Row{11, 1}, Row{-1, 1}})
        EXPECT_EQ(d.DebitPreCondition(r.precondition), r.result) << r.precondition;
    // Removing the priest alone turns precondition 8 from 0 to 1; the manager reads the world at
    // each call, so no new Start is needed.
    m_cWorld.m_mHomlings[HOMLING_PRIEST] = 0;
    EXPECT_EQ(d.DebitPreCondition(8), 1);
    TearDown();
    // The fourth race has no drink building.
    Start(RACE_DARK);
    // Fetched anew, because the reference d belongs to the schedule that TearDown has ended.
    EXPECT_EQ(Schedule().DebitLevels().DebitPreCondition(9), 1);
}

} // namespace
