/*
 * Keeps the static id table, its counters and the two wheels in step. GetFreeSlot proposes an id
 * and RegisterEntity fills it; Book puts an id on the update wheel, and Kill puts one on the
 * deletion wheel while the entity stays in the table. LogicUpdate empties the current slot of both
 * wheels, updates first, and then moves on. Single entries are given back through FreeEntry, which
 * corrects the lowest free and last used ids. Save and Load handle counters and wheels, not the
 * entities.
 */
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/FogSight.h"

#include <algorithm>
#include <cstring>

#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "baselib/Trace.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/PlaceholderEntity.h"
#include "Pathing/PathingServices.h"
#include "Pathing/WalkingBase.h"
#include "world/WorldServices.h"

IEntity* CMapObjectMgr::m_vEntities[kTableSize] = {};
IEntity* (*CMapObjectMgr::s_pMakePlaceholder)(int) = nullptr;
int32_t CMapObjectMgr::m_iMinFreeId = 1;
int32_t CMapObjectMgr::m_iLastUsedId = 0;
int32_t CMapObjectMgr::m_iMaxLastUsedId = 0;
int32_t CMapObjectMgr::m_iCurrentUniqueId = 1;
int32_t CMapObjectMgr::s_iHighestStoredId = 0;
CMapObjectMgr* g_pMapObjectMgr = nullptr;

namespace {

// This lookup and the ones below are handed to the world and pathing services as plain functions.
// They answer 0 or null for an empty or out-of-range id, so those services need no access to the
// table.
int EntityKindOf(unsigned int id)
{
    const IEntity* e = CMapObjectMgr::GetEntity(static_cast<int>(id));
    return e ? e->m_uKind : 0;
}

const SMiniMapColor* EntityMiniMapColorOf(unsigned int id)
{
    const IEntity* e = CMapObjectMgr::GetEntity(static_cast<int>(id));
    return e ? e->GetMiniMapColor() : nullptr;
}

// Look-ahead of the tick, in ids: the table entry of an id is fetched
// kTableAhead ids before it is due, its entity kEntityAhead ids before.
constexpr size_t kTableAhead = 48;
constexpr size_t kEntityAhead = 24;
IMovingEntity* MovingEntityOf(int id)
{
    return dynamic_cast<IMovingEntity*>(CMapObjectMgr::GetEntity(id));
}

int UnitClassByteOf(int id)
{
    const IMovingEntity* e = MovingEntityOf(id);
    return e ? e->m_uMovingClassByte : 0;
}

CWalkingBase* EntityWalkingOf(int id)
{
    const IMovingEntity* e = MovingEntityOf(id);
    return e ? dynamic_cast<CWalkingBase*>(e->Walking()) : nullptr;
}


} // namespace

CMapObjectMgr::CMapObjectMgr() : m_vUpdateWheel(kSlots), m_vDeletionWheel(kSlots)
{
    EmptyTable();
    ResetCounters();
    g_pMapObjectMgr = this;
    // GetFreeSlot reserves nothing and the made object is not kept here, so the loop relies on
    // each object registering itself under its id. Otherwise the next round would be given the
    // same id again.
    for (int i = 0; i < kPlaceholders; ++i) {
        const int id = GetFreeSlot();
        if (s_pMakePlaceholder)
            s_pMakePlaceholder(id);
        else
            new CPlaceholderEntity(id);
    }
    WorldServices().EntityKind = &EntityKindOf;
    WorldServices().EntityMiniMapColor = &EntityMiniMapColorOf;
    PathingServices().UnitClassByte = &UnitClassByteOf;
    PathingServices().EntityWalking = &EntityWalkingOf;
    InstallFogSight();
}

CMapObjectMgr::~CMapObjectMgr()
{
    for (int id = kFirstId; id <= s_iHighestStoredId; ++id) {
        if (IEntity* e = m_vEntities[id]) {
            // The entry is emptied before the delete, so a lookup or a ForgetEntity call made
            // while the entity is destroyed no longer finds it.
            m_vEntities[id] = nullptr;
            delete e;
        }
    }
    EmptyTable();
    for (auto& q : m_vUpdateWheel)
        q.clear();
    for (auto& q : m_vDeletionWheel)
        q.clear();
    ResetCounters();
    // Only the manager that is still the installed one takes the lookups away; those of a manager
    // created later stay in place.
    if (g_pMapObjectMgr == this) {
        g_pMapObjectMgr = nullptr;
        WorldServices().EntityKind = nullptr;
        WorldServices().EntityMiniMapColor = nullptr;
        PathingServices().UnitClassByte = nullptr;
        PathingServices().EntityWalking = nullptr;
    }
}

