/*
 * Searches recursively for a way to solve a problem and then carries out the chosen tree. Problem
 * starts the search; ProblemSolve gathers candidates through the edges of the network plan,
 * settles a lone candidate itself and hands two or more to GetBestSolution. Both use
 * SolveConditions, which goes back into ProblemSolve for the sub-problems it does not import.
 * Depth and horizon are shared by the whole recursion, so each level restores what it changed.
 * Edges must be added with NewSolutionEdge before Problem is called, or there are no candidates
 * and the result is null.
 */
#include "ai/AIModule.h"

#include <memory>

namespace {

// Start values for the best valuation. A maximised tree must reach at least -100000 and a
// minimised one must stay below 100000 to be chosen; if none does, GetBestSolution returns null.
constexpr double kStartMaximise = -100000.0;
constexpr double kStartMinimise = 100000.0;

} // namespace

void CConditionSet::NewProblem(int problem, CParam* params, COptimizeOptions* options)
{
    auto* condition = new CCondition(problem, params, options);
    // With priorities 5, 3, 3 in the list, a new 4 goes before the first 3, while a new 3 finds no
    // lower entry and is added at the end.
    for (CDynListEntry* e = m_cConditions.Head(); e; e = e->m_pNext)
        if (static_cast<CCondition*>(e)->m_pOptions->m_iPriority < options->m_iPriority) {
            m_cConditions.insertElementAt(condition, e->m_iPosition);
            return;
        }
    m_cConditions.addElement(condition);
}

CSolutionTree::CSolutionTree(const CSolutionTree& other) : CDynListEntry(), m_cParams(other.m_cParams), m_iId(other.m_iId)
{
    for (CDynListEntry* e = other.m_cChildren.Head(); e; e = e->m_pNext)
        m_cChildren.addElement(new CSolutionTree(*static_cast<CSolutionTree*>(e)));
}

void IAI_Module::NewSolutionEdge(int solutionId, int problemId)
{
    m_cNetworkPlan.addElement(new CSolutionEdge(solutionId, problemId));
}

CSolutionTree* IAI_Module::Problem(int id, int p1, int p2, int p3, int p4)
{
    CParam params(p1, p2, p3, p4);
    COptimizeOptions options;
    m_iDepth = 0;
    return ProblemSolve(id, &params, &options);
}

bool IAI_Module::SolveConditions(CSolutionTree* tree, CConditionSet* conditions, bool mustMatters)
{
    for (CDynListEntry* e = conditions->m_cConditions.Head(); e; e = e->m_pNext) {
        auto* c = static_cast<CCondition*>(e);
        const int horizon = m_iHorizon;
        const int narrower = c->m_pOptions->m_iHorizon;
        // The horizon is an absolute depth counted from the root, not from this condition, and can
        // only be narrowed here. A condition with horizon 3 below a horizon of 200 lets problems
        // be solved down to depth 3; at depth 4 ProblemSolve returns null.
        if (narrower != 0 && (narrower < m_iHorizon || m_iHorizon == 0))
            m_iHorizon = narrower;
        CSolutionTree* child = nullptr;
        const int prefer = PreferExternSolution(c->m_iProblem, c->m_pParams.get());
        if (prefer == 1 || prefer == 2)
            child = ImportSolution(c->m_iProblem, c->m_pParams.get());
        if (!child)
            child = ProblemSolve(c->m_iProblem, c->m_pParams.get(), c->m_pOptions.get());
        // Restored before the result is examined, so that an early return cannot leave the
        // narrower horizon behind for the rest of the search.
        m_iHorizon = horizon;
        if (child) {
            tree->m_cChildren.addElement(child);
            continue;
        }
        // An optional condition that is tolerated leaves no child, so a child's place in the tree
        // need not match the place of its condition.
        if (!mustMatters || c->m_pOptions->m_iMust == 1)
            return false;
    }
    return true;
}

