// The tower's units: soldiers taking and leaving their places, the door
// unit and the tower guard, the first soldier's entry with the capture, and
// the ends of the building.
#include "logic/IAIMain.h"
#include "logic/IHomlingMgr.h"
#include "logic/Statistic.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/Alliances.h"
#include "world/HexPoints.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

constexpr int kDoorSlot = 9;
constexpr int kDarkRace = 3;
constexpr int kCaptureLoss = 10000;
constexpr int kGuardSelection = 13;
constexpr int kGuardRings = 3;
constexpr int kHomlingKind = 1;
constexpr int kWaitingState = 17;
constexpr uint32_t kTargetBits = ENTITY_FLAG_TARGET_BITS;
// The same bit InsertTowerGuard sets on the guard; a hidden door lacks it until
// MakeInvisibleDoorVisible adds it.
constexpr uint32_t kDoorShown = 0x10000;
constexpr uint8_t kBlocked = 0x01;

// Gives null for id 0, a missing entity, one of another kind and one already marked killed, so
// callers can pass a stored id unchecked and test just the result.
IAnimatedEntity* Unit(int id)
{
    IEntity* e = id > 0 ? CMapObjectMgr::GetEntity(id) : nullptr;
    if (!e || e->m_uKind != kHomlingKind || (e->m_uUniqueId & UNIQUE_ID_KILLED))
        return nullptr;
    return dynamic_cast<IAnimatedEntity*>(e);
}

IHomlingRole* RoleOf(IEntity* e)
{
    IHomling* h = HomlingOf(e);
    return h ? h->Role() : nullptr;
}

// Null both for a unit without a role and for one whose role is not a tower soldier's, since the
// cast passes null through.
ITowerSoldier* TowerSoldierOf(IEntity* e)
{
    return dynamic_cast<ITowerSoldier*>(RoleOf(e));
}

int WarriorKind(const IEntity& e)
{
    return g_pHomlingMgr ? g_pHomlingMgr->HomlingWarriorType(e.m_uType) : 0;
}

void Kill(int id)
{
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->Kill(id, 0);
}

// A point off the map counts as blocked, and the test order keeps its coordinates from being
// turned into a world index.
bool Blocked(int x, int y)
{
    return !g_cWorld.IsOnMap(x, y) || (g_cWorld.Flags(g_cWorld.WorldIdx(x, y)) & kBlocked);
}

bool LocalPlayer(int player)
{
    return player == CPlayerManager::m_iLocalPlayer;
}

} // namespace

// Hiding clears the frame's animation but leaves the number in the state entry, from which a later
// show takes it back.
void CMilitaryBuildingRole::ShowDoor(bool show)
{
    SAnimFrame& f = m_aAnimFrames[kDoorSlot];
    SJobAnimState& s = m_aAnimStates[kDoorSlot];
    s.m_uRunning = show ? 1 : 0;
    f.m_iAnimation = show ? s.m_uAnimation : 0;
    f.m_iFrame = 0;
}

// A negative place means the one the soldier's role already holds; a negative direction means the
// one in the building record. A missing unit or record changes nothing.
void CMilitaryBuildingRole::SetHomlingTowerInfo(int unit, int place, int direction, bool guard)
{
    IAnimatedEntity* e = Unit(unit);
    if (!e || !m_pInfo)
        return;
    ITowerSoldier* soldier = TowerSoldierOf(e);
    if (place < 0)
        place = soldier ? soldier->Place() : -1;
    // The place indexes both the occupant list and the fixed array of the record, so it is checked
    // against both sizes.
    if (place < 0 || place >= static_cast<int>(m_vPlaces.size()) || place >= SBuildingInfosFixed::kMaxPlaces)
        return;
    const SSoldierPlace& p = m_pInfo->m_aPlaces[place];
    if (IHomlingRole* role = RoleOf(e)) {
        // The guard stands on the map at the door, so he gets no offset; a seated soldier is
        // shifted to his place in the picture.
        role->m_fScreenOffsetX = guard ? 0.0f : static_cast<float>(p.m_iX);
        role->m_fScreenOffsetY = guard ? 0.0f : static_cast<float>(p.m_iY);
    }
    const int dir = direction >= 0 ? direction : p.m_uDirection;
    if (auto* m = dynamic_cast<IMovingEntity*>(e))
        m->m_uDirection = static_cast<uint8_t>(dir);
    if (soldier)
        soldier->SetTowerInfo(place, guard ? POSITION_GUARD : PlaceKind(place), dir);
}

