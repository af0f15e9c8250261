#pragma once
// The records of the generic planner: a problem's four parameters, the
// options it is solved with, the conditions an alternative needs, the sets
// the planner builds while it searches and the solution trees it returns.
// Every record that holds parameters holds its own copy.
#include <array>
#include <memory>

#include "ai/DynList.h"

class CParam : public CDynListEntry {
public:
    CParam() = default;
    CParam(int p1, int p2, int p3, int p4) : m_aParam{p1, p2, p3, p4} {}
    CParam(const CParam& other) : CDynListEntry(), m_aParam(other.m_aParam) {}
    CParam& operator=(const CParam&) = delete;

    // Parameters 1 to 4.
    int P1() const { return m_aParam[0]; }
    int P2() const { return m_aParam[1]; }
    int P3() const { return m_aParam[2]; }
    int P4() const { return m_aParam[3]; }

    std::array<int, 4> m_aParam = {};
};

// How one problem is solved.
struct COptimizeOptions {
    int m_iPriority = 0;
    int m_iDirection = 1;    // 1 maximise, 0 minimise
    int m_iCombination = 0;  // 1 multiplies the valuations of a tree, else adds
    int m_iHorizon = 0;      // 0: none
    int m_iMust = 1;         // 0: the condition may fail
    int m_iMaxSolutions = 0; // 0: all alternatives are valued
};

// One sub-problem of an alternative; owns its parameters and options.
class CCondition : public CDynListEntry {
public:
    CCondition(int problem, CParam* params, COptimizeOptions* options)
        : m_iProblem(problem), m_pParams(params), m_pOptions(options)
    {
    }

    int m_iProblem;
    std::unique_ptr<CParam> m_pParams;
    std::unique_ptr<COptimizeOptions> m_pOptions;
};

class CConditionSet {
public:
    // The set takes both pointers; the condition goes before the first one
    // of lower priority, so equal priorities keep their order.
    void NewProblem(int problem, CParam* params, COptimizeOptions* options);
    void NewProblem(int problem, CParam* params) { NewProblem(problem, params, new COptimizeOptions()); }

    CDynList m_cConditions;  // of CCondition
};

// The answer of GenerateAlternatives: one parameter set per alternative.
class CParameterSet : public CDynListEntry {
public:
    // The set takes the parameters.
    void NewParameterSet(CParam* params) { m_cParams.addElement(params); }

    CDynList m_cParams;  // of CParam
};

class CSolution : public CDynListEntry {
public:
    CSolution(int id, const CParam& params) : m_iId(id), m_cParams(params) {}

    int m_iId;
    CParam m_cParams;
};

class CSolutionSet : public CDynListEntry {
public:
    void NewSolution(int id, const CParam& params) { m_cSolutions.addElement(new CSolution(id, params)); }

    CDynList m_cSolutions;  // of CSolution
};

// A chosen solution with one child per solved condition, in condition
// order; a tree owns its children. Copying copies the whole tree.
class CSolutionTree : public CDynListEntry {
public:
    CSolutionTree(int id, const CParam& params) : m_cParams(params), m_iId(id) {}
    CSolutionTree(const CSolutionTree& other);
    CSolutionTree& operator=(const CSolutionTree&) = delete;

    CParam m_cParams;
    int m_iId;
    CDynList m_cChildren;  // of CSolutionTree
};

// One edge of the network plan: the problem can be solved by the kind.
class CSolutionEdge : public CDynListEntry {
public:
    CSolutionEdge(int solution, int problem) : m_iSolution(solution), m_iProblem(problem) {}

    int m_iSolution;
    int m_iProblem;
};

class CHistorySolution : public CDynListEntry {
public:
    CHistorySolution(int id, const CParam& params) : m_iId(id), m_cParams(params) {}

    int m_iId;
    CParam m_cParams;
};

// A snapshot of a planner's memory; the planners of this system take none.
struct tmp_mem;
