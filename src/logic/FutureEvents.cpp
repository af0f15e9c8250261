#include "logic/FutureEvents.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/StateHash.h"
#include "logic/LogicTick.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

uint32_t UniqueIdOf(unsigned int id)
{
    const IEntity* entity = CMapObjectMgr::GetEntity(static_cast<int>(id));
    return entity ? entity->m_uUniqueId : 0;
}

} // namespace

IFutureEvents* IFutureEvents::CreateFutureEvents()
{
    return new CFutureEvents();
}

CFutureEvents::CFutureEvents()
{
    Init();
}

void CFutureEvents::Init()
{
    m_iCount = -1;
    std::memset(m_aRecords.data(), 0, sizeof(m_aRecords));
    LinkFreeFrom(kFirstEvent);
    m_iFreeRecords = kEventRecords;
}

void CFutureEvents::LinkFreeFrom(int first)
{
    if (first >= kRecords) {
        m_aRecords[kFreeHead].m_uNext = 0;
        return;
    }
    // A load of a compact chunk and every new table link thousands of
    // records: both links of a record go in as one 32-bit word that steps
    // by one in each half per record, 32 records a turn (the checked builds
    // test every narrowing, every signed step and the loop's end at every
    // turn). Below 16384 no half carries into the other.
    static_assert(offsetof(SFutureEvent, m_uNext) == offsetof(SFutureEvent, m_uPrev) + 2, "links side by side");
    const auto prev = static_cast<uint32_t>(first - 1);
    const auto next = static_cast<uint32_t>(first + 1);
    uint32_t links = std::endian::native == std::endian::little ? prev | next << 16 : prev << 16 | next;
    uint8_t* const table = reinterpret_cast<uint8_t*>(m_aRecords.data());
    size_t at = static_cast<size_t>(first) * kRecordSize + offsetof(SFutureEvent, m_uPrev);
    constexpr size_t kTurn = 32 * kRecordSize;
    for (; at + kTurn <= kTableBytes; at += kTurn)
#pragma GCC unroll 32
        for (size_t k = 0; k < kTurn; k += kRecordSize, links += 0x00010001u)
            std::memcpy(table + at + k, &links, 4);
    for (; at < kTableBytes; at += kRecordSize, links += 0x00010001u)
        std::memcpy(table + at, &links, 4);
    SFutureEvent* records = m_aRecords.data();
    records[kFreeHead].m_uNext = static_cast<uint16_t>(first);
    records[first].m_uPrev = static_cast<uint16_t>(kFreeHead);
    records[kRecords - 1].m_uNext = 0;
}

void CFutureEvents::AddFutureEventToList(unsigned int head, unsigned int index)
{
    SFutureEvent& h = m_aRecords[head];
    SFutureEvent& e = m_aRecords[index];
    e.m_uPrev = static_cast<uint16_t>(head);
    e.m_uNext = h.m_uNext;
    if (h.m_uNext)
        m_aRecords[h.m_uNext].m_uPrev = static_cast<uint16_t>(index);
    h.m_uNext = static_cast<uint16_t>(index);
}

void CFutureEvents::RemoveFutureEventFromList(unsigned int index)
{
    SFutureEvent& e = m_aRecords[index];
    m_aRecords[e.m_uPrev].m_uNext = e.m_uNext;
    if (e.m_uNext)
        m_aRecords[e.m_uNext].m_uPrev = e.m_uPrev;
    e.m_uPrev = e.m_uNext = 0;
}

int CFutureEvents::AddFutureEvent32(T_FUTURE_EVENT kind, uint32_t delay, uint32_t entityId, uint32_t param1,
                                    uint32_t param2)
{
    m_iCount = -1;
    if (kind == FUTURE_EVENT_NONE)
        return 0;
    const unsigned int index = m_aRecords[kFreeHead].m_uNext;
    if (index == 0)
        return 0;
    RemoveFutureEventFromList(index);
    --m_iFreeRecords;
    SFutureEvent& e = m_aRecords[index];
    e.m_uDueTick = LogicTick::Now() + delay;
    AddFutureEventToList(kFirstBucket + (e.m_uDueTick & (kBuckets - 1)), index);
    e.m_uEntityId = static_cast<uint16_t>(entityId);
    e.m_uEntityCheck = e.m_uEntityId ? UniqueIdOf(e.m_uEntityId) : 0;
    e.m_uParam1 = param1;
    e.m_uParam2 = param2;
    e.m_uKind = kind;
    e.m_uReserved = 0;
    return 1;
}

void CFutureEvents::DropEvent(unsigned int index)
{
    m_aRecords[index].m_uKind = 0;
    RemoveFutureEventFromList(index);
    AddFutureEventToList(kFreeHead, index);
    ++m_iFreeRecords;
}

void CFutureEvents::Execute()
{
    m_iCount = -1;
    const uint32_t now = LogicTick::Now();
    unsigned int index = m_aRecords[kFirstBucket + (now & (kBuckets - 1))].m_uNext;
    while (index) {
        const unsigned int next = m_aRecords[index].m_uNext;
        const SFutureEvent& e = m_aRecords[index];
        if (e.m_uEntityId && UniqueIdOf(e.m_uEntityId) != e.m_uEntityCheck) {
            DropEvent(index);
        } else if (e.m_uDueTick <= now) {
            // A copy: the executor may add events, which never reuse this
            // record before it is dropped, but it keeps the run independent
            // of the table.
            const SFutureEvent run = e;
            if (run.m_uKind < kExecutors)
                m_pExecuteFunctions[run.m_uKind](run);
            DropEvent(index);
        }
        index = next;
    }
}

uint64_t CFutureEvents::StateHash() const
{
    CStateHash hash;
    uint8_t bytes[kRecordSize];
    for (int b = 0; b < kBuckets; ++b) {
        const unsigned int head = static_cast<unsigned int>(kFirstBucket + b);
        for (unsigned int index = m_aRecords[head].m_uNext; index; index = m_aRecords[index].m_uNext) {
            if (m_aRecords[index].m_uKind == FUTURE_EVENT_MOVING_ANIMAL_UPDATE)
                continue;
            StoreRecords(bytes, static_cast<int>(index), 1);
            // The record's place in the table depends on what ambient life
            // booked before it: its bucket and order say it all.
            ByteOrder::PutLE16(bytes + 20, static_cast<uint16_t>(b));
            ByteOrder::PutLE16(bytes + 22, 0);
            hash.Add(bytes, sizeof bytes);
        }
    }
    return hash.Value();
}

int CFutureEvents::PendingEvents() const
{
    int n = 0;
    for (int i = kFirstEvent; i < kRecords; ++i)
        n += m_aRecords[static_cast<size_t>(i)].m_uKind != 0;
    return n;
}
