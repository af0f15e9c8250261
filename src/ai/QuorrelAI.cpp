/*
 * Plans where the economy builds, by breaking a problem into alternatives and each alternative
 * into further problems. GenerateAlternatives lists candidate places, mostly as numbered
 * reservations. Condition names the problems a chosen candidate leaves open, Valuation prices it,
 * and ExecuteAction turns a finished building leaf into a planned building event. Large
 * subproblems are handed to separate schedule events: Condition then vetoes and reports a wait,
 * and ImportSolution later copies the finished tree in. The production chain and target position
 * are members set by the chain problem and read by the later steps, so that problem has to come
 * first.
 */
#include "ai/QuorrelAI.h"

#include <memory>

#include "ai/BuildingEvent.h"
#include "ai/EcoManagerTypes.h"
#include "ai/EcoSectorAI.h"
#include "ai/ExpandationEvent.h"
#include "ai/FilterEntries.h"
#include "ai/FilterPlaceScoring.h"
#include "ai/IAIEcoManager.h"
#include "ai/IAISectorAI.h"
#include "ai/InvokeEvent.h"
#include "ai/ProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductionMakroData.h"
#include "ai/ProductionTab.h"
#include "ai/ReserveDatabase.h"
#include "ai/Schedule.h"
#include "ai/SubProblemSolveEvent.h"

namespace {

// Positions carry x in the low and y in the high 16 bits. Pack masks x, so a value too large or
// negative cannot spill into y.
int PackedX(int p) { return static_cast<int>(static_cast<unsigned int>(p) & 0xFFFFu); }
int PackedY(int p) { return p >> 16; }
int Pack(int x, int y) { return static_cast<int>((static_cast<unsigned int>(y) << 16) | (static_cast<unsigned int>(x) & 0xFFFFu)); }
// Square 3 covers 48 to 63, so its centre is 3 * 16 + 8 = 56.
int SquareCentre(int s) { return s * 16 + 8; }

constexpr int kMaxSolutions = 5;

} // namespace

// The object keeps bare pointers into the frame and owns none of them, so the frame must outlive
// it. The race is read once here.
CQuorrelAI::CQuorrelAI(CEcoSectorAI* frame, int key)
    : m_pEcoManager(frame->EcoManager()), m_pSchedule(&frame->Schedule()), m_pFrame(frame),
      m_pProductionTab(&frame->ProductionTab()), m_pProductionDataTab(&frame->ProductionDataTab()),
      m_pReserveDatabase(&frame->ReserveDatabase()), m_iRace(frame->EcoManager()->GetRace())
{
    InitNetAI(key);
}

void CQuorrelAI::InitNetAI(int key)
{
    m_iEventKey = key;
    // (problem, solution kind) in plan order.
    static constexpr int kEdges[][2] = {{1, 1}, {2, 2}, {3, 4}, {8, 8}, {10, 3}, {4, 5}, {5, 6}, {9, 9}, {11, 10}};
    // The table lists the problem first, but the call takes the solution kind first. The pair {3,
    // 4} thus lets kind 4 solve problem 3.
    for (const auto& e : kEdges)
        NewSolutionEdge(e[1], e[0]);
}

BUILDING_TYPES CQuorrelAI::ChainBuilding(int i) const
{
    // Callers ask for the stage after the current one to see whether the chain ends, so index 5 is
    // a normal request and answers "no building".
    if (i < 0 || i >= SProductionEntry::kBuildings)
        return BUILDING_NO_BUILDING;
    const SProductionEntry& chain = CProductionTab::Entry(m_iProductionChain);
    // The first 0 ends the chain.
    for (int k = 0; k < i; ++k)
        if (chain.m_aBuildings[k] == BUILDING_NO_BUILDING)
            return BUILDING_NO_BUILDING;
    return chain.m_aBuildings[i];
}

bool CQuorrelAI::SearchDone(BUILDING_TYPES type) const
{
    const CInvokeEvent* e = m_pSchedule->GetInvokeEvent(type);
    // A type with no invoke event counts as not searched.
    return e && e->m_iStatus == CInvokeEvent::SEARCH_DONE;
}

