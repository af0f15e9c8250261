/*
 * Builds, restores, moves, converts and removes one people unit. The two placing constructors put
 * the unit into the object layer, let the role prepare walking and itself, and start a job list
 * last. In a tick, LogicUpdate lets the role react to a changed sector, then handles the queued
 * events, then runs the role. Job lists are started through NewToDoList, which keeps the id that
 * Store writes and tells the role; only the loading constructor goes round it. Sector, manager and
 * war map entries depend on type and flags, so ChangeType signs the unit off under the old values
 * before it sets new ones.
 */
#include "mapobjects/Homling/Homling.h"

#include <iterator>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/IAIMain.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CHomling::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CHomling", &CHomling::New, &CHomling::m_iClassID);
CStaticConfigVarInt s_iMaxTowerDoorHealth("Logic", "MaxTowerDoorHealth", 50);

constexpr uint32_t kInStoneLayer = 0x10000000u;  // Delete's one-call marker
constexpr uint32_t kTargetBuilding = 0x20u;
// Set while the unit is in the manager's list of its type. The manager tests the same bit under
// the same name, so both values must stay equal.
constexpr uint32_t kListed = 0x40000000u;
constexpr int kAIEventTypeChanged = 22;

// A missing list manager gives null just as a missing list does, so callers handle both cases
// alike.
std::list<CEntityTask>* JobList(int race, int id)
{
    return g_pEntityToDoListMgr ? g_pEntityToDoListMgr->HomlingJobList(race, id) : nullptr;
}

} // namespace

// Memory taken here has to come back through the operator delete below, which hands the block to
// the same manager.
void* CHomling::operator new(std::size_t size)
{
    return g_cHomlingMgr.alloc(size);
}

void CHomling::operator delete(void* p) noexcept
{
    g_cHomlingMgr.release_nothrow(p);
}

CPersistence* CHomling::New(IJ6Chunk& chunk)
{
    return new CHomling(chunk);
}

// The kind is 0 and not kKind, and the unit gets no role, layer entry or job list. The loading
// constructor accepts kKind only.
CHomling::CHomling(int type, int id) : IMovingEntity(id)
{
    m_uKind = 0;
    m_uType = static_cast<uint8_t>(type);
    SetActivity(kWalking);
    m_uStepRemaining = 0;
    m_uFlags &= ~(ENTITY_FLAG_VISIBLE | ENTITY_FLAG_PIXEL_OFFSET | ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_TARGET_BITS);
}

CHomling::CHomling(int x, int y, int type, int player, IHomlingRole* role, int id) : IMovingEntity(id), m_pRole(role)
{
    m_uStepRemaining = 0;
    m_uKind = kKind;
    m_uType = static_cast<uint8_t>(type);
    m_iPosition = Y16X16::Pack(x, y);
    m_uDirection = static_cast<uint8_t>(HomlingWorld::Random() % 6);
    const int race = HomlingWorld::RaceOfPlayer(player);
    // The high four bits are the player, the low four the race: player 3 of race 1 gives 0x31.
    m_uOwner = static_cast<uint8_t>(player << 4 | race);
    const SHomlingInfo* info = CHomlingMgr::Info(race, type);
    m_uAmount = info ? info->m_uMaxHealth : 0;
    m_uFlags &= ~(ENTITY_FLAG_PIXEL_OFFSET | ENTITY_FLAG_BOX_SELECTABLE);
    const uint8_t kind = CHomlingMgr::SelectionKind(type);
    m_uFlags |= ENTITY_FLAG_READY | ENTITY_FLAG_IDLE | ENTITY_FLAG_VISIBLE | kind;
    const int index = HomlingWorld::Index(x, y);
    // Kind 0 means not selectable. Only such units are counted and offered in a sector, and only
    // on land of their own player; AddHomling puts the other kinds into the manager's type list.
    if (kind == 0) {
        if (CEcoSector* s = HomlingWorld::OwnSectorAt(index, player)) {
            s->ChangeNrOfHomling(type, +1);
            // Carriers are offered by their role's Init.
            if (type != kCarrier)
                s->SetHomlingOffer(type, m_uId);
        }
    }
    HomlingWorld::SetLayer(index, m_uId);
    SetActivity(kIdle);
    if (m_pRole) {
        SetWalking(m_pRole->InitWalking(this));
        m_pRole->Init(this);
    }
    // This comes last because NewToDoList ends in the role's TakeJob, which should find the role
    // after its Init.
    NewToDoList(JobList(race, type), type);
}

