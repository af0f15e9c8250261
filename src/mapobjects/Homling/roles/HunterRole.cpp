/*
 * Runs a hunt as a chain of tasks: event 5 names the animal, Chase handles the walking updates
 * until it is in range, TakeJob aims and shoots, ShotLands applies the hit, and the harvest list
 * leads through TakeCarcass to PutMeat. The chain hangs on m_iTargetEntity: nonzero means an
 * animal is still pursued, zero turns Chase into plain walking, which the way home needs. The
 * animal is kept as an id and looked up again at each stage, since it can vanish between updates.
 * When it is lost, GoHomeEmpty ends the hunt; m_iCarriedGood holds the meat until it is put down
 * or dropped.
 */
#include "mapobjects/Homling/roles/HunterRole.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IEffects.h"
#include "logic/Logic.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/Grid.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CHunterRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CHunterRole", &PersistentFactory<CHunterRole>, &CHunterRole::m_iClassID);

constexpr uint32_t kVisible = 0x100u;
constexpr uint32_t kBooked = 0x20000000u;
constexpr int kShotLead = 3;

// Places off the map give -1, so two of them would compare as the same sector; callers of
// SameSector therefore test the animal with HasPosition first.
int SectorOf(int packed)
{
    const int i = HomlingWorld::IndexOf(packed);
    return i < 0 ? -1 : HomlingWorld::SectorIdAt(i);
}

bool HasPosition(const IEntity& e)
{
    return HomlingWorld::IndexOf(e.m_iPosition) >= 0;
}

void Face(CHomling& unit, const IEntity& target)
{
    unit.m_uDirection = static_cast<uint8_t>(
        Grid::DirectionFast(Y16X16::X(target.m_iPosition) - unit.X(), Y16X16::Y(target.m_iPosition) - unit.Y()));
}

} // namespace

IHomlingRole* CHunterRole::Create()
{
    return new CHunterRole();
}

CHunterRole::CHunterRole(IJ6Chunk& chunk) : TWalkingUnitRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("hunter record version");
    // One byte, read straight after the version as Store writes it; a hunter saved on his way home
    // still has his meat.
    m_iCarriedGood = CPersistence::LOAD_UINT8(chunk);
}

void CHunterRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
    CPersistence::SAVE_UINT8(chunk, m_iCarriedGood);
}

void CHunterRole::Init(CHomling* unit)
{
    PostLoadInit(unit);
    m_iCarriedGood = 0;
}

IEntity* CHunterRole::Victim() const
{
    // An id of 0 or below means no target and is never looked up.
    return m_iTargetEntity > 0 ? HomlingWorld::EntityOfKind(m_iTargetEntity, ENTITY_KIND_ANIMAL) : nullptr;
}

bool CHunterRole::SameSector(const CHomling* unit, const IEntity& animal) const
{
    return SectorOf(animal.m_iPosition) == SectorOf(unit->m_iPosition);
}

void CHunterRole::GoHomeEmpty(CHomling* unit)
{
    if (!CheckHome(unit))
        return;
    // The target has to be cleared before the list starts: the walk home is handled by Chase too,
    // which would otherwise turn back to the animal.
    m_iTargetEntity = 0;
    if (CBuilding* home = RoleSupport::BuildingOf(m_uBuilding))
        m_iDestination = home->m_iDoorPos;
    m_iStartPosition = unit->m_iPosition;
    RoleSupport::StartList(*unit, kCheckInList);
}

// Leaves the target id set, because TakeCarcass needs it on arrival. A carcass off the map or in
// another sector is given up.
void CHunterRole::HarvestDeadAnimal(CHomling* unit)
{
    IEntity* animal = Victim();
    if (animal && HasPosition(*animal) && SameSector(unit, *animal)) {
        m_iDestination = animal->m_iPosition;
        RoleSupport::StartList(*unit, kHarvestList);
        return;
    }
    GoHomeEmpty(unit);
}

void CHunterRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    switch (e->m_iType) {
    case 5: {
        m_iDestination = e->m_iParam4;
        m_iStartPosition = unit->m_iPosition;
        // The hut reserved the place; the hunter frees it whether it goes or not.
        const int at = HomlingWorld::IndexOf(e->m_iParam4);
        // Only the reservation bit is cleared; the other flags of the element stay. The index test
        // covers a place off the map.
        if (at >= 0)
            g_cWorld.m_pFlags->m_pData[at] &= static_cast<uint8_t>(~kReservedFlag);
        if (!CheckHome(unit))
            return;
        m_iTargetEntity = static_cast<int16_t>(e->m_iParam3);
        CTrace::Print("HunterRole: GATHER was sent to Hunter %d for Entity %d", unit->m_uId, e->m_iParam3);
        unit->TakeAnimList(1);
        return;
    }
    case 9:
        unit->m_uFlags |= kVisible;
        SetFree(unit, -1);
        return;
    case 1: {
        m_uBuilding = static_cast<uint16_t>(e->m_iParam2);
        if (!CheckHome(unit))
            return;
        if (CBuilding* home = RoleSupport::BuildingOf(m_uBuilding))
            m_iDestination = home->m_iDoorPos;
        m_iStartPosition = unit->m_iPosition;
        unit->TakeAnimList(0);
        return;
    }
    default:
        // An event of unknown type must not leave the hunter without an update, so one tick is
        // booked, but only if no booking is pending already.
        if (CheckHome(unit) && !(unit->m_uFlags & kBooked)) {
            CTrace::Print("ConvertEventIntoGoal HunterRole - unknown event %u", static_cast<unsigned>(e->m_iType));
            Register(unit, 1);
        }
    }
}

void CHunterRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    CBuilding* home = nullptr;
    // This first switch lists the task kinds that need the home building, so the second one can
    // use home without a null test. A new kind that reads home has to be added here as well.
    switch (m_uTaskKind) {
    case CEntityTask::PUT_GOOD_VIRTUAL:
    case CEntityTask::PUT_GOOD:
    case CEntityTask::RESOURCE_GATHERING:
    case CEntityTask::GO_HOME:
    case CEntityTask::GO_TO_DESTINATION_PILE:
    case CEntityTask::CHECKIN:
        if (!CheckHome(unit))
            return;
        home = RoleSupport::BuildingOf(m_uBuilding);
        if (!home)
            return;
        break;
    default:
        break;
    }
    switch (m_uTaskKind) {
    case CEntityTask::PUT_GOOD_VIRTUAL:
    case CEntityTask::PUT_GOOD:
        unit->SetActivity(CHomling::kWorking);
        // Starts on the last frame, from which UpdateJob counts down; a frame count of 0 gives
        // frame 0 instead of wrapping to 255.
        unit->m_uFrame = static_cast<uint8_t>(m_uFrameCount > 0 ? m_uFrameCount - 1 : 0);
        // Half the delay brings PutMeat in at the middle of the animation.
        Register(unit, m_uDelay / 2);
        return;
    case CEntityTask::GO_TO_POS:
        unit->m_uFrame = 1;
        RoleSupport::WalkTo(*unit, m_iDestination, 0);
        return;
    case CEntityTask::GO_TO_TARGET:
        unit->m_uFrame = 1;
        RoleSupport::WalkTo(*unit, m_iDestination, 0x1000);
        return;
    case CEntityTask::RESOURCE_GATHERING:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uDelay);
        return;
    case CEntityTask::GO_HOME:
        unit->m_uFrame = 0;
        RoleSupport::WalkTo(*unit, home->m_iDoorPos, 0);
        return;
    case CEntityTask::WORK:
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, 1);
        return;
    case CEntityTask::GO_TO_DESTINATION_PILE: {
        // Without a pile for the good he walks to the door, which is also where PutMeat then has
        // the meat laid down.
        CPile* pile = home->Role() ? RoleSupport::PileOf(home->Role()->GetPileIdWithGood(m_iCarriedGood)) : nullptr;
        RoleSupport::WalkTo(*unit, pile ? pile->m_iPosition : home->m_iDoorPos, 0x1000);
        return;
    }
    case CEntityTask::CHECKIN:
        m_fScreenOffsetX = m_fScreenOffsetY = 0.0f;
        m_iDestination = 0;
        unit->SetActivity(CHomling::kWorking);
        if (home->Role())
            home->Role()->HomlingEnter(home, unit->m_uId);
        return;
    case CEntityTask::WORK_ON_ENTITY: {
        unit->SetActivity(CHomling::kWorking);
        IEntity* animal = Victim();
        // The animal may have vanished between the end of the chase and the shot, so it is tested
        // again before the hunter turns towards it.
        if (!animal || !HasPosition(*animal)) {
            GoHomeEmpty(unit);
            return;
        }
        Face(*unit, *animal);
        Register(unit, m_uDelay);
        // Drawing only: the hit comes with the next update.
        if (g_pLogic && g_pLogic->Effects())
            g_pLogic->Effects()->AddMissile(EFFECT_MISSILE_ARROW, unit->m_iPosition, animal->m_iPosition,
                                            static_cast<unsigned int>(std::max(m_uDelay - kShotLead, 0)), 0, 0);
        return;
    }
    default:
        CTrace::Print("HunterJob - TakeJob unknown task");
        return;
    }
}

