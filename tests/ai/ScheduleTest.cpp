// The schedule of a real eco-sector: its standing entries and debit levels
// by race, the adoption of standing buildings, and the round robin with
// scripted entries.
#include "EcoAITestSupport.h"

#include <functional>

#include "ai/BuildingEvent.h"
#include "ai/DebitLevelManager.h"
#include "ai/MaterialManagerTask.h"
#include "ai/PeopleManagerTask.h"
#include "ai/ProductivityControll.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"

namespace {

std::vector<IScheduleEntry*> EntriesOf(const CSchedule& s)
{
    // The casts are unchecked, so the list may hold nothing but IScheduleEntry objects.
    std::vector<IScheduleEntry*> v;
    for (CDynListEntry* e = s.Entries().Head(); e; e = e->m_pNext)
        v.push_back(static_cast<IScheduleEntry*>(e));
    return v;
}

// A race without a drink of its own carries GOOD_NO_GOOD, which takes one material manager off the
// expected list.
struct SRaceCase {
    const char* name;
    int race;
    PILE_TYPES drink;
    int debitRows;
};

class ScheduleRaceTest : public EcoAITest, public ::testing::WithParamInterface<SRaceCase> {};

TEST_P(ScheduleRaceTest, AScheduleStartsWithItsStandingEntriesInOrder)
{
    const SRaceCase& c = GetParam();
    Start(c.race);
    CSchedule& s = Frame(Manager()).Schedule();
    const std::vector<IScheduleEntry*> e = EntriesOf(s);
    // Three managers, twelve resource tasks and seven goods make 22; the drink adds the 23rd.
    const size_t expected = c.drink == GOOD_NO_GOOD ? 22 : 23;
    ASSERT_EQ(e.size(), expected);
    for (size_t i = 0; i < e.size(); ++i) {
        // Keys start at 1 and follow the list order, which leaves 0 free to mean "no focus" in
        // SetFocusKey.
        EXPECT_EQ(e[i]->m_iKey, static_cast<int>(i + 1));
        EXPECT_EQ(e[i]->m_iState, IScheduleEntry::STATE_ACTIVE);
    }
    EXPECT_EQ(e[0]->m_iKind, IScheduleEntry::KIND_PEOPLE_MANAGER);
    EXPECT_EQ(e[1]->m_iKind, IScheduleEntry::KIND_BUILDING_MANAGER);
    EXPECT_EQ(e[2]->m_iKind, IScheduleEntry::KIND_EXPANSION_MANAGER);
    // The order matters as much as the values, since each code is compared with the entry at its
    // own index, from e[3] to e[14].
    const int codes[] = {112, 96, 0, 16, 32, -3, -4, 48, 64, -2, -6, 80};
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(e[3 + i]->m_iKind, IScheduleEntry::KIND_RESOURCE_MANAGER);
        EXPECT_EQ(static_cast<CResourceManagerTask*>(e[3 + i])->m_iResourceCode, codes[i]);
        EXPECT_EQ(static_cast<CResourceManagerTask*>(e[3 + i])->m_iCountdown, 200);
    }
    std::vector<PILE_TYPES> goods = {GOOD_STONE, GOOD_BOARD, GOOD_SWORD};
    // The drink comes after the sword and before the gold bar, so with a drink the last four goods
    // move back by one entry.
    if (c.drink != GOOD_NO_GOOD)
        goods.push_back(c.drink);
    for (PILE_TYPES g : {GOOD_GOLDBAR, GOOD_BREAD, GOOD_MEAT, GOOD_FISH})
        goods.push_back(g);
    // The material managers start at 15, behind 3 managers and 12 resource tasks.
    for (size_t i = 0; i < goods.size(); ++i) {
        ASSERT_EQ(e[15 + i]->m_iKind, IScheduleEntry::KIND_MATERIAL_MANAGER);
        EXPECT_EQ(static_cast<CMaterialManagerTask*>(e[15 + i])->m_eGood, goods[i]);
        EXPECT_EQ(static_cast<CMaterialManagerTask*>(e[15 + i])->m_iPhase, 1);
    }
    EXPECT_EQ(s.DebitLevels().Count(), c.debitRows);
    EXPECT_EQ(s.Race(), c.race);
    EXPECT_EQ(s.Player(), ecoaitest::kComputer);
}

