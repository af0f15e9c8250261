/*
 * Drives a fighter stationed in a tower. SetTowerInfo gives it a place, and on each finished work
 * or wait step LogicUpdate looks for a target in the way that place allows. Aim stores target and
 * damage and starts the fight list; the hit itself lands at the next LogicUpdate, when that work
 * step ends. A door guard goes back inside after a quiet spell, and events either release the unit
 * from its building or send it out to fight. Init has to run before SetTowerInfo, which finds the
 * unit through m_uSelfId.
 */
#include "mapobjects/Homling/roles/TowerSoldierRole.h"

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IAIMain.h"
#include "logic/MagicSpell.h"
#include "logic/Statistic.h"
#include "main/PlayerManager.h"
#include "main/States/StateGame.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/Y16X16.h"

uint32_t CTowerSoldier::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CTowerSoldier", &PersistentFactory<CTowerSoldier>, &CTowerSoldier::m_iClassID);

// Aim adds one of these to the damage of the unit's type. A soldier above the door gets the stone
// thrower's bonus only against targets at the door; at longer range it uses the bowman's.
CStaticConfigVarInt s_iBowmanExtraDamage("Logic", "TowerBowmanExtraDmg", 2);
CStaticConfigVarInt s_iStoneThrowerExtraDamage("Logic", "TowerStoneThrowerExtraDmg", 4);
CStaticConfigVarInt s_iDoorGuardExtraDamage("Logic", "TowerDoorGuardExtraDmg", 0);

constexpr uint8_t kBlocked = 0x01;
constexpr uint32_t kFighterMark = 0x10000u;
constexpr uint32_t kTowerTargetMark = 0x20000u;
constexpr int kSallySelection = 13;
constexpr int kSallyRadius = 3;
constexpr int kAIEventLeft = IAIMain::AI_EVENT_UNIT_LEFT;

void Face(CHomling& unit, int position)
{
    unit.m_uDirection =
        static_cast<uint8_t>(Grid::DirectionFast(Y16X16::X(position) - unit.X(), Y16X16::Y(position) - unit.Y()));
}

bool Ready(const IEntity* e)
{
    // Accepts null and answers false, so callers can pass a lookup result directly. A unit already
    // marked as killed does not count either.
    return e && (e->m_uFlags & ENTITY_FLAG_READY) && !(e->m_uUniqueId & UNIQUE_ID_KILLED);
}

} // namespace

CTowerSoldier::CTowerSoldier(IJ6Chunk& c) : ITowerSoldier(c)
{
    if (c.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("tower soldier record version");
    m_uPlace = LOAD_UINT8(c);
    m_uPositionKind = LOAD_UINT8(c);
    m_uFacing = LOAD_UINT8(c);
    m_uNextDamage = LOAD_UINT8(c);
    m_iLastFight = LOAD_INT32(c);
    // The fields are unsigned, so the upper bounds are enough; directions run from 0 to 5.
    if (m_uPositionKind > POSITION_DOOR_GUARD || m_uFacing > 5)
        throw CJ6InvalidMapException("tower soldier place");
}

IHomlingRole* CTowerSoldier::Create()
{
    return new CTowerSoldier();
}

void CTowerSoldier::Store(IJ6Chunk& c)
{
    StoreBase(c);
    c.SaveUnsigned32(kVersion);
    SAVE_UINT8(c, m_uPlace);
    SAVE_UINT8(c, m_uPositionKind);
    SAVE_UINT8(c, m_uFacing);
    SAVE_UINT8(c, m_uNextDamage);
    SAVE_INT32(c, m_iLastFight);
}

void CTowerSoldier::Init(CHomling* unit)
{
    m_uSelfId = unit->m_uId;
    unit->SetActivity(CHomling::kWorking);
    m_uPlace = 0;
    // Until SetTowerInfo assigns a place the soldier counts as inside, where LogicUpdate seeks no
    // targets.
    m_uPositionKind = POSITION_INSIDE;
    m_uFacing = 0;
}

CWalking* CTowerSoldier::InitWalking(CHomling* unit)
{
    return RoleSupport::NewWalking(*unit, WALKING_TYPE_NORMAL);
}

void CTowerSoldier::SetTowerInfo(int place, int positionKind, int direction)
{
    m_uPlace = static_cast<uint8_t>(place);
    // A kind or direction out of range becomes 0, which keeps the saved record within what the
    // loading constructor accepts.
    m_uPositionKind = static_cast<uint8_t>(positionKind >= 0 && positionKind <= POSITION_DOOR_GUARD ? positionKind : 0);
    m_uFacing = static_cast<uint8_t>(direction >= 0 && direction <= 5 ? direction : 0);
    // The guard's quiet time starts now. Left at 0, it would seem long over once the game has run
    // for kQuietTicks, and the guard would go straight back in.
    m_iLastFight = m_uPositionKind == POSITION_DOOR_GUARD ? RoleSupport::LogicTick() : 0;
    // The war map is touched only if the unit already has this role.
    if (auto* unit = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(m_uSelfId)); unit && unit->Role() == this)
        PlaceOnWarMap(*unit);
}

