// The economy planner on the test economy: real build-place searches run
// to their end, invoke events holding them, main and sub-problem events in
// a real schedule; each table row names the economy, the problem and what
// the planner must decide.
#include "EcoAITestSupport.h"

#include <memory>
#include <vector>

#include "ai/BuildingEvent.h"
#include "ai/EcoManagerTypes.h"
#include "ai/ExpandationEvent.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/InvokeEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductivityControll.h"
#include "ai/QuorrelAI.h"
#include "ai/ReserveDatabase.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "ai/SubProblemSolveEvent.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/Grid.h"
#include "world/Y16X16.h"

namespace {

// Gives each test a started economy and the steps that the scheduler would otherwise spread over
// many ticks: finishing a search, posing a main event with its planner, planning, and answering
// sub-problems. The tests can then look at the planner between these steps.
class QuorrelAITest : public EcoAITest {
protected:
    void SetUp() override
    {
        Start();
        m_pFrame = &Frame(Manager());
    }
    CSchedule& Sched() { return m_pFrame->Schedule(); }
    CReserveDatabase& Reserve() { return m_pFrame->ReserveDatabase(); }

    // Runs the type's build-place search to its end, as its invoke event
    // does, and leaves the event holding it.
    int Search(BUILDING_TYPES type)
    {
        IAIEcoManager& m = *m_pFrame->EcoManager();
        int status = 2;
        // Status 2 means the search wants more calls. The cap makes a search that does not end
        // return 2, which fails the caller's check for 0 instead of hanging the test.
        for (int i = 0; i < 200000 && status == 2; ++i)
            status = m.Invoke(type);
        auto* e = new CInvokeEvent(type);
        // The event itself was not stepped, so its fields are set by hand to those of one whose
        // search has ended.
        e->m_iStatus = status;
        e->m_iAttempts = 1;
        e->m_bPositionsRequested = 1;
        Sched().NewSchedEntry(e);
        return status;
    }
    // A main event for the problem holding the reserve database, with its
    // planner.
    CMainProblemSolveEvent& Main(int link, int problem, int p1, int p2 = 0, int p3 = 0, int p4 = 0)
    {
        auto* e = new CMainProblemSolveEvent(link, problem, p1, p2, p3, p4);
        // The order matters: the schedule hands out the key, the reserve database is locked under
        // that key, and the planner is created with the same key, so that its reservations are
        // made by the holder of the lock.
        const int key = Sched().NewSchedEntry(e);
        Reserve().LockReserveDatabase(key);
        e->m_pPlanner = std::make_unique<CQuorrelAI>(m_pFrame, key);
        e->m_bPlannerCreated = 1;
        return *e;
    }
    // Runs one planning pass. The caller owns the tree and has to delete it; null means no plan,
    // and the planner's result code then tells why.
    static CSolutionTree* Plan(CMainProblemSolveEvent& e)
    {
        CQuorrelAI& planner = *e.m_pPlanner;
        planner.m_iEventKey = e.m_iKey;
        // Cleared first, since a planner is used for several passes and a code left from the last
        // one would be taken for this one's.
        planner.m_iResultCode = CQuorrelAI::RESULT_NONE;
        return planner.Problem(e.m_iProblem, e.m_aParam[0], e.m_aParam[1], e.m_aParam[2], e.m_aParam[3]);
    }
    // The kind has to belong to T, because the cast is unchecked. The vector is a snapshot:
    // entries added later are not in it, and those merely marked as removed still are.
    template <class T>
    std::vector<T*> All(int kind)
    {
        std::vector<T*> out;
        for (CDynListEntry* e = Sched().Entries().Head(); e; e = e->m_pNext)
            if (static_cast<IScheduleEntry*>(e)->m_iKind == kind)
                out.push_back(static_cast<T*>(e));
        return out;
    }
    // Plans the sub-problem events as their own steps will: with the main
    // planner under their key, keeping the tree.
    void SolveSubProblems(CQuorrelAI& planner, int mainKey)
    {
        for (CSubProblemSolveEvent* sub : All<CSubProblemSolveEvent>(IScheduleEntry::KIND_SUB_PROBLEM)) {
            // The planner works for whichever event its key names, so it borrows the sub-problem's
            // key for each pass.
            planner.m_iEventKey = sub->m_iKey;
            planner.m_iResultCode = CQuorrelAI::RESULT_NONE;
            sub->m_pSolution.reset(planner.Problem(sub->m_iProblem, sub->m_aParam[0], sub->m_aParam[1],
                                                   sub->m_aParam[2], sub->m_aParam[3]));
            // Finished and waiting is how a solved sub-problem looks to the main event, whose next
            // pass then imports the tree.
            sub->m_iFinished = CProblemSolveEvent::FINISHED_DONE;
            sub->m_iState = IScheduleEntry::STATE_WAITING;
        }
        // Without this the next main pass would run under the key of the last sub-problem.
        planner.m_iEventKey = mainKey;
    }