// The lambda turns the case name into the test's suffix, so names must be unique and free of
// blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Races, ScheduleRaceTest,
                         ::testing::Values(SRaceCase{"Roman", RACE_ROMAN, GOOD_WINE, 12},
                                           SRaceCase{"Viking", RACE_VIKING, GOOD_MEAD, 12},
                                           SRaceCase{"Maya", RACE_MAYA, GOOD_TEQUILA, 12},
                                           SRaceCase{"ZoviVurud", RACE_DARK, GOOD_NO_GOOD, 9}),
                         [](const ::testing::TestParamInfo<SRaceCase>& i) { return std::string(i.param.name); });

TEST(DebitLevelTest, ARecordOfTheSameRankIsReplacedAndTheTwentyFirstIgnored)
{
    CDebitLevelManager levels(nullptr);
    levels.AddDebitLevel(0, GOOD_SWORD, false, 0, 25, 4000, 2, 10000, 0);
    // The fourth argument is the rank and the fifth the amount. Rank 0 for the same good exists
    // already, so the amount goes from 25 to 30 and the count stays at 1.
    levels.AddDebitLevel(0, GOOD_SWORD, false, 0, 30, 4000, 2, 10000, 0);
    EXPECT_EQ(levels.Count(), 1);
    EXPECT_EQ(levels.Level(0).m_iAmount, 30);
    // Ranks 1 to 19 fill the table up to its 20 rows; ranks 20 to 24 find it full and are dropped,
    // so the last row still holds rank 19.
    for (int i = 1; i < 25; ++i)
        levels.AddDebitLevel(0, GOOD_SWORD, false, i, i, 0, 0, 0, 0);
    EXPECT_EQ(levels.Count(), CDebitLevelManager::kMaxLevels);
    EXPECT_EQ(levels.Level(CDebitLevelManager::kMaxLevels - 1).m_iLevel, 19);
}

// An entry whose steps the test scripts; it logs every call.
class CScriptedEntry : public IScheduleEntry {
public:
    // The log is borrowed, not owned, and is written even by the destructor, so it must outlive
    // the entry.
    explicit CScriptedEntry(std::string name, std::vector<std::string>* log)
        : IScheduleEntry(99), m_sName(std::move(name)), m_pLog(log)
    {
    }
    ~CScriptedEntry() override { m_pLog->push_back(m_sName + " destroyed"); }
    int IsShooting() override { return Step("shoot", shoot); }
    int action() override { return Step("action", act); }
    int IsAlive() override { return Step("alive", alive); }
    int WaitFor() override { return Step("wait", wait); }

    // A step left empty answers 0, so a fresh entry shoots once without acting and, when waiting,
    // counts as not alive.
    std::function<int(CScriptedEntry&)> shoot, act, alive, wait;

private:
    int Step(const char* what, const std::function<int(CScriptedEntry&)>& fn)
    {
        // The call is logged before the script runs, so the log keeps the order of calls whatever
        // the script changes.
        m_pLog->push_back(m_sName + " " + what);
        return fn ? fn(*this) : 0;
    }
    std::string m_sName;
    std::vector<std::string>* m_pLog;
};

class ScheduleTriggerTest : public EcoAITest {
protected:
    void SetUp() override
    {
        Start();
        m_pSchedule = &Frame(Manager()).Schedule();
        // The standing entries have to go first, or they would take turns among the scripted ones
        // and upset every expected log.
        m_pSchedule->Entries().ClearDynList();
    }
    CScriptedEntry* Add(const std::string& name)
    {
        // The schedule deletes its entries, so the returned pointer is good only until the entry
        // is removed. NewSchedEntry also gives it the key that the focus tests use.
        auto* e = new CScriptedEntry(name, &m_vLog);
        m_pSchedule->NewSchedEntry(e);
        return e;
    }
    std::vector<std::string> Run()
    {
        // Clearing first limits the returned log to the calls of this one trigger.
        m_vLog.clear();
        m_iResult = m_pSchedule->trigger();
        return m_vLog;
    }
    using Log = std::vector<std::string>;
    CSchedule* m_pSchedule = nullptr;
    std::vector<std::string> m_vLog;
    int m_iResult = -1;
};

