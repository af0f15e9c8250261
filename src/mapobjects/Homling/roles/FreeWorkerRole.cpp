/*
 * Runs a worker that leaves its building for one job, such as gathering or planting, and then
 * checks in again. ConvertEventIntoGoal stores the job's place and target and takes an animation
 * list; TakeJob starts each task of it, and LogicUpdateJob counts timed tasks down, applies their
 * effect and moves on through GetNextJob. The destination, target entity, carried good and plant
 * type carry the job from task to task, so each must be cleared once it is used up. SetFree relies
 * on that when it undoes an interrupted job.
 */
#include "mapobjects/Homling/roles/FreeWorkerRole.h"

#include <algorithm>
#include <cstring>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IDecoObjMgr.h"
#include "main/GameData.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/VirtualMove.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"
#include "world/Y16X16.h"

uint32_t CFreeWorkerRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CFreeWorkerRole", &PersistentFactory<CFreeWorkerRole>,
                                     &CFreeWorkerRole::m_iClassID);

constexpr uint8_t kReserved = 0x20;
constexpr int kPileWalkFlags = 0x1000;



// Water: landscape types up to 8 and 96 to 111.
bool IsWater(int landscape)
{
    return landscape <= 8 || (landscape >= 96 && landscape <= 111);
}

} // namespace

CFreeWorkerRole::CFreeWorkerRole(IJ6Chunk& chunk) : TWalkingUnitRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException();
    // The record has no field tags: these reads must keep the order and widths used in Store, or
    // every later value shifts.
    m_uCarriedGood = LOAD_UINT8(chunk);
    m_uWorkingOnTarget = LOAD_UINT8(chunk);
    m_fStepX = CPersistence::LOAD_FLOAT32(chunk);
    m_fStepY = CPersistence::LOAD_FLOAT32(chunk);
    m_uPlantType = LOAD_UINT16(chunk);
}

IHomlingRole* CFreeWorkerRole::Create()
{
    return new CFreeWorkerRole();
}

void CFreeWorkerRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
    SAVE_UINT8(chunk, m_uCarriedGood);
    SAVE_UINT8(chunk, m_uWorkingOnTarget);
    RoleSupport::SaveFloat(chunk, m_fStepX);
    RoleSupport::SaveFloat(chunk, m_fStepY);
    SAVE_UINT16(chunk, m_uPlantType);
}

void CFreeWorkerRole::Init(CHomling* unit)
{
    PostLoadInit(unit);
    m_fScreenOffsetX = m_fScreenOffsetY = 0.0f;
    m_uCarriedGood = 0;
    m_uWorkingOnTarget = 0;
}

void CFreeWorkerRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    switch (e->m_iType) {
    case EntityEventType::kGoToWork: {
        // The new building has to be stored before the door is looked up through it.
        m_uBuilding = static_cast<uint16_t>(e->m_iParam2);
        if (!CheckHome(unit))
            return;
        if (CBuilding* home = RoleSupport::BuildingOf(m_uBuilding))
            m_iDestination = home->m_iDoorPos;
        m_iStartPosition = unit->m_iPosition;
        unit->TakeAnimList(kCheckInList);
        return;
    }
    case EntityEventType::kWorkOnObject:
        if (!CheckHome(unit))
            return;
        m_iDestination = e->m_iParam4;
        m_iStartPosition = unit->m_iPosition;
        // These two types get no target entity; their work is tied to the place in m_iDestination
        // alone.
        if (unit->m_uType != kFisher && unit->m_uType != kWaterWorker)
            SetEntity(e->m_iParam3);
        unit->TakeAnimList(kWorkList);
        return;
    case EntityEventType::kWorkAtPlace:
        if (!CheckHome(unit))
            return;
        m_uPlantType = static_cast<uint16_t>(e->m_iParam3);
        m_iDestination = e->m_iParam4;
        m_iStartPosition = unit->m_iPosition;
        unit->TakeAnimList(kPlantList);
        return;
    case EntityEventType::kGone:
        // Out on a job the worker finds out at its next check of home.
        if (m_uTaskKind == CEntityTask::WAIT)
            SetFree(unit, e->m_iParam4);
        RoleSupport::BookUnlessBooked(*unit);
        return;
    default:
        CTrace::Print("ConvertEventIntoGoal FreeWorkerRole - unknown event %u", static_cast<unsigned>(e->m_iType));
        RoleSupport::BookUnlessBooked(*unit);
    }
}