    // Set anew by SetUp, so it must not be kept across a TearDown.
    CEcoSectorAI* m_pFrame = nullptr;
};

// Follows a chain through both passes. The first reserves places for the woodcutter and poses one
// sub-problem for each; once these are answered, the second joins each reservation with its
// imported answer, keeps the best and is executed.
TEST_F(QuorrelAITest, ABoardChainWaitsForItsStepsThenImportsThemAndBuildsWoodcutterThenSawmill)
{
    // Both searches must have ended before planning, since the planner draws its places from them.
    ASSERT_EQ(Search(BUILDING_WOODCUTTERHUT), 0);
    ASSERT_EQ(Search(BUILDING_SAWMILL), 0);
    CMainProblemSolveEvent& e = Main(-1, CQuorrelAI::PROBLEM_CHAIN, GOOD_BOARD);
    CQuorrelAI& planner = *e.m_pPlanner;

    EXPECT_EQ(Plan(e), nullptr) << "the first planning waits for its chain steps";
    EXPECT_EQ(planner.m_iResultCode, CQuorrelAI::RESULT_WAIT);
    std::vector<CSubProblemSolveEvent*> subs = All<CSubProblemSolveEvent>(IScheduleEntry::KIND_SUB_PROBLEM);
    ASSERT_EQ(subs.size(), 5u) << "one per root reservation";
    for (size_t k = 0; k < subs.size(); ++k) {
        // Reservation groups count from 1, hence k + 1 for the event at index k.
        const int r = Reserve().GetReserveBuilding(static_cast<int>(k) + 1, BUILDING_WOODCUTTERHUT);
        ASSERT_NE(r, 0) << "group " << k + 1;
        EXPECT_EQ(subs[k]->m_iProblem, CQuorrelAI::PROBLEM_CHAIN_STEP);
        // The 1 is the step within the chain, the sawmill after the woodcutter at 0, and the last
        // parameter is the reservation that the step has to build near.
        EXPECT_EQ(subs[k]->m_aParam, (std::array<int, 4>{1, 0, 0, r}));
        EXPECT_EQ(subs[k]->m_iLinkKey, e.m_iKey);
        EXPECT_EQ(subs[k]->m_aInvokeTypes[0], BUILDING_SAWMILL) << "the step's search";
        EXPECT_EQ(subs[k]->m_pOptions->m_iMaxSolutions, 5);
    }
    SolveSubProblems(planner, e.m_iKey);
    for (CSubProblemSolveEvent* sub : subs)
        ASSERT_NE(sub->m_pSolution, nullptr) << "a sawmill near each woodcutter";

    // Counted after the sub-problems are solved and before the second pass, so that any difference
    // comes from that pass alone.
    const int reservations = Reserve().Index().Count();
    const int entries = Sched().Entries().Count();
    std::unique_ptr<CSolutionTree> plan(Plan(e));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(Sched().Entries().Count(), entries) << "imported: no new event";
    EXPECT_EQ(Reserve().Index().Count(), reservations) << "the root reservations reused";
    ASSERT_EQ(plan->m_cChildren.Count(), 2) << "the woodcutter and the imported step";

    // Executing is what turns the plan into building events; until here the tree has ordered
    // nothing.
    planner.Execute(plan.get());
    std::vector<CBuildingEvent*> built = All<CBuildingEvent>(IScheduleEntry::KIND_BUILDING_EVENT);
    // Only the winning alternative is built: two events, although five places were reserved.
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0]->m_eBuildingType, BUILDING_WOODCUTTERHUT) << "post-order: the woodcutter first";
    EXPECT_EQ(built[1]->m_eBuildingType, BUILDING_SAWMILL);
    IAIEcoManager& m = *m_pFrame->EcoManager();
    for (const CBuildingEvent* b : built) {
        EXPECT_EQ(b->m_eLevel, BUILD_LEVEL_PLANNED);
        EXPECT_GT(g_cBuildingMgr.CheckForBuild(Y16X16::X(b->m_iPosition), Y16X16::Y(b->m_iPosition),
                                               ecoaitest::kComputer, b->m_eBuildingType, 0),
                  0)
            << "a place the building may take";
    }
    // Each place was checked by itself against the map, where neither building stands yet, so a
    // clash between the two has to be ruled out separately.
    EXPECT_FALSE(m.AreBuildingsOverlapped(built[0]->m_eBuildingType, built[0]->m_iPosition, built[1]->m_eBuildingType,
                                          built[1]->m_iPosition));
}

