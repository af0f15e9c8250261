#pragma once
// A domain-free planning engine: a problem (an identifier and four
// parameters) is solved by generating alternative solutions, solving the
// conditions each alternative needs recursively, valuing the finished
// solution trees and keeping the best. A concrete planner supplies the
// eleven operations below; the engine knows nothing of the game. Every
// failure is a null tree; the planner keeps its own reasons.
#include "ai/AIModuleRecords.h"

class IAI_Module {
public:
    static constexpr int kDepthLimit = 200;
    static constexpr int kHorizon = 200;

    IAI_Module() = default;
    IAI_Module(const IAI_Module&) = delete;
    IAI_Module& operator=(const IAI_Module&) = delete;

    // The sub-problems solution id with the parameters needs (caller owns).
    virtual CConditionSet* Condition(int id, CParam* p) = 0;
    virtual double Valuation(int id, CParam* p, int direction, int combination) = 0;
    // 0 drop a repeated solution, 2 give the problem up, else go on.
    virtual int RepeatingBehaviour(int id, CParam* p) = 0;
    // The alternatives of solution kind id, or null: the kind is then tried
    // once with the problem's own parameters (caller owns).
    virtual CParameterSet* GenerateAlternatives(int id, CParam* p) = 0;
    // Told just before the conditions of an alternative are asked for.
    virtual void Consequence(int id, CParam* p) = 0;
    virtual tmp_mem* tmp_speichern() = 0;
    virtual void tmp_rueckspeichern(tmp_mem* memory) = 0;
    virtual void ExecuteAction(int id, CParam* p) = 0;
    virtual void PreExecuteAction(int id, CParam* p) = 0;
    // 1 or 2: try ImportSolution before solving problem id.
    virtual int PreferExternSolution(int id, CParam* p) = 0;
    // A solution found elsewhere (the caller's tree takes it), or null.
    virtual CSolutionTree* ImportSolution(int id, CParam* p) = 0;

    void NewSolutionEdge(int solutionId, int problemId);
    // The entry point: the best tree (caller owns it) or null.
    CSolutionTree* Problem(int id, int p1, int p2, int p3, int p4);
    CSolutionTree* ProblemSolve(int id, CParam* params, COptimizeOptions* options);
    CSolutionTree* GetBestSolution(CSolutionSet* set, COptimizeOptions* options);
    double ValuationSubSolution(CSolutionTree* tree, int direction, int combination);
    // ExecuteAction over the tree in post-order; the caller keeps the tree.
    void Execute(CSolutionTree* tree);
    void ExecuteSolution(CSolutionTree* tree);
    void PreExecuteSolution(CSolutionTree* tree);
    static void SetMaxSolution(COptimizeOptions* options, int n) { options->m_iMaxSolutions = n; }

    const CDynList& NetworkPlan() const { return m_cNetworkPlan; }
    int Depth() const { return m_iDepth; }
    int Horizon() const { return m_iHorizon; }

protected:
    // Deleted only through the concrete planner's own type.
    ~IAI_Module() = default;

private:
    // The conditions of the new tree solved in order: true when the tree is
    // complete. With mustMatters false any unsolved condition ends it.
    bool SolveConditions(CSolutionTree* tree, CConditionSet* conditions, bool mustMatters);

    CDynList m_cNetworkPlan;  // of CSolutionEdge
    CDynList m_cHistory;      // of CHistorySolution; nothing adds to it
    int m_iDepth = 0;
    int m_iDepthLimit = kDepthLimit;
    int m_iHorizon = kHorizon;
};