CHomling::CHomling(int x, int y, int player, IHomlingRole* role, int id) : IMovingEntity(id), m_pRole(role)
{
    m_uStepRemaining = 0;
    m_uKind = kKind;
    m_uType = kDoorType;
    m_iPosition = Y16X16::Pack(x, y);
    const int race = HomlingWorld::RaceOfPlayer(player);
    m_uOwner = static_cast<uint8_t>(player << 4 | race);
    m_uAmount = static_cast<uint8_t>(MaxHitpoints());
    SetActivity(kWorking);
    m_uFlags &= ~(ENTITY_FLAG_VISIBLE | ENTITY_FLAG_PIXEL_OFFSET | ENTITY_FLAG_BOX_SELECTABLE | 0x20000u);
    m_uFlags |= ENTITY_FLAG_READY | 0x10000u | kDoorSelectionKind;
    HomlingWorld::SetLayer(HomlingWorld::Index(x, y), m_uId);
    AddToWarMap();
    if (!m_pRole)
        return;
    SetWalking(m_pRole->InitWalking(this));
    m_pRole->Init(this);
    // Init may have ended the unit, and a dying one gets no list.
    if (IsDying())
        return;
    // A door unit runs the race's carrier list when there is one and then keeps list id 1. Its own
    // list, id 63, is the fallback.
    if (std::list<CEntityTask>* carrier = JobList(race, kCarrier))
        NewToDoList(carrier, kCarrier);
    else
        NewToDoList(JobList(race, kDoorType), kDoorType);
}

// Reads what Store writes, in the same order. The version and the kind are checked before the role
// is made, so those two errors leave nothing to free.
CHomling::CHomling(IJ6Chunk& chunk) : IMovingEntity(chunk)
{
    if (chunk.LoadUnsigned32() != kRecordVersion)
        throw CJ6InvalidMapException("homling record version");
    if (m_uKind != kKind)
        throw CJ6InvalidMapException("stored homling of another kind");
    m_iJobListId = LOAD_INT16(chunk);
    // The index byte is stored only for a shared list; reading it for a private one would shift
    // the rest of the record.
    const int index = m_iJobListId != kPrivateList ? LOAD_UINT8(chunk) : 0;
    const int roleId = LOAD_UINT8(chunk);
    m_pRole = CHomlingMgr::LoadHomlingRole(chunk, roleId);
    // A role finds its unit again by the id it keeps; one that names another
    // entity would save as if its unit ran none of its lists.
    if (m_pRole->m_uSelfId != 0 && m_pRole->m_uSelfId != m_uId) {
        // The destructor does not run for an object whose constructor throws, so the role has to
        // be destroyed here.
        delete m_pRole;
        m_pRole = nullptr;
        throw CJ6InvalidMapException("homling role of another unit");
    }
    // A private list is not restored, nor a list the race lacks or an index
    // past the list's end: those units start on their wait list. An index at
    // the end is a unit that ran through its list and waits for its next
    // job, as a running one does.
    std::list<CEntityTask>* list = m_iJobListId != kPrivateList ? JobList(Race(), m_iJobListId) : nullptr;
    // With a list of 4 tasks, indexes 0 to 3 name a task and 4 is the end; 5 falls back to the
    // wait list.
    if (!list || index > static_cast<int>(list->size())) {
        // No wait list either: the unit stays listless with its stored id,
        // as NewToDoList leaves a running unit.
        if (std::list<CEntityTask>* wait = JobList(Race(), m_uType)) {
            m_iJobListId = m_uType;
            IMovingEntity::NewToDoList(wait, m_uType);
        } else {
            IMovingEntity::NewToDoList(nullptr, m_iJobListId);
        }
    } else {
        // The base version starts the list without calling TakeJob, so the restored role is not
        // told of a new job. PostLoadInit follows once list and task are in place.
        IMovingEntity::NewToDoList(list, m_iJobListId);
        std::advance(m_itCurrentTask, index);
    }
    m_pRole->PostLoadInit(this);
}

CHomling::~CHomling()
{
    delete m_pRole;
}

int CHomling::TaskIndex() const
{
    if (!m_pToDoList)
        return 0;
    // At the end of the list this gives the number of tasks, an index the loading constructor
    // accepts.
    return static_cast<int>(std::distance(m_pToDoList->begin(), m_itCurrentTask));
}

