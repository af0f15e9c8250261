/*
 * Lets a farmer plant and work mushrooms for a home building, and sends him to the dark temple
 * when he has none. ConvertEventIntoGoal looks the home up afresh for each event and either starts
 * a task list or falls back to GoToTemple. TakeJob then starts a task and LogicUpdateJob finishes
 * it, with StepOn stretching work and planting over several updates. An order to plant travels in
 * two fields, m_iPlantType and m_iDestination, which must hold until the PLANT task ends.
 */
#include "mapobjects/Homling/roles/MushroomFarmerRole.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IDarkTribe.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"
#include "world/Y16X16.h"

uint32_t CMushroomFarmerRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CMushroomFarmerRole", &PersistentFactory<CMushroomFarmerRole>,
                                     &CMushroomFarmerRole::m_iClassID);

} // namespace

IHomlingRole* CMushroomFarmerRole::Create()
{
    return new CMushroomFarmerRole();
}

CMushroomFarmerRole::CMushroomFarmerRole(IJ6Chunk& chunk) : TWalkingUnitRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("mushroom farmer record version");
    m_iPlantType = LOAD_INT32(chunk);
}

void CMushroomFarmerRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
    SAVE_INT32(chunk, m_iPlantType);
}

void CMushroomFarmerRole::Init(CHomling* unit)
{
    RoleSupport::JoinWarMap(*unit);
}

// The sector argument is ignored. The building id is zeroed after detaching, so a repeated call
// does not detach twice, and events still queued are dropped with the old job.
int CMushroomFarmerRole::SetFree(CHomling* unit, int)
{
    if (m_uBuilding)
        if (IEntity* b = CMapObjectMgr::GetEntity(m_uBuilding))
            b->Detach(unit->m_uId);
    m_uBuilding = 0;
    unit->ClearAllQueuedEvents();
    return 0;
}

void CMushroomFarmerRole::GoToTemple(CHomling* unit)
{
    // Freeing comes first because it empties the event queue; done afterwards, it would also wipe
    // any event the temple order had queued.
    SetFree(unit, -1);
    if (g_pDarkTribe)
        g_pDarkTribe->OrderHomlingToDarkTemple(unit->m_uId, false);
    else
        unit->TakeWaitList();
}

void CMushroomFarmerRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    // The names are one lower than the event's fields: p2 is m_iParam3 and p3 is m_iParam4. For
    // kWorkAtPlace they are the plant type and the packed place; for kGoToTemple a nonzero p2
    // selects the temple list.
    const int p2 = e->m_iParam3, p3 = e->m_iParam4;
    // Only a building of the id is a home: an id taken by another entity is none.
    CBuilding* home = RoleSupport::BuildingOf(m_uBuilding);
    switch (e->m_iType) {
    case EntityEventType::kGoToWork:
        if (!home) {
            GoToTemple(unit);
            return;
        }
        m_iDestination = home->m_iDoorPos;
        m_iStartPosition = unit->m_iPosition;
        unit->TakeAnimList(kCheckInList);
        return;
    case EntityEventType::kGoToTemple:
        if (!home) {
            GoToTemple(unit);
            return;
        }
        m_iDestination = home->m_iDoorPos;
        unit->TakeAnimList(p2 ? kTempleList : kCheckInList);
        return;
    case EntityEventType::kWorkAtPlace:
        if (!home) {
            GoToTemple(unit);
            return;
        }
        m_iPlantType = p2;
        m_iDestination = p3;
        // Remembered because GO_HOME walks back to this place, not to the building's door.
        m_iStartPosition = unit->m_iPosition;
        unit->TakeAnimList(kPlantList);
        return;
    case EntityEventType::kGone:
        GoToTemple(unit);
        return;
    default:
        // Other events start no list; they only leave this flag on the unit.
        unit->m_uFlags |= ENTITY_FLAG_EVENT_SIGNAL;
        return;
    }
}

void CMushroomFarmerRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_POS:
    case CEntityTask::GO_TO_TARGET:
    case CEntityTask::GO_TO_POS_ROUGHLY:
        RoleSupport::WalkByTaskOffsets(*unit, m_uTaskKind == CEntityTask::GO_TO_POS_ROUGHLY);
        return;
    case CEntityTask::RESOURCE_GATHERING:
    case CEntityTask::WORK:
    case CEntityTask::PLANT:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uFrameCount);
        return;
    case CEntityTask::GO_HOME:
        unit->m_uFrame = 1;
        RoleSupport::WalkTo(*unit, m_iStartPosition, 0);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        // The low four bits of the random number give 0 to 15, so the wait lasts 1 to 16 ticks.
        Register(unit, 1 + static_cast<int>(RoleSupport::Random() & 0xFu));
        return;
    case CEntityTask::PUT_GOOD:
        unit->SetActivity(CHomling::kWorking);
        unit->m_uFrame = static_cast<uint8_t>(m_uFrameCount > 0 ? m_uFrameCount - 1 : 0);
        Register(unit, m_uDelay / 2);
        return;
    case CEntityTask::GET_GOOD:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uDelay / 2 - 1);
        return;
    case CEntityTask::CHECKIN:
        RoleSupport::CheckInAtHome(*unit);
        return;
    default:
        CTrace::Print("MushroomFarmerRole - TakeJob unknown task");
        return;
    }
}

// Takes one animation length off the delay and returns true while time is left. With delay 30 and
// 12 frames the calls leave 18, 6 and 0, and the third returns false. At least 1 tick is taken
// each time, so a frame count of 0 still comes to an end.
bool CMushroomFarmerRole::StepOn(CHomling* unit)
{
    const int k = std::max(std::min<int>(m_uFrameCount, m_uDelay), 1);
    m_uDelay = static_cast<uint8_t>(std::max(m_uDelay - k, 0));
    if (m_uDelay == 0)
        return false;
    Register(unit, k);
    return true;
}

void CMushroomFarmerRole::LogicUpdateJob(CHomling* unit)
{
    switch (m_uTaskKind) {
    case CEntityTask::WORK:
        if (StepOn(unit))
            return;
        // A bare id: only a mushroom still standing there is worked.
        if (IEntity* e = m_iTargetEntity > 0 ? CMapObjectMgr::GetEntity(m_iTargetEntity) : nullptr;
            e && e->m_uKind == ENTITY_KIND_DECORATION && e->m_uType >= kFirstMushroom && e->m_uType <= kLastMushroom)
            e->Decrease(1);
        // The list moves on whether or not a mushroom was found.
        GetNextJob(unit);
        return;
    case CEntityTask::PLANT: {
        if (StepOn(unit))
            return;
        const SHomlingInfo* info = CHomlingMgr::Info(unit->Race(), unit->m_uType);
        const SSearchInfos s = info ? info->Search(static_cast<size_t>(kPlantSearch)) : SSearchInfos();
        // The plant does not go under the farmer but to his position less the offset of the search
        // entry: at (100, 80) with offset (1, 0) it goes to (99, 80).
        const int x = unit->X() - s.m_iDx, y = unit->Y() - s.m_iDy;
        CTrace::Print("MushroomFarmer nr %u - Set plant to pos x %u, y %u", static_cast<unsigned>(unit->m_uId),
                      static_cast<unsigned>(x), static_cast<unsigned>(y));
        // If one of these conditions fails nothing is planted, yet the task still counts as done.
        if (m_iPlantType > 0 && WorldServices().AddDecoObjWithoutFlags && g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y))
            WorldServices().AddDecoObjWithoutFlags(x, y, m_iPlantType, 0, 0);
        // The order is used up here, so another PLANT task does nothing until a new kWorkAtPlace
        // event brings a plant type.
        m_iPlantType = 0;
        GetNextJob(unit);
        return;
    }
    case CEntityTask::GO:
        // Walking goes on without a look at the home; a lost building is noticed when the next
        // event is handled.
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    default:
        CTrace::Print("MushroomFarmer: LogicUpdateJob() unknown Job!");
        return;
    }
}

void CMushroomFarmerRole::UpdateJob(CHomling* unit)
{
    // The helper returns false for a task kind it does not animate, and only then is the trace
    // written.
    if (!RoleSupport::AnimateGoodWrapping(*unit, m_uTaskKind))
        CTrace::Print("MushroomfarmerRole - Update unknown task");
}

void CMushroomFarmerRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrWait(*unit);
}
