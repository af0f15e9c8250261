/*
 * Runs a soldier's orders, walks and fights. A move order builds m_lRoute, a list of waypoints
 * closed by a WAIT marker; TakeJob turns a waypoint into a warrior order through WarriorInit, and
 * the WarriorTask methods carry out steps, attacks and the change to the next task. Attack and
 * heal tasks come from shared job lists and stand in m_pPendingTask, which goes before the unit's
 * own list until LogicUpdateJob has landed the hit and dropped it. Entering a tower can replace
 * the role, so code behind such a call has to check that the unit still has this one.
 */
#include "mapobjects/Homling/roles/SoldierRole.h"

#include <algorithm>
#include <iterator>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IAIMain.h"
#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/Logic.h"
#include "logic/MagicConfig.h"
#include "logic/MagicSpell.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "main/States/StateGame.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/GroupDestinations.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/TaskListRecord.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/Y16X16.h"

uint32_t CSoldierRole::m_iClassID = 0xFFFFFFFFu;
// Reserves a place in a tower for a selection kind; while it is null TowerCheck refuses, and the
// move order runs as a plain walk.
CSoldierRole::TowerPlaceCheck CSoldierRole::s_pReserveTowerPlace = nullptr;

namespace {

CPersistentClassInstaller s_cInstall("CSoldierRole", &PersistentFactory<CSoldierRole>, &CSoldierRole::m_iClassID);

constexpr uint32_t kFighterMarks = ENTITY_FLAG_TARGET_BITS;
constexpr uint32_t kMagicWalk = ENTITY_FLAG_SPELL_FEAR | ENTITY_FLAG_SPELL_FROZEN;
constexpr int kAIEventEnterBuilding = 18;
constexpr int kAIEventReleased = 21;
constexpr int kMilitarySelectionKind = 12;
constexpr int kNoTowerType = 24;
constexpr int kTowerRings = 5;
constexpr int kStepTicks = 9, kSwordsmanStepTicks = 7;
constexpr int kSwordsmen = 2, kBowmen = 3, kSpecials = 4;
constexpr int kFrozenTicks = 20;
constexpr int kZoviVurud = 3;
constexpr uint8_t kBlockedBit = 0x01;

CHomling& UnitOf(IMovingEntity& e)
{
    return static_cast<CHomling&>(e);
}

bool IsBlowgun(int type)
{
    return type >= HOMLING_BLOWGUNWARRIOR_01 && type <= HOMLING_BLOWGUNWARRIOR_03;
}

int Distance(int a, int b)
{
    return Y16X16::DistanceFast(a, b);
}

void Face(CHomling& unit, int position)
{
    unit.m_uDirection = static_cast<uint8_t>(
        Grid::DirectionFast(Y16X16::X(position) - unit.X(), Y16X16::Y(position) - unit.Y()));
}

// Gives the entity only when it is ready and carries a target mark; ids of 0 or below count as
// none, so callers test for null alone.
IEntity* ValidTarget(int id)
{
    IEntity* e = id > 0 ? CMapObjectMgr::GetEntity(id) : nullptr;
    if (!e || !(e->m_uFlags & ENTITY_FLAG_READY) || !(e->m_uFlags & kFighterMarks))
        return nullptr;
    return e;
}

IEffects* Effects()
{
    return g_pLogic ? g_pLogic->Effects() : nullptr;
}

void LeaveTheMap(CHomling& unit)
{
    // Booking, war map and layer cell are all given up before the flag marks the unit as off the
    // map. LogicUpdateJob reads that flag and does not book such a unit again.
    unit.UnRegisterFromLogicUpdate();
    if (MapObjectServices().WarMapRemoveEntity)
        MapObjectServices().WarMapRemoveEntity(unit);
    HomlingWorld::ClearLayer(unit.WorldIdx(), unit.m_uId);
    unit.m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
}

} // namespace

IHomlingRole* CSoldierRole::Create()
{
    return new CSoldierRole();
}