// The main pass must copy a sub-problem's tree, not take it over. Otherwise freeing a losing
// alternative would free the event's own tree, and the next pass would read freed memory.
TEST_F(QuorrelAITest, ImportsAreCopiesThatLosingAlternativesFreeAlone)
{
    ASSERT_EQ(Search(BUILDING_WOODCUTTERHUT), 0);
    ASSERT_EQ(Search(BUILDING_SAWMILL), 0);
    CMainProblemSolveEvent& e = Main(-1, CQuorrelAI::PROBLEM_CHAIN, GOOD_BOARD);
    ASSERT_EQ(Plan(e), nullptr);
    SolveSubProblems(*e.m_pPlanner, e.m_iKey);
    const std::vector<CSubProblemSolveEvent*> subs = All<CSubProblemSolveEvent>(IScheduleEntry::KIND_SUB_PROBLEM);
    ASSERT_EQ(subs.size(), 5u);
    // Four of five alternatives lose each time; the sanitizers watch.
    for (int i = 0; i < 1000; ++i) {
        // Each plan is freed at the end of its round, so the copies within the winner are released
        // a thousand times too.
        std::unique_ptr<CSolutionTree> plan(Plan(e));
        ASSERT_NE(plan, nullptr) << i;
    }
    // Every event still has its tree after all the passes, with the one child it had at the start.
    for (const CSubProblemSolveEvent* sub : subs) {
        ASSERT_NE(sub->m_pSolution, nullptr);
        EXPECT_EQ(sub->m_pSolution->m_iId, CQuorrelAI::SOLUTION_STEP) << "each event's own tree intact";
        EXPECT_EQ(sub->m_pSolution->m_cChildren.Count(), 1);
    }
}

// One economy and problem with the expected outcome: whether a plan comes back, the planner's
// result code and the number of sub-problems posed. The planned flag and the code are checked
// apart, because a null plan can have several causes.
struct SDecisionCase {
    const char* name;
    std::vector<BUILDING_TYPES> searched;  // searches run to their end
    int problem, p1;
    bool planned;
    int code;
    int subProblems;
};