void CHomling::Store(IJ6Chunk& chunk)
{
    IMovingEntity::Store(chunk);
    chunk.SaveUnsigned32(kRecordVersion);
    SAVE_INT16(chunk, m_iJobListId);
    if (m_iJobListId != kPrivateList)
        SAVE_UINT8(chunk, static_cast<uint8_t>(TaskIndex()));
    // A unit without a role stores role id 0, and no role record follows.
    SAVE_UINT8(chunk, static_cast<uint8_t>(m_pRole ? m_pRole->GetHomlingRole() : 0));
    if (m_pRole)
        m_pRole->Store(chunk);
}

// Takes the unit out of the layer, the war map, the logic update, the role's ties and last the
// manager's counts; the object itself is not freed here. CheckOutHomling finds the unit by its id,
// so the id must still lead to it.
void CHomling::Delete()
{
    m_uFlags &= ~kInStoneLayer;
    // The layer entry is given up below, but CheckOutHomling must still know that the unit stood
    // on the map to take it off the sector's count. The marker carries that over the call and is
    // cleared at the end.
    if (m_uType <= kLastType && SelectionKind() == 0 && !(m_uFlags & ENTITY_FLAG_NOT_IN_LAYER))
        m_uFlags |= kInStoneLayer;
    if (!(m_uFlags & ENTITY_FLAG_NOT_IN_LAYER)) {
        HomlingWorld::ClearLayer(HomlingWorld::IndexOf(m_iPosition), m_uId);
        m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
    }
    if (m_cWarMapNode.IsLinked() && MapObjectServices().WarMapRemoveEntity)
        MapObjectServices().WarMapRemoveEntity(*this);
    UnRegisterFromLogicUpdate();
    if (m_pRole)
        m_pRole->SetFree(this, -1);
    if (m_uType <= kLastType && (m_uFlags & ENTITY_FLAG_VISIBLE)) {
        // An unselectable unit shows an angel only if it was fleeing; a selectable one needs only
        // to be visible.
        const bool fleeing = m_pRole && m_pRole->GetHomlingRole() == IHomlingRole::FLEE_ROLE;
        if (SelectionKind() != 0 || fleeing)
            g_cHomlingMgr.ShowAngel(*this);
    }
    g_cHomlingMgr.CheckOutHomling(m_uId);
    m_uFlags &= ~kInStoneLayer;
}

int CHomling::MaxHitpoints() const
{
    if (m_uType == kDoorType)
        return s_iMaxTowerDoorHealth.GetIntValue();
    const SHomlingInfo* info = CHomlingMgr::Info(Race(), m_uType);
    return info ? info->m_uMaxHealth : 0;
}

int CHomling::Increase(int n)
{
    const int max = MaxHitpoints();
    // The sum is compared before it is narrowed to the stored byte. With a maximum of 100, 90 plus
    // 20 gives 100 and 90 plus 5 gives 95.
    if (n < 0 || m_uAmount + n > max)
        m_uAmount = static_cast<uint8_t>(max);
    else
        m_uAmount = static_cast<uint8_t>(m_uAmount + n);
    return m_uAmount;
}

int CHomling::Decrease(int n)
{
    // The role sees the damage first, and the base class takes off what the role returns.
    return IMovingEntity::Decrease(m_pRole ? m_pRole->Decrease(n) : n);
}

void CHomling::SetObserverTarget(T_OBSERVER_TARGET target, int id)
{
    // The flag mirrors whether the building slot holds an id, so it can be tested without asking
    // the role.
    if (target == IHomlingRole::kBuildingSlot) {
        if (id != 0)
            m_uFlags |= kTargetBuilding;
        else
            m_uFlags &= ~kTargetBuilding;
    }
    if (m_pRole)
        m_pRole->SetObserverTarget(target, id);
}

int CHomling::GetObserverTarget(T_OBSERVER_TARGET target) const
{
    return m_pRole ? m_pRole->GetObserverTarget(target) : 0;
}

int CHomling::GetGroupFlags() const
{
    return m_pRole ? m_pRole->GetGroupFlags() : 0;
}

int CHomling::SetGroupFlags(int flags)
{
    return m_pRole ? m_pRole->SetGroupFlags(flags) : 0;
}