int CQuorrelAI::DistanceOf(BUILDING_TYPES type) const
{
    return CProductionDataTab::EntryOf(m_iRace, type).m_iRange;
}

std::vector<SReservedPlace> CQuorrelAI::Occupied(bool withGroup, int group) const
{
    // Reservations are added only on request, for steps that must keep clear of places already
    // taken within their own group.
    std::vector<SReservedPlace> occupied;
    m_pSchedule->GetBuildingInPlannedStatus(occupied);
    if (withGroup)
        m_pReserveDatabase->GetResBuildingInGroup(group, occupied);
    return occupied;
}

void CQuorrelAI::ScorePlaces(const SSearch& s, const std::vector<SReservedPlace>& occupied, CFilter& filter)
{
    std::vector<SBUILDINFODATA> squares;
    // A search without a seed covers the whole sector: it finds coarse 64-grid squares first and
    // refines each to the 16-grid, since scoring works on fine squares.
    if (!s.seeded) {
        std::vector<SBUILDINFODATA> coarse;
        m_pEcoManager->GetBuildPlace(ECO_GRID_64, s.type, coarse);
        std::vector<SBUILDINFODATA> fine;
        for (SBUILDINFODATA& c : coarse) {
            m_pEcoManager->ConvertTo(s.type, ECO_GRID_16, &c, fine);
            squares.insert(squares.end(), fine.begin(), fine.end());
        }
    } else {
        SBUILDINFODATA seed;
        seed.x = s.seedX;
        seed.y = s.seedY;
        seed.m_iBuildingType = s.seedType;
        seed.m_iResolution = ECO_GRID_16;
        const int n = m_pEcoManager->GetBuildPlace(s.type, &seed, squares, s.radius);
        // A thin result is widened once. A chain step that finds a single square, below its limit
        // of 2, searches again with radius 3.
        if (s.retryBelow > 0 && n < s.retryBelow)
            m_pEcoManager->GetBuildPlace(s.type, &seed, squares, s.retryRadius);
    }
    for (const SBUILDINFODATA& square : squares) {
        int score = 0, index = 0;
        // Squares that offer no possible place never reach the filter, so an empty filter means
        // nothing can be built.
        if (m_pSchedule->BestAndPossiblePlaceOf8Grid(s.type, &square, occupied, score, index, s.reference, s.target,
                                                     s.flag))
            filter.AddFilterEntry(new CFilterPlaceScoring(m_pSchedule, &square, index, s.extra, score));
    }
}

std::vector<int> CQuorrelAI::ReserveKept(CFilter& filter, int group)
{
    std::vector<int> numbers;
    // Numbering starts at 1 and has no gaps. GenerateAlternatives relies on this when it counts up
    // until a lookup returns 0.
    for (int k = 1; k <= filter.Kept(); ++k) {
        // The cast holds because ScorePlaces adds no other kind of entry to these filters.
        const auto* e = static_cast<const CFilterPlaceScoring*>(filter.GetFilterEntry(k - 1));
        numbers.push_back(m_pReserveDatabase->ReserveBuilding(static_cast<BUILDING_TYPES>(e->m_iBuildingType), e->m_iX,
                                                              e->m_iY, e->m_iPosition, e->m_iGrade,
                                                              static_cast<int>(e->m_dScore),
                                                              CReserveDatabase::CreateGrpNumber(group, k)));
    }
    return numbers;
}

