/*
 * Keeps both ends of the bond between a pile and its entities in step: an entry here and a target
 * slot in the entity. Attach and Detach change the entry first and then tell the entity, which is
 * looked up by id each time, so one that no longer exists is skipped. Load and Store handle the
 * entries alone and touch no target slot.
 */
#include "mapobjects/Pile/PileObserverList.h"

#include "baselib/IJ6Chunk.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"

void CPileObserverList::Load(IJ6Chunk& c)
{
    if (CPersistence::LOAD_UINT32(c) != kRecordVersion)
        throw CJ6InvalidMapException("pile observer list version");
    const int count = CPersistence::LOAD_UINT8(c);
    // Checked before the loop, since the array has room for 8 entries and the stored byte can say
    // up to 255.
    if (count > kMaxObservers)
        throw CJ6InvalidMapException("pile observer count");
    for (int i = 0; i < count; ++i) {
        SEntry& e = m_aEntries[i];
        e.m_uEntityId = CPersistence::LOAD_UINT16(c);
        e.m_iValue = CPersistence::LOAD_INT8(c);
        e.m_uTarget = CPersistence::LOAD_UINT8(c);
    }
    // Set last, so if a read raises an exception the old count stays.
    m_uCount = static_cast<uint8_t>(count);
}

void CPileObserverList::Store(IJ6Chunk& c) const
{
    CPersistence::SAVE_UINT32(c, kRecordVersion);
    CPersistence::SAVE_UINT8(c, m_uCount);
    for (int i = 0; i < m_uCount; ++i) {
        const SEntry& e = m_aEntries[i];
        CPersistence::SAVE_UINT16(c, e.m_uEntityId);
        CPersistence::SAVE_INT8(c, e.m_iValue);
        CPersistence::SAVE_UINT8(c, e.m_uTarget);
    }
}

bool CPileObserverList::Attach(T_OBSERVER_TARGET target, int pileId, int entity, int value)
{
    if (m_uCount >= kMaxObservers)
        return false;
    // Duplicates are not looked for: an entity attached twice holds two entries and needs two
    // Detach calls.
    SEntry& e = m_aEntries[m_uCount++];
    e.m_uEntityId = static_cast<uint16_t>(entity);
    // A signed byte is enough for the values in use, from -8 for a full load taken to +1 for a
    // good brought.
    e.m_iValue = static_cast<int8_t>(value);
    e.m_uTarget = static_cast<uint8_t>(target);
    if (IEntity* observer = CMapObjectMgr::GetEntity(entity))
        observer->SetObserverTarget(target, pileId);
    return true;
}

int CPileObserverList::Detach(int entity)
{
    const int i = GetIndex(entity);
    if (i < 0)
        return 0;
    // Copied first, because the next line overwrites the slot. With 3 entries and i = 0, entry 2
    // moves to slot 0 and the count becomes 2; the order of entries is not kept.
    const SEntry e = m_aEntries[i];
    m_aEntries[i] = m_aEntries[--m_uCount];
    if (IEntity* observer = CMapObjectMgr::GetEntity(e.m_uEntityId))
        observer->SetObserverTarget(static_cast<T_OBSERVER_TARGET>(e.m_uTarget), 0);
    return e.m_iValue;
}

void CPileObserverList::DetachAllObservers()
{
    // The count goes first: an observer that calls back finds the list empty.
    const int count = m_uCount;
    m_uCount = 0;
    for (int i = 0; i < count; ++i)
        if (IEntity* observer = CMapObjectMgr::GetEntity(m_aEntries[i].m_uEntityId))
            observer->SetObserverTarget(static_cast<T_OBSERVER_TARGET>(m_aEntries[i].m_uTarget), 0);
}

void CPileObserverList::NotifyAllObservers(const CEntityEvent& event) const
{
    // A copy: an observer may detach itself while it is told.
    const SEntry entries[kMaxObservers] = {m_aEntries[0], m_aEntries[1], m_aEntries[2], m_aEntries[3],
                                           m_aEntries[4], m_aEntries[5], m_aEntries[6], m_aEntries[7]};
    // The count is fixed along with the copy, so an entity detached by an earlier observer in this
    // round is still told if it exists.
    const int count = m_uCount;
    for (int i = 0; i < count; ++i)
        if (IEntity* observer = CMapObjectMgr::GetEntity(entries[i].m_uEntityId))
            observer->SetEvent(event);
}

int CPileObserverList::GetIndex(int entity) const
{
    for (int i = 0; i < m_uCount; ++i)
        if (m_aEntries[i].m_uEntityId == entity)
            return i;
    return -1;
}