void CTowerSoldier::PostLoadInit(CHomling* unit)
{
    PlaceOnWarMap(*unit);
}

void CTowerSoldier::PlaceOnWarMap(CHomling& unit) const
{
    // Only the door guard belongs on the war map. The link tests make repeated calls harmless: a
    // unit joins once and is removed only if it had joined.
    const bool outside = m_uPositionKind == POSITION_DOOR_GUARD;
    if (outside && !unit.m_cWarMapNode.IsLinked())
        RoleSupport::JoinWarMap(unit);
    else if (!outside && unit.m_cWarMapNode.IsLinked() && MapObjectServices().WarMapRemoveEntity)
        MapObjectServices().WarMapRemoveEntity(unit);
}

CBuilding* CTowerSoldier::Tower() const
{
    return RoleSupport::BuildingOf(m_uBuilding);
}

int CTowerSoldier::Decrease(int damage)
{
    // The damage is passed on unchanged, but being hit restarts the quiet time of a door guard.
    m_iLastFight = RoleSupport::LogicTick();
    return damage;
}

int CTowerSoldier::SetFree(CHomling* unit, int)
{
    if (m_uBuilding == 0)
        return 0;
    CBuilding* b = Tower();
    // Cleared before the building is told, so a call that leads back here during the flight
    // returns at the first test.
    m_uBuilding = 0;
    if (b && b->Role())
        b->Role()->InhabitantFlee(unit->m_uId);
    return 0;
}

void CTowerSoldier::WorkIsDone(CHomling* unit)
{
    m_iTargetEntity = 0;
    if (CBuilding* b = Tower(); b && b->Role())
        b->Role()->HomlingEnter(b, unit->m_uId);
}

void CTowerSoldier::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    // A work step's delay is the time until its blow lands in LogicUpdate; at least 1 is booked.
    if (m_uTaskKind == CEntityTask::WORK)
        Register(unit, m_uDelay > 0 ? m_uDelay : 1);
    else if (m_uTaskKind == CEntityTask::WAIT)
        Register(unit, 1);
}

void CTowerSoldier::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrFirst(*unit);
}

bool CTowerSoldier::IsTarget(int x, int y, int player)
{
    const int index = HomlingWorld::Index(x, y);
    if (index < 0 || (HomlingWorld::FlagsAt(index) & kBlocked))
        return false;
    const IEntity* e = CMapObjectMgr::GetEntity(HomlingWorld::LayerAt(index));
    if (!e || !Ready(e))
        return false;
    const int team = CAlliances::TeamOf(player);
    const uint32_t f = e->m_uFlags;
    // A target must belong to another team, have a selection kind, carry the tower mark and not be
    // under construction.
    if (CAlliances::TeamOf(e->OwnerPlayer()) == team || (f & ENTITY_FLAG_SELECTION_KIND) == 0 ||
        !(f & kTowerTargetMark) || (f & ENTITY_FLAG_UNDER_CONSTRUCTION))
        return false;
    const int land = HomlingWorld::OwnerAt(index);
    // Enemies are shot at only on unowned land or land of the soldier's own team, so one standing
    // on its own ground is left alone.
    return land == 0 || CAlliances::TeamOf(land) == team;
}

int CTowerSoldier::FirstTarget(int x, int y, int first, int last, int player)
{
    // Both ends are included. Callers start at 1 to leave out the centre, so 1 to 6 covers the six
    // neighbours; 0 is returned when none fits.
    for (int i = first; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        if (IsTarget(x + o.dx, y + o.dy, player))
            return HomlingWorld::LayerAt(HomlingWorld::Index(x + o.dx, y + o.dy));
    }
    return 0;
}