void CMapObjectMgr::EmptyTable()
{
    // Deletes no entity, so the caller must have done that. The end is one past the highest stored
    // id, because that entry has to be cleared too.
    std::fill(m_vEntities, m_vEntities + s_iHighestStoredId + 1, nullptr);
    s_iHighestStoredId = 0;
}

void CMapObjectMgr::ResetCounters()
{
    m_iMinFreeId = 1;
    m_iLastUsedId = 0;
    m_iMaxLastUsedId = 0;
    m_iCurrentUniqueId = 1;
}

int CMapObjectMgr::GetFreeSlot()
{
    // Starting at m_iMinFreeId is enough because no lower id is free: FreeEntry lowers it whenever
    // one becomes so. Two calls without a registration between them return the same id.
    for (int id = std::max(m_iMinFreeId, kFirstId); id <= kLastId; ++id) {
        if (!m_vEntities[id]) {
            m_iMinFreeId = id;
            return id;
        }
    }
    // This value lies above kLastId, so further calls on a full table skip the search until
    // FreeEntry sets a real id again.
    m_iMinFreeId = 0xFFFF;
    return -1;
}

bool CMapObjectMgr::RegisterEntity(int id, IEntity* entity, bool newUniqueId)
{
    // Refused before anything changes, so a failed call uses up no unique id and never replaces an
    // entity.
    if (id < kFirstId || id > kLastId || !entity || m_vEntities[id])
        return false;
    if (newUniqueId)
        entity->m_uUniqueId = static_cast<uint32_t>(m_iCurrentUniqueId++);
    m_iLastUsedId = std::max(m_iLastUsedId, id);
    m_iMaxLastUsedId = std::max(m_iMaxLastUsedId, id);
    s_iHighestStoredId = std::max(s_iHighestStoredId, id);
    m_vEntities[id] = entity;
    return true;
}

// The id must be in range, as it is not checked here. When ids 1, 2 and 5 are in use and 5 is
// freed, m_iLastUsedId falls past the gap to 2. m_iMaxLastUsedId is not lowered.
void CMapObjectMgr::FreeEntry(int id)
{
    m_vEntities[id] = nullptr;
    if (id < m_iMinFreeId)
        m_iMinFreeId = id;
    while (m_iLastUsedId > 0 && !m_vEntities[m_iLastUsedId])
        --m_iLastUsedId;
}

void CMapObjectMgr::ForgetEntity(int id, const IEntity* entity)
{
    // Comparing the pointer protects an entity that has taken over the id in the meantime.
    if (id >= kFirstId && id <= kLastId && entity && m_vEntities[id] == entity)
        FreeEntry(id);
}

void CMapObjectMgr::AssignNewUniqueId(int id)
{
    IEntity* e = GetEntity(id);
    // A fresh number would wipe out the killed mark, which LogicUpdate needs in order to delete
    // the entity, so killed entities keep theirs.
    if (e && !(e->m_uUniqueId & UNIQUE_ID_KILLED))
        e->m_uUniqueId = static_cast<uint32_t>(m_iCurrentUniqueId++);
}

void CMapObjectMgr::Kill(int id, int killerPlayer)
{
    IEntity* e = GetEntity(id);
    if (!e || (e->m_uUniqueId & UNIQUE_ID_KILLED))
        return;
    SMapObjectServices& services = MapObjectServices();
    // Marked before any service is called, so a Kill of the same id from within one of them
    // returns at once and nothing is counted or booked twice.
    e->m_uUniqueId |= UNIQUE_ID_KILLED;
    e->m_uFlags = (e->m_uFlags & ~static_cast<uint32_t>(ENTITY_FLAG_ALIVE)) | ENTITY_FLAG_DYING;
    if (e->m_cWarMapNode.IsLinked() && services.WarMapRemoveEntity)
        services.WarMapRemoveEntity(*e);
    if ((e->m_uFlags & ENTITY_FLAG_SELECTION_BITS) && services.DeSelectEntity)
        services.DeSelectEntity(id);
    if (e->GetGroupFlags() != 0 && services.DetachEntityFromAllGroups)
        services.DetachEntityFromAllGroups(id);
    // With a killer of 0 or less neither kills nor losses are counted. Entities of kinds other
    // than the three below are not counted either.
    if (killerPlayer > 0) {
        const int type = e->m_uType;
        const int owner = e->OwnerPlayer();
        if (e->m_uKind == ENTITY_KIND_HOMLING) {
            if (services.IncKillsOfType)
                services.IncKillsOfType(killerPlayer, type);
            if (services.IncLossesOfType)
                services.IncLossesOfType(owner, type);
        } else if (e->m_uKind == ENTITY_KIND_WHEELER || e->m_uKind == ENTITY_KIND_SHIP) {
            if (services.IncKillsVehicleOfType)
                services.IncKillsVehicleOfType(killerPlayer, type);
            if (services.IncLossesVehicleOfType)
                services.IncLossesVehicleOfType(owner, type);
        }
    }
    e->SetAIEntityInfoPtr(nullptr);
    e->Delete();
    // Adding 31 modulo 32 gives the slot just behind the current one: from slot 5, (5 + 31) % 32 =
    // 4, the last to come round. Until then GetEntity still returns the entity, with its killed
    // mark.
    m_vDeletionWheel[(m_iCurrentSlot + kKillDelay) % kSlots].push_front(static_cast<uint16_t>(id));
}