int CMilitaryBuildingRole::HomlingEnter(CBuilding* b, int id)
{
    IAnimatedEntity* e = Unit(id);
    // A guard who no longer belongs to the building's player is deleted instead of getting his
    // place back. This is the one path that returns 0.
    if (e && id == m_uTowerGuard && e->OwnerPlayer() != b->Player()) {
        if (g_pHomlingMgr)
            g_pHomlingMgr->DeleteHomling(id);
        return 0;
    }
    // The call does the work of a first entry, including a capture, and runs just for an empty
    // tower. Its result 1 means the unit is of race 3: it is used up and the building takes the
    // loss instead of changing hands.
    if (!m_bWorkerInside && FirstHomlingEnter(b, id) == 1) {
        if (g_pHomlingMgr)
            g_pHomlingMgr->DeleteHomling(id);
        b->Decrease(kCaptureLoss);
        return 1;
    }
    // The returning guard never gave up his place or his count, so he skips the seating below.
    if (id == m_uTowerGuard && id != 0) {
        TowerGuardEnter(true);
        return 1;
    }
    DetachWithoutNotify(b, id);
    if (!e)
        return 1;
    IHomling* h = HomlingOf(e);
    // The role is replaced before the building is set and the place given: both calls go to the
    // unit's current role, and SetTowerInfo is reached only through a tower soldier role.
    if (h && g_pHomlingMgr)
        if (ITowerSoldier* role = g_pHomlingMgr->CreateTowerSoldier())
            h->NewRole(role);
    if (IHomlingRole* role = RoleOf(e))
        role->SetBuilding(b->m_uId);
    e->m_iPosition = b->m_iPosition;
    if (h)
        h->TakeWaitList();
    e->m_uFlags &= ~0x30020u;
    const int kind = WarriorKind(*e);
    if (kind != kMeleeKind && kind != kRangedKind)
        return 1;
    const bool ranged = kind == kRangedKind;
    const int place = GetFirstFreeSlot(ranged ? 1 : 0);
    if (place >= 0) {
        m_vPlaces[static_cast<size_t>(place)] = static_cast<uint16_t>(id);
        SetHomlingTowerInfo(id, place, -1, false);
    }
    // Counted even without a free place.
    uint8_t& present = ranged ? m_uPresentRanged : m_uPresentMelee;
    uint8_t& coming = ranged ? m_uComingRanged : m_uComingMelee;
    ++present;
    // A soldier may enter without having been ordered; the test keeps the unsigned count from
    // wrapping from 0 to 255.
    if (coming > 0)
        --coming;
    return 1;
}