TEST_F(ScheduleTriggerTest, OneEntryPerRunInTurn)
{
    Add("a");
    Add("b");
    EXPECT_EQ(Run(), (Log{"a shoot"}));
    EXPECT_EQ(m_iResult, 1);
    EXPECT_EQ(Run(), (Log{"b shoot"}));
    // After the last entry the index wraps to the head.
    EXPECT_EQ(Run(), (Log{"a shoot"}));
}

TEST_F(ScheduleTriggerTest, TheFocusRunsWhereverTheIndexIsAndTheRoundRobinGoesOnBehindIt)
{
    Add("a");
    CScriptedEntry* b = Add("b");
    Add("c");
    Add("d");
    // The index still points at a, yet b runs, and keeps running while it has the focus. Once the
    // key is 0 the next turn goes to c, the entry behind b, and not to a.
    m_pSchedule->SetFocusKey(b->m_iKey);
    EXPECT_EQ(Run(), (Log{"b shoot"}));
    EXPECT_EQ(Run(), (Log{"b shoot"}));
    m_pSchedule->SetFocusKey(0);
    EXPECT_EQ(Run(), (Log{"c shoot"}));
}

TEST_F(ScheduleTriggerTest, APassChainStopsAfterTwentyOneEntries)
{
    for (int i = 0; i < 30; ++i)
        Add("e" + std::to_string(i))->shoot = [](CScriptedEntry& e) {
            // The pass flag hands the run on to the next entry. With all 30 passing, only the
            // limit ends the chain: e0 to e20 run, and the index is left at 21.
            e.m_iPassFlag = 1;
            return 0;
        };
    EXPECT_EQ(Run().size(), 21u);
    EXPECT_EQ(m_iResult, 1);
    EXPECT_EQ(m_pSchedule->RoundRobinIndex(), 21);
    const Log next = Run();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), "e21 shoot");
}

TEST_F(ScheduleTriggerTest, AnEntryRemovedByAnotherDiesWhenReachedAndThatRunAnswers0)
{
    CScriptedEntry* a = Add("a");
    CScriptedEntry* b = Add("b");
    Add("c");
    // Setting the state does not delete b; it stays in the list until its own turn comes.
    a->shoot = [b](CScriptedEntry& self) {
        b->m_iState = IScheduleEntry::STATE_REMOVED;
        self.shoot = nullptr;
        return 0;
    };
    EXPECT_EQ(Run(), (Log{"a shoot"}));
    // This turn is spent on the deletion alone: c does not run in it, and the answer is 0 instead
    // of 1.
    EXPECT_EQ(Run(), (Log{"b destroyed"}));
    EXPECT_EQ(m_iResult, 0);
    EXPECT_EQ(m_pSchedule->Entries().Count(), 2);
    // The index stepped back: the entry before the removed one runs again.
    EXPECT_EQ(Run(), (Log{"a shoot"}));
    EXPECT_EQ(Run(), (Log{"c shoot"}));
}

TEST_F(ScheduleTriggerTest, AWakingEntryActsInTheSameRun)
{
    CScriptedEntry* a = Add("a");
    a->m_iState = IScheduleEntry::STATE_WAITING;
    // Waking takes two answers of 1, alive and then wait. Only then does the entry turn active and
    // go on to shoot, and a shoot of 1 leads to action.
    a->alive = a->wait = a->shoot = [](CScriptedEntry&) { return 1; };
    EXPECT_EQ(Run(), (Log{"a alive", "a wait", "a shoot", "a action"}));
    EXPECT_EQ(a->m_iState, IScheduleEntry::STATE_ACTIVE);
    CScriptedEntry* b = Add("b");
    b->m_iState = IScheduleEntry::STATE_WAITING;
    // With no wait script the second answer is 0, so b stays in the waiting state and never gets
    // to shoot.
    b->alive = [](CScriptedEntry&) { return 1; };
    EXPECT_EQ(Run(), (Log{"b alive", "b wait"}));
    EXPECT_EQ(b->m_iState, IScheduleEntry::STATE_WAITING);
}