int CHomling::SetGroupFlagBits(int bits)
{
    return m_pRole ? m_pRole->SetGroupFlagBits(bits) : 0;
}

int CHomling::ClearGroupFlagBits(int bits)
{
    return m_pRole ? m_pRole->ClearGroupFlagBits(bits) : 0;
}

void CHomling::LogicUpdate()
{
    if (IsDying() || !m_pRole)
        return;
    if (m_uFlags & ENTITY_FLAG_OUTSIDE_SECTOR) {
        // The mark is cleared before the role is asked, so one change is reported once. A true
        // answer ends the tick before any event is handled.
        m_uFlags &= ~ENTITY_FLAG_OUTSIDE_SECTOR;
        if (m_pRole->ESChanged(this))
            return;
    }
    // A handler that sets bit 31 wants the regular update in this tick too.
    if (ProcessAllEvents())
        return;
    m_pRole->LogicUpdate(this);
}

void CHomling::ConvertEventIntoGoal(CEntityEvent* event)
{
    if (m_pRole && !IsDying())
        m_pRole->ConvertEventIntoGoal(this, event);
}

void CHomling::NewToDoList(std::list<CEntityTask>* list, int id)
{
    if (IsDying())
        return;
    if (!list) {
        // TakeWaitList comes back to this method, so it is called only when the wait list exists;
        // otherwise the two would call each other without end.
        if (JobList(Race(), m_uType))
            TakeWaitList();
        return;
    }
    IMovingEntity::NewToDoList(list, id);
    // The id is set before the role is told, so list and id already agree when TakeJob runs.
    m_iJobListId = static_cast<int16_t>(id);
    if (m_pRole)
        m_pRole->TakeJob(this);
}

void CHomling::TakeWaitList()
{
    NewToDoList(JobList(Race(), m_uType), m_uType);
}

void CHomling::TakeAnimList(int index)
{
    const SHomlingInfo* info = CHomlingMgr::Info(Race(), m_uType);
    if (!info || index < 0 || index >= static_cast<int>(info->m_vJobLists.size()))
        return;
    // The type record holds list ids, not lists. An id without a list ends in the wait list
    // through NewToDoList.
    const int id = info->m_vJobLists[static_cast<size_t>(index)];
    NewToDoList(JobList(Race(), id), id);
}

bool CHomling::IsUnEmployed()
{
    return m_pRole && m_pRole->IsUnEmployed();
}

int CHomling::SetFree(int ecoSector)
{
    return m_pRole ? m_pRole->SetFree(this, ecoSector) : 0;
}

CWarriorBehavior* CHomling::GetWarriorBehavior()
{
    return m_pRole ? m_pRole->GetWarriorBehavior() : nullptr;
}

int CHomling::Walk()
{
    if (IsDying())
        return kDying;
    if (!Walking())
        return kNoWalking;
    return WalkDir(Walking()->Walk(m_iPosition));
}

int CHomling::WalkDir(int code)
{
    if (IsDying())
        return kDying;
    // The low four bits are the direction, 0 to 5. Larger values are results without a step and go
    // back unchanged.
    const int d = code & 0xF;
    if (d > 5)
        return code;
    const int old = m_iPosition;
    const int target = old + Y16X16::g_iNeighborY16X16Modifiers[d];
    const int to = HomlingWorld::IndexOf(target);
    // Off the map counts as blocked.
    if (to < 0 || !IsNotBlocked(to) || !IsNotOccupied(to))
        return code | kBlocked;
    // The old place is cleared before the position changes. The war map is handed the old position
    // because the unit holds only the new one by then.
    HomlingWorld::ClearLayer(HomlingWorld::IndexOf(old), m_uId);
    m_iPosition = target;
    HomlingWorld::SetLayer(to, m_uId);
    m_uDirection = static_cast<uint8_t>(d);
    if (CWarMap::m_iInitialized)
        CWarMap::NotifyMove(*this, old);
    InitDistance();
    // Only steps of carriers are counted for the place, and bit 0x10 in the code keeps a step out
    // of the count.
    if (m_uType == kCarrier && !(code & 0x10))
        g_cWorld.IncreaseWalkCount(to);
    return code;
}

void CHomling::AttachToBuilding(int building)
{
    if (CBuilding* b = CBuildingMgr::GetBuilding(building))
        b->Attach(m_uId);
}

