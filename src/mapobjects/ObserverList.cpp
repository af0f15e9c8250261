/*
 * Keeps the two sides of a watch in step: the ordered ids held by the observed object and target
 * slot 0 of each observer. Attaching and detaching change both sides, while Store and the loading
 * constructor deal with the ids alone. Entities are looked up by id at each use, so no pointer can
 * outlive its entity. The loops that call into observers run over a local list, because the entity
 * called may come back and change the member.
 */
#include "mapobjects/ObserverList.h"

#include <algorithm>

#include "baselib/IJ6Chunk.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldFlags.h"

namespace {

constexpr T_OBSERVER_TARGET kSlot0 = static_cast<T_OBSERVER_TARGET>(0);

IEntity* Observer(int id)
{
    return id != 0 ? CMapObjectMgr::GetEntity(id) : nullptr;
}

} // namespace

CObserverList::CObserverList(IJ6Chunk& chunk)
{
    if (CPersistence::LOAD_UINT32(chunk) != kRecordVersion)
        throw CJ6InvalidMapException("observer list version");
    const uint32_t n = CPersistence::LOAD_UINT32(chunk);
    // An id takes two bytes, so with 10 bytes left a count of 5 is the highest accepted. Checking
    // before the reserve keeps a damaged count from asking for a huge block of memory.
    if (n > chunk.BytesLeft() / 2)
        throw CJ6InvalidMapException("observer list count");
    m_vIds.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        m_vIds.push_back(CPersistence::LOAD_UINT16(chunk));
}

void CObserverList::Store(IJ6Chunk& chunk) const
{
    CPersistence::SAVE_UINT32(chunk, kRecordVersion);
    CPersistence::SAVE_UINT32(chunk, static_cast<uint32_t>(m_vIds.size()));
    for (uint16_t id : m_vIds)
        CPersistence::SAVE_UINT16(chunk, id);
}

void CObserverList::Attach(int observed, int observer)
{
    // The id is added without a check for duplicates or for a living entity, and it must fit 16
    // bits.
    m_vIds.push_back(static_cast<uint16_t>(observer));
    if (IEntity* e = Observer(observer))
        e->SetObserverTarget(kSlot0, observed);
}

void CObserverList::Detach(int observer)
{
    // Detaching 7 from 7, 9, 7 leaves 9, 7.
    auto it = std::find(m_vIds.begin(), m_vIds.end(), static_cast<uint16_t>(observer));
    if (it != m_vIds.end())
        m_vIds.erase(it);
    if (IEntity* e = Observer(observer))
        e->SetObserverTarget(kSlot0, 0);
}

void CObserverList::NotifyAllObservers(const CEntityEvent& event) const
{
    // A receiver may change the list while it is told.
    const std::vector<uint16_t> ids = m_vIds;
    for (uint16_t id : ids)
        if (IEntity* e = Observer(id))
            e->SetEvent(event);
}

void CObserverList::DetachAllObservers()
{
    // The member is emptied before the first observer is called, so a Detach made in reply finds
    // nothing to remove.
    const std::vector<uint16_t> ids = std::move(m_vIds);
    m_vIds.clear();
    for (uint16_t id : ids)
        if (IEntity* e = Observer(id))
            e->SetObserverTarget(kSlot0, 0);
}

void CObserverList::DetachAllNonePileObservers()
{
    std::vector<uint16_t> kept;
    std::vector<uint16_t> released;
    for (uint16_t id : m_vIds) {
        IEntity* e = Observer(id);
        if (e && e->m_uKind != ENTITY_KIND_PILE)
            released.push_back(id);
        else
            kept.push_back(id);
    }
    // With 3 a unit, 5 a pile and 8 gone, the list becomes 5, 8 and only 3 is released. The
    // shorter list is in place before any slot is cleared.
    m_vIds = std::move(kept);
    for (uint16_t id : released)
        if (IEntity* e = Observer(id))
            e->SetObserverTarget(kSlot0, 0);
}
