// The economy AI in a saved game: every class's logic state, saved member
// by member and read back within the ranges its uses allow. A member added
// to a class gets its line in that class's pair below, at the end, and the
// economy block's version in CAINormalSectorAI goes up.
#include <climits>
#include <memory>
#include <vector>

#include "ai/AIEcoSectorAIEx.h"
#include "ai/AIMain.h"
#include "baselib/ChunkFieldWriter.h"
#include "ai/BuildingEvent.h"
#include "ai/BuildingManagerTask.h"
#include "ai/EcoManager.h"
#include "ai/EcoManagerLeaf.h"
#include "ai/EcoManagerTree.h"
#include "ai/EcoSectorAI.h"
#include "ai/EcoSectorGridIterator.h"
#include "ai/EcoStateIO.h"
#include "ai/ExpandationEvent.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/IAIEcoManager.h"
#include "ai/IAIEcoSectorAI.h"
#include "ai/IAIEnvironment.h"
#include "ai/InvokeEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/MaterialManagerTask.h"
#include "ai/PeopleManagerTask.h"
#include "ai/ProductivityControll.h"
#include "ai/QuorrelAI.h"
#include "ai/ReserveDatabase.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "ai/SubProblemSolveEvent.h"
#include "mapobjects/AIEventQueue.h"
#include "world/WorldManager.h"

using EcoStateIO::LoadCount;
using EcoStateIO::LoadFlag;
using EcoStateIO::LoadInt;
using EcoStateIO::SaveInt;

namespace {

// Each of the four opens one kind of block: the sector's frame, a schedule entry, the eco manager,
// the reservation database. The loaders ask for the same value at the same place, so a changed
// value no longer matches saves already written.
constexpr uint32_t kFrameSignature = 0xA5922020u;
constexpr uint32_t kEntrySignature = 0xA5922021u;
constexpr uint32_t kManagerSignature = 0xA5922022u;
constexpr uint32_t kReserveSignature = 0xA5922023u;
// No list of the economy AI comes near this; a count above it is damage.
constexpr uint32_t kMaxRecords = 1u << 20;
// Deeper solution trees than the planner's depth limit are damage.
constexpr int kMaxTreeDepth = 256;

// The upper bound leaves out BUILDING_TYPE_COUNT itself. A field that uses the count as its mark
// for none, as CRequire does, has to be read with a wider range.
BUILDING_TYPES LoadType(IJ6Chunk& chunk, const char* what)
{
    return static_cast<BUILDING_TYPES>(LoadInt(chunk, 0, BUILDING_TYPE_COUNT - 1, what));
}

// A place packed x + y * 65536 on the map.
int LoadMapPosition(IJ6Chunk& chunk, const char* what)
{
    // Read unsigned, so both halves compare without a sign: 0x00050003 is x 3 and y 5. Each half
    // is checked against the loaded map's own size, which therefore has to be known before any
    // place is read.
    const uint32_t v = chunk.LoadUnsigned32();
    if ((v & 0xFFFFu) >= g_cWorld.Width() || (v >> 16) >= g_cWorld.Height())
        throw CJ6InvalidMapException(what);
    return static_cast<int>(v);
}

PILE_TYPES LoadGood(IJ6Chunk& chunk, const char* what)
{
    return static_cast<PILE_TYPES>(LoadInt(chunk, 0, GOOD_TYPE_COUNT - 1, what));
}

// The range check takes the enumeration as ordered from BUILD_LEVEL_NONE up to
// BUILD_LEVEL_STANDING; a level outside that span would be refused on load.
T_BUILD_LEVEL LoadLevel(IJ6Chunk& chunk)
{
    return static_cast<T_BUILD_LEVEL>(LoadInt(chunk, BUILD_LEVEL_NONE, BUILD_LEVEL_STANDING, "economy AI: build level"));
}

int LoadProblemStatus(IJ6Chunk& chunk)
{
    return LoadInt(chunk, IScheduleEntry::PROBLEM_OPEN, IScheduleEntry::PROBLEM_SOLVED, "economy AI: problem status");
}

// The count goes first because LoadInts sizes its vector from it before reading a value.
void SaveInts(IJ6Chunk& chunk, const std::vector<int>& v)
{
    chunk.SaveUnsigned32(static_cast<uint32_t>(v.size()));
    for (int x : v)
        SaveInt(chunk, x);
}

std::vector<int> LoadInts(IJ6Chunk& chunk, const char* what)
{
    // The 4 is what one saved value takes in bytes. The count is bounded before the vector is
    // sized, so a damaged number does not turn into a huge allocation.
    std::vector<int> v(LoadCount(chunk, kMaxRecords, 4, what));
    for (int& x : v)
        x = LoadInt(chunk);
    return v;
}

// A filter: its entries best first, then its counts. The owner knows the
// entries' class.
template <class Entry, class SaveEntry>
void SaveFilter(IJ6Chunk& chunk, const CFilter* filter, SaveEntry saveEntry)
{
    // The mark keeps a missing filter apart from an empty one: a null filter is the single word 0,
    // an empty one is 1, a count of 0 and its two numbers.
    chunk.SaveUnsigned32(filter ? 1u : 0u);
    if (!filter)
        return;
    chunk.SaveUnsigned32(static_cast<uint32_t>(filter->Count()));
    for (const CDynListEntry* e = filter->Entries().Head(); e; e = e->m_pNext)
        saveEntry(static_cast<const Entry&>(*e));
    SaveInt(chunk, filter->Kept());
    SaveInt(chunk, filter->Threshold());
}

// The maximum is not in the save, so the caller passes it again. The loadEntry call has to read
// exactly the words that the matching saveEntry wrote, entryWords of them, or everything behind
// the filter shifts.
template <class LoadEntry>
std::unique_ptr<CFilter> LoadFilter(IJ6Chunk& chunk, int maximum, uint32_t entryWords, LoadEntry loadEntry)
{
    if (!LoadFlag(chunk, "economy AI: filter mark"))
        return nullptr;
    auto filter = std::make_unique<CFilter>(maximum);
    // Past its maximum the filter only stops keeping entries: an entry that
    // beats one further down still joins, so the list may be longer.
    const uint32_t n = LoadCount(chunk, kMaxRecords, entryWords * 4, "economy AI: filter count");
    // Appended straight to the list in saved order, best first, without being ranked anew.
    for (uint32_t i = 0; i < n; ++i)
        filter->Entries().addElement(loadEntry());
    const int kept = LoadInt(chunk, 0, static_cast<int>(n), "economy AI: filter kept");
    // The kept count is read in its own statement before the threshold. Two reads within one
    // argument list would have no fixed order in C++, and the two numbers could change places.
    filter->SetLoadedCounts(kept, LoadInt(chunk));
    return filter;
}

// Writes a node before its children, each child with its whole subtree. A root with children B and
// C, where B has a child D, goes out as root, B, D, C; the child counts alone tell the loader
// where a subtree ends.
void SaveTree(IJ6Chunk& chunk, const CSolutionTree& tree)
{
    SaveInt(chunk, tree.m_iId);
    for (int p : tree.m_cParams.m_aParam)
        SaveInt(chunk, p);
    chunk.SaveUnsigned32(static_cast<uint32_t>(tree.m_cChildren.Count()));
    for (const CDynListEntry* c = tree.m_cChildren.Head(); c; c = c->m_pNext)
        SaveTree(chunk, static_cast<const CSolutionTree&>(*c));
}

std::unique_ptr<CSolutionTree> LoadTree(IJ6Chunk& chunk, int depth)
{
    // The root has depth 0, so depth 256 still loads and 257 throws. This ends the recursion on
    // damaged data before it can use up the stack.
    if (depth > kMaxTreeDepth)
        throw CJ6InvalidMapException("economy AI: solution tree too deep");
    const int id = LoadInt(chunk);
    CParam params;
    for (int& p : params.m_aParam)
        p = LoadInt(chunk);
    auto tree = std::make_unique<CSolutionTree>(id, params);
    // A node takes at least 24 bytes, six words with its id, parameters and child count; a child's
    // subtree comes on top.
    const uint32_t n = LoadCount(chunk, kMaxRecords, 24, "economy AI: solution tree count");
    for (uint32_t i = 0; i < n; ++i)
        tree->m_cChildren.addElement(LoadTree(chunk, depth + 1).release());
    return tree;
}

void SaveOptions(IJ6Chunk& chunk, const COptimizeOptions* o)
{
    chunk.SaveUnsigned32(o ? 1u : 0u);
    if (!o)
        return;
    // LoadOptions lists the same six members in the same order. The values carry no names in the
    // save, so a change in one list needs the same change in the other.
    for (int v : {o->m_iPriority, o->m_iDirection, o->m_iCombination, o->m_iHorizon, o->m_iMust, o->m_iMaxSolutions})
        SaveInt(chunk, v);
}

std::unique_ptr<COptimizeOptions> LoadOptions(IJ6Chunk& chunk)
{
    if (!LoadFlag(chunk, "economy AI: options mark"))
        return nullptr;
    auto o = std::make_unique<COptimizeOptions>();
    for (int* v : {&o->m_iPriority, &o->m_iDirection, &o->m_iCombination, &o->m_iHorizon, &o->m_iMust,
                   &o->m_iMaxSolutions})
        *v = LoadInt(chunk);
    return o;
}

// A place is eight words: the type, six numbers and the marker. The counts in LoadGroups and in
// the reservation database's load rely on these 32 bytes.
void SavePlace(IJ6Chunk& chunk, const SReservedPlace& p)
{
    SaveInt(chunk, p.m_eType);
    for (int v : {p.m_iX, p.m_iY, p.m_iNumber, p.m_iScoring, p.m_iPlace, p.m_iSecondPlace, int{p.m_iMarker}})
        SaveInt(chunk, v);
}

SReservedPlace LoadPlace(IJ6Chunk& chunk)
{
    SReservedPlace p;
    p.m_eType = LoadType(chunk, "economy AI: reserved type");
    for (int* v : {&p.m_iX, &p.m_iY, &p.m_iNumber, &p.m_iScoring, &p.m_iPlace, &p.m_iSecondPlace})
        *v = LoadInt(chunk);
    // Checked against the range of int8_t before the cast, so that 200 is refused and does not
    // turn into -56.
    p.m_iMarker = static_cast<int8_t>(LoadInt(chunk, INT8_MIN, INT8_MAX, "economy AI: reserved marker"));
    return p;
}

// Group entries with their children, numbered in the order written so that
// the index can name them.
void SaveGroups(IJ6Chunk& chunk, const CDynList& list, std::vector<const CGrpReserveEntry*>& order)
{
    chunk.SaveUnsigned32(static_cast<uint32_t>(list.Count()));
    for (const CDynListEntry* e = list.Head(); e; e = e->m_pNext) {
        const auto& g = static_cast<const CGrpReserveEntry&>(*e);
        // The entry takes its number before its children do. Group A with children B and C,
        // followed by group D, gives A 0, B 1, C 2 and D 3. LoadGroups has to push in the same
        // order, or the saved index would name other entries.
        order.push_back(&g);
        SavePlace(chunk, g);
        SaveInt(chunk, g.m_iGroup);
        SaveGroups(chunk, g.m_cChildren, order);
    }
}

void LoadGroups(IJ6Chunk& chunk, CDynList& list, std::vector<CGrpReserveEntry*>& order, int depth)
{
    if (depth > kMaxTreeDepth)
        throw CJ6InvalidMapException("economy AI: reservation groups too deep");
    // 40 bytes is the least one group takes: eight words of place, the group number and the count
    // of its children, four bytes each.
    const uint32_t n = LoadCount(chunk, kMaxRecords, 40, "economy AI: reservation count");
    for (uint32_t i = 0; i < n; ++i) {
        const SReservedPlace place = LoadPlace(chunk);
        // The place is read in a statement of its own, so that it surely comes before the group
        // number.
        auto* g = new CGrpReserveEntry(place, LoadInt(chunk));
        // Joins the list before its children are read, so the list owns the entry if one of them
        // throws. The order vector only borrows the pointer.
        list.addElement(g);
        order.push_back(g);
        LoadGroups(chunk, g->m_cChildren, order, depth + 1);
    }
}

} // namespace

