// What the schedule makes of the AI events the world posted for its
// eco-sector: buildings deleted, sites set up, buildings finished, workers
// entering, residences emptied, land grown, weapons wanted.
#include "ai/BuildingEvent.h"
#include "ai/ExpandationEvent.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/IAIEcoManager.h"
#include "ai/PeopleManagerTask.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductivityControll.h"
#include "ai/Schedule.h"
#include "logic/IAIMain.h"
#include "mapobjects/AIEvent.h"

namespace {

// Returns the first entry in list order that has the kind, is not removed and passes the match, or
// null. The cast to T rests on the kind test alone, so the kind passed in must be the one T's
// entries carry.
template <class T, class Match>
T* FirstLive(const CDynList& entries, int kind, Match match)
{
    for (CDynListEntry* e = entries.Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind == kind && !s->IsRemoved() && match(*static_cast<T*>(s)))
            return static_cast<T*>(s);
    }
    return nullptr;
}

// Same filter as FirstLive, but visits each hit. The link to the next entry is read after fn has
// run, so fn may change fields but must not unlink or delete the entry it is given.
template <class T, class Fn>
void ForEachLive(const CDynList& entries, int kind, Fn fn)
{
    for (CDynListEntry* e = entries.Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind == kind && !s->IsRemoved())
            fn(*static_cast<T*>(s));
    }
}

constexpr int kControl = IScheduleEntry::KIND_PRODUCTIVITY_CONTROL;
constexpr int kBuildingEvent = IScheduleEntry::KIND_BUILDING_EVENT;

} // namespace

bool CSchedule::BelongsHere(int building) const
{
    IAIEcoManager* m = EcoManager();
    return m->GetBuildingEcoSectorID(building) == m->GetEcoSectorID();
}

// Drains the event queue and returns 1 as soon as at least one event counted, since the results
// are or-ed together; no queue or no relevant event gives 0. The loop ends only when PeekAIEvent
// returns false, so that call has to take the event off the queue.
int CSchedule::ReadMessages()
{
    IAIEventQueue* queue = EcoManager()->GetEventQueue();
    if (!queue)
        return 0;
    int result = 0;
    CAIEvent event;
    while (queue->PeekAIEvent(event, true))
        result |= HandleEvent(event);
    return result;
}

// Returns 1 if the event costs this run and 0 if it is passed over, mostly because the building
// lies in another eco-sector. The first parameter is a building id in the cases that test the
// sector.
int CSchedule::HandleEvent(const CAIEvent& event)
{
    IAIEcoManager* m = EcoManager();
    const int a = event.m_iParam1;
    switch (event.m_iType) {
    case IAIMain::AI_EVENT_BUILDING_DELETED:
        if (!BelongsHere(a))
            return 0;
        BuildingDeleted(a);
        return 1;
    case IAIMain::AI_EVENT_SITE_CREATED:
        // SiteCreated goes on to ask the eco manager for the building's position and type, so an
        // id the manager does not know is dropped first.
        if (!m->CheckBuildingId(static_cast<unsigned int>(a)) || !BelongsHere(a))
            return 0;
        SiteCreated(a);
        return 1;
    case IAIMain::AI_EVENT_BUILDING_READY:
        if (!m->CheckBuildingId(static_cast<unsigned int>(a)) || !BelongsHere(a))
            return 0;
        BuildingReady(a);
        return 1;
    case IAIMain::AI_EVENT_WORKSHOP_IDLE:
        if (!BelongsHere(a))
            return 0;
        // Changes nothing: the event counts only if a live control entry for a finished building
        // with this id exists.
        return FirstLive<CProductivityControll>(*m_pEntries, kControl, [a](const CProductivityControll& c) {
                   return c.m_iBuildingId == a && c.m_eLevel == BUILD_LEVEL_STANDING;
               }) != nullptr;
    case IAIMain::AI_EVENT_RESIDENCE_RELEASED: {
        auto* people = static_cast<CPeopleManagerTask*>(GetSpecialTask(IScheduleEntry::KIND_PEOPLE_MANAGER));
        if (!BelongsHere(a))
            return 0;
        // Without a people manager the event still counts as handled; there is just no flag to
        // set.
        if (people)
            people->m_bResidenceFlag = 1;
        return 1;
    }
    case IAIMain::AI_EVENT_TOWER_OCCUPIED:
        if (!BelongsHere(a))
            return 0;
        LandGrew();
        return 1;
    case IAIMain::AI_EVENT_WEAPONS_WANTED:
        // No sector test here: the parameter is handed on as it is, together with the player.
        ProduceWeapons(event.m_iPlayer, a);
        return 1;
    default:
        // An event the schedule does not know still costs this run.
        return 1;
    }
}

