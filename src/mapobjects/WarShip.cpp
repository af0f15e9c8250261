/*
 * Connects a ship to the warrior behaviour. Orders come in through TakeJob and
 * ConvertEventIntoGoal, which start the matching warrior order with WarriorInit. Each
 * VehicleLogicUpdate then refills and repairs when due, sums up ammunition and reloading as fire
 * flags and hands them to the behaviour, which calls back into the WarriorTask methods to walk,
 * fire or fetch the next job. After loading, PostLoadInit has to run before the first update,
 * because the behaviour's property record is chosen there.
 */
#include "mapobjects/WarShip.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/FindBuildings.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/VikingCatapult.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

// The owner byte 1 lets TakeAmmo refill the ship. Order 0 starts it in guard, with no destination.
CWarShip::CWarShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CShip(x, y, player, id, vehicleType, direction, underConstruction)
{
    m_uWarriorOwnerByte = 1;
    WarriorInit(*this, -1, 0);
}

CWarShip::CWarShip(IJ6Chunk& chunk) : CShip(chunk)
{
    const uint32_t version = LOAD_UINT32(chunk);
    if (version != kWarShipRecordVersion && version != 1)
        throw CJ6InvalidMapException("war ship record version");
    m_uWarriorOwnerByte = LOAD_UINT8(chunk);
    m_iWarriorDestination = LOAD_INT32(chunk);
    m_iWarriorWalkFlags = LOAD_INT32(chunk);
    // The old record ends here for this class; PostLoadInit then builds the warrior state anew.
    if (version == 1)
        return;
    LoadWarriorState(chunk);
    CheckWarriorOrder();
}

// Reads the number that Store writes last. The loading constructor leaves it in the chunk, so it
// has to be read after that constructor has finished.
void CWarShip::CheckRaceVersion(IJ6Chunk& chunk)
{
    if (LOAD_UINT32(chunk) != kRaceRecordVersion)
        throw CJ6InvalidMapException("war ship race record version");
}

void CWarShip::Store(IJ6Chunk& chunk)
{
    CShip::Store(chunk);
    SAVE_UINT32(chunk, kWarShipRecordVersion);
    SAVE_UINT8(chunk, m_uWarriorOwnerByte);
    SAVE_INT32(chunk, m_iWarriorDestination);
    SAVE_INT32(chunk, m_iWarriorWalkFlags);
    StoreWarriorState(chunk);
    // The race part.
    SAVE_UINT32(chunk, kRaceRecordVersion);
}

void CWarShip::PostLoadInit()
{
    if (m_bWarriorStateLoaded) {
        WarriorPostLoad(*this);
    } else {
        // A version-1 record: the stored order is restarted, then the race
        // part puts the ship in guard without destination.
        WarriorInit(*this, m_iWarriorDestination, m_iWarriorWalkFlags);
        // The goal 0 is not kept: without an order WarriorInit sets the destination to -1.
        WarriorInit(*this, 0, 0);
    }
    CVehicle::PostLoadInit();
}

void CWarShip::TakeJob()
{
    InitCommonTaskValues(nullptr);
    // The task index counts from 1, so index 1 reads m_vToDo[0]. Index 0 or one past the list puts
    // the ship in guard.
    const int index = m_iTaskIndex;
    if (index >= 1 && index <= static_cast<int>(m_vToDo.size())) {
        CEntityTask& t = m_vToDo[static_cast<size_t>(index - 1)];
        // The parameters are unsigned, so a negative coordinate shows only after the cast: 0xFFFF
        // reads as -1. The ship's present position is written into the task itself and so remains
        // for later rounds.
        if (t.m_uKind == JOB_PATROL_POINT &&
            (static_cast<int16_t>(t.m_uParam1) < 0 || static_cast<int16_t>(t.m_uParam2) < 0)) {
            t.m_uParam1 = static_cast<uint16_t>(X());
            t.m_uParam2 = static_cast<uint16_t>(Y());
        }
        const int p = Y16X16::Pack(t.m_uParam1, t.m_uParam2);
        switch (t.m_uKind) {
        case JOB_WALK: WarriorInit(*this, p, ORDER_MOVE); break;
        case JOB_MOVE_ORDER:
        case JOB_PATROL_POINT: WarriorInit(*this, p, ORDER_ATTACK_MOVE); break;
        // The goal of an escort is an entity id, not a packed position.
        case JOB_ESCORT: WarriorInit(*this, t.m_uParam3, ORDER_ESCORT); break;
        case JOB_VANISH:
            m_uFlags &= ~ENTITY_FLAG_VISIBLE;
            g_cVehicleMgr.DeleteVehicle(m_uId);
            // Leaves at once, so that no logic update runs on the deleted ship.
            return;
        default: WarriorInit(*this, -1, 0); break;
        }
    } else {
        WarriorInit(*this, -1, 0);
    }
    VehicleLogicUpdate();
}