// Works in two halves around the assignment of m_uType: the first takes the unit out of lists,
// counts and war map under the old type, the second enters it again under the new one. The checks
// and the making of the role come before both, so a refusal leaves the unit untouched.
void CHomling::ChangeType(int type, bool takeWaitList, bool offer)
{
    if (IsDying() || type < 0 || type > kLastType || !m_pRole)
        return;
    const int player = OwnerPlayer();
    const int index = HomlingWorld::IndexOf(m_iPosition);
    CEcoSector* sector = HomlingWorld::OwnSectorAt(index, player);
    if (!sector)
        return;
    // A type whose role has no class keeps the unit as it is.
    IHomlingRole* role = g_cHomlingMgr.CreateHomlingRole(Race(), type);
    if (!role)
        return;
    const int old = m_uType;
    // A unit that becomes a carrier gives up the tool of its old type, as one good near its place.
    if (type == kCarrier) {
        const SHomlingInfo* info = CHomlingMgr::Info(Race(), old);
        if (info && info->m_uToolGood != 0)
            g_cPileMgr.SearchSpaceForGoods(X(), Y(), info->m_uToolGood, 1);
    }
    // The unit's list is the one of its type: it leaves it whatever it
    // becomes.
    if (m_uFlags & kListed)
        g_cHomlingMgr.DetachHomling(*this);
    g_cHomlingMgr.DecNumberOfHomling(player, old);
    if (SelectionKind() == 0)
        sector->ChangeNrOfHomling(old, -1);
    if (m_pRole->GetHomlingRole() == IHomlingRole::THIEF_ROLE)
        m_pRole->SetFree(this, -1);
    const bool linked = m_cWarMapNode.IsLinked();
    if (linked && MapObjectServices().WarMapRemoveEntity)
        MapObjectServices().WarMapRemoveEntity(*this);
    m_uType = static_cast<uint8_t>(type);
    // The mask clears the four selection-kind bits and bit 28 before the new kind goes in: a
    // carrier that becomes type 29 changes from kind 0 to 2.
    m_uFlags = (m_uFlags & 0xEFFFFFF0u) | CHomlingMgr::SelectionKind(type);
    if (linked && MapObjectServices().WarMapAddEntity)
        MapObjectServices().WarMapAddEntity(*this);
    NewRole(role);
    if (takeWaitList)
        TakeWaitList();
    g_cHomlingMgr.IncNumberOfHomling(player, type);
    if (SelectionKind() != 0) {
        if (!(m_uFlags & kListed))
            g_cHomlingMgr.AttachHomling(*this);
        if (m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK)
            m_uFlags = (m_uFlags & ~ENTITY_FLAG_SELECTED_ALONE_MARK) | ENTITY_FLAG_SELECTED;
    } else {
        sector->ChangeNrOfHomling(type, +1);
        if (offer)
            sector->SetHomlingOffer(type, m_uId);
    }
    // MaxHitpoints looks at the type, so this has to follow the change: the unit starts with the
    // full health of its new type.
    m_uAmount = static_cast<uint8_t>(MaxHitpoints());
    // The last value packs both types: from 1 to 29 it is 29 << 16 | 1, or 0x1D0001.
    AIMain::PostAIEvent(kAIEventTypeChanged, player, m_uId, type << 16 | old);
}

void CHomling::NewRole(IHomlingRole* role)
{
    if (IsDying()) {
        delete role;
        return;
    }
    // The group bits are reached through the role, so the unit leaves its groups while the old
    // role still exists.
    RemoveFromAllGroups();
    delete m_pRole;
    m_pRole = role;
    if (!m_pRole)
        return;
    m_pRole->Init(this);
    SetWalking(m_pRole->InitWalking(this));
}

void CHomling::MarkSourcePile2AsUnused()
{
    if (m_pRole)
        m_pRole->MarkPileAsUnused(static_cast<T_OBSERVER_TARGET>(IHomlingRole::kSourcePile2Slot));
}

void CHomling::MarkSourcePile3AsUnused()
{
    if (m_pRole)
        m_pRole->MarkPileAsUnused(static_cast<T_OBSERVER_TARGET>(IHomlingRole::kSourcePile3Slot));
}

void CHomling::DrawingOffset(float& x, float& y)
{
    x = m_pRole ? m_pRole->m_fScreenOffsetX : 0.0f;
    y = m_pRole ? m_pRole->m_fScreenOffsetY : 0.0f;
}