CSoldierRole::CSoldierRole(IJ6Chunk& chunk) : ISelectableHomlingRole(chunk)
{
    // A version 1 record ends after the pending flag; the current one goes on with the on-route
    // byte and the warrior state. The reads have to keep the order of Store.
    const uint32_t version = LOAD_UINT32(chunk);
    if (version != 1 && version != kVersion)
        throw CJ6InvalidMapException("soldier record version");
    m_iWarriorDestination = LOAD_INT32(chunk);
    m_iWarriorWalkFlags = LOAD_INT32(chunk);
    TaskListRecord::Load(chunk, m_lRoute);
    m_uRoutePosition = LOAD_UINT8(chunk);
    m_uPendingFlag = LOAD_UINT8(chunk);
    if (m_uPendingFlag > 1)
        throw CJ6InvalidMapException("soldier pending flag");
    if (version == 1) {
        // The route is kept but not run: the loaded unit takes its order anew.
        m_uRoutePosition = 0;
    } else {
        const uint8_t onRoute = LOAD_UINT8(chunk);
        if (onRoute > 1 || (onRoute && m_lRoute.empty()) || m_uRoutePosition >= std::max<size_t>(m_lRoute.size(), 1))
            throw CJ6InvalidMapException("soldier route position");
        // Held one higher, since 0 stands for no route: a stored position 2 becomes 3 here, and
        // PostLoadInit resumes at 2.
        m_uRoutePosition = static_cast<uint8_t>(onRoute ? m_uRoutePosition + 1 : 0);
        LoadWarriorState(chunk);
    }
    CheckWarriorOrder();
}

void CSoldierRole::Store(IJ6Chunk& chunk)
{
    ISelectableHomlingRole::Store(chunk);
    SAVE_UINT32(chunk, kVersion);
    SAVE_INT32(chunk, m_iWarriorDestination);
    SAVE_INT32(chunk, m_iWarriorWalkFlags);
    TaskListRecord::Store(chunk, m_lRoute);
    const CHomling* unit = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(m_uSelfId));
    // A position means something only while the unit has this role and runs this very list;
    // otherwise 0 is stored with the on-route byte clear.
    bool onRoute = unit && unit->m_pRole == this && unit->m_pToDoList == &m_lRoute && unit->HasCurrentTask();
    uint8_t position = onRoute ? TaskListRecord::PositionIn(*unit, m_lRoute) : 0;
    if (!onRoute && m_uRoutePosition > 0) {
        // Loaded and not yet resumed: what was loaded.
        onRoute = true;
        position = static_cast<uint8_t>(m_uRoutePosition - 1);
    }
    SAVE_UINT8(chunk, position);
    SAVE_UINT8(chunk, m_pPendingTask || m_uPendingFlag ? 1 : 0);
    SAVE_UINT8(chunk, onRoute ? 1 : 0);
    StoreWarriorState(chunk);
}

CEntityTask* CSoldierRole::FirstTaskOf(CHomling* unit, int index) const
{
    // The result points into the shared job list and is not a copy, so a change made through it
    // has to be undone, as TakeSharedTask does. Null when the type, the list or the list manager
    // is missing, or the list is empty.
    const SHomlingInfo* info = m_pTypeInfo ? m_pTypeInfo : CHomlingMgr::Info(unit->Race(), unit->m_uType);
    if (!info || index < 0 || index >= static_cast<int>(info->m_vJobLists.size()) || !g_pEntityToDoListMgr)
        return nullptr;
    std::list<CEntityTask>* list = g_pEntityToDoListMgr->HomlingJobList(unit->Race(), info->m_vJobLists[static_cast<size_t>(index)]);
    return list && !list->empty() ? &list->front() : nullptr;
}

void CSoldierRole::Init(CHomling* unit)
{
    m_uSelfId = unit->m_uId;
    m_pPendingTask = nullptr;
    // The old selection kind is masked out first, or the bits of two kinds would mix.
    unit->m_uFlags = (unit->m_uFlags & ~ENTITY_FLAG_SELECTION_KIND) | ENTITY_FLAG_BOX_SELECTABLE | kFighterMarks |
                     CHomlingMgr::SelectionKind(unit->m_uType);
    RoleSupport::JoinWarMap(*unit);
    m_pTypeInfo = CHomlingMgr::Info(unit->Race(), unit->m_uType);
    WarriorInit(*unit, -1, 0);
    m_uTaskKind = CEntityTask::IDLE;
}

void CSoldierRole::PostLoadInit(CHomling* unit)
{
    RoleSupport::RejoinWarMap(*unit);
    m_pTypeInfo = CHomlingMgr::Info(unit->Race(), unit->m_uType);
    // The record holds only a flag for a pending task, so the pointer is looked up again in the
    // shared work list.
    m_pPendingTask = m_uPendingFlag ? FirstTaskOf(unit, kWorkIndex) : nullptr;
    m_uPendingFlag = 0;
    if (m_uRoutePosition > 0)
        TaskListRecord::Resume(*unit, m_lRoute, m_uRoutePosition - 1);
    m_uRoutePosition = 0;
    WarriorPostLoad(*unit);
}