CParameterSet* CQuorrelAI::GenerateAlternatives(int id, CParam* p)
{
    switch (id) {
    case SOLUTION_CHAIN: {
        // Chain and target are stored before anything else, because ChainBuilding, the later steps
        // and Valuation read them from the members.
        m_iProductionChain = CProductionTab::ChainOf(m_iRace, p->P1());
        m_iTargetPosition = p->P3();
        const BUILDING_TYPES first = ChainBuilding(0);
        // If an earlier pass has already reserved places for the first building, they are offered
        // again. Searching anew would reserve further places for the same candidates.
        if (first != BUILDING_NO_BUILDING && m_pReserveDatabase->GetReserveBuilding(1, first)) {
            auto* set = new CParameterSet();
            for (int k = 1;; ++k) {
                const int r = m_pReserveDatabase->GetReserveBuilding(k, first);
                if (!r)
                    break;
                set->NewParameterSet(new CParam(0, r, 0, 0));
            }
            return set;
        }
        return PlaceAlternatives(id, p);
    }
    case SOLUTION_WEAK: return WeakAlternatives(p);
    case SOLUTION_STEP: {
        // P4 holds the reservation of the building before this step. PlaceAlternatives uses it
        // without a test, so it has to be found here.
        const CGrpReserveEntry* previous = m_pReserveDatabase->GetGrpResBuilding(p->P4());
        if (!previous) {
            // Without the previous building the step has no place: tried
            // with its own parameters it would build at position 0.
            m_iResultCode = RESULT_NOTHING;
            return new CParameterSet();
        }
        const BUILDING_TYPES type = ChainBuilding(p->P1());
        // The step inherits the group of its predecessor, which keeps the places of one chain
        // variant apart from those of another.
        const int group = previous->m_iGroup;
        if (type != BUILDING_NO_BUILDING &&
            m_pReserveDatabase->GetReserveBuilding(CReserveDatabase::CreateGrpNumber(group, 1), type)) {
            auto* set = new CParameterSet();
            for (int k = 1;; ++k) {
                const int r = m_pReserveDatabase->GetReserveBuilding(CReserveDatabase::CreateGrpNumber(group, k), type);
                if (!r)
                    break;
                set->NewParameterSet(new CParam(p->P1(), r, 0, p->P4()));
            }
            return set;
        }
        return PlaceAlternatives(id, p);
    }
    case SOLUTION_NEAR_RESERVATION: {
        // The same rule as for a step: the reservation must exist before PlaceAlternatives seeds
        // its search from it.
        const CGrpReserveEntry* reservation = m_pReserveDatabase->GetGrpResBuilding(p->P2());
        if (!reservation) {
            m_iResultCode = RESULT_NOTHING;
            return new CParameterSet();
        }
        const int group = reservation->m_iGroup;
        if (m_pReserveDatabase->GetReserveBuilding(CReserveDatabase::CreateGrpNumber(group, 1), BUILDING_NO_BUILDING)) {
            auto* set = new CParameterSet();
            for (int k = 1;; ++k) {
                const int r = m_pReserveDatabase->GetReserveBuilding(CReserveDatabase::CreateGrpNumber(group, k),
                                                                     BUILDING_NO_BUILDING);
                if (!r)
                    break;
                set->NewParameterSet(new CParam(p->P1(), r, 0, 0));
            }
            return set;
        }
        return PlaceAlternatives(id, p);
    }
    case SOLUTION_NEAR_POSITION: return PlaceAlternatives(id, p);
    case SOLUTION_TOWER: return TowerAlternatives(p);
    default: return nullptr;
    }
}