void CTowerSoldier::Aim(CHomling* unit, int target, int extraDamage, int list, bool face)
{
    // Ids above 32767 turn negative here, and LandHit restores them through uint16_t: 40000 is
    // kept as -25536 and read back as 40000.
    m_iTargetEntity = static_cast<int16_t>(target);
    const SHomlingInfo* info = CHomlingMgr::Info(unit->Race(), unit->m_uType);
    m_uNextDamage = static_cast<uint8_t>((info ? info->m_uDamage : 0) + extraDamage);
    if (face)
        if (const IEntity* t = CMapObjectMgr::GetEntity(target))
            Face(*unit, t->m_iPosition);
    // A type without the place's own list fights with its common one.
    if (!info || list >= static_cast<int>(info->m_vJobLists.size()))
        list = kFightList;
    unit->TakeAnimList(list);
}

void CTowerSoldier::LandHit(CHomling* unit)
{
    IEntity* target = CMapObjectMgr::GetEntity(static_cast<uint16_t>(m_iTargetEntity));
    // The target may have died since Aim; the blow then does nothing and does not renew the time
    // of the last fight.
    if (!Ready(target))
        return;
    const int player = unit->OwnerPlayer();
    // The factor is in 256ths, rounded to the nearest with exact halves going down: 256 x 14 gives
    // 14, and 128 x 15 gives 7 instead of 7.5.
    const int damage = (g_cStatistic.GetDefence(player) * m_uNextDamage + 127) >> 8;
    const bool local = target->OwnerPlayer() == CPlayerManager::m_iLocalPlayer;
    if (local && CMagicSpell::s_pSendAttackMessage)
        CMagicSpell::s_pSendAttackMessage(target->X(), target->Y());
    // The cheat spares only the local player's units; the attack message and the fight time are
    // handled as usual.
    if (!(g_bCheatGodMode && local))
        target->Decrease(damage, player);
    m_iLastFight = RoleSupport::LogicTick();
}

void CTowerSoldier::LogicUpdate(CHomling* unit)
{
    const int kind = m_uTaskKind;
    // A finished work step means the blow prepared by Aim is due, and it lands before a new target
    // is chosen.
    if (kind == CEntityTask::WORK)
        LandHit(unit);
    if (unit->IsDying() || (kind != CEntityTask::WORK && kind != CEntityTask::WAIT))
        return;
    const int player = unit->OwnerPlayer();
    int target = 0;
    switch (m_uPositionKind) {
    case POSITION_INSIDE:
        return;
    case POSITION_ABOVE_DOOR:
        if (const CBuilding* b = Tower()) {
            // The six places around the door are searched, not those around the soldier, who keeps
            // the facing of his place. With no target there he goes on to shoot like one at a
            // window.
            target = FirstTarget(Y16X16::X(b->m_iDoorPos), Y16X16::Y(b->m_iDoorPos), 1, 6, player);
            if (target) {
                unit->m_uDirection = m_uFacing;
                Aim(unit, target, s_iStoneThrowerExtraDamage.GetIntValue(), kAboveDoorList, false);
                return;
            }
        }
        [[fallthrough]];
    case POSITION_WINDOW:
        // The range check comes first to spare the search through all the window rings when no
        // enemy can be near.
        if (CScanner::CheckIfAEnemyUnitMayBeInRange(unit->X(), unit->Y(), kWindowRings, player))
            target = FirstTarget(unit->X(), unit->Y(), 1, CSpiralOffsets::Last(kWindowRings), player);
        if (target) {
            Aim(unit, target, s_iBowmanExtraDamage.GetIntValue(), kFightList, true);
            return;
        }
        break;
    case POSITION_DOOR_GUARD:
        target = FirstTarget(unit->X(), unit->Y(), 1, 6, player);
        if (target) {
            const bool bowman = unit->SelectionKind() == 3;
            Aim(unit, target, s_iDoorGuardExtraDamage.GetIntValue(), bowman ? kDoorBowmanList : kFightList, true);
            return;
        }
        // The time counts from the last blow given or taken, or from when the place was assigned.
        if (RoleSupport::LogicTick() - m_iLastFight >= kQuietTicks) {
            WorkIsDone(unit);
            return;
        }
        break;
    default:
        return;
    }
    // Nothing to fight: the old target is forgotten and the soldier turns back to the direction of
    // his place.
    m_iTargetEntity = 0;
    unit->m_uDirection = m_uFacing;
    if (kind == CEntityTask::WAIT) {
        const int wait = m_uPositionKind == POSITION_DOOR_GUARD ? kGuardWait : kWait;
        // Taking off 0 to 3 ticks at random spreads the searches of several soldiers over
        // different ticks.
        Register(unit, wait - static_cast<int>(HomlingWorld::Random() & 3u));
    } else {
        // After a fight the unit has to return to the wait list, whose wait step then repeats the
        // search.
        unit->TakeWaitList();
    }
}