void CHunterRole::LogicUpdateJob(CHomling* unit)
{
    if (!CheckHome(unit))
        return;
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        Chase(unit);
        return;
    case CEntityTask::RESOURCE_GATHERING:
        TakeCarcass(unit);
        return;
    case CEntityTask::PUT_GOOD:
        PutMeat(unit);
        return;
    case CEntityTask::WORK_ON_ENTITY:
        ShotLands(unit);
        return;
    default:
        return;
    }
}

// Called at each walking update, on the hunt, to the carcass and on the way home alike. Only a
// living target is followed; with no target, or a dead one, control falls through to the ordinary
// step at the end.
void CHunterRole::Chase(CHomling* unit)
{
    if (m_iTargetEntity != 0) {
        IEntity* animal = Victim();
        if (!animal) {
            CTrace::Print("HunterRole: Hunter %d lost animal %d", unit->m_uId, m_iTargetEntity);
            m_iTargetEntity = 0;
            GoHomeEmpty(unit);
            return;
        }
        if (animal->IsAlive()) {
            if (!HasPosition(*animal)) {
                GoHomeEmpty(unit);
                return;
            }
            // Checked at every update, since the animal can cross the sector border while it is
            // followed.
            if (!SameSector(unit, *animal)) {
                CTrace::Print("HunterRole: Animal went out of our economy sector. Going home!");
                GoHomeEmpty(unit);
                return;
            }
            // At distance 11 the walk is broken off and the list moves on to its next task; at 12
            // he keeps walking.
            if (Y16X16::DistanceFast(unit->m_iPosition, animal->m_iPosition) <= kShotDistance) {
                unit->WalkToXY(-1, 0);
                GetNextJob(unit);
                return;
            }
            // A new walk is ordered only when the animal has moved since the last one; otherwise
            // the present walk simply continues.
            if (animal->m_iPosition != m_iDestination) {
                m_iDestination = animal->m_iPosition;
                unit->WalkToXY(m_iDestination, 0);
            }
        }
    }
    unit->m_uStepRemaining = 0;
    Go(unit);
}