// Returns 1 for race 3 before anything is changed. Otherwise it marks the tower as occupied,
// changes the owner if the unit belongs to another player, and returns 0 so that HomlingEnter goes
// on to seat the unit.
int CMilitaryBuildingRole::FirstHomlingEnter(CBuilding* b, int unit)
{
    IAnimatedEntity* e = Unit(unit);
    if (e && e->Race() == kDarkRace)
        return 1;
    m_bWorkerInside = 1;
    if (g_cBuildingMgr.m_bLoadingMap) {
        g_cWorld.SetTowerBits(b->X(), b->Y(), b->m_uType, b->Player());
        return 0;
    }
    // The standing door was made for the owner so far. It goes before the owner can change, and
    // InsertDoor at the end makes a new one for whoever owns the building then.
    RemoveDoorIfNecessary(b);
    const int owner = e ? e->OwnerPlayer() : b->Player();
    if (owner == b->Player()) {
        AIMain::PostAIEvent(IAIMain::AI_EVENT_TOWER_OCCUPIED, owner, b->m_uId, 0);
    } else {
        // Kept from before the owner change, because the warning, the statistic and the event
        // below still need the loser.
        const int old = b->Player();
        // A load relinks the lists newest first by unique id: the captured
        // building takes its new id before it joins the new owner's list.
        CMapObjectMgr::AssignNewUniqueId(b->m_uId);
        if (LocalPlayer(old)) {
            CTextMsgHandler::AddWarningMsg(kTextCaptured, old, b->X(), b->Y());
            if (MapObjectServices().DeSelectEntity)
                MapObjectServices().DeSelectEntity(b->m_uId);
        }
        g_cBuildingMgr.ChangeOwnerIdOfBuilding(b->m_uId, owner);
        const bool layers = g_cWorld.HasLayers() && g_cWorld.IsOnMap(b->X(), b->Y());
        // The building's id and bits are taken off the map before the owner is worked out anew,
        // and both are put back afterwards.
        if (layers)
            g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(b->X(), b->Y()), 0);
        b->RemoveBuildingBits();
        g_cWorld.SetOwner(b->X(), b->Y());
        b->SetToWorld();
        if (layers)
            g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(b->X(), b->Y()), b->m_uId);
        g_cStatistic.AddCaptureBuilding(owner, old, b->m_uType);
        AIMain::PostAIEvent(IAIMain::AI_EVENT_TOWER_CAPTURED, owner, b->m_uId, old);
    }
    g_cWorld.SetOwner(b->X(), b->Y());
    InsertDoor(b, false);
    return 0;
}

// Takes the guard off the map and back to the place he kept. Callers that are ending the building
// pass false, so that no new door is made for it.
void CMilitaryBuildingRole::TowerGuardEnter(bool withDoor)
{
    IAnimatedEntity* g = Unit(m_uTowerGuard);
    if (g) {
        g->RemoveFromMapObjectLayer();
        g->ClearAllQueuedEvents();
        g->UnRegisterFromLogicUpdate();
        if (IHomling* h = HomlingOf(g))
            h->TakeWaitList();
        g->m_uFlags &= ~kTargetBits;
        const int place = GetSlot(m_uTowerGuard);
        m_uTowerGuard = 0;
        if (place >= 0)
            SetHomlingTowerInfo(g->m_uId, place, -1, false);
    }
    // Also covers a guard id whose unit is gone, where the block above did not run.
    m_uTowerGuard = 0;
    if (withDoor)
        if (CBuilding* b = Building())
            InsertDoor(b, false);
}