// Fills one search description per solution kind, then runs the shared part: score the places,
// reserve them where the kind calls for it, and wrap each as a parameter set. P2 of a result is a
// reservation number, except for a search near a position, where it is the packed place itself.
CParameterSet* CQuorrelAI::PlaceAlternatives(int kind, CParam* p)
{
    SSearch s;
    int group = 0;
    bool withGroup = false;
    int code = RESULT_NO_SEARCH;
    int chainIndex = 0;
    switch (kind) {
    case SOLUTION_CHAIN:
        s.type = ChainBuilding(0);
        s.target = m_iTargetPosition;
        // The target matters for the last building of a chain, so here the flag needs both a
        // target and a chain of one building.
        s.flag = p->P3() != 0 && ChainBuilding(1) == BUILDING_NO_BUILDING;
        withGroup = true;
        break;
    case SOLUTION_STEP: {
        const CGrpReserveEntry* previous = m_pReserveDatabase->GetGrpResBuilding(p->P4());
        chainIndex = p->P1();
        s.type = ChainBuilding(chainIndex);
        s.seeded = true;
        s.seedX = previous->m_iX;
        s.seedY = previous->m_iY;
        s.seedType = previous->m_eType;
        // The range is turned into 16-grid squares and rounded up past the edge: 50 gives 50 / 16
        // + 1 = 4.
        s.radius = DistanceOf(s.type) / 16 + 1;
        s.retryBelow = 2;
        s.retryRadius = 3;
        s.reference = previous->m_iPlace;
        s.target = m_iTargetPosition;
        s.flag = m_iTargetPosition != 0 && ChainBuilding(chainIndex + 1) == BUILDING_NO_BUILDING;
        s.extra = p->P4();
        group = previous->m_iGroup;
        withGroup = true;
        // A step whose building type has no finished search reports "nothing", while the other
        // kinds report that the search is missing.
        code = RESULT_NOTHING;
        break;
    }
    case SOLUTION_NEAR_RESERVATION: {
        const CGrpReserveEntry* reservation = m_pReserveDatabase->GetGrpResBuilding(p->P2());
        s.type = static_cast<BUILDING_TYPES>(p->P1());
        s.seeded = true;
        // The reservation holds fine coordinates, but the seed is a square: x 200 becomes square
        // 12. The reference keeps the fine position.
        s.seedX = reservation->m_iX / 16;
        s.seedY = reservation->m_iY / 16;
        s.radius = DistanceOf(s.type) / 16 + 1;
        s.retryBelow = 1;
        s.retryRadius = 2;
        s.reference = Pack(reservation->m_iX, reservation->m_iY);
        s.target = m_iTargetPosition;
        s.flag = true;
        group = reservation->m_iGroup;
        break;
    }
    case SOLUTION_NEAR_POSITION:
        s.type = static_cast<BUILDING_TYPES>(p->P1());
        s.seeded = true;
        s.seedX = PackedX(p->P2()) / 16;
        s.seedY = PackedY(p->P2()) / 16;
        s.radius = 4;
        // Fewer squares than the filter can keep is enough to repeat the search with twice the
        // radius.
        s.retryBelow = kPlaces;
        s.retryRadius = 8;
        s.reference = p->P2();
        s.target = m_iTargetPosition;
        s.flag = true;
        break;
    default: return nullptr;
    }
    auto* set = new CParameterSet();
    if (!SearchDone(s.type)) {
        m_iResultCode = code;
        return set;
    }
    const std::vector<SReservedPlace> occupied = Occupied(withGroup, group);
    CFilter filter(kPlaces);
    ScorePlaces(s, occupied, filter);
    // These places are not reserved. The packed position goes into P2 and the position searched
    // around into P4, where Valuation expects them.
    if (kind == SOLUTION_NEAR_POSITION) {
        for (int k = 0; k < filter.Kept(); ++k) {
            const auto* e = static_cast<const CFilterPlaceScoring*>(filter.GetFilterEntry(k));
            set->NewParameterSet(new CParam(s.type, e->m_iPosition, 0, p->P2()));
        }
    } else {
        const std::vector<int> numbers = ReserveKept(filter, group);
        for (size_t k = 0; k < numbers.size(); ++k) {
            const int r = numbers[k];
            if (kind == SOLUTION_CHAIN)
                set->NewParameterSet(new CParam(0, r, 0, 0));
            else if (kind == SOLUTION_STEP)
                set->NewParameterSet(new CParam(chainIndex, r, 0, p->P4()));
            else
                set->NewParameterSet(new CParam(m_pReserveDatabase->GetResBuildingType(r), r, 0, 0));
        }
    }
    if (filter.Kept() == 0)
        m_iResultCode = RESULT_NOTHING;
    return set;
}

