/*
 * Keeps a ranked list in a fixed array by insertion, with slot 0 reserved for a sentinel that
 * outranks or equals any value. Insert first removes an older entry of the same id through Search
 * and DeleteIdx, so an id inserted here appears once. Each entry carries the unique id seen at
 * insertion, and the cleanup compares it with the current one. Save writes the whole array and
 * Load puts it back.
 */
#include "ai/AIGoalCache.h"

#include <climits>

#include "Utils/ByteOrder.h"
#include "ai/IAIEnvironment.h"

namespace {

constexpr CAIGoalCache::SEntry kSentinel = {0, 0, INT32_MAX};

} // namespace

void CAIGoalCache::Init()
{
    m_iCount = 0;
    m_aEntries[0] = kSentinel;
    m_uCleanupTick = 0;
}

void CAIGoalCache::Insert(int id, int value)
{
    if (const int at = Search(id))
        DeleteIdx(at);
    // Seen as signed, a unique id of 0x80000000 or more is negative and is refused just like 0.
    const int32_t unique = static_cast<int32_t>(IAIEnvironment::EntityUniqueId(id));
    if (unique < 1)
        return;
    const SEntry entry = {id, unique, value};
    if (m_iCount == 0) {
        m_aEntries[1] = entry;
        m_iCount = 1;
        return;
    }
    // With 31 entries the count falls to 30, so the new entry ends up at slot 31 at most, the last
    // of the array.
    if (m_iCount > kMaxCount - 1)
        m_iCount = kMaxCount - 1;
    // The sentinel's value stops the walk.
    int i = m_iCount;
    // The strict comparison puts a newcomer behind equal values. With 50, 30, 30 stored, inserting
    // 40 shifts both 30s and lands in slot 2; inserting another 30 shifts nothing and lands in
    // slot 4.
    while (m_aEntries[i].m_iValue < value) {
        m_aEntries[i + 1] = m_aEntries[i];
        --i;
    }
    m_aEntries[i + 1] = entry;
    ++m_iCount;
}

// Compacts in place and keeps the order; kept never passes i, so no entry is overwritten before it
// is read.
void CAIGoalCache::DeleteInvalidGoals()
{
    int kept = 0;
    for (int i = 1; i <= m_iCount; ++i) {
        const SEntry& e = m_aEntries[i];
        if (static_cast<int32_t>(IAIEnvironment::EntityUniqueId(e.m_iId)) == e.m_iUniqueId)
            m_aEntries[++kept] = e;
    }
    m_iCount = kept;
    m_uCleanupTick = IAIEnvironment::m_uTickCounter;
}

void CAIGoalCache::DeleteInvalidGoalsIfNecessary()
{
    if (m_uCleanupTick != IAIEnvironment::m_uTickCounter)
        DeleteInvalidGoals();
}

// Starts at 1, so the sentinel's id 0 is never matched and 0 can mean "absent".
int CAIGoalCache::Search(int id) const
{
    for (int i = 1; i <= m_iCount; ++i)
        if (m_aEntries[i].m_iId == id)
            return i;
    return 0;
}

void CAIGoalCache::Delete(int id)
{
    if (const int at = Search(id))
        DeleteIdx(at);
}

// Refusing index 0 protects the sentinel, without which the walk in Insert could run off the front
// of the array.
void CAIGoalCache::DeleteIdx(int index)
{
    if (index < 1 || index > m_iCount)
        return;
    for (int i = index; i < m_iCount; ++i)
        m_aEntries[i] = m_aEntries[i + 1];
    --m_iCount;
}

void CAIGoalCache::Save(IJ6Chunk& chunk)
{
    chunk.SaveUnsigned32(kVersion);
    chunk.SaveUnsigned32(kCapacity);
    chunk.SaveUnsigned32(kEntrySize);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iCount));
    uint8_t bytes[kCapacity * kEntrySize];
    uint8_t* out = bytes;
    // All 32 slots are written, 384 bytes, including whatever lies beyond the count.
    for (const SEntry& e : m_aEntries) {
        ByteOrder::PutLE32(out, static_cast<uint32_t>(e.m_iId));
        ByteOrder::PutLE32(out + 4, static_cast<uint32_t>(e.m_iUniqueId));
        ByteOrder::PutLE32(out + 8, static_cast<uint32_t>(e.m_iValue));
        out += kEntrySize;
    }
    chunk.Save(bytes, sizeof bytes);
}

void CAIGoalCache::Load(IJ6Chunk& chunk)
{
    // Equal bounds demand exactly that value. Every read comes before the first change to a
    // member, which is what leaves the cache intact when one raises.
    chunk.LoadUnsigned32(kVersion, kVersion);
    chunk.LoadUnsigned32(kCapacity, kCapacity);
    chunk.LoadUnsigned32(kEntrySize, kEntrySize);
    // Only entries 1 to 31 exist behind the sentinel.
    const int count = static_cast<int>(chunk.LoadUnsigned32(0, kMaxCount));
    uint8_t bytes[kCapacity * kEntrySize];
    chunk.Load(bytes, sizeof bytes);
    const uint8_t* in = bytes;
    for (SEntry& e : m_aEntries) {
        e.m_iId = static_cast<int32_t>(ByteOrder::GetLE32(in));
        e.m_iUniqueId = static_cast<int32_t>(ByteOrder::GetLE32(in + 4));
        e.m_iValue = static_cast<int32_t>(ByteOrder::GetLE32(in + 8));
        in += kEntrySize;
    }
    // The stored sentinel is not trusted: the insert walk stops at it.
    m_aEntries[0] = kSentinel;
    m_iCount = count;
}
