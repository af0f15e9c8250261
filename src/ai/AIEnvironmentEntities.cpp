// The AI environment's entity queries and the orders it posts to units.
#include "ai/IAIEnvironment.h"

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityTask.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

// Compared for equality with m_uKind, so each value stands for one kind and is not used as a mask.
constexpr int kKindHomling = 1;
constexpr int kKindShip = 2;
constexpr int kKindWheeled = 4;
// Walk-mode bits of a move order.
constexpr int kEngageOnTheWay = 4;
// Sets bits 0x10 and 0x02; the bit of kEngageOnTheWay (4) is not among them.
constexpr int kKeepRouteThenVanish = 0x12;

// The queries below go through this lookup and test the result for null, so an id without an
// entity yields 0, false or a null pointer.
IEntity* EntityOf(int id)
{
    return CMapObjectMgr::GetEntity(id);
}

// A dynamic_cast of null gives null, so one test by the caller covers both a missing entity and
// one that cannot move.
IMovingEntity* MovingOf(int id)
{
    return dynamic_cast<IMovingEntity*>(EntityOf(id));
}

// The map test comes first, so no world index is computed from coordinates outside the map; such a
// position has sector 0.
int SectorOfPosition(int32_t packed)
{
    const int x = Y16X16::X(packed), y = Y16X16::Y(packed);
    return g_cWorld.IsOnMap(x, y) ? CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y)) : 0;
}

} // namespace

// Ids of 0 and below are turned away before the lookup. The result 0 means "no entity", which the
// goal cache relies on to refuse or drop an entry.
uint32_t IAIEnvironment::EntityUniqueId(int id)
{
    const IEntity* e = id > 0 ? EntityOf(id) : nullptr;
    return e ? e->m_uUniqueId : 0;
}

// Returns 0 both for a missing entity and for one whose position is off the map.
int IAIEnvironment::EntitySectorId(int id)
{
    const IEntity* e = EntityOf(id);
    return e ? SectorOfPosition(e->m_iPosition) : 0;
}

int IAIEnvironment::EntityObjectType(int id)
{
    const IEntity* e = EntityOf(id);
    return e ? e->m_uKind : 0;
}

int IAIEnvironment::EntityType(int id)
{
    const IEntity* e = EntityOf(id);
    return e ? e->m_uType : 0;
}

int IAIEnvironment::EntityPackedPosition(int id)
{
    const IEntity* e = EntityOf(id);
    return e ? e->m_iPosition : 0;
}

// Either flag is enough here, while EntityIsReady insists on kFlagReady; a ready entity is
// therefore alive, but not the other way round.
bool IAIEnvironment::EntityIsAlive(int id)
{
    const IEntity* e = EntityOf(id);
    return e && (e->m_uFlags & (kFlagSite | kFlagReady)) != 0;
}

bool IAIEnvironment::EntityIsReady(int id)
{
    const IEntity* e = EntityOf(id);
    return e && (e->m_uFlags & kFlagReady) != 0;
}

// The unique id tells a remembered entity from a later one in the same slot: a caller that kept id
// 40 with unique id 900 gets false once id 40 belongs to unique id 901.
bool IAIEnvironment::EntityIsAliveAndHasGivenUniqueId(int id, uint32_t uniqueId)
{
    const IEntity* e = EntityOf(id);
    return e && e->m_uUniqueId == uniqueId && (e->m_uFlags & (kFlagSite | kFlagReady)) != 0;
}

// The warrior type is the masked part of the flag word, compared without a shift, so warriorType
// must be given in that same unshifted form, as EntityWarriorType returns it.
bool IAIEnvironment::EntityIsAliveAndOfGivenWarriorType(int id, int warriorType)
{
    const IEntity* e = EntityOf(id);
    return e && static_cast<int>(e->m_uFlags & kWarriorTypeMask) == warriorType &&
           (e->m_uFlags & (kFlagSite | kFlagReady)) != 0;
}

uint32_t IAIEnvironment::EntityFlags(int id)
{
    const IEntity* e = EntityOf(id);
    return e ? e->m_uFlags : 0;
}

int IAIEnvironment::EntityOwnerId(int id)
{
    const IEntity* e = EntityOf(id);
    return e ? e->OwnerPlayer() : 0;
}

// Other bits keep their state, and a missing entity is ignored without a report to the caller.
void IAIEnvironment::EntitySetFlagBits(int id, uint32_t bits)
{
    if (IEntity* e = EntityOf(id))
        e->m_uFlags |= bits;
}

// Clearing both kFlagSite and kFlagReady makes the entity count as dead for EntityIsAlive and for
// the creation of its AI info.
void IAIEnvironment::EntityClearFlagBits(int id, uint32_t bits)
{
    if (IEntity* e = EntityOf(id))
        e->m_uFlags &= ~bits;
}