CParameterSet* CQuorrelAI::TowerAlternatives(CParam* p)
{
    const int tag = p->P1();
    const CExpandationEvent* expansion = m_pSchedule->GetExpandationEvent(tag);
    if (!expansion) {
        m_iResultCode = RESULT_NOTHING;
        return nullptr;
    }
    // Each expansion square: the centre it aims at and the square it is
    // seeded around.
    struct SSquare {
        int centre, seedX, seedY, value;
    };
    std::vector<SSquare> squares;
    // For any land, the nearby squares outside are both seed and target, and their value stays 0.
    // Other tags take what the expansion's own filter has kept.
    if (tag == ECO_RESOURCE_ANY_LAND) {
        std::vector<int> outside;
        m_pSchedule->GetNearExpandationPositionOutside(ECO_RESOURCE_ANY_LAND, 0, outside);
        for (int q : outside)
            squares.push_back({Pack(SquareCentre(PackedX(q)), SquareCentre(PackedY(q))), PackedX(q), PackedY(q), 0});
    } else {
        if (!expansion->m_pFilter || expansion->m_pFilter->Kept() == 0) {
            m_iResultCode = RESULT_NOTHING;
            return nullptr;
        }
        for (int k = 0; k < expansion->m_pFilter->Kept(); ++k) {
            const auto* e = static_cast<const CFilterResourceLandscape*>(expansion->m_pFilter->GetFilterEntry(k));
            // Without an inside square there is nowhere to start the search from.
            if (e->m_iInsideSquare == 0)
                continue;
            const int centre = Pack(SquareCentre(e->m_iSX), SquareCentre(e->m_iSY));
            // The tower is sought around the inside square but aims at the centre of the resource
            // square, which is also carried along as the value.
            squares.push_back({centre, PackedX(e->m_iInsideSquare), PackedY(e->m_iInsideSquare), centre});
        }
    }
    if (squares.empty()) {
        m_iResultCode = RESULT_NOTHING;
        return nullptr;
    }
    // One filter serves all squares, so their places compete with each other for the same few
    // slots.
    CFilter filter(kPlaces);
    const std::vector<SReservedPlace> occupied = Occupied(false, 0);
    for (const SSquare& q : squares) {
        if (!SearchDone(BUILDING_GUARDTOWERSMALL)) {
            m_iResultCode = RESULT_NO_SEARCH;
            break;
        }
        SSearch s;
        s.type = BUILDING_GUARDTOWERSMALL;
        s.seeded = true;
        s.seedX = q.seedX;
        s.seedY = q.seedY;
        s.radius = 1;
        s.target = q.centre;
        s.flag = true;
        s.extra = q.value;
        ScorePlaces(s, occupied, filter);
    }
    auto* set = new CParameterSet();
    for (int k = 0; k < filter.Kept(); ++k) {
        const auto* e = static_cast<const CFilterPlaceScoring*>(filter.GetFilterEntry(k));
        // P3 carries the grade and P4 the aimed-at centre, and Valuation reads both.
        set->NewParameterSet(new CParam(BUILDING_GUARDTOWERSMALL, e->m_iPosition, e->m_iGrade, e->m_iTowerValue));
    }
    if (filter.Kept() == 0)
        m_iResultCode = RESULT_NOTHING;
    return set;
}

CParameterSet* CQuorrelAI::WeakAlternatives(CParam* p)
{
    const BUILDING_TYPES producer =
        CProductionDataTab::GoodTypeProducedBy(static_cast<PILE_TYPES>(p->P1()), 0, m_iRace);
    // Marks from an earlier search are removed before the weak buildings are collected.
    m_pSchedule->UnmarkBuildings();
    std::vector<SMakroEntry> records;
    int count = 0;
    m_pSchedule->GetWeakBuilding(producer, records, GOOD_NO_GOOD, count);
    auto* set = new CParameterSet();
    if (records.empty()) {
        m_iResultCode = RESULT_NOTHING;
        return set;
    }
    // This is decided before the loop, because the loop itself adds reservations: tested inside,
    // it would turn true after the first record.
    const bool reuse = m_pReserveDatabase->GetReserveBuilding(1, BUILDING_NO_BUILDING) != 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const SMakroEntry& rec = records[i];
        const int k = static_cast<int>(i) + 1;
        if (!reuse) {
            const int r = m_pReserveDatabase->ReserveBuilding(static_cast<BUILDING_TYPES>(rec.m_iBuildingType),
                                                              PackedX(rec.m_iPosition), PackedY(rec.m_iPosition),
                                                              rec.m_iPosition, 0, 0, k);
            // P4 carries the id of the weak building, or 0 where a new one is meant.
            set->NewParameterSet(new CParam(rec.m_iBuildingType, r, 0, rec.m_iBuildingId));
        } else if (const int r = m_pReserveDatabase->GetReserveBuilding(k, BUILDING_NO_BUILDING)) {
            set->NewParameterSet(new CParam(producer, r, 0, rec.m_iBuildingId));
        }
    }
    if (set->m_cParams.Count() == 0)
        m_iResultCode = RESULT_NOTHING;
    return set;
}