// The failures are told apart by their code: RESULT_NO_SEARCH where no finished search can supply
// places, as for boards with no search run, and RESULT_NOTHING where the search exists but the
// problem offers no alternative, as for a tower without its expansion.
TEST_F(QuorrelAITest, PlannerDecisionsByEconomyAndProblem)
{
    const SDecisionCase cases[] = {
        {"stone: one building, no chain step", {BUILDING_STONECUTTERHUT}, CQuorrelAI::PROBLEM_CHAIN, GOOD_STONE, true,
         CQuorrelAI::RESULT_NONE, 0},
        {"boards without a finished search", {}, CQuorrelAI::PROBLEM_CHAIN, GOOD_BOARD, false,
         CQuorrelAI::RESULT_NO_SEARCH, 0},
        {"weak buildings of a sector without any", {BUILDING_SAWMILL}, CQuorrelAI::PROBLEM_WEAK, GOOD_BOARD, false,
         CQuorrelAI::RESULT_NOTHING, 0},
        {"a tower without its expansion event", {BUILDING_GUARDTOWERSMALL}, CQuorrelAI::PROBLEM_TOWER, 16, false,
         CQuorrelAI::RESULT_NOTHING, 0},
        {"a good with no chain", {}, CQuorrelAI::PROBLEM_CHAIN, GOOD_NO_GOOD, false, CQuorrelAI::RESULT_NO_SEARCH, 0},
    };
    for (const SDecisionCase& c : cases) {
        // Drops the economy of the previous row, or on the first row the one gtest has set up, so
        // that no search or reservation carries over.
        TearDown();
        SetUp();
        for (BUILDING_TYPES t : c.searched)
            ASSERT_EQ(Search(t), 0) << c.name;
        CMainProblemSolveEvent& e = Main(-1, c.problem, c.p1);
        std::unique_ptr<CSolutionTree> plan(Plan(e));
        EXPECT_EQ(plan != nullptr, c.planned) << c.name;
        EXPECT_EQ(e.m_pPlanner->m_iResultCode, c.code) << c.name;
        EXPECT_EQ(All<CSubProblemSolveEvent>(IScheduleEntry::KIND_SUB_PROBLEM).size(),
                  static_cast<size_t>(c.subProblems))
            << c.name;
        // Stone is the one row that expects a plan, which is why the building type is fixed here.
        if (plan) {
            e.m_pPlanner->Execute(plan.get());
            const auto built = All<CBuildingEvent>(IScheduleEntry::KIND_BUILDING_EVENT);
            ASSERT_EQ(built.size(), 1u) << c.name;
            EXPECT_EQ(built[0]->m_eBuildingType, BUILDING_STONECUTTERHUT) << c.name;
        }
    }
}

