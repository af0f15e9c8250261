#pragma once
// The economy planner: which buildings an eco-sector puts up and where,
// for four kinds of need (a production chain for a good, help for weak
// buildings, one building near a position, a guard tower for more land).
// It never waits: a missing search or an unsolved sub-problem vetoes the
// alternative and leaves a result code that tells its event what to wait
// for. Places come from the eco manager's search trees, scored by the
// schedule, the five best kept by a filter and reserved under group
// numbers so that the steps of one plan refer to each other.
#include <vector>

#include "ai/AIModule.h"
#include "mapobjects/BuildingTypes.h"

class CEcoSectorAI;
class CFilter;
class CProductionDataTab;
class CProductionTab;
class CReserveDatabase;
class CSchedule;
class IAIEcoManager;
class IScheduleEntry;
struct SBUILDINFODATA;
struct SReservedPlace;

class CQuorrelAI final : public IAI_Module {
public:
    // Why the last planning gave no tree.
    enum EResult : int {
        RESULT_NONE = 0,       // finished without a plan
        RESULT_NO_SEARCH = 1,  // a needed build-place search is missing, running or failed
        RESULT_WAIT = 2,       // a sub-problem event was made: plan again when it is done
        RESULT_NOTHING = 3,    // nothing to plan or no place found
    };
    enum EProblem : int {
        PROBLEM_BUILDING = 1,
        PROBLEM_WEAK = 3,
        PROBLEM_CHAIN_STEP = 4,
        PROBLEM_NEAR_RESERVATION = 8,
        PROBLEM_NEAR_POSITION = 9,
        PROBLEM_CHAIN = 10,
        PROBLEM_TOWER = 11,
        PROBLEM_VETO = 20,  // no edge leads from it: a condition on it fails
    };
    enum ESolution : int {
        SOLUTION_BUILDING = 1,
        SOLUTION_CHAIN = 3,
        SOLUTION_WEAK = 4,
        SOLUTION_STEP = 5,
        SOLUTION_NEAR_RESERVATION = 8,
        SOLUTION_NEAR_POSITION = 9,
        SOLUTION_TOWER = 10,
    };
    static constexpr int kPlaces = 5;

    CQuorrelAI(CEcoSectorAI* frame, int key);
    ~CQuorrelAI() = default;

    void InitNetAI(int key);

    CConditionSet* Condition(int id, CParam* p) override;
    double Valuation(int id, CParam* p, int direction, int combination) override;
    int RepeatingBehaviour(int id, CParam*) override { return id == 2 ? 2 : 1; }
    CParameterSet* GenerateAlternatives(int id, CParam* p) override;
    void Consequence(int, CParam*) override {}
    tmp_mem* tmp_speichern() override { return nullptr; }
    void tmp_rueckspeichern(tmp_mem*) override {}
    void ExecuteAction(int id, CParam* p) override;
    void PreExecuteAction(int, CParam*) override {}
    int PreferExternSolution(int id, CParam* p) override;
    // A copy of a finished sub-problem's plan: the event keeps its own.
    CSolutionTree* ImportSolution(int id, CParam* p) override;

    // The building types whose search a problem-solve event needs; the
    // list ends at the first 0.
    void GetInvokeBuildingType(IScheduleEntry* event, BUILDING_TYPES types[6]);
    // The packed square a sub-problem's search should look around.
    int GetInvokePosition(int problem, int p1, int p2, int p3, int p4) const;

    int m_iEventKey = 0;
    int m_iProductionChain = 0;
    int m_iResultCode = RESULT_NONE;
    IAIEcoManager* m_pEcoManager;
    CSchedule* m_pSchedule;
    CEcoSectorAI* m_pFrame;
    CProductionTab* m_pProductionTab;
    CProductionDataTab* m_pProductionDataTab;
    CReserveDatabase* m_pReserveDatabase;
    int m_iRace;
    int m_iTargetPosition = 0;

private:
    // One place search's inputs.
    struct SSearch {
        BUILDING_TYPES type = BUILDING_NO_BUILDING;
        bool seeded = false;  // without a seed: every place of the type
        int seedX = 0, seedY = 0, seedType = 0;
        int radius = 0;
        int retryBelow = 0;  // 0: no second ask
        int retryRadius = 0;
        int reference = 0;
        int target = 0;
        bool flag = false;
        int extra = 0;
    };

    // Chain building i of the current chain; 0 past its end.
    BUILDING_TYPES ChainBuilding(int i) const;
    // Whether the type's build-place search has finished with places.
    bool SearchDone(BUILDING_TYPES type) const;
    // The distance of the type by its production data.
    int DistanceOf(BUILDING_TYPES type) const;
    // Scores the candidate squares of the search into the filter.
    void ScorePlaces(const SSearch& search, const std::vector<SReservedPlace>& occupied, CFilter& filter);
    // The occupied list: the planned buildings, then group's reservations
    // when asked for.
    std::vector<SReservedPlace> Occupied(bool withGroup, int group) const;
    // Reserves the kept places under group g's children; the numbers.
    std::vector<int> ReserveKept(CFilter& filter, int group);
    CParameterSet* PlaceAlternatives(int kind, CParam* p);
    CParameterSet* TowerAlternatives(CParam* p);
    CParameterSet* WeakAlternatives(CParam* p);
    // Adds problem 4 from step j under reservation r, or poses it as a
    // sub-problem event and vetoes.
    void ChainStep(CConditionSet* set, int j, int r);
    void Veto(CConditionSet* set);
};