// A result of 0 is ambiguous: the entity is missing, or none of its warrior type bits is set.
int IAIEnvironment::EntityWarriorType(int id)
{
    const IEntity* e = EntityOf(id);
    return e ? static_cast<int>(e->m_uFlags & kWarriorTypeMask) : 0;
}

// All three outputs are written even when the entity is missing, so the caller need not preset
// them.
void IAIEnvironment::EntityGetEntityTypeAndPosition(int id, int& kind, int& type, int& packed)
{
    const IEntity* e = EntityOf(id);
    kind = e ? e->m_uKind : 0;
    type = e ? e->m_uType : 0;
    packed = e ? e->m_iPosition : 0;
}

void IAIEnvironment::EntityGetWarriorTypeAndPosition(int id, int& warriorType, int& x, int& y)
{
    const IEntity* e = EntityOf(id);
    const int32_t packed = e ? e->m_iPosition : 0;
    warriorType = e ? static_cast<int>(e->m_uFlags & kWarriorTypeMask) : 0;
    x = Y16X16::X(packed);
    // The cast to 16 bits restores the sign of the upper half: a packed value of 0xFFFF0005 gives
    // y = -1, not 65535.
    y = static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16);
}

void IAIEnvironment::EntityGetWarriorTypeAndSectorId(int id, int& warriorType, int& sector)
{
    const IEntity* e = EntityOf(id);
    warriorType = e ? static_cast<int>(e->m_uFlags & kWarriorTypeMask) : 0;
    sector = e ? SectorOfPosition(e->m_iPosition) : 0;
}

// Returns the info the entity already has, alive or not; a new one is made only on request, so
// callers must expect null.
CAIEntityInfo* IAIEnvironment::EntityGetEntityInfo(int id, bool create)
{
    IEntity* e = EntityOf(id);
    if (!e)
        return nullptr;
    if (CAIEntityInfo* info = e->GetAIEntityInfoPtr())
        return info;
    // A dead entity gets no new info, even when create is set.
    if (!create || !(e->m_uFlags & (kFlagSite | kFlagReady)))
        return nullptr;
    auto* info = new CAIEntityInfo(id);
    // The entity is given the pointer so that later calls find this record instead of making
    // another.
    e->SetAIEntityInfoPtr(info);
    return info;
}

// Creates the basic info when needed, so merely asking can allocate. The static_cast is unchecked
// and rests on ExtendedInfo returning the tower type for this constant.
CAIEntityInfoTower* IAIEnvironment::EntityGetEntityInfoTower(int id)
{
    CAIEntityInfo* info = EntityGetEntityInfo(id, true);
    return info ? static_cast<CAIEntityInfoTower*>(info->ExtendedInfo(AI_ENTITY_INFO_EX_TOWER)) : nullptr;
}

// Only posts an event; a result of 1 says that the order was handed over, not that the unit has
// moved or can reach the target.
int IAIEnvironment::MovingEntitySendMoveCommand(int id, int x, int y, bool direct)
{
    IMovingEntity* m = MovingOf(id);
    if (!m)
        return 0;
    m->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, direct ? 0 : kEngageOnTheWay,
                             Y16X16::Pack(x, y), 0));
    return 1;
}

// Accepts wheeled vehicles and ships only. The target is passed as 0, since this order names no
// destination of its own.
int IAIEnvironment::VehicleSendQueuedVanishCommand(int id)
{
    IEntity* e = EntityOf(id);
    if (!e || (e->m_uKind != kKindWheeled && e->m_uKind != kKindShip))
        return 0;
    e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, kKeepRouteThenVanish, 0, 0));
    return 1;
}

// The kind is checked along with the type, and a priest that is alive but not ready is refused.
// The event carries the spell, the caster's owner and the packed target.
int IAIEnvironment::EntitySendCastSpellCommand(int priestId, int spell, int targetPacked)
{
    IEntity* e = EntityOf(priestId);
    if (!e || e->m_uKind != kKindHomling || !(e->m_uFlags & kFlagReady) || e->m_uType != kPriestType)
        return 0;
    e->SetEvent(CEntityEvent(EntityEventType::kCastSpell, spell, e->OwnerPlayer(), 0, targetPacked));
    return 1;
}

bool IAIEnvironment::MovingEntityIsWaiting(int id)
{
    const IMovingEntity* m = MovingOf(id);
    // HasCurrentTask has to be tested first, because the task iterator may be dereferenced only
    // when there is a current task.
    return m && m->HasCurrentTask() && m->m_itCurrentTask->m_uKind == CEntityTask::WAIT;
}

// Returns 0 for an entity that cannot move and for one without a walking object.
int IAIEnvironment::MovingEntityWalkingState(int id)
{
    const IMovingEntity* m = MovingOf(id);
    return m && m->Walking() ? m->Walking()->State() : 0;
}