// Brings down the last melee soldier, or the last ranged one if there is no melee soldier. He
// keeps his place and count while he is the guard. With nobody left, the tower becomes empty and a
// soldier of the owner or an ally is sought near the door.
void CMilitaryBuildingRole::InsertTowerGuard()
{
    CBuilding* b = Building();
    if (!b)
        return;
    // The door position packs x in the low 16 bits and y in the high 16: 0x00140032 is x 50, y 20.
    // The unsigned cast keeps the shift from dragging a sign bit along.
    const int dx = b->m_iDoorPos & 0xFFFF, dy = static_cast<int>(static_cast<uint32_t>(b->m_iDoorPos) >> 16);
    int place = GetLastUsedSlot(0, false);
    if (place < 0)
        place = GetLastUsedSlot(1, false);
    IAnimatedEntity* g = place >= 0 ? Unit(m_vPlaces[static_cast<size_t>(place)]) : nullptr;
    if (g) {
        int dir = -1;
        // The guard faces the first open neighbour, tried from 5 down to 1 and then 0; if all six
        // are blocked he faces 2.
        for (int d = 5; d >= 1 && dir < 0; --d)
            if (!Blocked(dx + g_sNeighborPoints[d].dx, dy + g_sNeighborPoints[d].dy))
                dir = d;
        if (dir < 0)
            dir = Blocked(dx + g_sNeighborPoints[0].dx, dy + g_sNeighborPoints[0].dy) ? 2 : 0;
        g->ClearAllQueuedEvents();
        g->UnRegisterFromLogicUpdate();
        g->m_uFlags = (g->m_uFlags & ~0x20000u & ~0x0Fu) | 0x10000u | ENTITY_FLAG_VISIBLE | kGuardSelection;
        g->PlaceInMapObjectLayer(b->m_iDoorPos);
        if (IHomling* h = HomlingOf(g))
            h->TakeWaitList();
        m_uTowerGuard = g->m_uId;
        SetHomlingTowerInfo(g->m_uId, place, dir, true);
        return;
    }
    m_uPresentMelee = m_uPresentRanged = 0;
    m_uTowerGuard = 0;
    // From here the next soldier to arrive goes through FirstHomlingEnter, which is what lets an
    // enemy capture the tower.
    m_bWorkerInside = 0;
    const uint32_t allies = CAlliances::AllyMaskOf(b->Player());
    const int last = CSpiralOffsets::Last(kGuardRings);
    for (int k = 0; k <= last; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(k)];
        const int x = dx + o.dx, y = dy + o.dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        IAnimatedEntity* u = Unit(g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)));
        if (!u)
            continue;
        const int kind = static_cast<int>(u->m_uFlags & ENTITY_FLAG_SELECTION_KIND);
        const int p = u->OwnerPlayer();
        // Only free soldiers count: selectable, not bound for a ferry, and of an allied player.
        // Player p has bit p - 1 in the mask, so player 3 tests the value 4; the range 1 to 8
        // keeps the shift valid.
        if ((kind != kMeleeKind && kind != kRangedKind) || !(u->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE) ||
            (u->m_uFlags & ENTITY_FLAG_BOUND_FOR_FERRY) || p < 1 || p > 8 || !(allies & (1u << (p - 1))))
            continue;
        // The door is made hidden, without target bits, while the soldier found is on his way.
        // Earlier orders and wishes are dropped, so that he alone is expected.
        InsertDoor(b, true);
        CancelAllOrders(b);
        m_uWishedMelee = m_uWishedRanged = 0;
        if (kind == kMeleeKind && m_pInfo && m_pInfo->m_uPlaceCountA > 0)
            m_uComingMelee = m_uWishedMelee = 1;
        else if (kind == kRangedKind && m_pInfo && m_pInfo->m_uPlaceCountB > 0)
            m_uComingRanged = m_uWishedRanged = 1;
        if (g_pHomlingMgr)
            g_pHomlingMgr->OrderWarriorToTower(b->m_uId, u->m_uId);
        return;
    }
    InsertDoor(b, false);
}

void CMilitaryBuildingRole::OnDoorKilled()
{
    ShowDoor(false);
    m_uDoorUnit = 0;
    InsertTowerGuard();
}

void CMilitaryBuildingRole::OnTowerGuardKilled()
{
    m_uTowerGuard = 0;
    InsertTowerGuard();
}

// Does not remove a door that is already there; callers must have done so or its unit would be
// forgotten. If no unit can be made, the door id stays 0 and the picture is left as it was.
void CMilitaryBuildingRole::InsertDoor(CBuilding* b, bool hidden)
{
    m_uDoorUnit = 0;
    const int x = b->m_iDoorPos & 0xFFFF, y = static_cast<int>(static_cast<uint32_t>(b->m_iDoorPos) >> 16);
    const int id = g_pHomlingMgr ? g_pHomlingMgr->AddGuardHomling(x, y, b->Player()) : 0;
    IAnimatedEntity* door = Unit(id);
    if (!door)
        return;
    m_uDoorUnit = static_cast<uint16_t>(id);
    if (IHomlingRole* role = RoleOf(door))
        role->SetBuilding(b->m_uId);
    if (hidden) {
        door->m_uFlags &= ~kTargetBits;
        ShowDoor(false);
    } else {
        door->m_uFlags |= kDoorShown;
        ShowDoor(true);
    }
}

void CMilitaryBuildingRole::MakeInvisibleDoorVisible(CBuilding*)
{
    if (IAnimatedEntity* door = Unit(m_uDoorUnit))
        door->m_uFlags |= kDoorShown;
    ShowDoor(true);
}

void CMilitaryBuildingRole::RemoveDoorIfNecessary(CBuilding*)
{
    if (m_uDoorUnit == 0)
        return;
    ShowDoor(false);
    // The field is cleared before the kill: InhabitantFlee compares against it and would otherwise
    // take this for a door lost in a fight and send a guard down.
    const int id = m_uDoorUnit;
    m_uDoorUnit = 0;
    if (IAnimatedEntity* door = Unit(id)) {
        door->m_uFlags &= ~ENTITY_FLAG_VISIBLE;
        if (IHomlingRole* role = RoleOf(door))
            role->SetBuilding(0);
        Kill(id);
    }
}