// Turns the place where the worker stands into the element of the object it works on, by
// subtracting the search entry's offset. Standing at (50, 40) with an offset of (1, -2) gives (49,
// 42). The result may lie off the map, so callers that index the world test it first.
void CFreeWorkerRole::ObjectElement(const CHomling& unit, int packed, int entry, int& x, int& y) const
{
    const SHomlingInfo* info = g_cHomlingMgr.HomlingInfo(unit.Race(), unit.m_uType);
    // The conditional yields a temporary when there is no info; binding it to a const reference
    // keeps it alive until the method ends.
    const SSearchInfos& s = info ? info->Search(static_cast<size_t>(entry)) : SSearchInfos();
    x = Y16X16::X(packed) - s.m_iDx;
    y = Y16X16::Y(packed) - s.m_iDy;
}

// Answers the raw id on the object's element, with 0 for nothing there, off the map or no layers.
int CFreeWorkerRole::CheckResource(CHomling* unit, int i) const
{
    int x, y;
    ObjectElement(*unit, unit->m_iPosition, i, x, y);
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y) ? g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y)) : 0;
}

// Needs m_uPlantType set and the worker already standing at its work place, because the element is
// derived from the current position.
bool CFreeWorkerRole::CheckSpaceForPlant(CHomling* unit) const
{
    int x, y;
    ObjectElement(*unit, unit->m_iPosition, kPlantSearch, x, y);
    return g_pDecoObjMgr && g_pDecoObjMgr->IsAddDecoObjOk(x, y, m_uPlantType, false, 0);
}

// Gives the stored target only while it is still a decoration and its id still lies on the element
// in front of the worker. A target that has vanished or been replaced, or a worker standing
// elsewhere, gives null, so callers ask again at the moment they use it.
IEntity* CFreeWorkerRole::WorkedTarget(const CHomling& unit) const
{
    IEntity* e = m_iTargetEntity > 0 ? CMapObjectMgr::GetEntity(m_iTargetEntity) : nullptr;
    if (!e || e->m_uKind != ENTITY_KIND_DECORATION)
        return nullptr;
    int x, y;
    ObjectElement(unit, unit.m_iPosition, kWorkSearch, x, y);
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y) || g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y)) != e->m_uId)
        return nullptr;
    return e;
}

int CFreeWorkerRole::FishingDirection(int x, int y)
{
    int fallback = 0;
    if (!g_cWorld.HasLayers())
        return fallback;
    for (int i = 0; i <= CSpiralOffsets::Last(2); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int px = x + o.dx, py = y + o.dy;
        if (!g_cWorld.IsOnMap(px, py))
            continue;
        const int index = g_cWorld.WorldIdx(px, py);
        const uint8_t resource = g_cWorld.m_pResources ? g_cWorld.m_pResources->m_pData[index] : 0;
        // Only a byte with an empty high and a filled low half counts: 0x05 matches, 0x15 and 0x00
        // do not. The first match in spiral order wins.
        if ((resource >> 4) == 0 && (resource & 0x0F) != 0)
            return o.direction;
        // Overwritten by each further water element, so without a match the last water found sets
        // the direction.
        if (IsWater(g_cWorld.LandscapeType(index)))
            fallback = o.direction;
    }
    return fallback;
}

void CFreeWorkerRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    unit->m_iLastAnimationTick = RoleSupport::LogicTick();
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    const int kind = m_uTaskKind;
    const bool needsHome = kind != CEntityTask::GO_TO_TARGET && kind != CEntityTask::WAIT;
    if (needsHome && !CheckHome(unit))
        return;
    CBuilding* home = RoleSupport::BuildingOf(m_uBuilding);
    switch (kind) {
    case CEntityTask::GO_VIRTUAL:
        unit->SetActivity(CHomling::kWorking);
        StartVirtualMove(unit);
        return;
    case CEntityTask::WORK_VIRTUAL:
    case CEntityTask::WAIT_VIRTUAL:
    case CEntityTask::RESOURCE_GATHERING:
    case CEntityTask::WORK:
    case CEntityTask::RESOURCE_GATHERING_VIRTUAL:
        unit->SetActivity(CHomling::kWorking);
        // Books one tick less than the frame count, but at least 1: 12 frames give 11, while 0 or
        // 1 give 1. The full delay stays in m_uDelay for CountDown.
        Register(unit, m_uFrameCount < 2 ? 1 : m_uFrameCount - 1);
        if (unit->m_uType == kFisher && unit->m_uGfxJob == kThrowRodJob)
            unit->m_uDirection = static_cast<uint8_t>(FishingDirection(unit->X(), unit->Y()));
        return;
    case CEntityTask::PUT_GOOD_VIRTUAL:
    case CEntityTask::PUT_GOOD:
        unit->SetActivity(CHomling::kWorking);
        // Starts on the last frame, index 9 of 10, with 0 kept for an empty animation.
        unit->m_uFrame = static_cast<uint8_t>(m_uFrameCount > 0 ? m_uFrameCount - 1 : 0);
        Register(unit, std::max(m_uDelay / 2, 1));
        return;
    case CEntityTask::GET_GOOD_VIRTUAL:
    case CEntityTask::GET_GOOD:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, std::max(m_uDelay / 2 - 1, 1));
        return;
    case CEntityTask::GO_TO_TARGET:
        unit->m_uFrame = 1;
        RoleSupport::WalkTo(*unit, m_iDestination, 0);
        return;
    case CEntityTask::GO_HOME:
        unit->m_uFrame = 0;
        if (home)
            RoleSupport::WalkTo(*unit, home->m_iDoorPos, 0);
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, 1);
        return;
    case CEntityTask::GO_TO_DESTINATION_PILE:
        if (home)
            GoToPile(unit, *home);
        return;
    case CEntityTask::CHECKIN:
        // Cleared before the building receives the worker; a destination of 0 also turns a later
        // ClearReservation into a no-op.
        m_fScreenOffsetX = m_fScreenOffsetY = 0.0f;
        m_uWorkingOnTarget = 0;
        m_iDestination = 0;
        unit->SetActivity(CHomling::kWorking);
        if (home && home->Role())
            home->Role()->HomlingEnter(home, unit->m_uId);
        return;
    case CEntityTask::PLANT:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uFrameCount < 2 ? 1 : m_uFrameCount - 1);
        return;
    case CEntityTask::WORK_ON_ENTITY:
    case CEntityTask::WORK_ON_ENTITY_VIRTUAL:
        if (!WorkedTarget(*unit)) {
            CTrace::Print("Freeworkerrole: Working entity differs from stored entity! Should not happen! Homling %u, "
                          "Race %u, Entity %u",
                          static_cast<unsigned>(unit->m_uType), static_cast<unsigned>(unit->Race()),
                          static_cast<unsigned>(static_cast<uint16_t>(m_iTargetEntity)));
            GoHomeEmpty(unit);
            return;
        }
        // From now on SetFree leaves the target as it is instead of turning it back into a static
        // object.
        m_uWorkingOnTarget = 1;
        unit->SetActivity(CHomling::kWorking);
        Register(unit, m_uFrameCount < 2 ? 1 : m_uFrameCount - 1);
        return;
    default:
        CTrace::Print("FreeWorkerJob - TakeJob unknown task");
        return;
    }
}

void CFreeWorkerRole::GoHomeEmpty(CHomling* unit)
{
    if (CBuilding* home = RoleSupport::BuildingOf(m_uBuilding))
        m_iDestination = home->m_iDoorPos;
    unit->TakeAnimList(kCheckInList);
}

void CFreeWorkerRole::GoToPile(CHomling* unit, CBuilding& home)
{
    const CPile* pile = home.Role() ? RoleSupport::PileOf(home.Role()->GetPileIdWithGood(m_uCarriedGood)) : nullptr;
    if (pile) {
        RoleSupport::WalkTo(*unit, pile->m_iPosition, kPileWalkFlags);
        return;
    }
    // No pile for the good: it is put down near the door.
    DropGood(Y16X16::X(home.m_iDoorPos), Y16X16::Y(home.m_iDoorPos));
    GetNextJob(unit);
}

// Safe to call with empty hands: a good outside 1 to kLastGood creates nothing, and the hands are
// empty afterwards in either case.
void CFreeWorkerRole::DropGood(int x, int y)
{
    if (m_uCarriedGood >= 1 && m_uCarriedGood <= kLastGood)
        g_cPileMgr.SearchSpaceForGoods(x, y, m_uCarriedGood, 1);
    m_uCarriedGood = 0;
}