// Traces a weak chain: the missing grain farm is reserved where it is wanted, a sub-problem looks
// for a real place near that reservation, and the second pass reuses the reservation and builds
// just the farm.
TEST_F(QuorrelAITest, WeakBuildingsAreHelpedBySubProblemsNearTheirReservations)
{
    ASSERT_EQ(Search(BUILDING_GRAINFARM), 0);
    // The Roman bread chain without enough grain: the grain farm is weak.
    const int x = ecoaitest::kCentreX, y = ecoaitest::kCentreY;
    int id = 900;
    // The planner learns of standing buildings through their productivity controls, so two entries
    // are enough to pose as the bakery and the mill, 4 units apart. No grain farm is entered,
    // which makes it the weak link.
    for (auto [type, dx] : {std::pair{BUILDING_BAKERY, 0}, std::pair{BUILDING_MILL, 4}})
        Sched().NewSchedEntry(
            new CProductivityControll(++id, BUILD_LEVEL_STANDING, type, Y16X16::Pack(x + dx, y), 0));
    // Grain land the resource task found by the mill: farms score by it.
    CResourceManagerTask* land = Sched().GetResourceManager(ECO_RESOURCE_GRAIN_LAND);
    land->m_pFilter = std::make_unique<CFilter>(CResourceManagerTask::kFilterSize);
    // The filter is keyed by square, so the mill's world position is divided by 16.
    land->m_pFilter->AddFilterEntry(new CResourceFilter((x + 4) / 16, y / 16, 30));
    CMainProblemSolveEvent& e = Main(-1, CQuorrelAI::PROBLEM_WEAK, GOOD_BREAD);
    CQuorrelAI& planner = *e.m_pPlanner;
    EXPECT_EQ(Plan(e), nullptr);
    EXPECT_EQ(planner.m_iResultCode, CQuorrelAI::RESULT_WAIT);
    const auto subs = All<CSubProblemSolveEvent>(IScheduleEntry::KIND_SUB_PROBLEM);
    ASSERT_EQ(subs.size(), 1u) << "one per weak record";
    // Asking with BUILDING_NO_BUILDING still finds the farm's reservation, so the type does not
    // narrow this lookup; the next check confirms what was found.
    const int r = Reserve().GetReserveBuilding(1, BUILDING_NO_BUILDING);
    ASSERT_NE(r, 0) << "the record reserved in group 1";
    EXPECT_EQ(Reserve().GetResBuildingType(r), BUILDING_GRAINFARM);
    EXPECT_EQ(Reserve().GetPackWorldPosition(r), Y16X16::Pack(x + 4, y)) << "wanted at the mill";
    EXPECT_EQ(subs[0]->m_iProblem, CQuorrelAI::PROBLEM_NEAR_RESERVATION);
    // The building type comes first and the reservation second, unlike a chain step, which carries
    // its reservation last.
    EXPECT_EQ(subs[0]->m_aParam, (std::array<int, 4>{BUILDING_GRAINFARM, r, 0, 0}));
    EXPECT_EQ(subs[0]->m_aInvokeTypes[0], BUILDING_GRAINFARM);

    SolveSubProblems(planner, e.m_iKey);
    ASSERT_NE(subs[0]->m_pSolution, nullptr) << "a grain farm near the mill";
    // Taken before the second pass, which must import the answer and pose nothing new.
    const int entries = Sched().Entries().Count();
    std::unique_ptr<CSolutionTree> plan(Plan(e));
    ASSERT_NE(plan, nullptr) << "the reservation reused, the sub-problem imported";
    EXPECT_EQ(plan->m_cParams.P1(), BUILDING_BAKERY) << "a reused reservation carries the producer";
    EXPECT_EQ(Sched().Entries().Count(), entries);
    planner.Execute(plan.get());
    const auto built = All<CBuildingEvent>(IScheduleEntry::KIND_BUILDING_EVENT);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]->m_eBuildingType, BUILDING_GRAINFARM);
    EXPECT_GT(g_cBuildingMgr.CheckForBuild(Y16X16::X(built[0]->m_iPosition), Y16X16::Y(built[0]->m_iPosition),
                                           ecoaitest::kComputer, BUILDING_GRAINFARM, 0),
              0);
    // Measured in squares between farm and mill. The farm's range is in world units and is divided
    // by 16 to match, with two squares of slack.
    EXPECT_LE(Grid::Distance(Y16X16::X(built[0]->m_iPosition) / 16 - (x + 4) / 16,
                             Y16X16::Y(built[0]->m_iPosition) / 16 - y / 16),
              CProductionDataTab::EntryOf(RACE_ROMAN, BUILDING_GRAINFARM).m_iRange / 16 + 2);
}