TEST_F(ScheduleTriggerTest, DeletingTheHeadOrLosingTheFocusNeverStalls)
{
    CScriptedEntry* a = Add("a");
    Add("b");
    // An entry that removes itself while shooting is deleted before the same run ends, unlike one
    // removed by another entry, which waits for its turn.
    a->shoot = [](CScriptedEntry& e) {
        e.m_iState = IScheduleEntry::STATE_REMOVED;
        return 0;
    };
    EXPECT_EQ(Run(), (Log{"a shoot", "a destroyed"}));
    EXPECT_EQ(m_iResult, 0);
    EXPECT_EQ(Run(), (Log{"b shoot"}));

    CScriptedEntry* c = Add("c");
    c->shoot = [](CScriptedEntry& e) {
        e.m_iState = IScheduleEntry::STATE_REMOVED;
        return 0;
    };
    // The focus now names an entry that deletes itself, so the key outlives its entry.
    m_pSchedule->SetFocusKey(c->m_iKey);
    EXPECT_EQ(Run(), (Log{"c shoot", "c destroyed"}));
    // This run finds no entry for the focus key and resets it to 0. Its log is left unchecked; the
    // round robin has to work again in the run after it.
    Run();
    EXPECT_EQ(m_pSchedule->FocusKey(), 0);
    EXPECT_EQ(Run(), (Log{"b shoot"}));
}

TEST_F(ScheduleTriggerTest, ProblemsAreReportedOnlyToTheKindsThatPoseThem)
{
    auto* event = new CBuildingEvent(BUILDING_SAWMILL, 0, 1, 1, 20 + 20 * 65536, 0, BUILD_LEVEL_PLANNED);
    const int eventKey = m_pSchedule->NewSchedEntry(event);
    // Both an entry of a kind that poses no problem and an unknown key, like 999 below, answer 0.
    EXPECT_EQ(m_pSchedule->MarkSolvedProblem(eventKey, true), 0);
    EXPECT_EQ(m_pSchedule->MarkSolvedProblem(999, true), 0);
    auto* control = new CProductivityControll(5, BUILD_LEVEL_STANDING, BUILDING_SAWMILL, 0, 0);
    // The second argument of NewSchedEntry becomes the entry's link key, and reporting the problem
    // as unsolved leaves it at 17.
    const int controlKey = m_pSchedule->NewSchedEntry(control, 17);
    EXPECT_EQ(m_pSchedule->MarkSolvedProblem(controlKey, false), 1);
    EXPECT_EQ(control->m_iProblemStatus, IScheduleEntry::PROBLEM_NOT_SOLVED);
    EXPECT_EQ(control->m_iLinkKey, 17);
    control->m_iState = IScheduleEntry::STATE_REMOVED;
    // A removed entry is still found by its key and answers 1, but its status stays as it was.
    EXPECT_EQ(m_pSchedule->MarkSolvedProblem(controlKey, true), 1);
    EXPECT_EQ(control->m_iProblemStatus, IScheduleEntry::PROBLEM_NOT_SOLVED);
    auto* people = new CPeopleManagerTask();
    const int peopleKey = m_pSchedule->NewSchedEntry(people, 9);
    EXPECT_EQ(m_pSchedule->MarkSolvedProblem(peopleKey, true), 1);
    EXPECT_EQ(people->m_iProblemStatus, IScheduleEntry::PROBLEM_SOLVED);
    // The link key 9 given on entry is gone once the problem is reported solved.
    EXPECT_EQ(people->m_iLinkKey, 0);
}

} // namespace
