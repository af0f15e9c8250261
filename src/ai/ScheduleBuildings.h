#pragma once
// Walks over the schedule's buildings (its productivity controls that are
// not removed) and its building events that are not removed, in list
// order.
#include "ai/BuildingEvent.h"
#include "ai/DynList.h"
#include "ai/ProductivityControll.h"

template <class Fn>
void ForEachScheduleBuilding(const CDynList& entries, Fn fn)
{
    for (CDynListEntry* e = entries.Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind == IScheduleEntry::KIND_PRODUCTIVITY_CONTROL && !s->IsRemoved())
            fn(*static_cast<CProductivityControll*>(s));
    }
}

template <class Fn>
void ForEachBuildingEvent(const CDynList& entries, Fn fn)
{
    for (CDynListEntry* e = entries.Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind == IScheduleEntry::KIND_BUILDING_EVENT && !s->IsRemoved())
            fn(*static_cast<CBuildingEvent*>(s));
    }
}