// Covers both sides of the widening search: a seed off the map, where radius 4 yields too few
// places and 8 is tried, and one in the middle of the land.
TEST_F(QuorrelAITest, ABuildingNearAPositionLooksFartherWhenFewPlacesAreNear)
{
    ASSERT_EQ(Search(BUILDING_SAWMILL), 0);
    IAIEcoManager& m = *m_pFrame->EcoManager();
    // Squares 5 above the map: none within 4, the land within 8.
    const int far = Y16X16::Pack(ecoaitest::kCentreX, 0) - 5 * 16 * 65536;
    SBUILDINFODATA seed;
    seed.x = ecoaitest::kCentreX / 16;
    seed.y = -5;
    seed.m_iResolution = ECO_GRID_16;
    std::vector<SBUILDINFODATA> near, wide;
    // These two checks prove the setup: without them the test could pass on a place found within
    // the first radius, or fail for lack of land.
    ASSERT_LT(m.GetBuildPlace(BUILDING_SAWMILL, &seed, near, 4), 5);
    ASSERT_GT(m.GetBuildPlace(BUILDING_SAWMILL, &seed, wide, 8), 0);

    CMainProblemSolveEvent& e = Main(-1, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_SAWMILL, far);
    std::unique_ptr<CSolutionTree> plan(Plan(e));
    ASSERT_NE(plan, nullptr) << "found at radius 8";
    e.m_pPlanner->Execute(plan.get());
    const auto built = All<CBuildingEvent>(IScheduleEntry::KIND_BUILDING_EVENT);
    ASSERT_EQ(built.size(), 1u);
    // The distance in rows from the seed at -5: a building in row 0 gives 0 + 5 = 5, the least
    // that lies outside radius 4.
    EXPECT_GT(Y16X16::Y(built[0]->m_iPosition) / 16 + 5, 4) << "beyond the first radius";

    // Near the middle of the land the first radius has places enough.
    CMainProblemSolveEvent& inside =
        Main(-1, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_SAWMILL, Y16X16::Pack(ecoaitest::kCentreX, ecoaitest::kCentreY));
    // Asks for the alternatives directly, without planning, so that all of them can be looked at
    // and not just the winner.
    std::unique_ptr<CParameterSet> alternatives(
        inside.m_pPlanner->GenerateAlternatives(CQuorrelAI::SOLUTION_NEAR_POSITION, std::make_unique<CParam>(BUILDING_SAWMILL, Y16X16::Pack(ecoaitest::kCentreX, ecoaitest::kCentreY), 0, 0).get()));
    ASSERT_NE(alternatives, nullptr);
    EXPECT_EQ(alternatives->m_cParams.Count(), CQuorrelAI::kPlaces);
    for (CDynListEntry* a = alternatives->m_cParams.Head(); a; a = a->m_pNext) {
        const auto* p = static_cast<const CParam*>(a);
        EXPECT_EQ(p->P1(), BUILDING_SAWMILL);
        EXPECT_EQ(p->P4(), Y16X16::Pack(ecoaitest::kCentreX, ecoaitest::kCentreY)) << "the requested position";
        // P2 holds the place found and P4 the place asked for; both are turned into squares before
        // the distance is taken.
        const int d = Grid::Distance(Y16X16::X(p->P2()) / 16 - ecoaitest::kCentreX / 16,
                                     Y16X16::Y(p->P2()) / 16 - ecoaitest::kCentreY / 16);
        EXPECT_LE(d, 8);
    }
}