void CHunterRole::TakeCarcass(CHomling* unit)
{
    IEntity* animal = Victim();
    if (animal && HasPosition(*animal)) {
        Face(*unit, *animal);
        m_iCarriedGood = static_cast<uint8_t>(animal->GetGoodType());
        // Good type 0 means the animal yields nothing, and control falls through to the empty way
        // home.
        if (m_iCarriedGood) {
            animal->Take(1);
            // The carcass disappears from view but this method does not remove the entity. The
            // target is then cleared, so the walk home no longer looks at the animal.
            animal->m_uFlags &= ~kVisible;
            CTrace::Print("HunterRole: Hunter %d took animal entity %d", unit->m_uId, m_iTargetEntity);
            m_iTargetEntity = 0;
            GetNextJob(unit);
            return;
        }
    }
    GoHomeEmpty(unit);
}

void CHunterRole::ShotLands(CHomling* unit)
{
    if (m_iTargetEntity == 0)
        return;
    IEntity* animal = Victim();
    if (!animal) {
        m_iTargetEntity = 0;
        GoHomeEmpty(unit);
        return;
    }
    // One shot per hunt: an animal still alive after this single decrease is let go, and the
    // hunter walks home instead of shooting again.
    animal->Decrease(1);
    if (animal->IsAlive()) {
        CTrace::Print("HunterRole: Hunter %d missed animal %d. Going home!", unit->m_uId, m_iTargetEntity);
        m_iTargetEntity = 0;
        GoHomeEmpty(unit);
        return;
    }
    CTrace::Print("HunterRole: Hunter %d killed animal %d. Harvesting...", unit->m_uId, m_iTargetEntity);
    HarvestDeadAnimal(unit);
}

void CHunterRole::PutMeat(CHomling* unit)
{
    // The meat is put down at the first update if the delay is at least twice h. With delay 12 and
    // 12 frames, h is 6: 6 ticks are left, the meat goes down, 5 more are booked, and the next
    // update ends the task. Clearing m_iCarriedGood ends a longer delay at that point too, so
    // nothing is put twice.
    const int h = m_uFrameCount / 2;
    m_uDelay = static_cast<uint8_t>(std::max(m_uDelay - h, 0));
    if (m_uDelay < h || h <= 0 || m_iCarriedGood == 0) {
        GetNextJob(unit);
        return;
    }
    CBuilding* home = RoleSupport::BuildingOf(m_uBuilding);
    CPile* pile = home && home->Role() ? RoleSupport::PileOf(home->Role()->GetPileIdWithGood(m_iCarriedGood)) : nullptr;
    if (pile)
        pile->IncreaseUnforeseen(1);
    else if (home)  // no pile for it: the meat lies at the door
        g_cPileMgr.SearchSpaceForGoods(Y16X16::X(home->m_iDoorPos), Y16X16::Y(home->m_iDoorPos), m_iCarriedGood, 1);
    m_iCarriedGood = 0;
    // With 2 or 3 frames h is 1, and h - 1 would book 0 ticks; the lower limit keeps it at 1.
    Register(unit, std::max(h - 1, 1));
}

void CHunterRole::UpdateJob(CHomling* unit)
{
    switch (m_uTaskKind) {
    case CEntityTask::PUT_GOOD_VIRTUAL:
    case CEntityTask::PUT_GOOD:
        // Plays the put animation backwards by the elapsed ticks: frame 11 after 3 ticks becomes
        // 8. The limit stops the byte from wrapping below 0.
        unit->m_uFrame = static_cast<uint8_t>(std::max(unit->m_uFrame - m_uElapsed, 0));
        return;
    default:
        CTrace::Print("HunterJob - Update unknown task");
        return;
    }
}

void CHunterRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrWait(*unit);
}

int CHunterRole::SetFree(CHomling* unit, int ecoSector)
{
    // Meat still in hand is laid down where the hunter stands before he is freed, or it would be
    // lost with the role. Clearing the field keeps a second call from laying it down again.
    if (m_iCarriedGood) {
        g_cPileMgr.SearchSpaceForGoods(unit->X(), unit->Y(), m_iCarriedGood, 1);
        m_iCarriedGood = 0;
    }
    return DefaultSetFree(unit, ecoSector);
}