void CFreeWorkerRole::StartVirtualMove(CHomling* unit)
{
    // Planned from the current screen offset, so consecutive virtual moves join up.
    const VirtualMove::SMove m = VirtualMove::PlanFromCorner(m_iTaskX, m_iTaskY, m_fScreenOffsetX, m_fScreenOffsetY);
    // The delay is a byte: at most 28 elements.
    m_uDelay = static_cast<uint8_t>(std::min(m.m_iTicks, 28 * kVirtualStepTicks));
    m_fStepX = m.m_fStepX;
    m_fStepY = m.m_fStepY;
    if (m_uDelay < 1) {
        // A move without length must not keep the previous step, or the picture would drift. The
        // single tick booked lets LogicUpdateJob see the zero delay and go on.
        m_fStepX = m_fStepY = 0.0f;
        Register(unit, 1);
        return;
    }
    Register(unit, kVirtualStepTicks);
}

// Takes half an animation off the delay and tells the caller whether to act now. With 10 frames
// and a delay of 10, the first update leaves 5 and answers true, the second leaves 0 and moves to
// the next task. A delay of 20 answers true three times, so callers must guard against repeating
// their effect. After false the next task has already begun, and the caller has to return at once.
bool CFreeWorkerRole::HalfwayStep(CHomling* unit)
{
    const int h = m_uFrameCount / 2;
    const int remaining = m_uDelay - h;
    m_uDelay = static_cast<uint8_t>(std::max(remaining, 0));
    if (remaining < h || h <= 0) {
        GetNextJob(unit);
        return false;
    }
    return true;
}

// Takes up to one animation length off the delay; true means another update is booked. With 12
// frames and a delay of 30 the updates leave 18, 6 and 0, and the third answers false. A frame
// count of 0 also answers false, which ends the task instead of booking zero ticks for ever.
bool CFreeWorkerRole::CountDown(CHomling* unit)
{
    const int k = std::min<int>(m_uFrameCount, m_uDelay);
    m_uDelay = static_cast<uint8_t>(m_uDelay - k);
    if (m_uDelay == 0 || k <= 0)
        return false;
    Register(unit, k);
    return true;
}

// Removes only the reserved bit at the destination and keeps the element's other flags. A
// destination of 0 or below means none is set.
void CFreeWorkerRole::ClearReservation() const
{
    if (m_iDestination <= 0)
        return;
    const int x = Y16X16::X(m_iDestination), y = Y16X16::Y(m_iDestination);
    if (g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y))
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] &= static_cast<uint8_t>(~kReserved);
}

void CFreeWorkerRole::EndGathering(CHomling* unit)
{
    // Must be resolved before SetEntity(0) below, because WorkedTarget starts from the stored id.
    IEntity* target = WorkedTarget(*unit);
    const int good = target ? target->GetGoodType() : 0;
    m_uCarriedGood = static_cast<uint8_t>(good >= 1 && good <= kLastGood ? good : 0);
    m_uWorkingOnTarget = 0;
    SetEntity(0);
    ClearReservation();
    if (m_uCarriedGood) {
        // A good other than 0 can only have come from the target, so the pointer is not null here.
        target->Take(1);
        GetNextJob(unit);
        return;
    }
    CTrace::Print("FreeworkerRole: Could not get good! Race %d, Type %d", unit->Race(), static_cast<int>(unit->m_uType));
    m_iDestination = m_iStartPosition;
    unit->TakeAnimList(kCheckInList);
}