// Puts a veto problem into the set. Callers record the reason in m_iResultCode, which tells a wait
// from a real dead end.
void CQuorrelAI::Veto(CConditionSet* set)
{
    set->NewProblem(PROBLEM_VETO, new CParam(0, 0, 0, 0));
}

// Adds the rest of the chain, from stage j on, as a condition behind reservation r. If the
// schedule has an answer for exactly these parameters, the problem is added and ImportSolution
// finds the tree with the same values. Otherwise a sub-event is started to work it out, and this
// attempt ends in a veto with a wait.
void CQuorrelAI::ChainStep(CConditionSet* set, int j, int r)
{
    auto* options = new COptimizeOptions();
    // The options go either to the problem or to the sub-event, never to both.
    SetMaxSolution(options, kMaxSolutions);
    if (m_pSchedule->SearchExternSolution(m_iEventKey, PROBLEM_CHAIN_STEP, j, 0, 0, r)) {
        set->NewProblem(PROBLEM_CHAIN_STEP, new CParam(j, 0, 0, r), options);
        return;
    }
    m_pSchedule->NewSchedEntry(
        new CSubProblemSolveEvent(this, m_iEventKey, PROBLEM_CHAIN_STEP, j, 0, 0, r, options));
    m_iResultCode = RESULT_WAIT;
    Veto(set);
}

// Lists what must be solved for a candidate to hold. For boards with the woodcutter at reservation
// 7, the set holds the building problem (woodcutter, 7) and chain step 1 with P4 = 7. If that step
// picks reservation 9, its own set holds (sawmill, 9) and no further step, as stage 2 is empty.
CConditionSet* CQuorrelAI::Condition(int id, CParam* p)
{
    auto* set = new CConditionSet();
    switch (id) {
    case SOLUTION_CHAIN:
        // With neither a reservation nor a target there is nothing to build on.
        if (p->P2() == 0 && p->P3() == 0) {
            m_iResultCode = RESULT_NOTHING;
            Veto(set);
            break;
        }
        set->NewProblem(PROBLEM_BUILDING, new CParam(ChainBuilding(0), p->P2(), 0, 0));
        if (ChainBuilding(1) != BUILDING_NO_BUILDING)
            ChainStep(set, 1, p->P2());
        break;
    case SOLUTION_WEAK: {
        const int r = p->P2();
        if (r == 0) {
            m_iResultCode = RESULT_NOTHING;
            Veto(set);
            break;
        }
        const int t = m_pReserveDatabase->GetResBuildingType(r);
        // The subproblem is identified by its parameters, so the search, the new problem and the
        // sub-event must all use the same four values.
        if (m_pSchedule->SearchExternSolution(m_iEventKey, PROBLEM_NEAR_RESERVATION, t, r, 0, p->P4())) {
            set->NewProblem(PROBLEM_NEAR_RESERVATION, new CParam(t, r, 0, p->P4()));
            break;
        }
        auto* options = new COptimizeOptions();
        SetMaxSolution(options, kMaxSolutions);
        m_pSchedule->NewSchedEntry(
            new CSubProblemSolveEvent(this, m_iEventKey, PROBLEM_NEAR_RESERVATION, t, r, 0, p->P4(), options));
        m_iResultCode = RESULT_WAIT;
        Veto(set);
        break;
    }
    case SOLUTION_STEP: {
        const BUILDING_TYPES type = ChainBuilding(p->P1());
        // The search state is tested again here because it may differ from when the alternatives
        // were made.
        if (!SearchDone(type)) {
            m_iResultCode = RESULT_NO_SEARCH;
            Veto(set);
            break;
        }
        set->NewProblem(PROBLEM_BUILDING, new CParam(type, p->P2(), 0, 0));
        if (ChainBuilding(p->P1() + 1) != BUILDING_NO_BUILDING)
            ChainStep(set, p->P1() + 1, p->P2());
        break;
    }
    case SOLUTION_NEAR_RESERVATION:
        if (!SearchDone(static_cast<BUILDING_TYPES>(p->P1()))) {
            m_iResultCode = RESULT_NO_SEARCH;
            Veto(set);
            break;
        }
        set->NewProblem(PROBLEM_BUILDING, new CParam(p->P1(), p->P2(), 0, 0));
        break;
    case SOLUTION_NEAR_POSITION:
        if (!SearchDone(static_cast<BUILDING_TYPES>(p->P1()))) {
            m_iResultCode = RESULT_NO_SEARCH;
            Veto(set);
            break;
        }
        // P2 stays 0 and the place moves to P3. ExecuteAction takes that as a packed position
        // instead of a reservation.
        set->NewProblem(PROBLEM_BUILDING, new CParam(p->P1(), 0, p->P2(), p->P4()));
        break;
    case SOLUTION_TOWER:
        if (p->P2() == 0) {
            m_iResultCode = RESULT_NOTHING;
            Veto(set);
            break;
        }
        set->NewProblem(PROBLEM_BUILDING, new CParam(BUILDING_GUARDTOWERSMALL, 0, p->P2(), p->P4()));
        break;
    default: break;
    }
    return set;
}