// ---- the schedule's entries ----

void CProblemSolveEvent::SaveProblem(IJ6Chunk& chunk) const
{
    // The part shared by main and sub problems. Both write it first and their own fields after it,
    // and both loaders call LoadProblem first to match.
    for (int p : m_aParam)
        SaveInt(chunk, p);
    SaveInt(chunk, m_iProblem);
    SaveInt(chunk, m_iFinished);
    chunk.SaveUnsigned32(m_pSolution ? 1u : 0u);
    if (m_pSolution)
        SaveTree(chunk, *m_pSolution);
    for (BUILDING_TYPES t : m_aInvokeTypes)
        SaveInt(chunk, t);
    chunk.SaveUnsigned32(m_bPositionsAdded);
}

void CProblemSolveEvent::LoadProblem(IJ6Chunk& chunk)
{
    for (int& p : m_aParam)
        p = LoadInt(chunk);
    m_iProblem = LoadInt(chunk);
    m_iFinished = LoadInt(chunk, FINISHED_OPEN, FINISHED_DONE, "economy AI: finished mark");
    // With a zero mark the solution stays as the constructor left it. The schedule loads into
    // entries it has just made, so no earlier solution is involved.
    if (LoadFlag(chunk, "economy AI: solution mark"))
        m_pSolution = LoadTree(chunk, 0);
    for (BUILDING_TYPES& t : m_aInvokeTypes)
        t = LoadType(chunk, "economy AI: invoke type");
    m_bPositionsAdded = LoadFlag(chunk, "economy AI: positions mark");
}

void CMainProblemSolveEvent::SaveState(IJ6Chunk& chunk) const
{
    SaveProblem(chunk);
    SaveInt(chunk, m_iInvokeReference);
    chunk.SaveUnsigned32(m_bPlannerCreated);
    // The planner's existence is saved apart from m_bPlannerCreated, and its four numbers follow
    // only when there is one.
    chunk.SaveUnsigned32(m_pPlanner ? 1u : 0u);
    if (m_pPlanner)
        for (int v : {m_pPlanner->m_iEventKey, m_pPlanner->m_iProductionChain, m_pPlanner->m_iResultCode,
                      m_pPlanner->m_iTargetPosition})
            SaveInt(chunk, v);
}

// Needs m_pSchedule and m_iKey already set, since a saved planner is built again from the
// schedule's frame and this event's key. CSchedule::LoadState sets both before it calls here. The
// four numbers then replace what the new planner started with.
void CMainProblemSolveEvent::LoadState(IJ6Chunk& chunk)
{
    LoadProblem(chunk);
    m_iInvokeReference = LoadInt(chunk);
    m_bPlannerCreated = LoadFlag(chunk, "economy AI: planner mark");
    if (LoadFlag(chunk, "economy AI: planner mark")) {
        // The planner's network of problems is the same for every planner.
        m_pPlanner = std::make_unique<CQuorrelAI>(m_pSchedule->Frame(), m_iKey);
        m_pPlanner->m_iEventKey = LoadInt(chunk);
        m_pPlanner->m_iProductionChain = LoadInt(chunk);
        m_pPlanner->m_iResultCode =
            LoadInt(chunk, CQuorrelAI::RESULT_NONE, CQuorrelAI::RESULT_NOTHING, "economy AI: planner result");
        m_pPlanner->m_iTargetPosition = LoadInt(chunk);
    }
    // Checks one direction: the created mark without a planner is refused, while a planner without
    // the mark passes.
    if (m_bPlannerCreated && !m_pPlanner)
        throw CJ6InvalidMapException("economy AI: a planner marked but missing");
}