// The place must be occupied, as the present count is lowered without looking at the id;
// RemoveInhabitant tests for that first.
void CMilitaryBuildingRole::ThrowOutHomling(CBuilding* b, int place)
{
    if (place < 0 || place >= static_cast<int>(m_vPlaces.size()))
        return;
    const int id = m_vPlaces[static_cast<size_t>(place)];
    m_vPlaces[static_cast<size_t>(place)] = 0;
    uint8_t& present = RangedPlace(place) ? m_uPresentRanged : m_uPresentMelee;
    if (present > 0)
        --present;
    LetOut(b, id);
}

void CMilitaryBuildingRole::LetOut(CBuilding* b, int id)
{
    IAnimatedEntity* e = Unit(id);
    if (!e)
        return;
    e->ClearAllQueuedEvents();
    e->UnRegisterFromLogicUpdate();
    // The low four bits take the warrior kind, 2 for melee or 3 for ranged, replacing the guard's
    // 13. The search in InsertTowerGuard recognises free soldiers by the same bits.
    e->m_uFlags = (e->m_uFlags & ~0x0Fu) | static_cast<uint32_t>(WarriorKind(*e) & 0x0F) | kTargetBits;
    if (IHomling* h = HomlingOf(e); h && g_pHomlingMgr)
        if (IHomlingRole* role = g_pHomlingMgr->CreateHomlingRole(e->Race(), e->m_uType))
            h->NewRole(role);
    if (g_pHomlingMgr)
        g_pHomlingMgr->SearchSpaceForHomling(id, b->m_iDoorPos & 0xFFFF,
                                             static_cast<int>(static_cast<uint32_t>(b->m_iDoorPos) >> 16));
    CWarMap::AddEntity(*e);
    e->m_uFlags = (e->m_uFlags & ~ENTITY_FLAG_NOT_IN_LAYER) | ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_VISIBLE;
    AIMain::PostAIEvent(IAIMain::AI_EVENT_SOLDIER_THROWN_OUT, b->Player(), id, b->m_uId);
}

// Closes gaps by moving melee soldiers to the front. j walks the occupants and t is the next melee
// place to fill. With melee places 0 and 2, ranged place 1 and a soldier only on 2, t is 0 and he
// moves there. The guard is not moved.
void CMilitaryBuildingRole::MoveAfterWindow()
{
    if (!m_pInfo)
        return;
    const int count = static_cast<int>(m_vPlaces.size());
    int t = 0;
    for (int j = 0; j < count && t < count; ++j) {
        const int id = m_vPlaces[static_cast<size_t>(j)];
        IAnimatedEntity* e = Unit(id);
        if (!e || id == m_uTowerGuard || WarriorKind(*e) != kMeleeKind)
            continue;
        if (RangedPlace(t)) {
            int next = t + 1;
            while (next < count && RangedPlace(next))
                ++next;
            if (next >= count)
                continue;
            t = next;
        }
        if (t != j) {
            // The target can still be held, for instance by the guard; the soldier then stays
            // where he is and t does not advance.
            if (m_vPlaces[static_cast<size_t>(t)] != 0)
                continue;
            m_vPlaces[static_cast<size_t>(j)] = 0;
            m_vPlaces[static_cast<size_t>(t)] = static_cast<uint16_t>(id);
        }
        SetHomlingTowerInfo(id, t, -1, false);
        ++t;
    }
}

