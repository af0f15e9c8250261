// The generic planner engine through a scripted planner: its depth limit,
// the forms of alternative sets, which alternatives are valued, the tie and
// start-value rules, condition order and post-order execution.
#include "ai/AIModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

// Problem kProblem is solved by solution kSolution. A scripted number of
// alternatives (or a null set) with scripted values; an alternative whose
// parameter 1 is listed in m_sFailing needs problem kNoEdge, which nothing
// solves. Every call is logged.
class CScriptedPlanner : public IAI_Module {
public:
    static constexpr int kProblem = 1;
    static constexpr int kSolution = 10;
    static constexpr int kNoEdge = 99;

    // The solution comes first and the problem second: kSolution solves kProblem. No other edge is
    // made.
    CScriptedPlanner() { NewSolutionEdge(kSolution, kProblem); }
    ~CScriptedPlanner() = default;

    // Logs the question before it answers. A set m_fCondition replaces the m_sFailing rule
    // altogether; null means that the solution needs nothing. The set is made with new and handed
    // to the engine, and the planner keeps no pointer to it.
    CConditionSet* Condition(int id, CParam* p) override
    {
        m_vConditionAsked.push_back(p->P1());
        if (m_fCondition)
            return m_fCondition(id, p);
        if (!m_sFailing.count(p->P1()))
            return nullptr;
        auto* c = new CConditionSet();
        c->NewProblem(kNoEdge, new CParam());
        return c;
    }
    // The log shows which alternatives were valued and in what order. A parameter past the end of
    // m_vValues counts as 0.0.
    double Valuation(int id, CParam* p, int, int) override
    {
        m_vValued.push_back(p->P1());
        return p->P1() < static_cast<int>(m_vValues.size()) ? m_vValues[static_cast<size_t>(p->P1())] : 0.0;
    }
    int RepeatingBehaviour(int, CParam*) override { return 1; }
    // The id logged here is the solution's, not the problem's. A negative count gives null and 0
    // gives an empty set, which the engine treats differently: null is tried once with the
    // problem's own parameters, an empty set fails. Alternative i carries i as parameter 1, by
    // which the conditions, the values and the winner are told apart.
    CParameterSet* GenerateAlternatives(int id, CParam* p) override
    {
        m_vGenerated.push_back(id);
        if (m_iAlternatives < 0)
            return nullptr;
        auto* set = new CParameterSet();
        for (int i = 0; i < m_iAlternatives; ++i)
            set->NewParameterSet(new CParam(i, 0, 0, 0));
        return set;
    }
    void Consequence(int, CParam*) override {}
    // The planner changes no world state while it plans, so there is nothing to keep and restore
    // between alternatives.
    tmp_mem* tmp_speichern() override { return nullptr; }
    void tmp_rueckspeichern(tmp_mem*) override {}
    void ExecuteAction(int id, CParam* p) override { m_vExecuted.push_back(p->P1()); }
    void PreExecuteAction(int, CParam*) override {}
    int PreferExternSolution(int, CParam*) override { return 0; }
    CSolutionTree* ImportSolution(int, CParam*) override { return nullptr; }

    int m_iAlternatives = -1;  // -1: a null set
    std::vector<double> m_vValues;
    std::set<int> m_sFailing;
    std::function<CConditionSet*(int, CParam*)> m_fCondition;
    std::vector<int> m_vConditionAsked;
    std::vector<int> m_vValued;
    std::vector<int> m_vGenerated;
    std::vector<int> m_vExecuted;
};

// Solution p1 needs problem p1 - 1 until p1 is 0: the tree is p1 + 1 deep.
CConditionSet* Chain(int, CParam* p)
{
    // No condition at 0 ends the recursion.
    if (p->P1() == 0)
        return nullptr;
    auto* c = new CConditionSet();
    c->NewProblem(CScriptedPlanner::kProblem, new CParam(p->P1() - 1, 0, 0, 0));
    return c;
}

TEST(AIModuleTest, ATreeMayReachTheDepthLimitButNotPassIt)
{
    // Starting at 199 the chain runs down to 0 and is 200 deep, starting at 200 it is 201 deep;
    // the tree must exist exactly when that number is within kDepthLimit.
    for (int deepest : {199, 200}) {
        CScriptedPlanner planner;
        planner.m_fCondition = Chain;
        std::unique_ptr<CSolutionTree> tree(planner.Problem(CScriptedPlanner::kProblem, deepest, 0, 0, 0));
        EXPECT_EQ(tree != nullptr, deepest + 1 <= IAI_Module::kDepthLimit) << deepest;
        // The depth must be back at 0 after a failure too, or the next search would start with
        // part of its limit used up.
        EXPECT_EQ(planner.Depth(), 0);
    }
}