void CMapObjectMgr::Destroy(int id)
{
    IEntity* e = GetEntity(id);
    if (!e)
        return;
    delete e;
    // The wheels are not searched for the id. LogicUpdate copes with one left on the deletion
    // wheel, by finding the entry empty or held by an entity that is not killed.
    FreeEntry(id);
}

int CMapObjectMgr::BookSlow(IAnimatedEntity& entity, int slot)
{
    const int booked = entity.m_iBookedSlot;
    // An earlier booking is taken out so that an entity waits in one slot at a time: booked in
    // slot 9 and re-booked for 7, it leaves 9 first. The current slot is left out because
    // LogicUpdate pops an id before running its update, so that booking is already used up.
    if (booked >= 0 && booked < kSlots && booked != m_iCurrentSlot) {
        m_vUpdateWheel[static_cast<size_t>(booked)].RemoveFirst(entity.m_uId);
        entity.m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_BOOKED);
    }
    m_vUpdateWheel[static_cast<size_t>(slot)].push_front(entity.m_uId);
    entity.m_uFlags |= ENTITY_FLAG_BOOKED;
    entity.m_iBookedSlot = static_cast<int8_t>(slot);
    return slot;
}

int CMapObjectMgr::RegisterForLogicUpdate(int delay, int id)
{
    IEntity* e = GetEntity(id);
    // The cast below is unchecked and rests on IsAnimated being true just for objects derived from
    // IAnimatedEntity.
    if (!e || !e->IsAnimated())
        return -1;
    return Book(static_cast<IAnimatedEntity&>(*e), delay);
}

void CMapObjectMgr::UnRegisterFromLogicUpdate(int slot, int id)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // The flag is cleared only if the id was in this slot, so naming the wrong slot leaves a
    // booking elsewhere marked. m_iBookedSlot keeps its old value, and a later Book may look there
    // once in vain.
    if (m_vUpdateWheel[slot].RemoveFirst(static_cast<uint16_t>(id))) {
        if (IEntity* e = GetEntity(id))
            e->m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_BOOKED);
    }
}

void CMapObjectMgr::LogicUpdate()
{
    // The slot is read live: ids removed by earlier updates of this tick are
    // not updated, and no booking can land in the current slot.
    CWheelSlot& due = m_vUpdateWheel[m_iCurrentSlot];
    while (!due.empty()) {
        // The entities of a slot lie anywhere in memory and the tick would
        // wait on each one in turn: fetch the table entry of an id far ahead
        // and, from the entry fetched so, the entity of an id nearer ahead,
        // so that the waits overlap (a guess only: updates may still change
        // the slot). The fields read here and by a booking lie in the
        // entity's head, one cache line.
        __builtin_prefetch(&m_vEntities[due.FromFrontOrBack(kTableAhead)]);
        if (const IEntity* next = m_vEntities[due.FromFrontOrBack(kEntityAhead)])
            __builtin_prefetch(next, 1);
        // Popped before the update runs, so the entity can book itself again while the loop goes
        // on with the rest of the slot.
        const int id = due.pop_front();
        IEntity* e = m_vEntities[id];
        if (!e || !e->IsAnimated())
            continue;
        // This must come before the update, which usually books the entity again and sets the
        // flag; clearing it afterwards would erase the mark of the new booking.
        e->m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_BOOKED);
        static_cast<IAnimatedEntity*>(e)->LogicUpdate();
    }
    // An entity killed by one of the updates above went 31 slots ahead, so it is not deleted in
    // the tick that killed it.
    CWheelSlot& dying = m_vDeletionWheel[m_iCurrentSlot];
    while (!dying.empty()) {
        const int id = dying.pop_front();
        IEntity* e = m_vEntities[id];
        // An entry that a new entity took since (after a Destroy) stays.
        if (e && !(e->m_uUniqueId & UNIQUE_ID_KILLED))
            continue;
        // The entry may already be empty, in which case the delete does nothing and FreeEntry just
        // confirms it as free.
        delete e;
        FreeEntry(id);
    }
    m_iCurrentSlot = (m_iCurrentSlot + 1) % kSlots;
}