CWalking* CSoldierRole::InitWalking(CHomling* unit)
{
    return CWalking::Create(WALKING_TYPE_NORMAL, unit->OwnerPlayer());
}

int CSoldierRole::SetFree(CHomling* unit, int)
{
    // A tower or a vehicle; whatever else took a freed id is none of the
    // soldier's.
    if (CBuilding* b = RoleSupport::BuildingOf(m_uBuilding))
        b->Detach(unit->m_uId);
    else if (CVehicle* v = RoleSupport::VehicleOf(m_uBuilding))
        v->Detach(unit->m_uId);
    return 0;
}

int CSoldierRole::GetKindOfSelection(CHomling* unit) const
{
    // From 30 to 43 the types go in threes: 36 gives 93, 37 gives 94 and 38 falls to 1.
    switch (unit->m_uType) {
    case 30: case 33: case 36: case 39: case 42: return 93;
    case 31: case 34: case 37: case 40: case 43: return 94;
    default: return 1;
    }
}

// Warrior tasks.

int CSoldierRole::EvaluateWalkAndRegister(IMovingEntity& entity, int r)
{
    CHomling& unit = UnitOf(entity);
    // On a negative result nothing is booked or changed; it goes back to the caller as it is.
    if (r < 0)
        return r;
    m_uWalkResult = static_cast<uint8_t>(r);
    // A direction above 5 is no step, so the unit is asked again in 1 tick. A real step takes 9
    // ticks, 7 for swordsmen, and m_uDelay keeps that number for UpdateJob, which spreads the way
    // over it.
    if ((r & WalkResult::kDirectionMask) > 5) {
        Register(&unit, 1);
    } else {
        m_uDelay = static_cast<uint8_t>(unit.SelectionKind() == kSwordsmen ? kSwordsmanStepTicks : kStepTicks);
        Register(&unit, m_uDelay);
        unit.m_uStepRemaining = IMovingEntity::kWholeStep;
    }
    unit.SetActivity((r & WalkResult::kIdle) ? CHomling::kIdle : CHomling::kWalking);
    return r;
}

int CSoldierRole::WarriorTaskWalkOneStep(IMovingEntity& entity)
{
    return EvaluateWalkAndRegister(entity, UnitOf(entity).Walk());
}

int CSoldierRole::WarriorTaskIdleWalk(IMovingEntity& entity)
{
    CHomling& unit = UnitOf(entity);
    unit.SetActivity(CHomling::kIdle);
    CWalking* w = unit.Walking();
    return EvaluateWalkAndRegister(entity, w ? unit.WalkDir(w->IdleWalk(unit.m_iPosition, 0)) : CHomling::kNoWalking);
}

void CSoldierRole::WarriorTaskFinished(IMovingEntity& entity)
{
    CHomling& unit = UnitOf(entity);
    // Booked before GetNextJob, which returns without booking when the unit already stands on the
    // closing marker.
    Register(&unit, 1);
    unit.SetActivity(CHomling::kIdle);
    GetNextJob(&unit);
}

void CSoldierRole::TakeSharedTask(CHomling* unit, CEntityTask* task, int target)
{
    // The pointer stays set after the take, and TakeJob prefers it to the unit's list until
    // LogicUpdateJob or GetNextJob clears it. A null task just drops whatever was pending.
    m_pPendingTask = task;
    if (!task)
        return;
    // The shared list is everybody's: the target goes in for this one take.
    task->m_uParam3 = static_cast<uint16_t>(target);
    TakeJob(unit);
    task->m_uParam3 = 0;
}

void CSoldierRole::WarriorTaskAttack(IMovingEntity& entity, int target, T_WARRIOR_ATTACK kind)
{
    CHomling& unit = UnitOf(entity);
    const IEntity* t = CMapObjectMgr::GetEntity(target);
    // Healing needs a target of the unit's own team; a heal order on another falls back to the
    // work list, whose task ends in LandHit.
    const bool heal = kind == WARRIOR_ATTACK_HEAL && t &&
                      CAlliances::TeamOf(t->OwnerPlayer()) == CAlliances::TeamOf(unit.OwnerPlayer());
    TakeSharedTask(&unit, FirstTaskOf(&unit, heal ? kHealIndex : kWorkIndex), target);
    if (!t)
        return;
    int missile = -1;
    if (unit.SelectionKind() == kBowmen)
        missile = unit.Race() == kZoviVurud ? EFFECT_MISSILE_SLIMEBALL : EFFECT_MISSILE_ARROW;
    else if (unit.SelectionKind() == kSpecials && IsBlowgun(unit.m_uType))
        missile = EFFECT_MISSILE_ARROW2;
    // The missile starts with the task; the damage follows from LandHit once the task's delay has
    // run out.
    if (missile >= 0)
        if (IEffects* fx = Effects())
            fx->AddMissile(static_cast<T_EFFECT_MISSILE>(missile), unit.m_iPosition, t->m_iPosition, 15, 0, 0);
}