// Entries are marked removed, not unlinked, so the list stays intact for whoever is walking it. A
// site-level building event decides the case: with it goes the site-level control entry. Without
// one, the control entry of the finished building is removed, and a building event already at the
// standing level is left alone.
void CSchedule::BuildingDeleted(int building)
{
    const auto ofBuilding = [building](T_BUILD_LEVEL level) {
        return [building, level](const auto& e) { return e.m_iBuildingId == building && e.m_eLevel == level; };
    };
    if (CBuildingEvent* site = FirstLive<CBuildingEvent>(*m_pEntries, kBuildingEvent, ofBuilding(BUILD_LEVEL_SITE))) {
        site->m_iState = IScheduleEntry::STATE_REMOVED;
        if (auto* c = FirstLive<CProductivityControll>(*m_pEntries, kControl, ofBuilding(BUILD_LEVEL_SITE)))
            c->m_iState = IScheduleEntry::STATE_REMOVED;
    } else if (auto* c = FirstLive<CProductivityControll>(*m_pEntries, kControl, ofBuilding(BUILD_LEVEL_STANDING))) {
        c->m_iState = IScheduleEntry::STATE_REMOVED;
    }
}

// Ties a new site to the plan it came from. A live building event at the same position takes over
// the real id, and so do its control entries; a site nobody planned gets a control entry of its
// own if its type needs one.
void CSchedule::SiteCreated(int building)
{
    IAIEcoManager* m = EcoManager();
    int x = 0, y = 0;
    m->GetBuildingPosition(building, x, y);
    // The plan is found by exact equality, so this must pack like m_iPosition: x = 100, y = 50
    // gives 50 * 65536 + 100 = 3276900.
    const int position = x + y * 65536;
    if (CBuildingEvent* planned = FirstLive<CBuildingEvent>(
            *m_pEntries, kBuildingEvent, [position](const CBuildingEvent& e) { return e.m_iPosition == position; })) {
        // The control entries still carry the planned id, so it is kept before the event's own id
        // is overwritten below.
        const int oldId = planned->m_iBuildingId;
        ForEachLive<CProductivityControll>(*m_pEntries, kControl, [&](CProductivityControll& c) {
            if (c.m_iBuildingId == oldId) {
                c.m_iBuildingId = building;
                c.m_eLevel = BUILD_LEVEL_SITE;
            }
        });
        planned->m_iBuildingId = building;
        planned->m_eLevel = BUILD_LEVEL_SITE;
        planned->m_iPhase = CBuildingEvent::kPhaseSiteActive;
    }
    // Entries renamed above already have this id and level, so a planned site does not get a
    // second control entry.
    if (GetProductivityControll(SBuildId{building, BUILD_LEVEL_SITE}))
        return;
    const BUILDING_TYPES type = m->GetBuildingType(building);
    if (CProductionDataTab::EntryOf(m_iRace, type).m_iControl)
        NewSchedEntry(new CProductivityControll(building, BUILD_LEVEL_SITE, type, position, 0));
}

// Lifts the building's entries from site to standing, the level that the idle event and the second
// branch of BuildingDeleted look for. The event must be at site level, so a repeated message finds
// none; control entries are lifted whatever their level.
void CSchedule::BuildingReady(int building)
{
    if (CBuildingEvent* e = FirstLive<CBuildingEvent>(*m_pEntries, kBuildingEvent, [building](const CBuildingEvent& b) {
            return b.m_iBuildingId == building && b.m_eLevel == BUILD_LEVEL_SITE;
        })) {
        e->m_eLevel = BUILD_LEVEL_STANDING;
        e->m_iPhase = CBuildingEvent::kPhaseFinished;
    }
    ForEachLive<CProductivityControll>(*m_pEntries, kControl, [building](CProductivityControll& c) {
        if (c.m_iBuildingId == building)
            c.m_eLevel = BUILD_LEVEL_STANDING;
    });
}

// Retires every expansion event, whichever tower was occupied, and reports the problem each one
// links to as solved. The expansion manager is told of the new land even if there was no such
// event.
void CSchedule::LandGrew()
{
    for (CDynListEntry* e = m_pEntries->Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind != IScheduleEntry::KIND_EXPANSION_EVENT)
            continue;
        s->m_iState = IScheduleEntry::STATE_REMOVED;
        MarkSolvedProblem(s->m_iLinkKey, true);
    }
    if (auto* task = static_cast<CExpandationManagerTask*>(GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER)))
        task->m_bNewLand = 1;
}