CSolutionTree* IAI_Module::ProblemSolve(int id, CParam* params, COptimizeOptions* options)
{
    ++m_iDepth;
    if (m_iDepth > m_iDepthLimit || (m_iHorizon != 0 && m_iDepth > m_iHorizon)) {
        --m_iDepth;
        return nullptr;
    }
    auto set = std::make_unique<CSolutionSet>();
    for (CDynListEntry* e = m_cNetworkPlan.Head(); e; e = e->m_pNext) {
        const auto* edge = static_cast<CSolutionEdge*>(e);
        if (edge->m_iProblem != id)
            continue;
        std::unique_ptr<CParameterSet> alternatives(GenerateAlternatives(edge->m_iSolution, params));
        if (!alternatives) {
            set->NewSolution(edge->m_iSolution, *params);
            continue;
        }
        for (CDynListEntry* p = alternatives->m_cParams.Head(); p; p = p->m_pNext)
            set->NewSolution(edge->m_iSolution, *static_cast<CParam*>(p));
    }
    const int count = set->m_cSolutions.Count();
    if (count == 0) {
        --m_iDepth;
        return nullptr;
    }
    if (count >= 2) {
        CSolutionTree* best = GetBestSolution(set.get(), options);
        --m_iDepth;
        return best;
    }
    // A lone candidate is accepted without being valued; its valuation counts only when a tree
    // above it is valued.
    auto* only = static_cast<CSolution*>(set->m_cSolutions.Head());
    auto tree = std::make_unique<CSolutionTree>(only->m_iId, only->m_cParams);
    Consequence(only->m_iId, &only->m_cParams);
    std::unique_ptr<CConditionSet> conditions(Condition(only->m_iId, &only->m_cParams));
    const bool complete = !conditions || SolveConditions(tree.get(), conditions.get(), true);
    --m_iDepth;
    return complete ? tree.release() : nullptr;
}

CSolutionTree* IAI_Module::GetBestSolution(CSolutionSet* set, COptimizeOptions* options)
{
    const int direction = options->m_iDirection;
    const int combination = options->m_iCombination;
    double bestValue = direction != 0 ? kStartMaximise : kStartMinimise;
    std::unique_ptr<CSolutionTree> best;
    int valued = 0;
    for (CDynListEntry* e = set->m_cSolutions.Head(); e; e = e->m_pNext) {
        auto* s = static_cast<CSolution*>(e);
        Consequence(s->m_iId, &s->m_cParams);
        std::unique_ptr<CConditionSet> conditions(Condition(s->m_iId, &s->m_cParams));
        // Copied after Consequence and Condition have run, so the tree carries any change they
        // made to the parameters.
        auto tree = std::make_unique<CSolutionTree>(s->m_iId, s->m_cParams);
        if (conditions && !SolveConditions(tree.get(), conditions.get(), false))
            continue;
        ++valued;
        // The options of this problem value the whole tree, including children that were
        // themselves chosen under other options.
        const double value = ValuationSubSolution(tree.get(), direction, combination);
        // Ties: the later alternative wins when maximising, the earlier one
        // when minimising.
        if (direction != 0 ? value >= bestValue : value < bestValue) {
            bestValue = value;
            best = std::move(tree);
        }
        // Only trees with solved conditions are counted, so failed candidates do not use up the
        // limit.
        if (options->m_iMaxSolutions != 0 && options->m_iMaxSolutions == valued)
            return best.release();
    }
    return best.release();
}

double IAI_Module::ValuationSubSolution(CSolutionTree* tree, int direction, int combination)
{
    const double own = Valuation(tree->m_iId, &tree->m_cParams, direction, combination);
    if (tree->m_cChildren.Count() == 0)
        return own;
    // With an own value of 2 and children worth 3 and 4, multiplying gives 24 and adding gives 9.
    if (combination == 1) {
        double product = 1.0;
        for (CDynListEntry* e = tree->m_cChildren.Head(); e; e = e->m_pNext)
            product *= ValuationSubSolution(static_cast<CSolutionTree*>(e), direction, 1);
        return product * own;
    }
    double sum = own;
    for (CDynListEntry* e = tree->m_cChildren.Head(); e; e = e->m_pNext)
        sum += ValuationSubSolution(static_cast<CSolutionTree*>(e), direction, combination);
    return sum;
}

void IAI_Module::Execute(CSolutionTree* tree)
{
    if (tree)
        ExecuteSolution(tree);
}

void IAI_Module::ExecuteSolution(CSolutionTree* tree)
{
    // Children act before their parent, and the depth is kept in step so that Depth() is right
    // inside ExecuteAction.
    for (CDynListEntry* e = tree->m_cChildren.Head(); e; e = e->m_pNext) {
        ++m_iDepth;
        ExecuteSolution(static_cast<CSolutionTree*>(e));
        --m_iDepth;
    }
    ExecuteAction(tree->m_iId, &tree->m_cParams);
}

void IAI_Module::PreExecuteSolution(CSolutionTree* tree)
{
    if (!tree)
        return;
    for (CDynListEntry* e = tree->m_cChildren.Head(); e; e = e->m_pNext) {
        ++m_iDepth;
        PreExecuteSolution(static_cast<CSolutionTree*>(e));
        --m_iDepth;
    }
    PreExecuteAction(tree->m_iId, &tree->m_cParams);
}