// Jobs.

void CSoldierRole::TakeJob(CHomling* unit)
{
    // Remembered before the new task's values go in, so that a soldier sent on with the same
    // walking job does not restart its animation.
    const int oldJob = unit->m_uGfxJob;
    const int oldFrame = unit->m_uFrame;
    const CEntityTask* task = m_pPendingTask ? m_pPendingTask : unit->HasCurrentTask() ? &*unit->m_itCurrentTask : nullptr;
    if (!task)
        return;
    InitCommonTaskValues(unit, *task);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_POS:
    case CEntityTask::GO_TO_DESTINATION:
    case CEntityTask::GUARD_DESTINATION: {
        const int mode = m_uTaskKind == CEntityTask::GO_TO_POS           ? ORDER_ATTACK_MOVE
                         : m_uTaskKind == CEntityTask::GO_TO_DESTINATION ? ORDER_MOVE
                                                                         : ORDER_HOLD;
        m_uTaskKind = CEntityTask::IDLE;
        unit->SetActivity(CHomling::kWalking);
        // With 12 frames, an old frame from 1 to 11 is kept; frame 0 or another job starts at 1.
        const bool keep = unit->m_uGfxJob == oldJob && oldFrame >= 1 && oldFrame <= m_uFrameCount - 1;
        unit->m_uFrame = static_cast<uint8_t>(keep ? oldFrame : 1);
        m_uWalkResult = 128;
        WarriorInit(*unit, Y16X16::Pack(static_cast<uint16_t>(m_iTaskX), static_cast<uint16_t>(m_iTaskY)), mode);
        return;
    }
    case CEntityTask::GO_TO_TARGET:
        m_uTaskKind = CEntityTask::IDLE;
        unit->SetActivity(CHomling::kWalking);
        Register(unit, 1);
        unit->m_uFrame = 1;
        m_uWalkResult = 1;
        return;
    case CEntityTask::WORK:
    case CEntityTask::HEAL_ENTITY:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, std::max<int>(m_uDelay, 1));
        if (const IEntity* t = CMapObjectMgr::GetEntity(static_cast<uint16_t>(m_iTargetEntity)))
            Face(*unit, t->m_iPosition);
        return;
    case CEntityTask::WAIT:
        m_uTaskKind = CEntityTask::IDLE;
        unit->SetActivity(CHomling::kIdle);
        Register(unit, 1);
        WarriorInit(*unit, -1, 0);
        return;
    case CEntityTask::CHECKIN: {
        unit->SetActivity(CHomling::kWorking);
        // The unit is off the map before the building or vehicle takes it in. HomlingEnter may
        // replace this role, so nothing of the role is used after it.
        LeaveTheMap(*unit);
        if (CBuilding* b = RoleSupport::BuildingOf(m_uBuilding)) {
            if (b->Role())
                b->Role()->HomlingEnter(b, unit->m_uId);
        } else if (CVehicle* v = RoleSupport::VehicleOf(m_uBuilding)) {
            v->EntityEnter(unit->m_uId);
        }
        return;
    }
    default:
        CTrace::Print("SoldierJob - TakeJob unknown task");
        return;
    }
}