double CQuorrelAI::Valuation(int id, CParam* p, int, int)
{
    // A reservation that no longer exists counts with marker 0.
    const auto marker = [this](int r) {
        const CGrpReserveEntry* e = m_pReserveDatabase->GetGrpResBuilding(r);
        return e ? static_cast<int>(e->m_iMarker) : 0;
    };
    int v;
    switch (id) {
    // The building leaf costs nothing, since its place is priced in the alternative that chose it.
    case SOLUTION_BUILDING: return 0.0;
    case SOLUTION_CHAIN:
        v = m_pSchedule->GeneralValuation(ChainBuilding(0), 1, m_pReserveDatabase->GetPackWorldPosition(p->P2()), 0,
                                          m_iTargetPosition, ChainBuilding(1) == BUILDING_NO_BUILDING, marker(p->P2()));
        break;
    case SOLUTION_STEP:
        // The new place is measured from the previous building, and the last flag tells whether
        // this stage ends the chain.
        v = m_pSchedule->GeneralValuation(ChainBuilding(p->P1()), 1, m_pReserveDatabase->GetPackWorldPosition(p->P2()),
                                          m_pReserveDatabase->GetPackWorldPosition(p->P4()), m_iTargetPosition,
                                          ChainBuilding(p->P1() + 1) == BUILDING_NO_BUILDING, marker(p->P2()));
        break;
    case SOLUTION_NEAR_RESERVATION: {
        const int place = m_pReserveDatabase->GetPackWorldPosition(p->P2());
        v = m_pSchedule->GeneralValuation(static_cast<BUILDING_TYPES>(p->P1()), 1, place, place, m_iTargetPosition,
                                          true, marker(p->P2()));
        break;
    }
    case SOLUTION_NEAR_POSITION:
        // The position searched around serves as both reference and target.
        v = m_pSchedule->GeneralValuation(static_cast<BUILDING_TYPES>(p->P1()), 1, p->P2(), p->P4(), p->P4(), true,
                                          p->P3());
        break;
    case SOLUTION_TOWER:
        v = m_pSchedule->GeneralValuation(static_cast<BUILDING_TYPES>(p->P1()), 1, p->P2(), 0, p->P4(), true, p->P3());
        break;
    default: return 1.0;
    }
    // The detour through float rounds values beyond 16777216, where not every integer can be
    // represented.
    return static_cast<double>(static_cast<float>(v));
}