void CSubProblemSolveEvent::SaveState(IJ6Chunk& chunk) const
{
    // The planner is its main event's, which the schedule's load finds
    // again; one whose main event is gone is never used and counts as none.
    SaveProblem(chunk);
    // An event outside any schedule has no main event to look up, and so saves no planner.
    const IScheduleEntry* main =
        m_pSchedule ? m_pSchedule->GetSchedEntry(m_pSchedule->GetMainProblemSolve(m_iKey)) : nullptr;
    // The planner pointer is only compared here, not followed, because its owner may be gone. The
    // kind is checked before the cast, since the key could lead to an entry of another class.
    const bool planner = m_pPlanner && main && main->m_iKind == KIND_MAIN_PROBLEM &&
                         static_cast<const CMainProblemSolveEvent*>(main)->m_pPlanner.get() == m_pPlanner;
    chunk.SaveUnsigned32(planner ? 1u : 0u);
    SaveOptions(chunk, m_pOptions.get());
}

void CSubProblemSolveEvent::LoadState(IJ6Chunk& chunk)
{
    LoadProblem(chunk);
    // Only marked here: the schedule's load sets the pointer.
    m_pPlanner = nullptr;
    // The main event may stand further down the list and not be read yet, so the mark is kept
    // until all entries are there.
    m_bPlannerMarked = LoadFlag(chunk, "economy AI: planner mark");
    m_pOptions = LoadOptions(chunk);
}

void CInvokeEvent::SaveState(IJ6Chunk& chunk) const
{
    SaveInt(chunk, m_eBuildingType);
    SaveInt(chunk, m_iStatus);
    SaveInt(chunk, m_iAttempts);
    chunk.SaveUnsigned32(m_bPositionsEmpty);
    // The seeds are the one part of this entry with a varying length; their count comes with them,
    // so the last mark is still found behind them.
    SaveInts(chunk, m_vSeeds);
    chunk.SaveUnsigned32(m_bPositionsRequested);
}

void CInvokeEvent::LoadState(IJ6Chunk& chunk)
{
    m_eBuildingType = LoadType(chunk, "economy AI: invoke type");
    // The range runs from SEARCH_DONE to SEARCH_RUNNING and depends on the order of these
    // constants; a status added outside it would make such saves fail to load.
    m_iStatus = LoadInt(chunk, SEARCH_DONE, SEARCH_RUNNING, "economy AI: search status");
    m_iAttempts = LoadInt(chunk);
    m_bPositionsEmpty = LoadFlag(chunk, "economy AI: positions mark");
    m_vSeeds = LoadInts(chunk, "economy AI: seed count");
    m_bPositionsRequested = LoadFlag(chunk, "economy AI: positions mark");
}

void CBuildingEvent::SaveState(IJ6Chunk& chunk) const
{
    SaveInt(chunk, m_eBuildingType);
    SaveInt(chunk, m_iBuildingId);
    SaveInt(chunk, m_eLevel);
    // The phase leads this group because the loader checks it against its range, while the other
    // five accept any number.
    for (int v : {m_iPhase, m_iX, m_iY, m_iPosition, m_iArgument, m_iCountdown})
        SaveInt(chunk, v);
    chunk.SaveUnsigned32(m_bRegistered);
    chunk.SaveUnsigned32(m_bToolFlag);
}

void CBuildingEvent::LoadState(IJ6Chunk& chunk)
{
    m_eBuildingType = LoadType(chunk, "economy AI: building type");
    m_iBuildingId = LoadInt(chunk);
    m_eLevel = LoadLevel(chunk);
    // A phase outside planned to finished is refused here, so later steps start from one of the
    // known phases.
    m_iPhase = LoadInt(chunk, kPhasePlanned, kPhaseFinished, "economy AI: building phase");
    for (int* v : {&m_iX, &m_iY, &m_iPosition, &m_iArgument, &m_iCountdown})
        *v = LoadInt(chunk);
    m_bRegistered = LoadFlag(chunk, "economy AI: registered mark");
    m_bToolFlag = LoadFlag(chunk, "economy AI: tool mark");
}

void CBuildingManagerTask::SaveState(IJ6Chunk& chunk) const
{
    // The fixed arrays behind these ten numbers are written without counts. With 11 goods of four
    // words, 5 rejected and 10 planned types the entry takes 10 + 44 + 5 + 10 = 69 words. Changing
    // kRequired or a slot count therefore changes the format and misplaces all that follows in
    // older saves.
    for (int v : {m_iDiggerTarget, m_iBuilderTarget, m_iConstructionSites, m_iAlertLevel, m_iAlertBuildingType,
                  m_iAlertBuildingId, m_iBuilders, m_iDiggers, m_iProblemStatus, m_iToolsmith})
        SaveInt(chunk, v);
    for (const CRequire& r : m_aRequired) {
        SaveInt(chunk, r.m_eGood);
        SaveInt(chunk, r.m_iNeed);
        SaveInt(chunk, r.m_iStock);
        SaveInt(chunk, r.m_eBuildingType);
    }
    for (BUILDING_TYPES t : m_aRejected)
        SaveInt(chunk, t);
    for (BUILDING_TYPES t : m_aAtPlanning)
        SaveInt(chunk, t);
}

void CBuildingManagerTask::LoadState(IJ6Chunk& chunk)
{
    for (int* v : {&m_iDiggerTarget, &m_iBuilderTarget, &m_iConstructionSites, &m_iAlertLevel, &m_iAlertBuildingType,
                   &m_iAlertBuildingId, &m_iBuilders, &m_iDiggers})
        *v = LoadInt(chunk);
    // Read apart from the loop because it has a range; it still has to stay between the diggers
    // and the toolsmith, where SaveState puts it.
    m_iProblemStatus = LoadProblemStatus(chunk);
    m_iToolsmith = LoadInt(chunk);
    for (CRequire& r : m_aRequired) {
        // The good is restored too, over the one the constructor set, so the order of the watched
        // goods comes from the save.
        r.m_eGood = LoadGood(chunk, "economy AI: required good");
        r.m_iNeed = LoadInt(chunk);
        r.m_iStock = LoadInt(chunk);
        // The type count stands for none.
        r.m_eBuildingType = static_cast<BUILDING_TYPES>(LoadInt(chunk, 0, BUILDING_TYPE_COUNT, "economy AI: required type"));
    }
    for (BUILDING_TYPES& t : m_aRejected)
        t = LoadType(chunk, "economy AI: rejected type");
    // Empty slots hold type 0 from their initializer and pass the type check like any other, so
    // both lists return with their gaps in place.
    for (BUILDING_TYPES& t : m_aAtPlanning)
        t = LoadType(chunk, "economy AI: planned type");
}

void CProductivityControll::SaveState(IJ6Chunk& chunk) const
{
    SaveInt(chunk, m_iBuildingId);
    SaveInt(chunk, m_eLevel);
    // These five numbers stand between the level and the food good, and the loader reads them as
    // one group at the same point.
    for (int v : {m_iRunCountdown, m_iArgument, m_iPotentialOutput, m_iPosition, m_iWorkingAreaPosition})
        SaveInt(chunk, v);
    SaveInt(chunk, m_eFoodGood);
    SaveInt(chunk, m_eBuildingType);
    chunk.SaveUnsigned32(m_bActed);
    SaveInt(chunk, m_iProblemStatus);
    SaveInt(chunk, m_iEmptyMark);
    chunk.SaveUnsigned32(m_bWeakMark);
    chunk.SaveUnsigned32(m_bToolCounted);
    SaveInt(chunk, m_iWakeCountdown);
    SaveInt(chunk, m_iToolCountdown);
}