void CSoldierRole::LandHit(CHomling* unit)
{
    IEntity* target = ValidTarget(static_cast<uint16_t>(m_iTargetEntity));
    if (!target || !m_pTypeInfo)
        return;
    // Worked out ahead of the local-player test: HitDamage can draw from the random, and the
    // number of draws must not depend on which player is local.
    const int d = HitDamage(*unit, m_pTypeInfo->m_uDamage);
    const bool local = target->OwnerPlayer() == CPlayerManager::m_iLocalPlayer;
    if (local && CMagicSpell::s_pSendAttackMessage)
        CMagicSpell::s_pSendAttackMessage(target->X(), target->Y());
    if (!(g_bCheatGodMode && local))
        target->Decrease(d, unit->OwnerPlayer());
    if (!IsBlowgun(unit->m_uType) || (target->m_uFlags & ENTITY_FLAG_SPELL_FROZEN) || target->m_uKind != ENTITY_KIND_HOMLING)
        return;
    if (HomlingWorld::Random() >= 0x8000)
        return;
    // The freeze lasts 20 to 35 ticks. The flag is set only when the event that changes it back
    // could be booked, or the target would stay frozen.
    const int delay = kFrozenTicks + static_cast<int>(HomlingWorld::Random() & 0xF);
    IFutureEvents* events = g_pLogic ? g_pLogic->FutureEvents() : nullptr;
    if (events && events->AddFutureEvent32(FUTURE_EVENT_CHANGE_ENTITY_FLAGS, static_cast<uint32_t>(delay), target->m_uId,
                                           0, ENTITY_FLAG_SPELL_FROZEN))
        target->m_uFlags |= ENTITY_FLAG_SPELL_FROZEN;
}

int CSoldierRole::StrengthOf(const CHomling& attacker)
{
    // The defence value counts on land owned by the attacker's team, the offence value elsewhere,
    // land without an owner included. Both are in 256ths, so 256 leaves the damage as it is.
    const int player = attacker.OwnerPlayer();
    const int owner = HomlingWorld::OwnerAt(HomlingWorld::IndexOf(attacker.m_iPosition));
    const bool home = owner > 0 && CAlliances::TeamOf(owner) == CAlliances::TeamOf(player);
    return home ? g_cStatistic.GetDefence(player) : g_cStatistic.GetOffence(player);
}

int CSoldierRole::HitDamage(const CHomling& attacker, int baseDamage)
{
    // Adding 127 rounds to the nearest: base 10 at strength 300 gives 3127 >> 8 = 12. A weak hit
    // still does 1.
    int d = (baseDamage * StrengthOf(attacker) + 127) >> 8;
    if (d == 0)
        d = 1;
    // The bonus is a share of the damage so far: 128 on 12 adds 1663 >> 8 = 6 and makes 18.
    if (attacker.m_uFlags & ENTITY_FLAG_SPELL_BLOODLUST)
        d += (*g_pMagicBloodlustDmgIncrease256 * d + 127) >> 8;
    IHomlingRole* role = const_cast<CHomling&>(attacker).Role();
    if (role && (role->GetGroupFlags() & 0x800)) {
        const int race = attacker.Race();
        // The fraction is settled by chance instead of being lost. A bonus of 64 on 18 is 1152,
        // that is 4 and 128/256: a draw below 128 rounds it up to 5, another leaves 4. Small hits
        // thus gain the right amount on average.
        int b = (race >= 0 && race < CHomlingMgr::kRaces ? CHomlingMgr::m_iSquadLeaderBoni256[race] : 0) * d;
        if (static_cast<int>(HomlingWorld::Random() & 0xFF) < (b & 0xFF))
            b += 256;
        d += b >> 8;
    }
    return d;
}

void CSoldierRole::Heal(CHomling* unit)
{
    IEntity* target = CMapObjectMgr::GetEntity(static_cast<uint16_t>(m_iTargetEntity));
    if (!target || !(target->m_uFlags & ENTITY_FLAG_READY) || !m_pTypeInfo)
        return;
    // Rounded like a hit and at least 1: a special value of 8 at strength 200 heals 1727 >> 8 = 6.
    const int n = (m_pTypeInfo->m_uSpecial * StrengthOf(*unit) + 127) >> 8;
    target->Increase(std::max(n, 1));
}

void CSoldierRole::LogicUpdateJob(CHomling* unit)
{
    // The booked time of the task is up, so its effect lands first, while the kind and the target
    // are still those of the task; TakeJob below overwrites them.
    if (m_uTaskKind == CEntityTask::WORK)
        LandHit(unit);
    else if (m_uTaskKind == CEntityTask::HEAL_ENTITY)
        Heal(unit);
    if (unit->IsDying())
        return;
    if (m_pPendingTask) {
        // Cleared before TakeJob, which then goes back to the unit's own list. If that started a
        // timed job or changed the role, the warrior logic must not run on top of it.
        m_pPendingTask = nullptr;
        TakeJob(unit);
        if (unit->Role() != this || m_uTaskKind != CEntityTask::IDLE)
            return;
    }
    if (unit->m_uFlags & kMagicWalk)
        SoldierMagicIdleWalk(unit);
    else
        WarriorLogicUpdate(*unit, static_cast<unsigned>(RoleSupport::LogicTick()), 0);
    // A check-in hands the unit to its tower, which gives it a role of its
    // own: this one is gone then.
    if (unit->Role() != this)
        return;
    // An order that ended without a task (a follow whose entity left) would
    // leave the unit unbooked for good.
    if (m_uTaskKind == CEntityTask::IDLE && !(unit->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER))
        RoleSupport::BookUnlessBooked(*unit);
}