// Fills the record's first ranged place, if it is empty, with the ranged soldier of the highest
// type, which is the highest level. The scan runs backwards and wants a strictly higher type, so
// among equals the one on the highest place goes.
void CMilitaryBuildingRole::MoveAfterAboveDoor()
{
    if (!m_pInfo)
        return;
    const int above = m_pInfo->m_iFirstPlaceB;
    if (above < 0 || above >= static_cast<int>(m_vPlaces.size()) || m_vPlaces[static_cast<size_t>(above)] != 0)
        return;
    int best = -1, bestType = -1;
    for (int i = static_cast<int>(m_vPlaces.size()) - 1; i >= 0; --i) {
        const int id = m_vPlaces[static_cast<size_t>(i)];
        const IAnimatedEntity* e = Unit(id);
        if (!e || !RangedPlace(i) || id == m_uTowerGuard)
            continue;
        if (e->m_uType > bestType) {
            best = i;
            bestType = e->m_uType;
        }
    }
    if (best < 0)
        return;
    const int id = m_vPlaces[static_cast<size_t>(best)];
    m_vPlaces[static_cast<size_t>(best)] = 0;
    m_vPlaces[static_cast<size_t>(above)] = static_cast<uint16_t>(id);
    IAnimatedEntity* e = Unit(id);
    IHomlingRole* role = RoleOf(e);
    const SSoldierPlace& p = m_pInfo->m_aPlaces[above];
    if (role) {
        role->m_fScreenOffsetX = static_cast<float>(p.m_iX);
        role->m_fScreenOffsetY = static_cast<float>(p.m_iY);
    }
    // The soldier is turned at once only in this state; otherwise the direction just reaches his
    // role through SetTowerInfo.
    if (role && role->State() == kWaitingState)
        if (auto* m = dynamic_cast<IMovingEntity*>(e))
            m->m_uDirection = p.m_uDirection;
    if (ITowerSoldier* soldier = TowerSoldierOf(e))
        soldier->SetTowerInfo(above, POSITION_ABOVE_DOOR, p.m_uDirection);
}

// Handles three cases: the door unit, a soldier holding a place, and one still on his way.
void CMilitaryBuildingRole::InhabitantFlee(int id)
{
    // The door id is 0 while there is no door, so without the first test an id of 0 would count as
    // a killed door.
    if (id != 0 && id == m_uDoorUnit) {
        OnDoorKilled();
        return;
    }
    const int place = GetSlot(id);
    if (place >= 0) {
        m_vPlaces[static_cast<size_t>(place)] = 0;
        if (RangedPlace(place)) {
            if (m_uPresentRanged > 0)
                --m_uPresentRanged;
            MoveAfterAboveDoor();
        } else {
            if (m_uPresentMelee > 0)
                --m_uPresentMelee;
            MoveAfterWindow();
        }
        // Comes after the place is emptied and the others have moved up, so that the next guard is
        // chosen from those who are left.
        if (id == m_uTowerGuard)
            OnTowerGuardKilled();
        return;
    }
    // One on its way: the building's detach counts it down once.
    if (CBuilding* b = Building())
        b->Detach(id);
}

// The guard is taken back first, so the loop treats him like the others on their places. Each
// soldier loses his link to the building before he is killed.
void CMilitaryBuildingRole::KillInhabitant(CBuilding* b)
{
    g_cStatistic.IncBuildingLosses(b->Player());
    TowerGuardEnter(false);
    RemoveDoorIfNecessary(b);
    for (uint16_t& id : m_vPlaces) {
        if (IAnimatedEntity* e = Unit(id)) {
            if (IHomlingRole* role = RoleOf(e))
                role->SetBuilding(0);
            e->m_uFlags &= ~ENTITY_FLAG_VISIBLE;
            Kill(id);
        }
        id = 0;
    }
}

// The living counterpart of KillInhabitant: the guard returns to his place first and is then let
// out at the door with the rest.
void CMilitaryBuildingRole::RemoveInhabitant(CBuilding* b)
{
    TowerGuardEnter(false);
    RemoveDoorIfNecessary(b);
    for (size_t i = 0; i < m_vPlaces.size(); ++i)
        if (m_vPlaces[i] != 0)
            ThrowOutHomling(b, static_cast<int>(i));
}

// Leaves out the guard, who is outside at the door, and silently stops writing at max.
int CMilitaryBuildingRole::Soldiers(uint16_t* ids, int max) const
{
    int n = 0;
    for (uint16_t id : m_vPlaces)
        if (id != 0 && id != m_uTowerGuard && n < max)
            ids[n++] = id;
    return n;
}

int CMilitaryBuildingRole::DoorPosition(const CBuilding& b) const
{
    return b.m_iDoorPos;
}