int CWarShip::AttackTargetAt(int x, int y)
{
    // The first acceptable object in the order of the offset table wins. The map test must come
    // before WorldIdx, as offsets near the border lead off the map.
    for (int i = 0; i <= CSpiralOffsets::Last(2); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        if (!g_cWorld.IsOnMap(x + o.dx, y + o.dy))
            continue;
        const int id = g_cWorld.MapObjectId(g_cWorld.WorldIdx(x + o.dx, y + o.dy));
        const IEntity* e = id ? CMapObjectMgr::GetEntity(id) : nullptr;
        if (e && IsValidTarget(*this, *e)) {
            WarriorInit(*this, id, ORDER_ATTACK_ENTITY);
            return 1;
        }
    }
    return 0;
}

// A move order onto a target is used up here and does not reach CShip. Every other event, and a
// move order that finds no target, is passed on unchanged.
void CWarShip::ConvertEventIntoGoal(CEntityEvent* event)
{
    if (event && event->m_iType == EntityEventType::kMoveOrder && event->m_iParam1 == EntityEventType::kOrderMove) {
        const int p = event->m_iParam3;
        if (AttackTargetAt(Y16X16::X(p), Y16X16::Y(p)))
            return;
    }
    CShip::ConvertEventIntoGoal(event);
}

// The range of 20 applies to the shipyard, while the nearest is chosen by the distance to its
// pile. Without the WorkshopHasShipAmmo or WorkshopPileIdWithGood service no pile is found;
// without PileAmountLeaving nothing counts as reserved.
int CWarShip::SearchForAmmo() const
{
    if (IsViking())
        return 0;
    const SVehicleServices& s = VehicleServices();
    CFindBuildings find(X(), Y(), AMMO_SCAN_RANGE);
    int best = 0;
    int bestDistance = 0;
    while (find.NextBuilding()) {
        const IEntity* b = find.m_pBuilding;
        if (!b || b->m_uType != kShipyard || b->Race() != Race())
            continue;
        if (!s.WorkshopHasShipAmmo || !s.WorkshopHasShipAmmo(b->m_uId, AmmoGood()))
            continue;
        const int id = s.WorkshopPileIdWithGood ? s.WorkshopPileIdWithGood(b->m_uId, AmmoGood()) : 0;
        const IEntity* pile = id ? CMapObjectMgr::GetEntity(id) : nullptr;
        if (!pile || pile->m_uKind != ENTITY_KIND_PILE)
            continue;
        const int reserved = s.PileAmountLeaving ? s.PileAmountLeaving(id) : 0;
        // Goods already promised to others are left alone: a pile of 3 with 3 reserved is passed
        // over, one of 4 is accepted.
        if (pile->Amount() <= reserved)
            continue;
        const int d = Grid::Distance(pile->X() - X(), pile->Y() - Y());
        if (!best || d < bestDistance) {
            best = id;
            bestDistance = d;
        }
    }
    return best;
}