void CProductivityControll::LoadState(IJ6Chunk& chunk)
{
    m_iBuildingId = LoadInt(chunk);
    m_eLevel = LoadLevel(chunk);
    for (int* v : {&m_iRunCountdown, &m_iArgument, &m_iPotentialOutput, &m_iPosition, &m_iWorkingAreaPosition})
        *v = LoadInt(chunk);
    m_eFoodGood = LoadGood(chunk, "economy AI: food good");
    m_eBuildingType = LoadType(chunk, "economy AI: controlled type");
    m_bActed = LoadFlag(chunk, "economy AI: acted mark");
    // The fields with a range or a flag are read one by one, which keeps them in the saved order
    // between the plain numbers.
    m_iProblemStatus = LoadProblemStatus(chunk);
    m_iEmptyMark = LoadInt(chunk);
    m_bWeakMark = LoadFlag(chunk, "economy AI: weak mark");
    m_bToolCounted = LoadFlag(chunk, "economy AI: tool mark");
    m_iWakeCountdown = LoadInt(chunk);
    m_iToolCountdown = LoadInt(chunk);
}

void CMaterialManagerTask::SaveState(IJ6Chunk& chunk) const
{
    // Six words in a fixed order; the good and the problem status are the two that the loader
    // checks against a range.
    SaveInt(chunk, m_iCapacity);
    SaveInt(chunk, m_iPhase);
    SaveInt(chunk, m_eGood);
    SaveInt(chunk, m_iProblemStatus);
    SaveInt(chunk, m_iCountdown);
    SaveInt(chunk, m_iArgument);
}

void CMaterialManagerTask::LoadState(IJ6Chunk& chunk)
{
    m_iCapacity = LoadInt(chunk);
    m_iPhase = LoadInt(chunk);
    m_eGood = LoadGood(chunk, "economy AI: material good");
    m_iProblemStatus = LoadProblemStatus(chunk);
    m_iCountdown = LoadInt(chunk);
    m_iArgument = LoadInt(chunk);
}

void CResourceManagerTask::SaveState(IJ6Chunk& chunk) const
{
    SaveInt(chunk, m_iResourceCode);
    SaveInt(chunk, m_iProblemStatus);
    SaveInt(chunk, m_eBuildingType);
    // Each kept entry is three words: square x, square y and amount. LoadState passes the same 3
    // to LoadFilter, and a further field has to be added in both lambdas and in that number.
    SaveFilter<CResourceFilter>(chunk, m_pFilter.get(), [&chunk](const CResourceFilter& e) {
        for (int v : {e.m_iSX, e.m_iSY, e.m_iAmount})
            SaveInt(chunk, v);
    });
    SaveInt(chunk, m_iCountdown);
}

void CResourceManagerTask::LoadState(IJ6Chunk& chunk)
{
    m_iResourceCode = LoadInt(chunk);
    m_iProblemStatus = LoadProblemStatus(chunk);
    m_eBuildingType = LoadType(chunk, "economy AI: resource type");
    m_pFilter = LoadFilter(chunk, kFilterSize, 3, [&chunk]() -> IFilterEntry* {
        // The two squares are read into locals first, which fixes their order; just the last read
        // is left inside the constructor call.
        const int sx = LoadInt(chunk), sy = LoadInt(chunk);
        return new CResourceFilter(sx, sy, LoadInt(chunk));
    });
    m_iCountdown = LoadInt(chunk);
}

void CExpandationManagerTask::SaveState(IJ6Chunk& chunk) const
{
    SaveInts(chunk, m_vBorder);
    SaveInt(chunk, m_iProblemStatus);
    SaveInt(chunk, m_iCountdown);
    chunk.SaveUnsigned32(m_bNewLand);
    SaveInt(chunk, m_iResourceIndex);
    // Written without a count, so the length of m_aResources is part of the format.
    for (int r : m_aResources)
        SaveInt(chunk, r);
}

void CExpandationManagerTask::LoadState(IJ6Chunk& chunk)
{
    m_vBorder = LoadInts(chunk, "economy AI: border count");
    m_iProblemStatus = LoadProblemStatus(chunk);
    m_iCountdown = LoadInt(chunk);
    m_bNewLand = LoadFlag(chunk, "economy AI: new land mark");
    // Kept within 0 to kChosen - 1, so a damaged index is refused here before a later step uses
    // it.
    m_iResourceIndex = LoadInt(chunk, 0, kChosen - 1, "economy AI: resource index");
    for (int& r : m_aResources)
        r = LoadInt(chunk);
}

void CExpandationEvent::SaveState(IJ6Chunk& chunk) const
{
    // Filter entries are five words here, and so are the resource and landscape records after
    // them. The two record lists differ just in their first field, which names a resource in one
    // and a landscape in the other.
    SaveFilter<CFilterResourceLandscape>(chunk, m_pFilter.get(), [&chunk](const CFilterResourceLandscape& e) {
        for (int v : {e.m_iSX, e.m_iSY, e.m_iAmount, e.m_iInsideSquare, e.m_iDistance})
            SaveInt(chunk, v);
    });
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_vResources.size()));
    // The braces widen the narrow fields to int and would not compile for a type that loses
    // values; the loader narrows them again after a range check.
    for (const SRESOURCECONCENTRATIONDATA& r : m_vResources)
        for (int v : {int{r.m_iResource}, int{r.m_uAmount}, int{r.m_uSX}, int{r.m_uSY}, int{r.m_uInside}})
            SaveInt(chunk, v);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_vLandscape.size()));
    for (const SUNDERGROUNDCONCENTRATIONDATA& r : m_vLandscape)
        for (int v : {int{r.m_iLandscape}, int{r.m_uAmount}, int{r.m_uSX}, int{r.m_uSY}, int{r.m_uInside}})
            SaveInt(chunk, v);
    for (int v : {m_iArgument, m_iProblemKey, m_iTag, m_iTargetX, m_iTargetY, m_iExtraRadius, m_iProblemStatus})
        SaveInt(chunk, v);
    chunk.SaveUnsigned32(m_bLandscape);
}

void CExpandationEvent::LoadState(IJ6Chunk& chunk)
{
    m_pFilter = LoadFilter(chunk, kFilterSize, 5, [&chunk]() -> IFilterEntry* {
        // Four reads become locals in saved order and the fifth is the single read within the
        // constructor call, so the order in which arguments are evaluated does not matter.
        const int sx = LoadInt(chunk), sy = LoadInt(chunk), amount = LoadInt(chunk), inside = LoadInt(chunk);
        return new CFilterResourceLandscape(sx, sy, amount, inside, LoadInt(chunk));
    });
    // Checks before it narrows: 70000 is refused, where a bare cast would have made it 4464.
    auto u16 = [&chunk](const char* what) { return static_cast<uint16_t>(LoadInt(chunk, 0, 0xFFFF, what)); };
    // Five words a record make the 20 bytes. The vector gets its full size first and is then
    // filled in place.
    m_vResources.resize(LoadCount(chunk, kMaxRecords, 20, "economy AI: resource count"));
    for (SRESOURCECONCENTRATIONDATA& r : m_vResources) {
        r.m_iResource = LoadInt(chunk);
        r.m_uAmount = u16("economy AI: resource amount");
        r.m_uSX = u16("economy AI: resource square");
        r.m_uSY = u16("economy AI: resource square");
        r.m_uInside = LoadFlag(chunk, "economy AI: inside mark");
    }
    m_vLandscape.resize(LoadCount(chunk, kMaxRecords, 20, "economy AI: landscape count"));
    for (SUNDERGROUNDCONCENTRATIONDATA& r : m_vLandscape) {
        r.m_iLandscape = LoadInt(chunk);
        r.m_uAmount = u16("economy AI: landscape amount");
        r.m_uSX = u16("economy AI: landscape square");
        r.m_uSY = u16("economy AI: landscape square");
        r.m_uInside = LoadFlag(chunk, "economy AI: inside mark");
    }
    for (int* v : {&m_iArgument, &m_iProblemKey, &m_iTag, &m_iTargetX, &m_iTargetY, &m_iExtraRadius})
        *v = LoadInt(chunk);
    m_iProblemStatus = LoadProblemStatus(chunk);
    m_bLandscape = LoadFlag(chunk, "economy AI: landscape mark");
}