void CMapObjectMgr::Save(IJ6Chunk& chunk)
{
    CTrace::Print("MapObjMgr store");
    chunk.SaveUnsigned32(kChunkVersion);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iMinFreeId));
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iLastUsedId));
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iMaxLastUsedId));
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iCurrentUniqueId));
    chunk.SaveUnsigned32(0);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iCurrentSlot));
    for (const auto* wheel : {&m_vUpdateWheel, &m_vDeletionWheel}) {
        chunk.SaveUnsigned32(kSlots);
        for (const CWheelSlot& q : *wheel) {
            chunk.SaveUnsigned32(static_cast<uint32_t>(q.size()));
            // The order within a slot is written as it stands, since it decides which entity is
            // updated first after a load.
            for (uint16_t id : q)
                CPersistence::SAVE_UINT16(chunk, id);
        }
    }
}

void CMapObjectMgr::ReadWheel(IJ6Chunk& chunk, std::vector<CWheelSlot>& wheel)
{
    // Equal lower and upper bounds demand exactly this value.
    chunk.LoadUnsigned32(kSlots, kSlots);
    wheel.assign(kSlots, {});
    std::vector<uint16_t> ids;
    for (CWheelSlot& q : wheel) {
        const uint32_t n = chunk.LoadUnsigned32(0, kLastId);
        // An id takes two bytes, so a count larger than the rest of the chunk is refused before
        // reading starts.
        if (n > chunk.BytesLeft() / 2)
            throw CJ6InvalidMapException();
        ids.clear();
        for (uint32_t i = 0; i < n; ++i) {
            const uint16_t id = CPersistence::LOAD_UINT16(chunk);
            // Placeholder ids are refused along with those above the table's last id, so no loaded
            // wheel can update or delete a placeholder.
            if (id <= kPlaceholders || id > kLastId)
                throw CJ6InvalidMapException();
            ids.push_back(id);
        }
        q.Assign(ids);
    }
}

void CMapObjectMgr::Load(IJ6Chunk& chunk)
{
    CTrace::Print("CMapObjectMgr load");
    chunk.LoadUnsigned32(kChunkVersion, kChunkVersion);
    const uint32_t minFree = chunk.LoadUnsigned32(kFirstId, 0xFFFF);
    const uint32_t lastUsed = chunk.LoadUnsigned32(0, kLastId);
    const uint32_t maxLastUsed = chunk.LoadUnsigned32(lastUsed, kLastId);
    const uint32_t unique = chunk.LoadUnsigned32(1, kMaxUniqueId);
    chunk.LoadUnsigned32();  // reserved
    const uint32_t slot = chunk.LoadUnsigned32(0, kSlots - 1);
    // Both wheels are read into locals and the members are set only after the last read. A chunk
    // refused halfway therefore leaves counters, slot and wheels as they were.
    std::vector<CWheelSlot> updates, deletions;
    ReadWheel(chunk, updates);
    ReadWheel(chunk, deletions);
    m_iMinFreeId = static_cast<int32_t>(minFree);
    m_iLastUsedId = static_cast<int32_t>(lastUsed);
    m_iMaxLastUsedId = static_cast<int32_t>(maxLastUsed);
    m_iCurrentUniqueId = static_cast<int32_t>(unique);
    m_iCurrentSlot = static_cast<int32_t>(slot);
    m_vUpdateWheel.swap(updates);
    m_vDeletionWheel.swap(deletions);
}

uint64_t CMapObjectMgr::StateHash()
{
    CStateHash h;
    // Hashes what Save writes instead of keeping a field list of its own, so a change to the chunk
    // layout also changes the hash. Two managers with the same ids in a slot but in another order
    // differ; the state of the entities themselves is not covered.
    CStateHashChunk chunk(h);
    Save(chunk);
    return h.Value();
}

SGfxObjectInfo* MapObjectGetGfxInfo(unsigned int id, int)
{
    if (IEntity* e = CMapObjectMgr::GetEntity(static_cast<int>(id)))
        return e->GetGfxInfos();
    static SGfxObjectInfo s_sInvisible;
    // Reset on each call, so nothing a caller wrote into the shared record reaches the next one.
    // The pointer is the same for every empty id and must not be kept as the record of one entity.
    s_sInvisible = SGfxObjectInfo();
    return &s_sInvisible;
}
