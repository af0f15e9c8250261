// The schedule's lookups and its bookkeeping of answered problems.
#include "ai/BuildingManagerTask.h"
#include "ai/ExpandationEvent.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/MaterialManagerTask.h"
#include "ai/PeopleManagerTask.h"
#include "ai/ProductivityControll.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"

namespace {

// Returns the match nearest the head, or null. Removed entries are not skipped, so a caller that
// must not see them has to test IsRemoved in its match, as GetProductivityControll does.
template <class Match>
IScheduleEntry* Find(const CDynList& entries, Match match)
{
    for (CDynListEntry* e = entries.Head(); e; e = e->m_pNext)
        if (match(*static_cast<IScheduleEntry*>(e)))
            return static_cast<IScheduleEntry*>(e);
    return nullptr;
}

// The problem status of the kinds that pose problems, null for the others.
int* ProblemStatusOf(IScheduleEntry& e)
{
    // The casts are unchecked, so each kind must belong to exactly the class named beside it. The
    // pointer leads into the entry itself and is good only while that entry lives.
    switch (e.m_iKind) {
    case IScheduleEntry::KIND_PRODUCTIVITY_CONTROL: return &static_cast<CProductivityControll&>(e).m_iProblemStatus;
    case IScheduleEntry::KIND_BUILDING_MANAGER: return &static_cast<CBuildingManagerTask&>(e).m_iProblemStatus;
    case IScheduleEntry::KIND_MATERIAL_MANAGER: return &static_cast<CMaterialManagerTask&>(e).m_iProblemStatus;
    case IScheduleEntry::KIND_RESOURCE_MANAGER: return &static_cast<CResourceManagerTask&>(e).m_iProblemStatus;
    case IScheduleEntry::KIND_EXPANSION_MANAGER: return &static_cast<CExpandationManagerTask&>(e).m_iProblemStatus;
    case IScheduleEntry::KIND_EXPANSION_EVENT: return &static_cast<CExpandationEvent&>(e).m_iProblemStatus;
    case IScheduleEntry::KIND_PEOPLE_MANAGER: return &static_cast<CPeopleManagerTask&>(e).m_iProblemStatus;
    default: return nullptr;
    }
}

} // namespace

IScheduleEntry* CSchedule::GetSchedEntry(int key) const
{
    return Find(*m_pEntries, [key](const IScheduleEntry& e) { return e.m_iKey == key; });
}

// Where several entries share the kind, as the resource managers do, this gives the first in the
// list; GetResourceManager tells those apart by code.
IScheduleEntry* CSchedule::GetSpecialTask(int kind) const
{
    return Find(*m_pEntries, [kind](const IScheduleEntry& e) { return e.m_iKind == kind; });
}

CResourceManagerTask* CSchedule::GetResourceManager(int code) const
{
    return static_cast<CResourceManagerTask*>(Find(*m_pEntries, [code](const IScheduleEntry& e) {
        // The kind is tested before the cast, because the code may only be read from a real
        // resource manager.
        return e.m_iKind == IScheduleEntry::KIND_RESOURCE_MANAGER &&
               static_cast<const CResourceManagerTask&>(e).m_iResourceCode == code;
    }));
}

// Id and level must both match, so a control registered as a site is not found when asked for as
// standing. After ChangeBuildingLevel the caller has to use the new pair.
CProductivityControll* CSchedule::GetProductivityControll(SBuildId id) const
{
    return static_cast<CProductivityControll*>(Find(*m_pEntries, [id](const IScheduleEntry& e) {
        if (e.m_iKind != IScheduleEntry::KIND_PRODUCTIVITY_CONTROL || e.IsRemoved())
            return false;
        const auto& c = static_cast<const CProductivityControll&>(e);
        return c.m_iBuildingId == id.m_iId && c.m_eLevel == id.m_eLevel;
    }));
}

CExpandationEvent* CSchedule::GetExpandationEvent(int tag) const
{
    return static_cast<CExpandationEvent*>(Find(*m_pEntries, [tag](const IScheduleEntry& e) {
        return e.m_iKind == IScheduleEntry::KIND_EXPANSION_EVENT && static_cast<const CExpandationEvent&>(e).m_iTag == tag;
    }));
}

// A removed expansion event still counts until trigger deletes it from the list.
int CSchedule::IsAnyExpandation() const
{
    return GetSpecialTask(IScheduleEntry::KIND_EXPANSION_EVENT) != nullptr;
}

// Returns 1 whenever the entry's kind has a problem status, even for a removed control whose
// status is left alone. Removed entries of the other kinds are still written.
int CSchedule::MarkSolvedProblem(int key, bool solved)
{
    IScheduleEntry* e = GetSchedEntry(key);
    int* status = e ? ProblemStatusOf(*e) : nullptr;
    if (!status)
        return 0;
    // A removed control keeps its answer.
    if (!(e->m_iKind == IScheduleEntry::KIND_PRODUCTIVITY_CONTROL && e->IsRemoved()))
        *status = solved ? IScheduleEntry::PROBLEM_SOLVED : IScheduleEntry::PROBLEM_NOT_SOLVED;
    // These two kinds drop their link on either answer, solved or not.
    if (e->m_iKind == IScheduleEntry::KIND_RESOURCE_MANAGER || e->m_iKind == IScheduleEntry::KIND_PEOPLE_MANAGER)
        e->m_iLinkKey = 0;
    return 1;
}

// Goes through the whole list instead of stopping at the first hit, so several controls of one
// building stay in step. Id and level change together because GetProductivityControll compares
// both; with equal ids only the level changes.
void CSchedule::ChangeBuildingLevel(int oldId, int newId, T_BUILD_LEVEL level)
{
    for (CDynListEntry* e = m_pEntries->Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind != IScheduleEntry::KIND_PRODUCTIVITY_CONTROL || s->IsRemoved())
            continue;
        auto* c = static_cast<CProductivityControll*>(s);
        if (c->m_iBuildingId == oldId) {
            c->m_iBuildingId = newId;
            c->m_eLevel = level;
        }
    }
}