// Runs the same expansion twice, with the sector AI's answer as the only change. The tower's size
// is settled while the plan is executed, not while it is made, and the place chosen is written
// back to the expansion event.
TEST_F(QuorrelAITest, ATowerForAnExpansionSetsItsTargetAndGrowsBigWhenTheSectorAISaysSo)
{
    ASSERT_EQ(Search(BUILDING_GUARDTOWERSMALL), 0);
    // An expansion towards coal: its candidates seed at their border squares.
    auto* expansion = new CExpandationEvent(0, 0, ECO_RESOURCE_COAL);
    // The main event is linked by this key, through which the planner reaches the expansion and
    // its candidates.
    const int expansionKey = Sched().NewSchedEntry(expansion);
    expansion->m_pFilter = std::make_unique<CFilter>(CExpandationEvent::kFilterSize);
    const int inside = Y16X16::Pack(ecoaitest::kCentreX / 16, ecoaitest::kCentreY / 16);
    expansion->m_pFilter->AddFilterEntry(new CFilterResourceLandscape(7, 3, 40, inside, 3));
    // This candidate has the larger value, 90 against 40, yet the plan aims at the other one, so
    // an entry without an inside square is passed over.
    expansion->m_pFilter->AddFilterEntry(new CFilterResourceLandscape(0, 0, 90, 0, 1));  // no inside square
    for (int first : {0, 1}) {
        m_cSectorAI.m_iExpansionFirst = first;
        // The tower event of the first round would otherwise be counted with that of the second.
        for (CBuildingEvent* b : All<CBuildingEvent>(IScheduleEntry::KIND_BUILDING_EVENT))
            b->m_iState = IScheduleEntry::STATE_REMOVED;
        CMainProblemSolveEvent& e = Main(expansionKey, CQuorrelAI::PROBLEM_TOWER, ECO_RESOURCE_COAL);
        std::unique_ptr<CSolutionTree> plan(Plan(e));
        ASSERT_NE(plan, nullptr) << first;
        // The centre of square (7, 3) in world units: 7 * 16 + 8 = 120 and 3 * 16 + 8 = 56.
        EXPECT_EQ(plan->m_cParams.P4(), Y16X16::Pack(7 * 16 + 8, 3 * 16 + 8)) << "aimed at the candidate's centre";
        // Read between planning and executing, so the single question counted below belongs to
        // Execute.
        const int checks = m_cSectorAI.m_iExpansionChecks;
        e.m_pPlanner->Execute(plan.get());
        EXPECT_EQ(m_cSectorAI.m_iExpansionChecks, checks + 1);
        std::vector<CBuildingEvent*> built;
        // Entries marked as removed stay in the schedule's list, so they are filtered out here.
        for (CBuildingEvent* b : All<CBuildingEvent>(IScheduleEntry::KIND_BUILDING_EVENT))
            if (!b->IsRemoved())
                built.push_back(b);
        ASSERT_EQ(built.size(), 1u);
        EXPECT_EQ(built[0]->m_eBuildingType, first ? BUILDING_GUARDTOWERBIG : BUILDING_GUARDTOWERSMALL);
        EXPECT_EQ(expansion->m_iTargetX, built[0]->m_iX);
        EXPECT_EQ(expansion->m_iTargetY, built[0]->m_iY);
        // Guards the two comparisons above, which would also hold if both sides had been left at
        // 0.
        EXPECT_NE(expansion->m_iTargetX, 0);
        // The lock is held under this event's key and has to be given back before the next round's
        // main event takes it.
        Reserve().UnLockReserveDatabase(e.m_iKey);
        e.m_iState = IScheduleEntry::STATE_REMOVED;
    }
}

TEST_F(QuorrelAITest, TowersTowardsAnyLandCarryNoExtraValue)
{
    ASSERT_EQ(Search(BUILDING_GUARDTOWERSMALL), 0);
    Sched().NewSchedEntry(new CExpandationEvent(0, 0, ECO_RESOURCE_ANY_LAND));
    auto* border = static_cast<CExpandationManagerTask*>(Sched().GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER));
    // The places for any land come from the sector's border, which is empty until it is refreshed;
    // the check after it keeps the test from failing later for that reason.
    border->RefreshBorder();
    ASSERT_FALSE(border->m_vBorder.empty());
    CMainProblemSolveEvent& e = Main(-1, CQuorrelAI::PROBLEM_TOWER, ECO_RESOURCE_ANY_LAND);
    CParam problem(ECO_RESOURCE_ANY_LAND, 0, 0, 0);
    std::unique_ptr<CParameterSet> alternatives(e.m_pPlanner->GenerateAlternatives(CQuorrelAI::SOLUTION_TOWER, &problem));
    ASSERT_NE(alternatives, nullptr);
    ASSERT_GT(alternatives->m_cParams.Count(), 0);
    // Each alternative has a place in P2 but 0 in P4, where the coal expansion carries the centre
    // it aims at: with any land wanted, no single target exists.
    for (CDynListEntry* a = alternatives->m_cParams.Head(); a; a = a->m_pNext) {
        const auto* p = static_cast<const CParam*>(a);
        EXPECT_EQ(p->P1(), BUILDING_GUARDTOWERSMALL);
        EXPECT_NE(p->P2(), 0);
        EXPECT_EQ(p->P4(), 0);
    }
}