void CSoldierRole::SoldierMagicIdleWalk(CHomling* unit)
{
    // Frozen goes before fear: the unit takes no step and is looked at again in 8 ticks. kNoStep
    // makes UpdateJob hold frame 0 while the task kind is IDLE.
    if (unit->m_uFlags & ENTITY_FLAG_SPELL_FROZEN) {
        unit->SetActivity(CHomling::kWorking);
        m_uWalkResult = WalkResult::kNoStep;
        Register(unit, 8);
        return;
    }
    unit->SetActivity(CHomling::kIdle);
    CWalking* w = unit->Walking();
    const int flags = (unit->m_uFlags & ENTITY_FLAG_SPELL_FEAR) ? 0x10000000 : 0;
    EvaluateWalkAndRegister(*unit, w ? unit->WalkDir(w->IdleWalk(unit->m_iPosition, flags)) : CHomling::kNoWalking);
}

void CSoldierRole::UpdateJob(CHomling* unit)
{
    const int e = m_uElapsed;
    const int count = m_uFrameCount ? m_uFrameCount : 1;
    switch (m_uTaskKind) {
    case CEntityTask::WORK:
    case CEntityTask::HEAL_ENTITY:
        unit->m_uFrame = static_cast<uint8_t>((unit->m_uFrame + e) % count);
        return;
    case CEntityTask::IDLE:
        if (m_uWalkResult & WalkResult::kNoStep) {
            unit->m_uFrame = 0;
            return;
        }
        // A walk does not show frame 0, which is for standing: with 12 frames, frame 11 and 1 tick
        // give 0, raised to 1.
        unit->m_uFrame = static_cast<uint8_t>(std::max((unit->m_uFrame + e) % count, 1));
        // The way is counted in 256ths of a step: at 9 ticks a step, 1 elapsed tick gives 28 and 3
        // give 85.
        unit->DecDistance(static_cast<unsigned int>(e * 256 / std::max<int>(m_uDelay, 1)));
        return;
    case CEntityTask::CHECKIN:
        return;
    default:
        CTrace::Print("SoldierRole - UpdateJob unknown task!");
        return;
    }
}

bool CSoldierRole::IsOnRouteWaitMarker(const CHomling* unit) const
{
    return unit->HasCurrentTask() && unit->m_itCurrentTask->m_uKind == CEntityTask::WAIT;
}

void CSoldierRole::GetNextJob(CHomling* unit)
{
    // The marker is the end of the list and is not stepped over. If an attack was pending it is
    // dropped and the marker's WAIT is taken again, which puts the soldier on guard where it
    // stands.
    if (IsOnRouteWaitMarker(unit)) {
        if (m_pPendingTask) {
            m_pPendingTask = nullptr;
            TakeJob(unit);
        }
        return;
    }
    if (!unit->HasCurrentTask()) {
        m_pPendingTask = nullptr;
        unit->TakeWaitList();
        return;
    }
    const auto finished = unit->m_itCurrentTask;
    ++unit->m_itCurrentTask;
    if (!unit->HasCurrentTask()) {
        // A list without a closing marker: the soldier guards its spot.
        m_pPendingTask = nullptr;
        unit->TakeWaitList();
        return;
    }
    const CEntityTask& next = *unit->m_itCurrentTask;
    // The marker's first parameter holds the order's flags. A patrol whose first and last
    // waypoints lie more than 3 apart starts over: with (10,10), (30,10) and the marker, the unit
    // goes back to (10,10) after (30,10). A shorter one stops at the marker.
    if (next.m_uKind == CEntityTask::WAIT && (next.m_uParam1 & kPatrol) && unit->m_pToDoList->size() > 2) {
        const CEntityTask& first = unit->m_pToDoList->front();
        if (Distance(Y16X16::Pack(first.m_uParam1, first.m_uParam2), Y16X16::Pack(finished->m_uParam1, finished->m_uParam2)) > 3)
            unit->m_itCurrentTask = unit->m_pToDoList->begin();
    }
    m_pPendingTask = nullptr;
    TakeJob(unit);
}