TEST(AIModuleTest, AProblemWithoutAnEdgeFailsAtOnce)
{
    CScriptedPlanner planner;
    EXPECT_EQ(planner.Problem(CScriptedPlanner::kNoEdge, 0, 0, 0, 0), nullptr);
    // The missing edge is noticed before alternatives are asked for.
    EXPECT_TRUE(planner.m_vGenerated.empty());
}

TEST(AIModuleTest, ANullAlternativeSetIsTriedOnceWithTheProblemsParameters)
{
    CScriptedPlanner planner;
    std::unique_ptr<CSolutionTree> tree(planner.Problem(CScriptedPlanner::kProblem, 7, 8, 9, 10));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_iId, CScriptedPlanner::kSolution);
    // Without a set the four numbers given to Problem reach the tree unchanged.
    EXPECT_EQ(tree->m_cParams.m_aParam, (std::array<int, 4>{7, 8, 9, 10}));
    EXPECT_EQ(planner.m_vConditionAsked, std::vector<int>{7});
    EXPECT_TRUE(planner.m_vValued.empty()) << "one alternative is never valued";
}

struct SChoiceCase {
    const char* name;
    int alternatives;
    std::vector<double> values;
    std::set<int> failing;
    // 1 looks for the greatest value, 0 for the least.
    int direction;
    // How many alternatives that can be solved are looked at; 0 sets no limit.
    int maxSolutions;
    int winner;  // parameter 1 of the tree, -1 for none
    // Parameter 1 of the alternatives passed to Valuation, in call order.
    std::vector<int> valued;
};

TEST(AIModuleTest, TheBestAlternativeIsChosenByTheEnginesRules)
{
    // Maximising takes a value equal to the best so far, minimising only a smaller one. So {4, 9,
    // 9} gives index 2 and {9, 4, 4} index 1, and a start value of -100000 can be equalled when
    // maximising while 100000 cannot when minimising. A failing alternative is neither valued nor
    // counted: with a limit of five and index 2 failing, 0, 1, 3, 4 and 5 are valued, 5 wins with
    // the value 6, and 6 and 7 are left out although they are worth more.
    const SChoiceCase cases[] = {
        {"empty set", 0, {}, {}, 1, 0, -1, {}},
        {"one alternative", 1, {5}, {}, 1, 0, 0, {}},
        {"tie maximising: the later", 3, {4, 9, 9}, {}, 1, 0, 2, {0, 1, 2}},
        {"tie minimising: the earlier", 3, {9, 4, 4}, {}, 0, 0, 1, {0, 1, 2}},
        {"start value accepted", 2, {-100000.0, -100000.0}, {}, 1, 0, 1, {0, 1}},
        {"below the start value", 2, {-100000.5, -100000.5}, {}, 1, 0, -1, {0, 1}},
        {"minimising from the start value", 2, {100000.0, 100000.0}, {}, 0, 0, -1, {0, 1}},
        {"a failing alternative is skipped", 3, {1, 8, 2}, {1}, 1, 0, 2, {0, 2}},
        {"all fail", 2, {1, 2}, {0, 1}, 1, 0, -1, {}},
        {"five of eight that finish", 8, {1, 2, 3, 4, 5, 6, 7, 8}, {2}, 1, 5, 5, {0, 1, 3, 4, 5}},
    };
    for (const SChoiceCase& c : cases) {
        CScriptedPlanner planner;
        planner.m_iAlternatives = c.alternatives;
        planner.m_vValues = c.values;
        planner.m_sFailing = c.failing;
        CParam params;
        COptimizeOptions options;
        options.m_iDirection = c.direction;
        IAI_Module::SetMaxSolution(&options, c.maxSolutions);
        std::unique_ptr<CSolutionTree> tree(planner.ProblemSolve(CScriptedPlanner::kProblem, &params, &options));
        EXPECT_EQ(tree ? tree->m_cParams.P1() : -1, c.winner) << c.name;
        EXPECT_EQ(planner.m_vValued, c.valued) << c.name;
        EXPECT_EQ(planner.Depth(), 0) << c.name;
    }
}