void CPeopleManagerTask::SaveState(IJ6Chunk& chunk) const
{
    // The two residence marks are not neighbours: the status and the type lie between them, and
    // the loader repeats that order.
    chunk.SaveUnsigned32(m_bResidenceWanted);
    SaveInt(chunk, m_iProblemStatus);
    SaveInt(chunk, m_eResidenceType);
    chunk.SaveUnsigned32(m_bResidenceFlag);
}

void CPeopleManagerTask::LoadState(IJ6Chunk& chunk)
{
    m_bResidenceWanted = LoadFlag(chunk, "economy AI: residence mark");
    m_iProblemStatus = LoadProblemStatus(chunk);
    m_eResidenceType = LoadType(chunk, "economy AI: residence type");
    m_bResidenceFlag = LoadFlag(chunk, "economy AI: residence mark");
}

// ---- the schedule and the frame ----

namespace {

// An entry of the kind, its own fields still to be read.
IScheduleEntry* NewEntryOfKind(int kind)
{
    // The constructor arguments are placeholders that give the entry a start until its LoadState
    // runs. The class made here decides which LoadState reads the following words, so kind and
    // class have to match those that wrote them. A new kind needs a case here, or every save
    // holding such an entry is refused.
    switch (kind) {
    case IScheduleEntry::KIND_PRODUCTIVITY_CONTROL:
        return new CProductivityControll(0, BUILD_LEVEL_NONE, BUILDING_NO_BUILDING, 0, 0);
    case IScheduleEntry::KIND_BUILDING_MANAGER: return new CBuildingManagerTask();
    case IScheduleEntry::KIND_MATERIAL_MANAGER: return new CMaterialManagerTask(GOOD_NO_GOOD, 0);
    case IScheduleEntry::KIND_RESOURCE_MANAGER: return new CResourceManagerTask(0);
    case IScheduleEntry::KIND_EXPANSION_MANAGER: return new CExpandationManagerTask();
    case IScheduleEntry::KIND_EXPANSION_EVENT: return new CExpandationEvent(0, 0, 0);
    case IScheduleEntry::KIND_PEOPLE_MANAGER: return new CPeopleManagerTask();
    case IScheduleEntry::KIND_BUILDING_EVENT:
        return new CBuildingEvent(BUILDING_NO_BUILDING, 0, 0, 0, 0, 0, BUILD_LEVEL_NONE);
    case IScheduleEntry::KIND_MAIN_PROBLEM: return new CMainProblemSolveEvent(0, 0, 0, 0, 0, 0);
    case IScheduleEntry::KIND_SUB_PROBLEM: return new CSubProblemSolveEvent(nullptr, 0, 0, 0, 0, 0, 0, nullptr);
    case IScheduleEntry::KIND_INVOKE: return new CInvokeEvent(BUILDING_NO_BUILDING);
    default: throw CJ6InvalidMapException("economy AI: an entry of no known kind");
    }
}

} // namespace

void CSchedule::SaveState(IJ6Chunk& chunk) const
{
    SaveInt(chunk, m_iRoundRobin);
    SaveInt(chunk, m_iNextKey);
    SaveInt(chunk, m_iFocusKey);
    // The count comes from the list, whose entries follow from head to tail. The loader appends
    // them one by one, so the order of the schedule survives.
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_pEntries->Count()));
    for (const CDynListEntry* d = m_pEntries->Head(); d; d = d->m_pNext) {
        const auto& e = static_cast<const IScheduleEntry&>(*d);
        chunk.SaveSignature(kEntrySignature);
        // The kind comes first because the loader must know the class before it has an object to
        // read the rest into.
        for (int v : {e.m_iKind, e.m_iKey, e.m_iState, e.m_iLinkKey, e.m_iPassFlag})
            SaveInt(chunk, v);
        e.SaveState(chunk);
    }
}

void CSchedule::LoadState(IJ6Chunk& chunk)
{
    // The run's index is set right before each use, so any value serves.
    const int roundRobin = LoadInt(chunk, -1, INT_MAX, "economy AI: round robin");
    // Held in locals, like the other two header numbers, and stored in the members only after
    // every entry has been read.
    const int nextKey = LoadInt(chunk, 1, INT_MAX, "economy AI: next key");
    const int focusKey = LoadInt(chunk);
    // Entries gather in a list of their own. If one of them throws, m_pEntries has not been
    // replaced yet, and the new list destroys what was read so far.
    auto entries = std::make_unique<CDynList>();
    // An entry takes at least 24 bytes: its signature and the five shared words, before any field
    // of its class.
    const uint32_t n = LoadCount(chunk, kMaxRecords, 24, "economy AI: entry count");
    for (uint32_t i = 0; i < n; ++i) {
        chunk.LoadSignature(kEntrySignature);
        IScheduleEntry* e = NewEntryOfKind(LoadInt(chunk));
        // Appended at once, so that the list owns the entry before any further read can throw.
        entries->addElement(e);
        // Has to come before the entry's own LoadState: a main problem asks the schedule for its
        // frame when it builds its planner again.
        e->m_pSchedule = this;
        // Keys lie below the next key: with a next key of 5 an entry may have 1 to 4. The next key
        // itself thus stays unused by the loaded entries.
        e->m_iKey = LoadInt(chunk, 1, nextKey - 1, "economy AI: entry key");
        // The new entry is the tail, so walking up to it compares its key with each earlier one.
        // Two entries of one key would leave a lookup by key, such as the one for a sub-problem's
        // main event, without a clear answer.
        for (const CDynListEntry* o = entries->Head(); o != e; o = o->m_pNext)
            if (static_cast<const IScheduleEntry*>(o)->m_iKey == e->m_iKey)
                throw CJ6InvalidMapException("economy AI: two entries of one key");
        e->m_iState = LoadInt(chunk, IScheduleEntry::STATE_WAITING, IScheduleEntry::STATE_REMOVED, "economy AI: state");
        e->m_iLinkKey = LoadInt(chunk);
        e->m_iPassFlag = LoadFlag(chunk, "economy AI: pass flag");
        e->LoadState(chunk);
    }
    // The old entries go (an invoke event takes its search along), then the
    // loaded ones take their place.
    m_pEntries.swap(entries);
    // After the swap this list holds the old entries. They lose their schedule before they are
    // destroyed, so that a destructor which looks at its schedule finds none and does not act on
    // the loaded entries.
    for (CDynListEntry* d = entries->Head(); d; d = d->m_pNext)
        static_cast<IScheduleEntry*>(d)->m_pSchedule = nullptr;
    entries.reset();
    m_iRoundRobin = roundRobin;
    m_iNextKey = nextKey;
    m_iFocusKey = focusKey;
    // A sub-problem plans with its main event's planner. One whose main
    // event is gone never plans again (its next turn removes it), so it
    // keeps none.
    for (CDynListEntry* d = m_pEntries->Head(); d; d = d->m_pNext) {
        auto* e = static_cast<IScheduleEntry*>(d);
        if (e->m_iKind != IScheduleEntry::KIND_SUB_PROBLEM)
            continue;
        auto* sub = static_cast<CSubProblemSolveEvent*>(e);
        // The mark has done its work once it is read and is cleared here, so it does not linger on
        // the running entry.
        const bool had = sub->m_bPlannerMarked;
        sub->m_bPlannerMarked = false;
        sub->m_pPlanner = nullptr;
        // Looks through the loaded entries, which is why this loop runs after the swap and after
        // the last entry is read.
        IScheduleEntry* main = GetSchedEntry(GetMainProblemSolve(sub->m_iKey));
        // The planner stays owned by the main event; the sub-problem only borrows the pointer. A
        // main event without a planner gives null here as well.
        if (had && main && main->m_iKind == IScheduleEntry::KIND_MAIN_PROBLEM)
            sub->m_pPlanner = static_cast<CMainProblemSolveEvent*>(main)->m_pPlanner.get();
    }
}