int CSoldierRole::NewDestinationEx(CHomling* unit, int x, int y, int flags)
{
    // A patrol replaces the route instead of extending it, and one to a place less than 3 away
    // becomes a plain order.
    if (flags & kPatrol) {
        flags &= ~kAppend;
        if (Distance(unit->m_iPosition, Y16X16::Pack(x, y)) < 3)
            flags &= ~kPatrol;
    }
    bool restart = true;
    if (!m_lRoute.empty()) {
        // Only a route the unit runs can take a waypoint.
        const bool running = unit->m_pToDoList == &m_lRoute && unit->HasCurrentTask();
        // A waypoint goes in front of the marker: A, B, WAIT with C added becomes A, B, C, WAIT.
        // The unit must not stand on the marker, as removing that element would leave its iterator
        // invalid.
        if ((flags & kAppend) && running && !IsOnRouteWaitMarker(unit) && m_lRoute.size() != 1) {
            if (m_lRoute.back().m_uKind == CEntityTask::WAIT)
                m_lRoute.pop_back();
            restart = false;
        } else {
            // The unit lets go of the list before its elements are destroyed; Resume below sets it
            // on the new one.
            if (unit->m_pToDoList == &m_lRoute)
                unit->m_pToDoList = nullptr;
            m_lRoute.clear();
        }
    }
    const int kind = (flags & kGuard) ? CEntityTask::GUARD_DESTINATION
                     : (flags & kWalkOnly) ? CEntityTask::GO_TO_DESTINATION
                                           : CEntityTask::GO_TO_POS;
    const int job = g_pGfxManager ? g_pGfxManager->GetHomlingFirstJob(unit->Race(), unit->m_uType) : 0;
    const int frames = g_pGfxManager ? g_pGfxManager->GetHomlingJobFrameCount(unit->Race(), job, 2) : 0;
    CEntityTask step;
    step.m_uKind = static_cast<uint8_t>(kind);
    step.m_iDirection = -1;
    step.m_uDuration = 255;
    step.m_uFrameCount = static_cast<uint8_t>(frames);
    step.m_uGfxJob = static_cast<uint16_t>(job);
    step.m_uTrigger = 0;
    step.m_uParam3 = 0;
    step.m_uVisible = 1;
    step.m_uForward = 1;
    // The spot where the order was given becomes the first waypoint, so a patrol has two ends and,
    // with the marker, the three tasks GetNextJob asks for.
    if (flags & kPatrol) {
        step.m_uParam1 = static_cast<uint16_t>(unit->X());
        step.m_uParam2 = static_cast<uint16_t>(unit->Y());
        m_lRoute.push_back(step);
    }
    step.m_uParam1 = static_cast<uint16_t>(x);
    step.m_uParam2 = static_cast<uint16_t>(y);
    m_lRoute.push_back(step);
    step.m_uKind = CEntityTask::WAIT;
    step.m_uParam1 = static_cast<uint16_t>(flags);
    step.m_uParam2 = 0;
    m_lRoute.push_back(step);
    // An added waypoint leaves the current task running; only a new route is started here, and any
    // pending attack is dropped for it.
    if (!restart)
        return 0;
    TaskListRecord::Resume(*unit, m_lRoute, 0);
    m_pPendingTask = nullptr;
    TakeJob(unit);
    return 1;
}

void CSoldierRole::ComeToWork(CHomling* unit, int building)
{
    CBuilding* b = RoleSupport::BuildingOf(building);
    WarriorInit(*unit, b ? b->m_iDoorPos : -1, ORDER_MOVE);
    unit->TakeAnimList(kCheckInIndex);
    // Without the selectable flag the unit refuses move orders and TowerCheck until
    // ReleasedByBuilding sets it again.
    unit->m_uFlags &= ~(ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_SELECTED);
    if (!b || b->m_uType != kNoTowerType)
        AIMain::PostAIEvent(kAIEventEnterBuilding, unit->OwnerPlayer(), unit->m_uId, building);
}