void CFreeWorkerRole::LogicUpdateJob(CHomling* unit)
{
    if (!CheckHome(unit))
        return;
    Update(unit);
    CBuilding* home = RoleSupport::BuildingOf(m_uBuilding);
    switch (m_uTaskKind) {
    case CEntityTask::GO_VIRTUAL:
        m_uDelay = static_cast<uint8_t>(m_uDelay > kVirtualStepTicks ? m_uDelay - kVirtualStepTicks : 0);
        if (m_uDelay == 0)
            GetNextJob(unit);
        else
            Register(unit, kVirtualStepTicks);
        return;
    case CEntityTask::WORK_VIRTUAL:
    case CEntityTask::WORK:
        // The reservation stays until the whole delay has run down, over as many animation rounds
        // as that takes.
        if (CountDown(unit))
            return;
        ClearReservation();
        GetNextJob(unit);
        return;
    case CEntityTask::WAIT_VIRTUAL:
        GetNextJob(unit);
        return;
    case CEntityTask::PUT_GOOD_VIRTUAL:
    case CEntityTask::PUT_GOOD: {
        const int h = m_uFrameCount / 2;
        if (!HalfwayStep(unit))
            return;
        // A long put-down animation puts the one good down once.
        IBuildingRole* role = home && m_uCarriedGood ? home->Role() : nullptr;
        if (CPile* pile = role ? RoleSupport::PileOf(role->GetPileIdWithGood(m_uCarriedGood)) : nullptr) {
            pile->IncreaseUnforeseen(1);
            // Marks the good as delivered, so further halfway updates of a long animation add
            // nothing to the pile.
            m_uCarriedGood = 0;
        } else if (home) {
            DropGood(Y16X16::X(home->m_iDoorPos), Y16X16::Y(home->m_iDoorPos));
        }
        Register(unit, std::max(h - 1, 1));
        return;
    }
    case CEntityTask::GET_GOOD_VIRTUAL:
    case CEntityTask::GET_GOOD: {
        const int h = m_uFrameCount / 2;
        if (!HalfwayStep(unit))
            return;
        // One good in the hands at a time.
        IEntity* target = m_uCarriedGood ? nullptr : WorkedTarget(*unit);
        const int good = target ? target->GetGoodType() : 0;
        if (good >= 1 && good <= kLastGood) {
            m_uCarriedGood = static_cast<uint8_t>(good);
            target->Decrease(1);
        }
        // HalfwayStep answers true only for an h of at least 1, so no zero delay is booked.
        Register(unit, h);
        return;
    }
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        return;
    case CEntityTask::RESOURCE_GATHERING:
    case CEntityTask::RESOURCE_GATHERING_VIRTUAL:
        if (CountDown(unit))
            return;
        EndGathering(unit);
        return;
    case CEntityTask::PLANT: {
        if (CountDown(unit))
            return;
        int x, y;
        ObjectElement(*unit, unit->m_iPosition, kPlantSearch, x, y);
        if (WorldServices().AddDecoObjWithoutFlags && g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y))
            WorldServices().AddDecoObjWithoutFlags(x, y, m_uPlantType, 0, 0);
        // The plant's flags now belong to a standing object; with the type at 0, SetFree will not
        // clear them.
        m_uPlantType = 0;
        GetNextJob(unit);
        return;
    }
    case CEntityTask::WORK_ON_ENTITY:
    case CEntityTask::WORK_ON_ENTITY_VIRTUAL:
        if (CountDown(unit))
            return;
        // Checked again because the target may have gone since TakeJob; the task then ends without
        // an effect.
        if (IEntity* target = WorkedTarget(*unit))
            target->Decrease(1);
        ClearReservation();
        GetNextJob(unit);
        return;
    default:
        return;
    }
}

void CFreeWorkerRole::UpdateJob(CHomling* unit)
{
    RoleSupport::AnimateInPlace(*unit, m_uTaskKind, m_fStepX, m_fStepY);
}

void CFreeWorkerRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrWait(*unit);
}

int CFreeWorkerRole::SetFree(CHomling* unit, int ecoSector)
{
    // A target not yet worked on is handed back: a decoration that is not static becomes a static
    // one with the same place, type and amount. Its data is read before SetEntity(0) drops the
    // link.
    if (!m_uWorkingOnTarget) {
        IEntity* e = m_iTargetEntity > 0 ? CMapObjectMgr::GetEntity(m_iTargetEntity) : nullptr;
        if (e && e->m_uKind == ENTITY_KIND_DECORATION && g_pDecoObjMgr && !g_pDecoObjMgr->IsStaticDecoObj(e->m_uId))
            g_pDecoObjMgr->ChangeToStaticInstance(Y16X16::X(e->m_iPosition), Y16X16::Y(e->m_iPosition), e->m_uType,
                                                  e->Amount());
        SetEntity(0);
        unit->m_uFlags |= ENTITY_FLAG_VISIBLE;
    }
    if (m_uPlantType != 0) {
        int x, y;
        // Measured from the destination, not from the unit, since the worker may be freed while
        // still on its way to the planting place.
        ObjectElement(*unit, m_iDestination, kPlantSearch, x, y);
        if (g_pDecoObjMgr)
            g_pDecoObjMgr->ClearFlagsForObject(x, y, m_uPlantType);
        m_uPlantType = 0;
    }
    // Puts a carried good down where the worker stands, so that it is not lost with the job.
    DropGood(unit->X(), unit->Y());
    return DefaultSetFree(unit, ecoSector);
}