void CReserveDatabase::SaveState(IJ6Chunk& chunk) const
{
    chunk.SaveSignature(kReserveSignature);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_cSingles.Count()));
    for (const CDynListEntry* e = m_cSingles.Head(); e; e = e->m_pNext)
        SavePlace(chunk, static_cast<const CReserveEntry&>(*e));
    // Groups and duplicates share one numbering: if the groups hold three entries with their
    // children, the first duplicate is number 3.
    std::vector<const CGrpReserveEntry*> order;
    SaveGroups(chunk, m_cGroups, order);
    SaveGroups(chunk, m_cDuplicates, order);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_cIndex.Count()));
    for (const CDynListEntry* e = m_cIndex.Head(); e; e = e->m_pNext) {
        const auto& r = static_cast<const CRefGrpEntry&>(*e);
        SaveInt(chunk, r.m_iNumber);
        // Stays -1 when the index entry points to none of the written entries, a null pointer
        // included; the loader turns -1 back into null. The search compares addresses, so it finds
        // the very entry and not merely an equal one.
        int place = -1;
        for (size_t i = 0; i < order.size() && place < 0; ++i)
            if (order[i] == r.m_pEntry)
                place = static_cast<int>(i);
        SaveInt(chunk, place);
    }
    for (int v : {m_iLastNumber, m_iFirstNumber, m_iLockHolder, m_iLockClaim})
        SaveInt(chunk, v);
}

void CReserveDatabase::LoadState(IJ6Chunk& chunk)
{
    // A damaged rest leaves a half-read database: its holder is then
    // released whole.
    chunk.LoadSignature(kReserveSignature);
    // The index is cleared first because its entries point into the groups; this way none of them
    // outlives the group it refers to.
    for (CDynList* list : {&m_cIndex, &m_cSingles, &m_cGroups, &m_cDuplicates})
        list->ClearDynList();
    // The 32 bytes are the eight words of SavePlace; single reservations have neither a group
    // number nor children.
    const uint32_t n = LoadCount(chunk, kMaxRecords, 32, "economy AI: reservation count");
    for (uint32_t i = 0; i < n; ++i)
        m_cSingles.addElement(new CReserveEntry(LoadPlace(chunk)));
    std::vector<CGrpReserveEntry*> order;
    // Groups before duplicates, as in SaveState. The same vector collects both, which gives each
    // entry the number it had when it was written.
    LoadGroups(chunk, m_cGroups, order, 0);
    LoadGroups(chunk, m_cDuplicates, order, 0);
    const uint32_t refs = LoadCount(chunk, kMaxRecords, 8, "economy AI: reservation index count");
    for (uint32_t i = 0; i < refs; ++i) {
        const int number = LoadInt(chunk);
        // The upper bound is the last number given out, so the lookup below stays inside the
        // vector. With no groups at all the range is -1 to -1, and just the mark for none is
        // accepted.
        const int place = LoadInt(chunk, -1, static_cast<int>(order.size()) - 1, "economy AI: reservation index");
        m_cIndex.addElement(new CRefGrpEntry(number, place < 0 ? nullptr : order[static_cast<size_t>(place)]));
    }
    for (int* v : {&m_iLastNumber, &m_iFirstNumber, &m_iLockHolder, &m_iLockClaim})
        *v = LoadInt(chunk);
}

void CEcoSectorAI::SaveState(IJ6Chunk& chunk) const
{
    // Reservations go before the schedule, and LoadState keeps to that order. The two blocks also
    // carry signatures of their own, for the database and for each entry.
    chunk.SaveSignature(kFrameSignature);
    m_pReserveDatabase->SaveState(chunk);
    m_pSchedule->SaveState(chunk);
}

void CEcoSectorAI::LoadState(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kFrameSignature);
    m_pReserveDatabase->LoadState(chunk);
    m_pSchedule->LoadState(chunk);
}

// ---- the eco manager's place search ----

void CAI_Ecosector_Grid_Iterator::SaveState(IJ6Chunk& chunk) const
{
    SaveInt(chunk, m_iEcoSector);
    chunk.SaveUnsigned32(m_uStart);
    chunk.SaveUnsigned32(m_uSquaresX);
    chunk.SaveUnsigned32(m_uSquaresY);
    // The visited marks are bytes and are saved as one block; the queue holds 16-bit values and
    // goes through the field writer, which gives them a fixed byte order.
    chunk.Save(m_aVisited, sizeof m_aVisited);
    SaveInt(chunk, m_iRead);
    SaveInt(chunk, m_iWrite);
    CChunkFieldWriter w(chunk);
    // The whole ring is written, not just the part between the read and write index, so its size
    // in the save is constant.
    for (uint16_t s : m_aQueue)
        w.U16(s);
    // Hands over what the writer still holds, before anything else goes into the chunk.
    w.Flush();
}

void CAI_Ecosector_Grid_Iterator::LoadState(IJ6Chunk& chunk)
{
    m_iEcoSector = LoadInt(chunk);
    m_uStart = static_cast<uint16_t>(chunk.LoadUnsigned32(0, 0xFFFF));
    // 64 is allowed here because this is a number of squares; the coordinates of a square end at
    // 63.
    m_uSquaresX = static_cast<uint8_t>(chunk.LoadUnsigned32(0, 64));
    m_uSquaresY = static_cast<uint8_t>(chunk.LoadUnsigned32(0, 64));
    chunk.Load(m_aVisited, sizeof m_aVisited);
    // Both indexes have to be valid places in the ring, since the iterator goes on from them after
    // loading.
    m_iRead = LoadInt(chunk, 0, kQueueSize - 1, "economy AI: iterator read index");
    m_iWrite = LoadInt(chunk, 0, kQueueSize - 1, "economy AI: iterator write index");
    uint8_t queue[sizeof m_aQueue];
    chunk.Load(queue, sizeof queue);
    for (int i = 0; i < kQueueSize; ++i) {
        // Low byte first, whatever the machine: the bytes 5 and 2 become 0x0205, low part 5 and
        // high part 2, both below 64. Every slot is checked, also those that are not waiting to be
        // read.
        m_aQueue[i] = ByteOrder::GetLE16(queue + 2 * i);
        // A square's column and row each below 64.
        if ((m_aQueue[i] & 0xFF) >= 64 || (m_aQueue[i] >> 8) >= 64)
            throw CJ6InvalidMapException("economy AI: iterator square");
    }
}

