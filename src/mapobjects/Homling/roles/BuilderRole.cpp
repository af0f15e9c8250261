/*
 * Takes a builder from the site's call to its release. Event 1 asks the site for a place and
 * starts the site list; TakeJob begins each task of it, and LogicUpdateJob carries on the walk or
 * adds a finished step of work and books the next. A missing site or place, used-up material and
 * the events 7 and 9 all end in SetFree, which tells the site and lets the builder step aside if
 * m_uWorking shows that he has worked.
 */
#include "mapobjects/Homling/roles/BuilderRole.h"

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/building/CBuilding.h"
#include "world/Y16X16.h"

// This constant is in place before the installer below runs, so it cannot overwrite an id written
// through the address handed over there.
uint32_t CBuilderRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CBuilderRole", &PersistentFactory<CBuilderRole>, &CBuilderRole::m_iClassID);

constexpr uint32_t kSwitchedOn = 0x1000u;
constexpr int kRestWalk = 0x2000;

} // namespace

CBuilderRole::CBuilderRole(IJ6Chunk& chunk) : TWalkingUnitRole(chunk)
{
    // The base constructor has already read its part, so the version is next; the reads must keep
    // the order of Store.
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException();
    m_uSiteDirection = CPersistence::LOAD_UINT8(chunk);
    m_uWorking = CPersistence::LOAD_UINT8(chunk);
}

IHomlingRole* CBuilderRole::Create()
{
    return new CBuilderRole();
}

void CBuilderRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
    CPersistence::SAVE_UINT8(chunk, m_uSiteDirection);
    CPersistence::SAVE_UINT8(chunk, m_uWorking);
}

void CBuilderRole::Init(CHomling* unit)
{
    PostLoadInit(unit);
    m_uWorking = 0;
}

void CBuilderRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    switch (e->m_iType) {
    case 1: {
        m_uWorking = 0;
        CBuilding* site = RoleSupport::BuildingOf(m_uBuilding);
        CBuildingSiteRole* role = RoleSupport::SiteOf(m_uBuilding);
        SBuilderPos pos;
        // GetBuilderPos is asked last, so a missing or switched-off site hands out no place.
        if (!site || !(site->m_uFlags & kSwitchedOn) || !role || !role->GetBuilderPos(pos)) {
            SetFree(unit, -1);
            return;
        }
        m_iStartPosition = unit->m_iPosition;
        m_iDestination = Y16X16::Pack(pos.m_iX, pos.m_iY);
        m_uSiteDirection = static_cast<uint8_t>(pos.m_iDirection);
        RoleSupport::StartList(*unit, kSiteList);
        return;
    }
    case 7:
    case 9:
        SetFree(unit, e->m_iParam4);
        return;
    default:
        RoleSupport::BookUnlessBooked(*unit);
    }
}

void CBuilderRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_POS:
        unit->m_uFrame = 1;
        RoleSupport::WalkTo(*unit, m_iDestination, 0);
        return;
    case CEntityTask::WORK: {
        if (!CheckHome(unit))
            return;
        CBuilding* site = RoleSupport::BuildingOf(m_uBuilding);
        if (site && site->Role())
            site->Role()->HomlingEnter(site, unit->m_uId);
        unit->SetActivity(CHomling::kWorking);
        // This books the first step without adding work: the site is credited in LogicUpdateJob,
        // when the time has passed.
        Register(unit, m_uFrameCount);
        unit->m_uDirection = m_uSiteDirection;
        m_uWorking = 1;
        return;
    }
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, 1);
        return;
    default:
        return;
    }
}

void CBuilderRole::LogicUpdateJob(CHomling* unit)
{
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    case CEntityTask::WORK: {
        if (!CheckHome(unit))
            return;
        const int frames = unit->HasCurrentTask() ? unit->m_itCurrentTask->m_uFrameCount : m_uFrameCount;
        // A step of 12 frames books the next update 12 ahead and adds 12 to the site, so progress
        // keeps pace with time whatever the length of a step. When the material has run out, the
        // step adds nothing and the builder is released.
        Register(unit, frames);
        CBuildingSiteRole* site = RoleSupport::SiteOf(m_uBuilding);
        if (!site || !site->HaveBuildingMaterial())
            SetFree(unit, -1);
        else
            site->AddWork(frames);
        return;
    }
    default:
        return;
    }
}

void CBuilderRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrFirst(*unit);
}

int CBuilderRole::SetFree(CHomling* unit, int ecoSector)
{
    // The site is told while m_uBuilding still names it.
    if (CBuildingSiteRole* site = RoleSupport::SiteOf(m_uBuilding))
        site->BuilderLeft(unit->m_uId);
    const bool worked = m_uWorking != 0;
    // A result other than 0 ends it here: the frame, the task and the resting walk are then left
    // alone.
    if (DefaultSetFree(unit, ecoSector))
        return 1;
    unit->m_uFrame = 1;
    // After a successful search m_iStartPosition is the place to walk to. A builder released
    // before he reached his work just waits where he is.
    if (worked && SearchRestingPlace(unit, kRestingRing)) {
        unit->WalkToXY(m_iStartPosition, kRestWalk);
        m_uTaskKind = CEntityTask::GO;
        unit->SetActivity(CHomling::kWalking);
    } else {
        m_uTaskKind = CEntityTask::WAIT;
    }
    return 0;
}