void CQuorrelAI::ExecuteAction(int id, CParam* p)
{
    // The other kinds merely structure the plan and have no effect of their own.
    if (id != SOLUTION_BUILDING)
        return;
    int x = 0, y = 0, packed;
    // A reservation number takes precedence. Without one, P3 holds the packed place, as for towers
    // and searches near a position.
    if (p->P2() != 0) {
        m_pReserveDatabase->GetResPosition(p->P2(), x, y);
        packed = m_pReserveDatabase->GetPackWorldPosition(p->P2());
    } else {
        packed = p->P3();
        x = PackedX(packed);
        y = PackedY(packed);
    }
    auto type = static_cast<BUILDING_TYPES>(p->P1());
    if (type == BUILDING_GUARDTOWERSMALL) {
        SAIExpansionInfo info;
        // Without a sector object the tower stays small.
        if (IAISectorAI* sector = m_pFrame->SectorAI()) {
            sector->ExpansionCheck(x, y, 0, info);
            if (info.m_iFirst != 0)
                type = BUILDING_GUARDTOWERBIG;
        }
        // This comes after the upgrade so that the recorded type is the one that will be built.
        m_pSchedule->SetPositionOfTower(m_iEventKey, type, x, y);
    }
    m_pSchedule->NewSchedEntry(new CBuildingEvent(type, 0, x, y, packed, 0, BUILD_LEVEL_PLANNED));
}

int CQuorrelAI::PreferExternSolution(int id, CParam*)
{
    return id == PROBLEM_CHAIN_STEP || id == 5 || id == PROBLEM_NEAR_RESERVATION ? 2 : 0;
}

CSolutionTree* CQuorrelAI::ImportSolution(int id, CParam* p)
{
    if (id != PROBLEM_CHAIN_STEP && id != 5 && id != PROBLEM_NEAR_RESERVATION)
        return nullptr;
    const int key = m_pSchedule->SearchExternSolution(m_iEventKey, id, p->P1(), p->P2(), p->P3(), p->P4());
    if (!key)
        return nullptr;
    // The caller gets its own copy, so changing or deleting it leaves the schedule's tree intact.
    // A missing key or tree yields null.
    const CSolutionTree* tree = m_pSchedule->GetSolution(key);
    return tree ? new CSolutionTree(*tree) : nullptr;
}

void CQuorrelAI::GetInvokeBuildingType(IScheduleEntry* event, BUILDING_TYPES types[6])
{
    // The array is cleared first, so an event of another kind or an unlisted problem leaves no
    // building types in it.
    for (int i = 0; i < CProblemSolveEvent::kInvokeTypes; ++i)
        types[i] = BUILDING_NO_BUILDING;
    // The kind is tested before the cast, since only these two kinds are treated as problem
    // events.
    if (!event || (event->m_iKind != IScheduleEntry::KIND_MAIN_PROBLEM && event->m_iKind != IScheduleEntry::KIND_SUB_PROBLEM))
        return;
    const auto* e = static_cast<const CProblemSolveEvent*>(event);
    switch (e->m_iProblem) {
    // This reads the chain already stored in the object, so the chain problem must have set it
    // before.
    case PROBLEM_CHAIN_STEP: types[0] = ChainBuilding(e->m_aParam[0]); break;
    case PROBLEM_NEAR_RESERVATION:
    case PROBLEM_NEAR_POSITION: types[0] = static_cast<BUILDING_TYPES>(e->m_aParam[0]); break;
    case PROBLEM_CHAIN:
        // The lookup also changes m_iProductionChain for later calls, because ChainBuilding has no
        // other source for its chain.
        m_iProductionChain = CProductionTab::ChainOf(m_iRace, e->m_aParam[0]);
        types[0] = ChainBuilding(0);
        break;
    case PROBLEM_TOWER: types[0] = BUILDING_GUARDTOWERSMALL; break;
    default: break;
    }
}

int CQuorrelAI::GetInvokePosition(int problem, int p1, int p2, int p3, int p4) const
{
    (void)p1;
    (void)p3;
    int x = 0, y = 0;
    switch (problem) {
    case PROBLEM_CHAIN_STEP:
    case 5:
        m_pReserveDatabase->GetResPosition(p4, x, y);
        return Pack(x, y);
    case PROBLEM_NEAR_RESERVATION:
        m_pReserveDatabase->GetResPosition(p2, x, y);
        return Pack(x / 16, y / 16);
    case PROBLEM_NEAR_POSITION: return p2;
    default: return 0;
    }
}