void CEcoManagerLeaf::SaveState(IJ6Chunk& chunk) const
{
    // A node is written before its children, and its resolution is not saved: the loader derives
    // it from the depth in the tree.
    SaveInt(chunk, m_sInfo.x);
    SaveInt(chunk, m_sInfo.y);
    for (int32_t v : m_sInfo.m_aLandscape)
        SaveInt(chunk, v);
    for (uint16_t v : m_sInfo.m_aResources)
        chunk.SaveUnsigned32(v);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_sInfo.m_vPlaces.size()));
    for (const SPOSS_BUILD_PLACE& p : m_sInfo.m_vPlaces) {
        SaveInt(chunk, p.m_iPosition);
        chunk.SaveUnsigned32(p.m_uGrade);
    }
    SaveInt(chunk, m_iValidCount);
    // Bit i stands for child i. With children 0 and 2 the mask is 1 + 4 = 5, and two nodes follow
    // in that order; empty slots write nothing more.
    uint32_t mask = 0;
    for (int i = 0; i < kChildren; ++i)
        mask |= m_apChildren[i] ? 1u << i : 0u;
    chunk.SaveUnsigned32(mask);
    for (const CEcoManagerLeaf* c : m_apChildren)
        if (c)
            c->SaveState(chunk);
}

// Reads one node and, through itself, those below it. The caller takes ownership of the returned
// node, and passes the resolution and the building type, since neither is in the save.
CEcoManagerLeaf* CEcoManagerLeaf::LoadState(IJ6Chunk& chunk, IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type)
{
    // The node's coordinates at its level: squares of 64, 32 or 16 elements
    // on a map of at most 64 squares a side.
    const int side = res == ECO_GRID_64 ? 16 : res == ECO_GRID_32 ? 32 : 64;
    // The limit follows from the grid: 64 squares of 16 elements make 1024 a side, which is 16
    // squares of 64 or 32 squares of 32. A node of the coarsest level therefore has coordinates 0
    // to 15.
    const int x = LoadInt(chunk, 0, side - 1, "economy AI: leaf place");
    const int y = LoadInt(chunk, 0, side - 1, "economy AI: leaf place");
    std::unique_ptr<CEcoManagerLeaf> leaf = std::make_unique<CEcoManagerLeaf>(res, type, x, y);
    for (int32_t& v : leaf->m_sInfo.m_aLandscape)
        v = LoadInt(chunk);
    for (uint16_t& v : leaf->m_sInfo.m_aResources)
        v = static_cast<uint16_t>(chunk.LoadUnsigned32(0, 0xFFFF));
    // Eight bytes a place: its position and its grade, which is widened to a full word in the
    // save.
    leaf->m_sInfo.m_vPlaces.resize(LoadCount(chunk, kMaxRecords, 8, "economy AI: place count"));
    for (SPOSS_BUILD_PLACE& p : leaf->m_sInfo.m_vPlaces) {
        p.m_iPosition = LoadMapPosition(chunk, "economy AI: leaf building place");
        p.m_uGrade = static_cast<uint8_t>(chunk.LoadUnsigned32(0, 0xFF));
    }
    leaf->m_iValidCount = LoadInt(chunk);
    // The finest level has no children.
    const uint32_t mask = chunk.LoadUnsigned32(0, res == ECO_GRID_16 ? 0u : (1u << kChildren) - 1);
    // Each step down halves the square, 64 to 32 to 16. At 16 the mask can only be 0, so the value
    // chosen here goes unused and the recursion ends after three levels, whatever the data says.
    const auto childRes = res == ECO_GRID_64 ? ECO_GRID_32 : ECO_GRID_16;
    for (int i = 0; i < kChildren; ++i)
        if (mask & (1u << i))
            leaf->m_apChildren[i] = LoadState(chunk, childRes, type);
    // Until here the pointer owned the node, so a read that throws above does not leak it.
    return leaf.release();
}

void CEcoManagerTree::SaveState(IJ6Chunk& chunk) const
{
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_vBase.size()));
    for (const CEcoManagerLeaf* l : m_vBase)
        l->SaveState(chunk);
}

// Appends to m_vBase without clearing it, so it expects an empty tree; CEcoManager::LoadState
// passes one it has just made.
void CEcoManagerTree::LoadState(IJ6Chunk& chunk, BUILDING_TYPES type)
{
    // At most 64 * 64 = 4096 base nodes are accepted, each read at the coarsest resolution.
    const uint32_t n = LoadCount(chunk, 64 * 64, 80, "economy AI: base leaf count");
    for (uint32_t i = 0; i < n; ++i)
        m_vBase.push_back(CEcoManagerLeaf::LoadState(chunk, ECO_GRID_64, type));
}

// Tells whether a search has nothing worth saving: no candidate bit, no mark, both lists empty and
// all counters zero. SaveState leaves such a type out. A member added to the search has to be
// tested here as well, or a search that differs just in that member would be dropped from the
// save.
bool CEcoManager::SSearchState::AtRest() const
{
    for (uint8_t b : m_aCandidateBits)
        if (b)
            return false;
    return !m_bInvoked && !m_bScanFinished && !m_bSquarePrepared && !m_bPassesFinished && !m_bScanStarted &&
           m_vCandidates.empty() && m_vScratch.empty() && !m_iCandidateIndex && !m_iElementsPerPass && !m_iPasses && !m_iCurrentPass &&
           !m_iBaseNodesAdded && !m_iSquaresFinished && !m_iLastSquares && !m_iLastElements && !m_iLastPlacementTests;
}

void CEcoManager::SaveState(IJ6Chunk& chunk) const
{
    chunk.SaveSignature(kManagerSignature);
    SaveInt(chunk, m_iPlayer);
    // Counted in a first pass, because the number stands in front of the records. The test here
    // and the one that skips a type below must stay exact opposites, or the loader would read too
    // many records or too few.
    uint32_t n = 0;
    for (int t = 0; t < kTypes; ++t)
        n += SearchOrRest(t).AtRest() && !m_apTrees[t] ? 0u : 1u;
    chunk.SaveUnsigned32(n);
    // Types go out in rising order, which the loader uses to recognise a type that comes twice.
    for (int t = 0; t < kTypes; ++t) {
        const SSearchState& s = SearchOrRest(t);
        if (s.AtRest() && !m_apTrees[t])
            continue;
        SaveInt(chunk, t);
        for (uint8_t b : {s.m_bInvoked, s.m_bScanFinished, s.m_bSquarePrepared, s.m_bPassesFinished, s.m_bScanStarted})
            chunk.SaveUnsigned32(b);
        s.m_cIterator.SaveState(chunk);
        chunk.SaveUnsigned32(static_cast<uint32_t>(s.m_vCandidates.size()));
        for (const SAI_ECO_POSS_BUILD_PLACE& c : s.m_vCandidates) {
            chunk.SaveUnsigned32(c.m_uSquare);
            // Copied into a vector of int because that is what SaveInts takes; the loader converts
            // back in the same way.
            SaveInts(chunk, std::vector<int>(c.m_vValues.begin(), c.m_vValues.end()));
            chunk.SaveUnsigned32(static_cast<uint32_t>(c.m_vBytes.size()));
            // No block is written for an empty vector, and the loader leaves out its read under
            // the same condition.
            if (!c.m_vBytes.empty())
                chunk.Save(c.m_vBytes.data(), static_cast<unsigned int>(c.m_vBytes.size()));
        }
        // The places a square's passes found so far.
        chunk.SaveUnsigned32(static_cast<uint32_t>(s.m_vScratch.size()));
        for (const SPOSS_BUILD_PLACE& p : s.m_vScratch) {
            SaveInt(chunk, p.m_iPosition);
            chunk.SaveUnsigned32(p.m_uGrade);
        }
        chunk.Save(s.m_aCandidateBits, sizeof s.m_aCandidateBits);
        // The candidate index leads these nine numbers, since the loader checks it against the
        // list it has read by then.
        for (int v : {s.m_iCandidateIndex, s.m_iElementsPerPass, s.m_iPasses, s.m_iCurrentPass, s.m_iBaseNodesAdded,
                      s.m_iSquaresFinished, s.m_iLastSquares, s.m_iLastElements, s.m_iLastPlacementTests})
            SaveInt(chunk, v);
        // A type can be here for its tree alone, with its search at rest, or for its search alone;
        // the mark tells which.
        chunk.SaveUnsigned32(m_apTrees[t] ? 1u : 0u);
        if (m_apTrees[t])
            m_apTrees[t]->SaveState(chunk);
    }
}