void CWarShip::TakeAmmo()
{
    if (!m_uWarriorOwnerByte || m_uAmmo >= MaxAmmo())
        return;
    const int id = SearchForAmmo();
    const IEntity* pile = id ? CMapObjectMgr::GetEntity(id) : nullptr;
    if (!pile)
        return;
    const SVehicleServices& s = VehicleServices();
    const int k = AmmoPerPile();
    const int free = std::max(0, pile->Amount() - (s.PileAmountLeaving ? s.PileAmountLeaving(id) : 0));
    // Here g counts shots and the pile counts goods, each worth k shots. With k = 4, 5 free goods
    // and 8 shots missing, g is min(20, 8) = 8 and the pile loses 2 goods.
    const int g = std::min(k * free, MaxAmmo() - m_uAmmo);
    if (g <= 0)
        return;
    if (g / k > 0 && s.PileDecreaseUnforeseen)
        s.PileDecreaseUnforeseen(id, g / k);
    m_uAmmo = static_cast<uint8_t>(std::min(255, m_uAmmo + g));
}

void CWarShip::VehicleLogicUpdate()
{
    const uint32_t now = Now();
    // Read before TakeAmmo, so a refill in this update clears FIRE_NO_AMMO only at the next one.
    const bool enough = EnoughAmmo();
    if (FullUpdateDue()) {
        TakeAmmo();
        RepairNearShipyard();
    }
    int fire = 0;
    if (!enough)
        fire |= FIRE_NO_AMMO;
    if (static_cast<int64_t>(now) < m_iReadyTick)
        fire |= FIRE_RELOADING;
    WarriorVehicleLogicUpdate(*this, now, fire);
}

// The behaviour tests bits 0x70 of the returned result to see that a walk has ended. Without a
// walking object the ship still registers, otherwise its updates would stop.
int CWarShip::WarriorTaskWalkOneStep(IMovingEntity&)
{
    if (Walking())
        WalkDirAndRegister(Walking()->Walk(m_iPosition), false);
    else
        RegisterForLogicUpdate(1);
    return m_uLastWalkResult;
}

int CWarShip::WarriorTaskIdleWalk(IMovingEntity&)
{
    if (Walking())
        WalkDirAndRegister(Walking()->IdleWalk(m_iPosition, 0), false);
    else
        RegisterForLogicUpdate(1);
    return m_uLastWalkResult;
}

void CWarShip::WarriorTaskAttack(IMovingEntity&, int target, T_WARRIOR_ATTACK)
{
    AttackTarget(target);
    TakeJobPart(kFireJob);
    m_iJobKind = JOB_FIRE;
    // The next update waits for turning and firing: 3 turn steps and 12 frames give 15. The
    // minimum of 1 keeps the ship from registering for the current moment.
    RegisterForLogicUpdate(std::max(1, m_uTurnSteps + m_uFrameCount));
}

void CWarShip::WarriorTaskFinished(IMovingEntity&)
{
    GetNextJob();
}

// The division rounds down, so only a full store shows 77. With a maximum of 20, 9 shots give 4 -
// 36 / 20 = 3 and thus 80. Viking ships show their owner's mana against the cost of 40 shots.
int CWarShip::GetAmmoDisplayID() const
{
    int value = m_uAmmo;
    int divisor = MaxAmmo();
    if (IsViking()) {
        const SVehicleServices& s = VehicleServices();
        value = s.Mana ? s.Mana(OwnerPlayer()) : 0;
        divisor = CVikingCatapult::ShotCost() * kVikingAmmoSteps;
    }
    // No maximum shows empty; more than the display holds shows full.
    const int index = divisor > 0 ? 4 - value * 4 / divisor : 4;
    return kAmmoDisplayFull + std::clamp(index, 0, 4);
}

SGfxObjectInfo* CWarShip::GetGfxInfos()
{
    FillShipGfxInfo();
    // Only a selected ship gets the two displays, set after FillShipGfxInfo has filled the record.
    if (m_uFlags & ENTITY_FLAG_SELECTED) {
        s_sGfxInfo.m_uHealthAccessory = static_cast<uint16_t>(GetHealthDisplayID());
        s_sGfxInfo.m_uAmmunitionAccessory = static_cast<uint16_t>(GetAmmoDisplayID());
    }
    return &s_sGfxInfo;
}