void CTowerSoldier::Released(CHomling* unit)
{
    unit->m_uFlags = (unit->m_uFlags & ~ENTITY_FLAG_NOT_IN_LAYER) | ENTITY_FLAG_BOX_SELECTABLE;
    unit->TakeWaitList();
    // The event carries the building's id, so it has to be sent before the id is cleared.
    AIMain::PostAIEvent(kAIEventLeft, unit->OwnerPlayer(), unit->m_uId, m_uBuilding);
    m_uBuilding = 0;
}

void CTowerSoldier::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    switch (e->m_iType) {
    case EntityEventType::kStop:
    case EntityEventType::kGone:
        // Once the building id is cleared, a second event of this kind does nothing.
        if (m_uBuilding != 0)
            Released(unit);
        return;
    case EntityEventType::kTowerSally: {
        const int x = Y16X16::X(e->m_iParam3), y = Y16X16::Y(e->m_iParam3);
        // The scanner answers the fighter's position; the target is the unit there.
        const int at = CScanner::FindNearestEnemyFighter(x, y, kSallyRadius, unit->OwnerPlayer());
        const int index = at >= 0 ? HomlingWorld::Index(Y16X16::X(at), Y16X16::Y(at)) : -1;
        const int enemy = index >= 0 ? HomlingWorld::LayerAt(index) : 0;
        const IEntity* t = enemy > 0 ? CMapObjectMgr::GetEntity(enemy) : nullptr;
        // Without an enemy nothing has been changed yet, and the soldier stays where he is.
        if (!t)
            return;
        m_iTargetEntity = static_cast<int16_t>(enemy);
        // The unit gets its place on the map first; the war map entry and the facing further down
        // depend on where it stands.
        g_cHomlingMgr.SearchSpaceForHomling(unit->m_uId, x, y);
        RoleSupport::JoinWarMap(*unit);
        // The old selection kind is cleared before the new one is set, or the bits of both would
        // mix.
        unit->m_uFlags = (unit->m_uFlags & ~(ENTITY_FLAG_NOT_IN_LAYER | ENTITY_FLAG_SELECTION_KIND)) | kFighterMark |
                         ENTITY_FLAG_VISIBLE | kSallySelection;
        unit->TakeAnimList(kFightList);
        Face(*unit, t->m_iPosition);
        return;
    }
    case EntityEventType::kLeaveVehicle:
        // Unlike Released, this first finds the unit a place on the map near the given position.
        g_cHomlingMgr.SearchSpaceForHomling(unit->m_uId, Y16X16::X(e->m_iParam3), Y16X16::Y(e->m_iParam3));
        RoleSupport::JoinWarMap(*unit);
        unit->m_uFlags = (unit->m_uFlags & ~ENTITY_FLAG_NOT_IN_LAYER) | ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_VISIBLE;
        // LogicUpdate acts only on work and wait steps, so an idle unit no longer looks for
        // targets from its tower place.
        m_uTaskKind = CEntityTask::IDLE;
        AIMain::PostAIEvent(kAIEventLeft, unit->OwnerPlayer(), unit->m_uId, m_uBuilding);
        m_uBuilding = 0;
        return;
    default:
        if (!(unit->m_uFlags & ENTITY_FLAG_BOOKED)) {
            CTrace::Print("ConvertEventIntoGoal SoldierRole - unknown event %u", static_cast<unsigned>(e->m_iType));
            Register(unit, 1);
        }
        return;
    }
}