void CEcoManager::LoadState(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kManagerSignature);
    // Types at rest are missing from the save, so the loop further down does not reach them.
    // Discarding all of them first keeps what this manager held before from mixing with the loaded
    // state.
    for (int t = 0; t < kTypes; ++t)
        Discard(static_cast<BUILDING_TYPES>(t));
    // The player its orders go out under; 0 when its sector was gone.
    m_iPlayer = LoadInt(chunk, 0, CAIMain::kMaxPlayers, "economy AI: player");
    const uint32_t n = LoadCount(chunk, kTypes, 4, "economy AI: search count");
    int last = -1;
    for (uint32_t i = 0; i < n; ++i) {
        // Each type has to be greater than the one before: after 7 the next may be 8 or more. A
        // repeated type, whose second tree would replace the pointer to the first, is refused
        // here.
        const int t = LoadInt(chunk, last + 1, kTypes - 1, "economy AI: search type");
        last = t;
        SSearchState& s = Search(t);
        for (uint8_t* b : {&s.m_bInvoked, &s.m_bScanFinished, &s.m_bSquarePrepared, &s.m_bPassesFinished,
                           &s.m_bScanStarted})
            *b = LoadFlag(chunk, "economy AI: search mark");
        s.m_cIterator.LoadState(chunk);
        // One candidate per square at most, 64 * 64 = 4096. The least a candidate takes is 12
        // bytes: the square and the two counts of its empty vectors.
        s.m_vCandidates.resize(LoadCount(chunk, 64 * 64, 12, "economy AI: candidate count"));
        for (SAI_ECO_POSS_BUILD_PLACE& c : s.m_vCandidates) {
            // Column and row, each below 64: the candidate bits are indexed by them.
            c.m_uSquare = static_cast<uint16_t>(chunk.LoadUnsigned32(0, 0x3F3F));
            // The bound 0x3F3F limits the high byte to 63 but not the low one: 0x02FF is the
            // smaller number and passes, though its low byte is 255. Hence this second test.
            if ((c.m_uSquare & 0xFF) >= 64)
                throw CJ6InvalidMapException("economy AI: candidate square");
            const std::vector<int> values = LoadInts(chunk, "economy AI: candidate values");
            c.m_vValues.assign(values.begin(), values.end());
            c.m_vBytes.resize(LoadCount(chunk, kMaxRecords, 1, "economy AI: candidate bytes"));
            if (!c.m_vBytes.empty())
                chunk.Load(c.m_vBytes.data(), static_cast<unsigned int>(c.m_vBytes.size()));
        }
        // The scratch list holds the places of one square, so the square's number of elements is
        // its limit.
        s.m_vScratch.resize(LoadCount(chunk, kSquareElements, 8, "economy AI: scratch count"));
        for (SPOSS_BUILD_PLACE& p : s.m_vScratch) {
            p.m_iPosition = LoadMapPosition(chunk, "economy AI: scratch building place");
            p.m_uGrade = static_cast<uint8_t>(chunk.LoadUnsigned32(0, 0xFF));
        }
        chunk.Load(s.m_aCandidateBits, sizeof s.m_aCandidateBits);
        // The candidate index walks the list; one past its end when done.
        s.m_iCandidateIndex =
            LoadInt(chunk, 0, static_cast<int>(s.m_vCandidates.size()), "economy AI: candidate index");
        // The other eight counters accept any number, which is why they are read apart from the
        // candidate index.
        for (int* v : {&s.m_iElementsPerPass, &s.m_iPasses, &s.m_iCurrentPass, &s.m_iBaseNodesAdded,
                       &s.m_iSquaresFinished, &s.m_iLastSquares, &s.m_iLastElements, &s.m_iLastPlacementTests})
            *v = LoadInt(chunk);
        if (LoadFlag(chunk, "economy AI: tree mark")) {
            // Stored in the manager before it is read, so that a throw within the tree leaves it
            // with an owner.
            m_apTrees[t] = new CEcoManagerTree();
            m_apTrees[t]->LoadState(chunk, static_cast<BUILDING_TYPES>(t));
        }
    }
}

// ---- the holder ----

void CAIEcoSectorAIEx::SaveState(IJ6Chunk& chunk) const
{
    SaveInt(chunk, m_iEcoSector);
    chunk.SaveUnsigned32(m_uUniqueId);
    chunk.SaveUnsigned32(m_uCreated);
    // The cast is needed because the queue's Save is not a const method, while this one is.
    const_cast<CAIEventQueue&>(m_cEventQueue).Save(chunk);
    // An economy AI of another make (a test's) keeps nothing and is made anew.
    auto* manager = dynamic_cast<CEcoManager*>(m_pEcoManager);
    // The casts give null for another class as well as for a null pointer.
    auto* frame = dynamic_cast<CEcoSectorAI*>(m_pEcoSectorAI);
    // One mark covers both parts: if either is of another class, neither is saved.
    chunk.SaveUnsigned32(manager && frame ? 1u : 0u);
    if (manager && frame) {
        // Manager first, then frame; the loader reads them in this order.
        manager->SaveState(chunk);
        frame->SaveState(chunk);
    }
}

CAIEcoSectorAIEx* CAIEcoSectorAIEx::LoadState(IAISectorAI* sectorAI, IJ6Chunk& chunk)
{
    const int ecoSector = LoadInt(chunk, 1, 0xFFFF, "economy AI: eco sector");
    const uint32_t unique = chunk.LoadUnsigned32();
    const uint32_t created = chunk.LoadUnsigned32();
    // The economy AI is made once the state's make is known: one made for
    // the saved state adopts nothing from the world, so loading changes
    // nothing the unbroken game did not.
    CAIEcoSectorAIEx* e = CreateEcoSectorAIEx(sectorAI, ecoSector, false);
    // Without a holder there is nothing to read the rest into, and nothing to release either, so
    // this throws outside the try block.
    if (!e)
        throw CJ6InvalidMapException("economy AI: no free holder");
    // From here on the holder exists, and each failure has to give it back.
    try {
        e->m_uUniqueId = unique;
        e->m_uCreated = created;
        e->m_cEventQueue.Load(chunk);
        if (LoadFlag(chunk, "economy AI: state mark")) {
            auto* manager = dynamic_cast<CEcoManager*>(e->m_pEcoManager);
            // The frame below is made directly and not through the installed factory. This check
            // makes sure that the factory in use is the one for that same class, so that the saved
            // state and the economy AI fit together.
            if (!manager || EcoAIFactories().CreateEcoSectorAI != &CEcoSectorAI::Create)
                throw CJ6InvalidMapException("economy AI: saved state for another make");
            auto* frame =
                new CEcoSectorAI(manager, manager->GetSectorAI(), manager->GetPlayerId(), manager->GetRace(), false);
            // The holder gets the frame before the frame is loaded, so that releasing the holder
            // after a throw finds it there.
            e->m_pEcoSectorAI = frame;
            manager->LoadState(chunk);
            frame->LoadState(chunk);
        } else {
            // Without saved state the economy AI is made through the installed factory, as for a
            // new sector; with no factory set the result is null.
            e->m_pEcoSectorAI = IAIEcoSectorAI::CreateEcoSectorAI(e->m_pEcoManager);
        }
    } catch (...) {
        // Releases the half-loaded holder together with what it has so far, then passes on the
        // same exception, of whatever type, so the caller still learns the cause.
        e->Release();
        throw;
    }
    return e;
}