bool CSoldierRole::TowerCheck(CHomling* unit, const CEntityEvent& e)
{
    const int touched = e.m_iParam4;
    if (touched <= 0 || m_uBuilding != 0 || !(unit->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE))
        return false;
    const int tx = Y16X16::X(touched), ty = Y16X16::Y(touched);
    const int at = HomlingWorld::Index(tx, ty);
    // Only a blocked tile on the player's own land can belong to one of the player's towers; any
    // other touched tile is an ordinary destination.
    if (at < 0 || !(HomlingWorld::FlagsAt(at) & kBlockedBit) || HomlingWorld::OwnerAt(at) != unit->OwnerPlayer())
        return false;
    if (g_pGameData && g_pGameData->IsTutorial())
        return false;
    const int sector = CGroupDestinations::NormalSectorId(unit->X(), unit->Y());
    for (int i = 0; i <= CSpiralOffsets::Last(kTowerRings); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int index = HomlingWorld::Index(tx + o.dx, ty + o.dy);
        if (index < 0)
            continue;
        CBuilding* b = RoleSupport::BuildingOf(HomlingWorld::LayerAt(index));
        // The ensign's sector has to be the unit's own, so that the soldier is not bound to a
        // tower in another sector.
        if (!b || (b->m_uFlags & ENTITY_FLAG_SELECTION_KIND) != kMilitarySelectionKind ||
            b->OwnerPlayer() != unit->OwnerPlayer() ||
            CGroupDestinations::NormalSectorId(Y16X16::X(b->m_iEnsignPos), Y16X16::Y(b->m_iEnsignPos)) != sector)
            continue;
        // The first tower that fits decides: if it has no place for this kind the search ends and
        // no further one is tried. The place is reserved before the unit is attached.
        if (!s_pReserveTowerPlace || !s_pReserveTowerPlace(*b, unit->SelectionKind()))
            return false;
        unit->AttachToBuilding(b->m_uId);
        ComeToWork(unit, b->m_uId);
        return true;
    }
    return false;
}

void CSoldierRole::ReleasedByBuilding(CHomling* unit, int sender)
{
    // A selectable unit is not on its way to a building, so a second release, or one that comes
    // too late, changes nothing.
    if (unit->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE)
        return;
    unit->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
    // The order is void: the tower or vehicle is no longer the soldier's.
    if (m_uBuilding != 0)
        unit->SetObserverTarget(static_cast<T_OBSERVER_TARGET>(kBuildingSlot), 0);
    unit->TakeWaitList();
    WarriorInit(*unit, -1, 0);
    m_uTaskKind = CEntityTask::IDLE;
    AIMain::PostAIEvent(kAIEventReleased, unit->OwnerPlayer(), unit->m_uId, sender);
}

void CSoldierRole::ComeToVehicle(CHomling* unit, int vehicle)
{
    const int meeting = VehicleMeetingPoint(unit, vehicle);
    if (!meeting)
        return;
    NewDestinationEx(unit, Y16X16::X(meeting), Y16X16::Y(meeting), 0);
    BoardVehicle(unit, vehicle);
}

void CSoldierRole::PutDown(CHomling* unit, int position)
{
    LeaveVehicle(unit, position);
    WarriorInit(*unit, -1, 0);
    m_uTaskKind = CEntityTask::IDLE;
}

void CSoldierRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    switch (e->m_iType) {
    case EntityEventType::kGoToWork:
        if (m_uBuilding != 0)
            ComeToWork(unit, m_uBuilding);
        else
            SetFree(unit, -1);
        return;
    case EntityEventType::kStop:
    case EntityEventType::kGone:
        ReleasedByBuilding(unit, e->m_iParam2);
        return;
    case EntityEventType::kMoveOrder:
        // A soldier bound for a building ignores the order and just signals the event.
        if (!(unit->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE)) {
            unit->m_uFlags |= ENTITY_FLAG_EVENT_SIGNAL;
            return;
        }
        // A ferry crossing is tried first, then a tower at the touched tile; only when neither
        // takes the order does a route start, with the packed position from parameter 3 and the
        // flags from parameter 2.
        if (e->m_iParam1 != EntityEventType::kOrderMove || ProcessGoToPosFerry(unit, e))
            return;
        if (TowerCheck(unit, *e))
            return;
        NewDestinationEx(unit, Y16X16::X(e->m_iParam3), Y16X16::Y(e->m_iParam3), e->m_iParam2);
        unit->m_uFlags |= ENTITY_FLAG_EVENT_SIGNAL;
        return;
    case EntityEventType::kComeToVehicle:
        ComeToVehicle(unit, e->m_iParam2);
        return;
    case EntityEventType::kLeaveVehicle:
        PutDown(unit, e->m_iParam3);
        return;
    default:
        // A unit that is booked already gets its update anyway; booking it here would move that
        // time.
        if (!(unit->m_uFlags & ENTITY_FLAG_BOOKED)) {
            CTrace::Print("ConvertEventIntoGoal SoldierRole - unknown event %u", static_cast<unsigned>(e->m_iType));
            Register(unit, 1);
        }
        return;
    }
}
