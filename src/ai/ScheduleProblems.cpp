// The schedule's bookkeeping over its problem-solve and invoke events: who
// posed a chain of sub-problems, which are finished, which searches are
// still needed.
#include "ai/ExpandationEvent.h"
#include "ai/InvokeEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/Schedule.h"
#include "ai/SubProblemSolveEvent.h"

namespace {

// Accepts null, so a failed key lookup can be passed straight in. Main and sub-problems share the
// base class the cast relies on; any other kind gives null.
CProblemSolveEvent* AsProblemEvent(IScheduleEntry* e)
{
    if (!e || (e->m_iKind != IScheduleEntry::KIND_MAIN_PROBLEM && e->m_iKind != IScheduleEntry::KIND_SUB_PROBLEM))
        return nullptr;
    return static_cast<CProblemSolveEvent*>(e);
}

// Visits only the direct sub-problems of the key, not those further down, and does not look at
// their state. The callback returns false to end the walk.
template <class Fn>
void ForEachSubProblemOf(const CDynList& entries, int key, Fn fn)
{
    for (CDynListEntry* e = entries.Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind == IScheduleEntry::KIND_SUB_PROBLEM && s->m_iLinkKey == key)
            if (!fn(*static_cast<CSubProblemSolveEvent*>(s)))
                return;
    }
}

} // namespace

// Compares kind and type but not the state, so an entry marked removed is still found while it is
// in the list.
CInvokeEvent* CSchedule::GetInvokeEvent(BUILDING_TYPES type) const
{
    for (CDynListEntry* e = m_pEntries->Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind == IScheduleEntry::KIND_INVOKE && static_cast<CInvokeEvent*>(s)->m_eBuildingType == type)
            return static_cast<CInvokeEvent*>(s);
    }
    return nullptr;
}

// More than a getter: the problem is put into the waiting state even if it has no solution yet.
// The tree stays owned by the event, so the caller must not delete it or keep it longer than the
// event.
CSolutionTree* CSchedule::GetSolution(int key)
{
    CProblemSolveEvent* p = AsProblemEvent(GetSchedEntry(key));
    if (!p)
        return nullptr;
    p->m_iState = IScheduleEntry::STATE_WAITING;
    return p->m_pSolution.get();
}

// Climbs the link keys until an entry is no sub-problem: 12 linked to 9 linked to main problem 4
// gives 4. A key of another kind returns itself, an unknown key 0.
int CSchedule::GetMainProblemSolve(int key) const
{
    const IScheduleEntry* e = GetSchedEntry(key);
    if (!e)
        return 0;
    // Link keys point back to older entries; the bound guards a loop all
    // the same.
    for (int steps = m_pEntries->Count(); steps > 0 && e->m_iKind == IScheduleEntry::KIND_SUB_PROBLEM; --steps) {
        // A link that leads nowhere or to itself ends the climb, and the key reached so far is
        // returned.
        const IScheduleEntry* up = GetSchedEntry(e->m_iLinkKey);
        if (!up || up == e)
            break;
        e = up;
    }
    return e->m_iKey;
}

// Marks the direct sub-problems only; those posed by them keep their state. The result is 1 even
// if there were none.
int CSchedule::TerminateSubProblems(int key)
{
    ForEachSubProblemOf(*m_pEntries, key, [](CSubProblemSolveEvent& s) {
        s.m_iState = IScheduleEntry::STATE_REMOVED;
        return true;
    });
    return 1;
}

// A sub-problem is open while it has neither a solution tree nor a finished mark. One open entry
// settles the answer; a key without sub-problems counts as solved.
int CSchedule::AllSubProblemsSolved(int key) const
{
    int all = 1;
    ForEachSubProblemOf(*m_pEntries, key, [&all](const CSubProblemSolveEvent& s) {
        if (!s.m_pSolution && s.m_iFinished == CProblemSolveEvent::FINISHED_OPEN) {
            all = 0;
            return false;
        }
        return true;
    });
    return all;
}

int CSchedule::InvokeNeeded(BUILDING_TYPES type) const
{
    for (CDynListEntry* e = m_pEntries->Head(); e; e = e->m_pNext)
        if (const CProblemSolveEvent* p = AsProblemEvent(static_cast<IScheduleEntry*>(e)); p && p->NeedsInvoke(type))
            return 1;
    return 0;
}

int CSchedule::SearchExternSolution(int key, int problem, int p1, int p2, int p3, int p4) const
{
    int found = 0;
    ForEachSubProblemOf(*m_pEntries, key, [&](const CSubProblemSolveEvent& s) {
        if (!s.Matches(problem, p1, p2, p3, p4))
            return true;
        // The first match ends the search even if it is still open, in which case the result is 0
        // as if nothing had been found.
        found = s.m_iFinished != CProblemSolveEvent::FINISHED_OPEN ? s.m_iKey : 0;
        return false;
    });
    return found;
}

// Follows the main problem's link to the expansion event that posed it and stores the tower's
// place there. The key of a sub-problem is refused, so it has to be resolved to its main problem
// first.
int CSchedule::SetPositionOfTower(int key, int, int x, int y)
{
    IScheduleEntry* e = GetSchedEntry(key);
    if (!e || e->m_iKind != IScheduleEntry::KIND_MAIN_PROBLEM)
        return 0;
    IScheduleEntry* poser = GetSchedEntry(e->m_iLinkKey);
    if (!poser || poser->m_iKind != IScheduleEntry::KIND_EXPANSION_EVENT)
        return 0;
    auto* expansion = static_cast<CExpandationEvent*>(poser);
    expansion->m_iTargetX = x;
    expansion->m_iTargetY = y;
    return 1;
}