TEST(AIModuleTest, AFailedFirstConditionSkipsTheSecond)
{
    CScriptedPlanner planner;
    planner.m_fCondition = [](int id, CParam* p) -> CConditionSet* {
        if (id != CScriptedPlanner::kSolution)
            return nullptr;
        auto* c = new CConditionSet();
        // The unsolvable condition stands first; the second has an edge and would leave a second
        // entry in m_vGenerated if the engine went on to it.
        c->NewProblem(CScriptedPlanner::kNoEdge, new CParam());
        c->NewProblem(CScriptedPlanner::kProblem, new CParam(1, 0, 0, 0));
        return c;
    };
    EXPECT_EQ(planner.Problem(CScriptedPlanner::kProblem, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(planner.m_vGenerated, std::vector<int>{CScriptedPlanner::kSolution})
        << "the second condition's problem was never generated";
}

TEST(AIModuleTest, ConditionsGoByPriorityAndEqualOnesKeepTheirOrder)
{
    CConditionSet set;
    const int priorities[] = {0, 2, 0, 2, 1};
    // The problem number is the place of insertion, so the result shows how equal ones stand:
    // priority 2 gives 1 and 3, priority 1 gives 4, priority 0 gives 0 and 2.
    for (int i = 0; i < 5; ++i) {
        auto* options = new COptimizeOptions();
        options->m_iPriority = priorities[i];
        set.NewProblem(i, new CParam(), options);
    }
    std::vector<int> order;
    for (CDynListEntry* e = set.m_cConditions.Head(); e; e = e->m_pNext)
        order.push_back(static_cast<CCondition*>(e)->m_iProblem);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 0, 2}));
}

TEST(AIModuleTest, ExecutionIsPostOrderInConditionOrder)
{
    // Solution 3 needs 1 and 2; solution 2 needs 0.
    CScriptedPlanner planner;
    planner.m_fCondition = [](int, CParam* p) -> CConditionSet* {
        // Solutions 0 and 1 return an empty set here instead of null; it must count as having no
        // conditions.
        auto* c = new CConditionSet();
        if (p->P1() == 3) {
            c->NewProblem(CScriptedPlanner::kProblem, new CParam(1, 0, 0, 0));
            c->NewProblem(CScriptedPlanner::kProblem, new CParam(2, 0, 0, 0));
        } else if (p->P1() == 2) {
            c->NewProblem(CScriptedPlanner::kProblem, new CParam(0, 0, 0, 0));
        }
        return c;
    };
    std::unique_ptr<CSolutionTree> tree(planner.Problem(CScriptedPlanner::kProblem, 3, 0, 0, 0));
    ASSERT_NE(tree, nullptr);
    planner.Execute(tree.get());
    // Node 3 first runs its conditions 1 and 2, and 2 first runs its own condition 0, which gives
    // 1, 0, 2, 3.
    EXPECT_EQ(planner.m_vExecuted, (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(planner.Depth(), 0);

    // A copy is a whole tree of its own.
    CSolutionTree copy(*tree);
    // The original goes before the copy runs, so a copy that shared its children would now point
    // at freed nodes.
    tree.reset();
    planner.m_vExecuted.clear();
    planner.Execute(&copy);
    EXPECT_EQ(planner.m_vExecuted, (std::vector<int>{1, 0, 2, 3}));
    // A null tree is accepted and does nothing.
    planner.Execute(nullptr);
}

TEST(AIModuleTest, ValuesOfATreeAddOrMultiply)
{
    CScriptedPlanner planner;
    planner.m_vValues = {2, 3, 5};
    // The root is worth 2 and its children 3 and 5. The last argument picks the rule: 0 gives 2 +
    // 3 + 5 = 10, 1 gives 2 * 3 * 5 = 30.
    CSolutionTree tree(CScriptedPlanner::kSolution, CParam(0, 0, 0, 0));
    tree.m_cChildren.addElement(new CSolutionTree(CScriptedPlanner::kSolution, CParam(1, 0, 0, 0)));
    tree.m_cChildren.addElement(new CSolutionTree(CScriptedPlanner::kSolution, CParam(2, 0, 0, 0)));
    EXPECT_EQ(planner.ValuationSubSolution(&tree, 1, 0), 10.0);
    EXPECT_EQ(planner.ValuationSubSolution(&tree, 1, 1), 30.0);
}

} // namespace