// A step builds near the reservation of the step before it. Key 999 was not handed out here, so
// the position falls back to 0, where no place is found, and the pass ends with nothing instead of
// waiting.
TEST_F(QuorrelAITest, AChainStepWithoutItsPreviousReservationFails)
{
    ASSERT_EQ(Search(BUILDING_SAWMILL), 0);
    CMainProblemSolveEvent& e = Main(-1, CQuorrelAI::PROBLEM_CHAIN, GOOD_BOARD);
    CQuorrelAI& planner = *e.m_pPlanner;
    BUILDING_TYPES types[6];
    // Called for its side effect: a chain step is only a number, and without the chain set first
    // the planner could not tell which building step 1 means.
    planner.GetInvokeBuildingType(&e, types);  // sets the board chain
    planner.m_iResultCode = CQuorrelAI::RESULT_NONE;
    std::unique_ptr<CSolutionTree> plan(planner.Problem(CQuorrelAI::PROBLEM_CHAIN_STEP, 1, 0, 0, 999));
    EXPECT_EQ(plan, nullptr) << "no sawmill at position 0";
    EXPECT_EQ(planner.m_iResultCode, CQuorrelAI::RESULT_NOTHING);
}

// Shows what each problem kind wants searched before it can be planned. The type comes from the
// chain, straight from the first parameter, or is fixed for towers; weak buildings name none at
// this point, since the weak ones are not yet known.
TEST_F(QuorrelAITest, InvokeTypesAndPositionsByProblem)
{
    CMainProblemSolveEvent& e = Main(-1, CQuorrelAI::PROBLEM_CHAIN, GOOD_BOARD);
    CQuorrelAI& planner = *e.m_pPlanner;
    BUILDING_TYPES types[6];
    planner.GetInvokeBuildingType(&e, types);
    EXPECT_EQ(types[0], BUILDING_WOODCUTTERHUT) << "the chain's first building";
    EXPECT_EQ(types[1], BUILDING_NO_BUILDING);
    struct SCase {
        int problem, p1;
        BUILDING_TYPES expected;
    };
    // The chain step relies on the board chain that the call above has set, so that call must stay
    // ahead of this table.
    const SCase cases[] = {
        {CQuorrelAI::PROBLEM_CHAIN_STEP, 1, BUILDING_SAWMILL},
        {CQuorrelAI::PROBLEM_NEAR_RESERVATION, BUILDING_MILL, BUILDING_MILL},
        {CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_BAKERY, BUILDING_BAKERY},
        {CQuorrelAI::PROBLEM_TOWER, 16, BUILDING_GUARDTOWERSMALL},
        {CQuorrelAI::PROBLEM_WEAK, GOOD_BREAD, BUILDING_NO_BUILDING},
    };
    for (const SCase& c : cases) {
        // Lives on the stack and is not entered in the schedule; the planner reads the problem and
        // its parameters from the event it is given.
        CMainProblemSolveEvent probe(-1, c.problem, c.p1, 0, 0, 0);
        planner.GetInvokeBuildingType(&probe, types);
        EXPECT_EQ(types[0], c.expected) << c.problem;
    }
    planner.GetInvokeBuildingType(Sched().GetSpecialTask(IScheduleEntry::KIND_BUILDING_MANAGER), types);
    EXPECT_EQ(types[0], BUILDING_NO_BUILDING) << "not a problem event";

    // Reserved at world position (50, 70), so that world units and squares give different answers
    // below.
    const int r = Reserve().ReserveBuilding(BUILDING_MILL, 50, 70, Y16X16::Pack(50, 70), 2, 100, 1);
    EXPECT_EQ(planner.GetInvokePosition(4, 1, 0, 0, r), Y16X16::Pack(50, 70));
    // Here the reservation's place comes back in squares, 50 / 16 = 3 and 70 / 16 = 4, while the
    // line above returns it in world units. Callers must know which unit their problem uses.
    EXPECT_EQ(planner.GetInvokePosition(8, BUILDING_MILL, r, 0, 0), Y16X16::Pack(3, 4));
    // A position passed in comes back unchanged, and a problem without a place gives 0.
    EXPECT_EQ(planner.GetInvokePosition(9, BUILDING_MILL, Y16X16::Pack(9, 9), 0, 0), Y16X16::Pack(9, 9));
    EXPECT_EQ(planner.GetInvokePosition(10, GOOD_BOARD, 0, 0, 0), 0);
}

} // namespace
